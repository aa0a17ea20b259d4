/*
 * Presses the shop's buy and upgrade items and its ship arrows in a test world, then checks the
 * settings store, the labels and the animator. A test fills the store, spawns the component from
 * JSON, runs a frame so the labels are written, presses, and reads the results back. The store is
 * the shared state: an item finds its balance and its level there by key name. A level key that
 * exists counts as owned even at 0, so an item not yet bought is one whose key is absent.
 */
#include "TestWorld.h"
#include "engine/anim/Animator.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "shop/SelectShip.h"
#include "shop/UpgradePP.h"
#include "shop/UpgradePP1.h"

namespace {

class ShopTest : public TestWorld {
protected:
    // A shop button with its caption label; `fields` are more UpgradePP members.
    game::UpgradePP* Item(const std::string& fields) {
        // The text is pasted in right after a trailing comma, so `fields` needs at least one
        // member and no comma at its end.
        hd::GameObject* o =
            SpawnJson(R"({"name": "Item", "text": {}, "children": [{"name": "Caption", "text": {}}],
            "components": [{"class": "UpgradePP", "keyMoney": "TotalMoney", "keyForPP": "Gun",
                            "_textUpgrade": "#Caption", )" +
                      fields + "}]}");
        // This frame makes the item write its labels; one test reads the price with no press
        // before it.
        StepFrames(1);
        return o->GetComponent<game::UpgradePP>();
    }
    std::string Price(game::UpgradePP* i) { return i->Owner().GetComponent<hd::Text>()->text; }
    std::string Caption(game::UpgradePP* i) {
        return i->Owner().FindChild("Caption")->GetComponent<hd::Text>()->text;
    }
};

TEST_F(ShopTest, BuyUpgradeAndMax) {
    struct Case {
        const char* name;
        int money;
        int level;  // -1: not owned
        const char* lang;
        // For example, 25 money at level 1 pays priceList[1] = 20, which leaves 5 and level 2, and
        // the label moves on to priceList[2] = 30.
        int moneyAfter, levelAfter;
        const char* price;
        const char* caption;
    } cases[] = {
        {"too poor to buy", 40, -1, "en", 40, -1, "50", "buy"},
        {"buys at its price", 50, -1, "en", 0, 0, "10", "upgrade"},
        {"upgrades by the level's price", 25, 1, "en", 5, 2, "30", "upgrade"},
        {"last upgrade shows max", 100, 2, "en", 70, 3, "max", ""},
        {"at max nothing more", 100, 3, "en", 100, 3, "max", ""},
        {"above max (an unlock) is max", 100, 7, "en", 100, 7, "max", ""},
        {"Russian captions", 40, -1, "ru", 40, -1, "50", "купить"},
        {"Russian after buying", 60, -1, "ru", 10, 0, "10", "улучшить"},
        {"unknown language writes no caption", 60, -1, "", 10, 0, "10", "-"},
    };
    for (const auto& c : cases) {
        // Each row needs an empty store: the row with level -1 that follows level 7 relies on Gun
        // being absent.
        MakeWorld("");
        store->SetInt("TotalMoney", c.money);
        // Level -1 leaves the key out instead of storing -1, because a key that exists means
        // owned.
        if (c.level >= 0) store->SetInt("Gun", c.level);
        store->SetString("Language", c.lang);
        auto* item = Item(R"("priceList": [10, 20, 30, 0], "priceForBuy": 50, "maxLvl": 3)");
        // Overwrites the caption from the first frame, so whatever is read later was written after
        // this point, and a surviving "-" proves that nothing was.
        item->Owner().FindChild("Caption")->GetComponent<hd::Text>()->text = "-";
        item->Press();
        EXPECT_EQ(store->GetInt("TotalMoney"), c.moneyAfter) << c.name;
        EXPECT_EQ(store->HasKey("Gun") ? store->GetInt("Gun") : -1, c.levelAfter) << c.name;
        // No frame runs after the press, so the labels are refreshed by hand.
        item->UpdateText();
        EXPECT_EQ(Price(item), c.price) << c.name;
        EXPECT_EQ(Caption(item), std::string(c.lang).empty() ? "-" : c.caption) << c.name;
    }
}

TEST_F(ShopTest, APurchaseLogsTheBalancesAndSaves) {
    store->SetInt("TotalMoney", 80);
    auto* item = Item(R"("priceList": [10, 0], "priceForBuy": 50, "maxLvl": 1)");
    item->Press();
    // The log carries the balance before, the outcome and the balance after: 80 - 50 = 30.
    EXPECT_TRUE(Logged("80"));
    EXPECT_TRUE(Logged("succesed"));
    EXPECT_TRUE(Logged("30 now"));
    // Setting the money above left an unsaved change, so a clean store means the purchase saved.
    EXPECT_FALSE(store->HasUnsavedChanges());
}

TEST_F(ShopTest, AGunItemWithMaxLevelZeroShowsMaxOnceOwnedWithoutAPriceLookup) {
    // One price entry is all a buy-only item has; a key of 1 (an unlock) must not read past it.
    store->SetInt("TotalMoney", 500);
    store->SetInt("Gun", 1);
    auto* item = Item(R"("priceList": [0], "priceForBuy": 150, "maxLvl": 0)");
    EXPECT_EQ(Price(item), "max");
    // 500 would cover the 150, so the refusal comes from the level limit and not from lack of
    // money.
    item->Press();
    EXPECT_EQ(store->GetInt("TotalMoney"), 500);
    EXPECT_EQ(store->GetInt("Gun"), 1);
}

TEST_F(ShopTest, TheAnimatedItemTellsAffordabilityAndPlaysTheConfirmation) {
    store->SetInt("TotalMoney", 15);
    store->SetInt("Gun", 0);
    hd::GameObject* o =
        SpawnJson(R"({"name": "Item", "text": {}, "children": [{"name": "Caption", "text": {}}],
        "animator": {"parameters": [{"name": "Enought"}, {"name": "Completed", "type": "trigger"}],
                     "states": [{"name": "Idle"}, {"name": "Done"}],
                     "transitions": [{"from": "any", "to": "Done", "conditions": [{"trigger": "Completed"}]}]},
        "components": [{"class": "UpgradePP1", "keyMoney": "TotalMoney", "keyForPP": "Gun", "anim": "#",
                        "_textUpgrade": "#Caption", "priceList": [10, 20, 0], "priceForBuy": 5, "maxLvl": 2}]})");
    auto* anim = o->GetComponent<hd::Animator>();
    StepFrames(1);
    // 15 covers the level 0 price of 10.
    EXPECT_TRUE(anim->GetBool("Enought"));
    o->GetComponent<game::UpgradePP1>()->Press();
    StepFrames(1);
    // Only the Completed trigger leads to Done, so this state shows that the press fired it.
    EXPECT_EQ(anim->CurrentState(), "Done");
    EXPECT_FALSE(anim->GetBool("Enought"));  // 5 left, the next level costs 20
    EXPECT_EQ(o->GetComponent<hd::Text>()->text, "20");
    store->SetString("Language", "ru");
    // No press here: the caption follows the language with the next frame.
    StepFrames(1);
    EXPECT_EQ(o->FindChild("Caption")->GetComponent<hd::Text>()->text, "улучшить");
    // Its public fields changed in place are what the next frame goes by.
    o->GetComponent<game::UpgradePP1>()->priceList[1] = 4;
    // The price at level 1 is now 4, which the remaining 5 covers.
    StepFrames(1);
    EXPECT_TRUE(anim->GetBool("Enought"));
    o->GetComponent<game::UpgradePP1>()->keyMoney = "Positronium";
    store->SetInt("Positronium", 3);
    StepFrames(1);
    // 3 is short of 4 while TotalMoney's 5 is not, so the balance is read under the new key.
    EXPECT_FALSE(anim->GetBool("Enought"));
}

TEST_F(ShopTest, ShipArrowsWrapAndShowPlayOnlyForOwnedShips) {
    store->SetInt("MediumShipAura", 0);
    store->SetInt("DroneShipArmor", 1);
    hd::GameObject* root = SpawnJson(R"({"name": "Hangar", "children": [
        {"name": "Strip"}, {"name": "Play"},
        {"name": "Next", "components": [{"class": "SelectShip", "next": true, "maxStates": 4, "ship": "#Strip", "playBtn": "#Play"}]},
        {"name": "Prev", "components": [{"class": "SelectShip", "next": false, "maxStates": 4, "ship": "#Strip", "playBtn": "#Play"}]}]})");
    store->SetInt("CodeShip", 2);
    StepFrames(1);
    auto* next = root->FindChild("Next")->GetComponent<game::SelectShip>();
    auto* prev = root->FindChild("Prev")->GetComponent<game::SelectShip>();
    hd::GameObject* play = root->FindChild("Play");
    hd::GameObject* strip = root->FindChild("Strip");
    // With maxStates 4 the codes run from 1 to 5: next goes from 5 to 1, and prev from 1 to 5. The
    // walk starts at the stored code 2.
    struct Step {
        game::SelectShip* arrow;
        int code;
        bool playShown;
    } steps[] = {
        {next, 3, false},                    // "HighShipTurret" absent
        {next, 4, true},                     // "DroneShipArmor" owned
        {next, 5, false}, {next, 1, false},  // wraps to the first ship
        {prev, 5, false},                    // and back to the last
        {prev, 4, true},
    };
    for (const auto& s : steps) {
        s.arrow->Press();
        EXPECT_EQ(store->GetInt("CodeShip"), s.code);
        EXPECT_EQ(play->ActiveSelf(), s.playShown) << s.code;
        // The strip moves 12 units per ship, so code 1 sits at 0 and code 3 at -24.
        EXPECT_EQ(strip->transform.LocalPosition().x, (s.code - 1) * -12.0f);
    }
}

}  // namespace
