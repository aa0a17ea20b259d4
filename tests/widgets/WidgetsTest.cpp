/*
 * Checks small interface components that mirror saved settings: labels, fills, sliders, pictures,
 * layouts and the armour bar. Most tests spawn a widget from JSON, put keys in the store, step the
 * world and read the text, image, slider or rectangle back. Several then change a key and step
 * again, which separates components that keep following the store from those that read it once at
 * the start. The armour bar tests compare its rectangle before and after it adapts to the ship,
 * first on small hand-made layouts and finally in the shipped scene.
 */
#include "TestWorld.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

class WidgetsTest : public TestWorld {
protected:
    // `shorthand` is a run of object members without braces, and `component` is one component
    // object or several joined by commas. Both are pasted in unchecked, so a stray comma breaks
    // the JSON.
    hd::GameObject* Widget(const std::string& shorthand, const std::string& component) {
        return SpawnJson("{" + shorthand + R"(, "components": [)" + component + "]}");
    }
    // Only for objects that carry a text component; the result of the lookup is used directly.
    static std::string TextOf(hd::GameObject* o) { return o->GetComponent<hd::Text>()->text; }
};

TEST_F(WidgetsTest, LabelsFollowALanguageSwitchOnTheNextFrame) {
    store->SetString("Language", "en");
    store->SetInt("LevelIndex", 4);
    // plusOne shows a stored index of 4 as 5. The table label below reads the same key without it
    // and shows 4.
    auto* label =
        Widget(R"("text": {})",
               R"({"class": "TextLabel", "enMessage": "Level ", "rusMessage": "Уровень ", "isPP": true,
                             "keyPP": "LevelIndex", "plusOne": true})");
    auto* fromTable =
        Widget(R"("text": {})",
               R"({"class": "TextLabel", "textId": "brief.level", "isPP": true, "keyPP": "LevelIndex"})");
    // The list holds one text for off, then one for on in each language: a stored 1 shows "on" in
    // English and the third entry in Russian.
    auto* fill = Widget(R"("text": {})", R"({"class": "FillFromPP", "isText": true, "keyPP": "SoundSlowing",
                                            "textValues": ["off", "on", "вкл"]})");
    auto* still = Widget(R"("text": {})", R"({"class": "Localization", "en_rus": ["Shop", "Магазин"]})");
    auto* follows =
        Widget(R"("text": {})", R"({"class": "Localization", "textId": "shop.title", "needUpdate": true})");
    store->SetInt("SoundSlowing", 1);
    StepFrames(1);
    EXPECT_EQ(TextOf(label), "Level 5");
    EXPECT_EQ(TextOf(fromTable), "Level 4");
    EXPECT_EQ(TextOf(fill), "on");
    EXPECT_EQ(TextOf(still), "Shop");
    EXPECT_EQ(TextOf(follows), "SHOP");
    store->SetString("Language", "ru");
    StepFrames(1);
    EXPECT_EQ(TextOf(label), "Уровень 5");
    EXPECT_EQ(TextOf(fromTable), "Уровень 4");
    EXPECT_EQ(TextOf(fill), "вкл");
    EXPECT_EQ(TextOf(still), "Shop");  // reads the language at its start only
    EXPECT_EQ(TextOf(follows), "МАГАЗИН");
    store->SetInt("SoundSlowing", 0);
    StepFrames(1);
    EXPECT_EQ(TextOf(fill), "off");
    store->SetString("Language", "de");
    StepFrames(1);
    EXPECT_EQ(TextOf(label), "Уровень 5");  // an unknown language changes nothing
}

TEST_F(WidgetsTest, FillFromPPCapsItsListsAndShowsTheNullValue) {
    auto* image =
        Widget(R"("rect": {}, "image": {})",
               R"({"class": "FillFromPP", "keyPP": "K", "nullValue": 0.25, "values": [0, 0.5, 1]})");
    auto* text = Widget(
        R"("text": {})",
        R"({"class": "FillFromPP", "isText": true, "keyPP": "K", "textValues": ["off", "on", "вкл"]})");
    // The key K has not been stored yet, so the image shows its nullValue and the text shows
    // "null".
    StepFrames(1);
    EXPECT_FLOAT_EQ(image->GetComponent<hd::Image>()->fillAmount, 0.25f);
    EXPECT_EQ(TextOf(text), "null");
    struct Case {
        int saved;
        const char* lang;
        float fill;
        // For the text, stored values above 1 count as 1, so 7 and 2 show "on" in English and the
        // Russian entry in Russian. The image uses the number as an index capped to its list: 7
        // becomes 2, which holds 1, and -3 becomes 0.
        const char* shown;
    } cases[] = {{7, "en", 1, "on"},  {-3, "en", 0, "off"}, {2, "en", 1, "on"},
                 {2, "ru", 1, "вкл"}, {7, "ru", 1, "вкл"},  {0, "ru", 0, "off"}};
    for (const auto& c : cases) {
        store->SetInt("K", c.saved);
        store->SetString("Language", c.lang);
        StepFrames(1);
        EXPECT_FLOAT_EQ(image->GetComponent<hd::Image>()->fillAmount, c.fill) << c.saved;
        EXPECT_EQ(TextOf(text), c.shown) << c.saved << " " << c.lang;
    }
}

TEST_F(WidgetsTest, SlidersReadTheirSavedValuesAndWriteThemBack) {
    store->SetFloat("Sensivity", 1.0f);
    store->SetInt("Vol", 3);
    // "#" points a component field at the object itself and "#V" at the child of that name.
    auto* sens = SpawnJson(R"({"name": "S", "rect": {}, "slider": {"minValue": 0, "maxValue": 20},
        "children": [{"name": "V", "text": {}}],
        "components": [{"class": "SliderScript", "slider": "#", "valueCount": "#V"}]})");
    auto* vol = SpawnJson(R"({"rect": {}, "slider": {"minValue": 0, "maxValue": 10},
        "components": [{"class": "SliderValue", "slider": "#", "keyPP": "Vol"}]})");
    StepFrames(1);
    // A stored 1.0 puts the handle at 10 of 20, while the label reads 1.1, so neither shows the
    // stored number as it is. The check after these makes sure that setting up the slider did not
    // write a changed value back.
    EXPECT_FLOAT_EQ(sens->GetComponent<hd::Slider>()->value, 10);
    EXPECT_EQ(sens->FindChild("V")->GetComponent<hd::Text>()->text, "1.1");
    EXPECT_FLOAT_EQ(store->GetFloat("Sensivity"), 1.0f);
    EXPECT_FLOAT_EQ(vol->GetComponent<hd::Slider>()->value, 3);
    // Halves go to the even neighbour: 2.5 is stored as 2 and 3.5 as 4. The write happens on a
    // physics tick, so no full frame is needed.
    for (auto [value, stored] : {std::pair{2.5f, 2}, {3.5f, 4}}) {
        vol->GetComponent<hd::Slider>()->value = value;
        StepPhysics(1);
        EXPECT_EQ(store->GetInt("Vol"), stored) << value;
    }
}

TEST_F(WidgetsTest, OnMaxDestroyRemovesAtTheLimit) {
    struct Case {
        bool onMinimum;
        std::vector<int> values;  // -1: the key is absent
        int removedAt;            // index of the first value that removes it; -1 never
    } cases[] = {
        {false, {-1, 9, 10}, 2},
        {true, {-1}, 0},  // a missing key reads 0, at or below the limit
        {true, {11, 12, 10}, 2},
    };
    for (const auto& c : cases) {
        // The target is destroyed for good, so each case needs a new world to bring it back.
        MakeWorld("");
        auto* root = SpawnJson(R"({"children": [{"name": "Target"}], "components": [{"class": "OnMaxDestroy",
            "keyPP": "K", "needValue": 10, "destroyingObj": "#Target", "onMinimum": )" +
                               std::string(c.onMinimum ? "true" : "false") + "}]}");
        int removedAt = -1;
        // Stops at the first value that removes the target. In the first case a missing key and
        // then 9 leave it alone, and 10 removes it at index 2, because the limit itself counts.
        for (size_t i = 0; i < c.values.size() && removedAt < 0; ++i) {
            if (c.values[i] < 0)
                store->DeleteKey("K");
            else
                store->SetInt("K", c.values[i]);
            StepFrames(1);
            if (!root->FindChild("Target")) removedAt = static_cast<int>(i);
        }
        EXPECT_EQ(removedAt, c.removedAt) << c.onMinimum;
    }
}

TEST_F(WidgetsTest, DamageMultiplierText) {
    auto* label = Widget(R"("text": {})", R"({"class": "DamageCoolText"})");
    // Each level adds 0.05 to a base of 0.95, so level 5 gives 0.95 + 0.25 = 1.2. Trailing zeros
    // are dropped, hence "x 1" at level 1.
    for (auto [level, shown] : {std::pair{0, "x 0.95"}, {1, "x 1"}, {2, "x 1.05"}, {5, "x 1.2"}}) {
        store->SetInt("DamageUpgrade", level);
        StepPhysics(1);
        EXPECT_EQ(TextOf(label), shown);
    }
}

TEST_F(WidgetsTest, SwitchesPictureColourAndLanguageLayout) {
    store->SetInt("CodeGun", 3);
    // Colour channels are stored on a 0..255 scale and divided down: 51 / 255 = 0.2. Alpha comes
    // from the component itself, already as 0.5.
    store->SetFloat("CSR", 255);
    store->SetFloat("CSG", 0);
    store->SetFloat("CSB", 51);
    store->SetString("Language", "ru");
    auto* icon =
        Widget(R"("rect": {}, "image": {})", R"({"class": "SwitchPP", "keyPP": "CodeGun", "needValue": 3,
        "image_comlpeted": "ui/menu/slot_on", "image_not": "ui/button"}, {"class": "ColorScheme", "alpha": 0.5})");
    // The first object belongs to English and the second to Russian; the one that does not match
    // the language is destroyed, not hidden.
    auto* pair = SpawnJson(R"({"children": [{"name": "En"}, {"name": "Ru"}],
        "components": [{"class": "SwitchPPObj", "objects": ["#En", "#Ru"]}]})");
    StepFrames(1);
    EXPECT_EQ(icon->GetComponent<hd::Image>()->sprite, "ui/menu/slot_on");
    const hd::Rgba c = icon->GetComponent<hd::Image>()->color;
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 0);
    EXPECT_FLOAT_EQ(c.b, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    EXPECT_FALSE(pair->FindChild("En"));
    EXPECT_TRUE(pair->FindChild("Ru"));
    store->SetInt("CodeGun", 0);
    store->SetString("Language", "en");
    store->SetFloat("CSG", 127.5f);
    StepFrames(1);
    // Picture and colour follow the store on each frame, in contrast to the layout pair below.
    EXPECT_EQ(icon->GetComponent<hd::Image>()->sprite, "ui/button");
    EXPECT_FLOAT_EQ(icon->GetComponent<hd::Image>()->color.g, 0.5f);  // a slider moved since
    EXPECT_FALSE(pair->FindChild("En"));  // only a scene load brings the other version back
}

TEST_F(WidgetsTest, ArmourBarFitsTheShipAfterTheFirstEncounter) {
    struct Case {
        int meeting, ship;
        // Before the first encounter the bar is left alone. After it, x makes up for scaling
        // around the centre: ship 1 shortens 250 by a fifth, so the centre moves by 250 x (0.8 -
        // 1) / 2 = -25, from 100 to 75. Ship 3 moves it by +37.5 instead.
        float x, scale;
    } cases[] = {{0, 1, 100, 1},       {1, 1, 75, 0.8f},    {1, 2, 100, 1},
                 {1, 3, 137.5f, 1.3f}, {1, 4, 87.5f, 0.9f}, {1, 5, 62.5f, 0.7f}};
    for (const auto& c : cases) {
        MakeWorld("");
        store->SetInt("Meeting", c.meeting);
        store->SetInt("CodeShip", c.ship);
        auto* barObj =
            SpawnJson(
                R"({"canvas": {}, "children": [{"name": "Bar", "rect": {"anchoredPosition": [100, 0], "size": [250, 26]},
            "components": [{"class": "bar", "_rectTransform": "#Bar"}]}]})")
                ->FindChild("Bar");
        StepFrames(1);
        EXPECT_FLOAT_EQ(barObj->GetComponent<hd::RectTransform>()->anchoredPosition.x, c.x) << c.ship;
        EXPECT_FLOAT_EQ(barObj->transform.LocalScale().x, c.scale) << c.ship;
    }
}

// Whatever the bar's pivot and length, its left edge stays put and only its length follows the ship.
TEST_F(WidgetsTest, ArmourBarKeepsItsLeftEdgeForEveryShip) {
    // Indexed by ship number minus one. The shift needed to hold the left edge is width x (length
    // - 1) x pivot: none at pivot 0, and 420 x 0.3 = 126 for ship 3 at pivot 1.
    const float lengths[] = {0.8f, 1, 1.3f, 0.9f, 0.7f};
    for (float pivot : {0.0f, 0.5f, 1.0f})
        for (float width : {250.0f, 420.0f})
            for (int ship = 1; ship <= 5; ++ship) {
                SCOPED_TRACE("pivot " + std::to_string(pivot) + " width " + std::to_string(width) + " ship " +
                             std::to_string(ship));
                MakeWorld("");
                store->SetInt("Meeting", 1);
                store->SetInt("CodeShip", ship);
                auto* barObj =
                    SpawnJson(R"({"canvas": {}, "children": [{"name": "Bar", "rect": {"anchor": [0, 1],
                    "pivot": [)" +
                              std::to_string(pivot) + R"(, 1], "anchoredPosition": [40, -120], "size": [)" +
                              std::to_string(width) + R"(, 26]},
                    "components": [{"class": "bar", "_rectTransform": "#Bar"}]}]})")
                        ->FindChild("Bar");
                // Must be measured before the frame, while the bar still has its laid-out size and
                // the component has not yet adapted it.
                const hd::Rect before = barObj->GetComponent<hd::RectTransform>()->ReferenceRect();
                StepFrames(1);
                const hd::Rect after = barObj->GetComponent<hd::RectTransform>()->ReferenceRect();
                EXPECT_NEAR(after.min.x, before.min.x, 1e-3);
                // The measured size includes the scale, so a width of 420 with ship 3 should come
                // out as 546.
                EXPECT_NEAR(after.size.x, width * lengths[ship - 1], 1e-3);
            }
}

// In the shipped heads-up display the bar starts where the "ARM" label starts, for every ship.
TEST_F(WidgetsTest, ShippedArmourBarStartsUnderItsLabelForEveryShip) {
    for (int ship = 1; ship <= 5; ++ship) {
        SCOPED_TRACE("ship " + std::to_string(ship));
        UseContent();
        // With Meeting at 0 the bar would keep its original size for every ship and the loop would
        // compare the same layout five times.
        store->SetInt("Meeting", 1);
        store->SetInt("CodeShip", ship);
        world->LoadSceneNow(1);
        StepFrames(1);
        hd::GameObject* panel = world->Find("Canvas");
        // These lookups must end the test on failure, because the rectangles below are read
        // through the pointers without another check.
        ASSERT_TRUE(panel);
        hd::GameObject* label = panel->FindChild("Panel/HPLabel");
        hd::GameObject* backbar = panel->FindChild("Panel/backbar");
        ASSERT_TRUE(label && backbar);
        EXPECT_NEAR(backbar->GetComponent<hd::RectTransform>()->ReferenceRect().min.x,
                    label->GetComponent<hd::RectTransform>()->ReferenceRect().min.x, 1e-3);
    }
}

}  // namespace
