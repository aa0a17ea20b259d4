/*
 * Feeds location keys to a LocationConstructor and checks the scenery it builds: backdrop, mask,
 * planet, station parts and two tinted overlays. The fixture registers small catalogues of
 * templates; Build then stores the Meeting value and the key before it spawns the constructor, and
 * the tests find the resulting clones by name and read back tints, angles and positions. Expected
 * values are worked out from the key's fields by the same arithmetic the constructor must follow.
 * Other tests cover the fixed location of Meeting 0 and the handling of keys that do not parse.
 */
#include <string>
#include <vector>

#include "TestWorld.h"
#include "construction/LocationConstructor.h"
#include "core/Records.h"
#include "engine/render/SpriteRenderer.h"
#include "state/VarsManager.h"

using game::LocationConstructor;

namespace {

// Background-Turn-R-G-B-Core-Right-Left-Down-Up-StationAngle-Planet-PlanetAngle-PlanetX-PlanetY
const char* kKey = "2-3-4-7-5-0-1-2-0-1-45-3-90-15-35";

// Replaces fields by index, counted from 0 in the order listed above kKey; an index must lie
// inside the record, since f[i] is not range-checked. A replacement holding a dash changes the
// field count: "-1" for field 0 splits again as "" and "1", so the record then has 16 fields.
std::string WithFields(std::string key, std::vector<std::pair<size_t, std::string>> changes) {
    std::vector<std::string> f = hd::SplitRecord(key);
    for (auto& [i, v] : changes) f[i] = v;
    return hd::JoinRecord(f);
}

// Alpha is compared as well, because overlays differ from solid sprites mainly there. EXPECT
// rather than ASSERT lets one run report every channel that is off.
void ExpectColor(const hd::Rgba& got, hd::Rgba want) {
    EXPECT_FLOAT_EQ(got.r, want.r);
    EXPECT_FLOAT_EQ(got.g, want.g);
    EXPECT_FLOAT_EQ(got.b, want.b);
    EXPECT_FLOAT_EQ(got.a, want.a);
}

// Catalogues of plain named objects; every template draws, so its tint can be read back.
class LocationConstructorTest : public TestWorld {
protected:
    // The looped tests call this again for each case, so that a lookup by clone name or log text
    // meets only what that case produced.
    void SetUp() override {
        TestWorld::SetUp();
        // The extra text goes in just before the closing brace, so it has to start with its own
        // comma. The grey tint of 0.5 in all four channels marks a sprite that nobody has
        // coloured.
        auto add = [&](const std::string& name, const std::string& extra = "") {
            AddTemplate("loc/" + name, R"({"name": ")" + name +
                                           R"(", "sprite": {"shape": "x", "color": [0.5, 0.5, 0.5, 0.5]})" +
                                           extra + "}");
        };
        // The catalogue sizes set the limits the bad-key cases probe: 4 backgrounds make index 3
        // the last valid one, and 6 planets make it 5.
        for (int i = 0; i < 4; ++i) add("B" + std::to_string(i)), add("M" + std::to_string(i));
        for (int i = 0; i < 6; ++i) add("P" + std::to_string(i));
        // Children are listed right, left, down, up, the order of key fields 6 to 9, because a
        // part's attachment is found by child index. Their one-letter names also stay clear of the
        // two-letter part prefixes, so Count("Ri") does not pick up an attachment.
        for (int i = 0; i < 3; ++i) {
            add("C" + std::to_string(i), R"(, "children": [{"name": "R", "position": [1, 0]},
                {"name": "L", "position": [-1, 0]}, {"name": "D", "position": [0, -1]},
                {"name": "U", "position": [0, 1]}])");
            for (const char* side : {"Ri", "Le", "Do", "Up"}) add(side + std::to_string(i));
        }
        add("Fom");
    }

    // Writes a JSON array of template references: List("C", 3) gives ["@loc/C0", "@loc/C1",
    // "@loc/C2"].
    std::string List(const std::string& prefix, int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i)
            s += (i ? ", " : "") + std::string("\"@loc/") + prefix + std::to_string(i) + "\"";
        return s + "]";
    }

    // An inactive constructor builds nothing until it is called.
    LocationConstructor* Build(const std::string& key, int meeting = 1, bool active = true) {
        // Both values must be in the store before the spawn, because an active constructor reads
        // them while it is being spawned and the tests look for clones straight afterwards.
        store->SetInt("Meeting", meeting);
        store->SetString("KeyLocation", key);
        hd::GameObject* go =
            SpawnJson(std::string(R"({"name": "Location", "active": )") + (active ? "true" : "false") +
                      R"(, "components": [{"class": "LocationConstructor",
            "backgrounds": )" +
                      List("B", 4) + R"(, "backgroundsMasks": )" + List("M", 4) + R"(, "planets": )" +
                      List("P", 6) + R"(, "stationCores": )" + List("C", 3) + R"(, "stationRights": )" +
                      List("Ri", 3) + R"(, "stationLefts": )" + List("Le", 3) + R"(, "stationDowns": )" +
                      List("Do", 3) + R"(, "stationUps": )" + List("Up", 3) + R"(, "fomStation": "@loc/Fom",
            "colorMultiplierObj": "#Multiplier", "gradient": "#Gradient"}],
            "children": [{"name": "Multiplier", "sprite": {"shape": "x", "color": [0.2, 0.3, 0.4, 0.5]}},
                         {"name": "Gradient", "rotation": 7, "sprite": {"shape": "x", "color": [0.2, 0.3, 0.4, 0.5]}}]})");
        return go ? go->GetComponent<LocationConstructor>() : nullptr;
    }

    hd::GameObject* Clone(const std::string& name) const { return world->Find(name + "(Clone)"); }
    // Looks under the spawned constructor, whose own name gained "(Clone)" while its children kept
    // theirs. Gives null when there is no such object.
    hd::GameObject* Overlay(const char* name) const {
        for (auto& o : world->Objects())
            if (o->Name() == "Location(Clone)") return o->FindChild(name);
        return nullptr;
    }
    static const hd::Rgba& Tint(hd::GameObject* o) { return o->GetComponent<hd::SpriteRenderer>()->color; }
    // Counts names that start with the prefix; rfind with position 0 tries a match at the start
    // only.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (auto& o : world->Objects())
            if (o->Name().rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

TEST_F(LocationConstructorTest, CommonConstructionFollowsEveryFieldOfTheKey) {
    LocationConstructor* lc = Build(kKey);
    ASSERT_NE(lc, nullptr);
    hd::GameObject* backdrop = Clone("B2");
    hd::GameObject* mask = Clone("M2");
    ASSERT_TRUE(backdrop && mask);
    // Turn 3 means three quarter turns, 3 * 90 = 270, shared by backdrop and mask.
    EXPECT_FLOAT_EQ(backdrop->transform.Rotation(), 270);
    EXPECT_FLOAT_EQ(mask->transform.Rotation(), 270);
    // The colour sum 4 + 7 + 5 = 16 falls in the lowest band, which has multiplier 24. The
    // backdrop takes each component times 24 / 15: 4 gives 6.4, 7 gives 11.2 and 5 gives 8, out of
    // 255.
    EXPECT_FLOAT_EQ(lc->colorMulti, 24);
    ExpectColor(Tint(backdrop), {6.4f / 255, 11.2f / 255, 8.0f / 255, 1});

    hd::GameObject* core = Clone("C0");
    ASSERT_NE(core, nullptr);
    EXPECT_FLOAT_EQ(core->transform.Rotation(), 45);
    // The key has no field for the station's position, so only its range can be checked.
    const hd::Vec3 c = core->transform.Position();
    EXPECT_TRUE(c.x >= -1 && c.x <= 1 && c.y >= -1 && c.y <= 1);
    // Each part sits on its attachment and turns with the core.
    const char* parts[] = {"Ri1", "Le2", "Do0", "Up1"};
    // The i-th part belongs to the core's i-th child. At 45 degrees the right attachment, (1, 0)
    // in the core's frame, lies about (0.71, 0.71) from the core, so a part placed without the
    // core's turn would miss it.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(parts[i]);
        hd::GameObject* part = core->FindChild(std::string(parts[i]) + "(Clone)");
        ASSERT_NE(part, nullptr);
        const hd::Vec3 at = core->transform.Child(i)->transform.Position();
        EXPECT_NEAR(part->transform.Position().x, at.x, 1e-5);
        EXPECT_NEAR(part->transform.Position().y, at.y, 1e-5);
        EXPECT_FLOAT_EQ(part->transform.Rotation(), 45);
    }
    EXPECT_EQ(Count("C"), 1);
    EXPECT_EQ(Count("Ri"), 1);

    hd::GameObject* planet = Clone("P3");
    ASSERT_NE(planet, nullptr);
    // Position codes 15 and 35 are the zero points of x and y.
    EXPECT_NEAR(planet->transform.Position().x, 0, 1e-6);
    EXPECT_NEAR(planet->transform.Position().y, 0, 1e-6);
    EXPECT_FLOAT_EQ(planet->transform.Rotation(), 90);
    // Red 4 leaves remainder 1 by 3, so the planet takes blue, red, green: 5 * 24 = 120, 4 * 24 =
    // 96, 7 * 24 = 168. Unlike the backdrop, these are not divided by 15. The mask takes green,
    // blue, red; each overlay repeats one of the two orders at alpha 0.13.
    ExpectColor(Tint(planet), {120.0f / 255, 96.0f / 255, 168.0f / 255, 1});
    ExpectColor(Tint(mask), {168.0f / 255, 120.0f / 255, 96.0f / 255, 1});
    ExpectColor(Tint(Overlay("Multiplier")), {120.0f / 255, 96.0f / 255, 168.0f / 255, 0.13f});
    ExpectColor(Tint(Overlay("Gradient")), {168.0f / 255, 120.0f / 255, 96.0f / 255, 0.13f});
    EXPECT_FLOAT_EQ(Overlay("Gradient")->transform.Rotation(), 90);
    EXPECT_TRUE(Logged(kKey)) << "the key is written to the log";
}

// The cases sit on both sides of each threshold: sums up to 20 give 24, up to 40 give 16, up to 55
// give 11, and anything above gives 8. Brighter colours thus get a smaller multiplier.
TEST_F(LocationConstructorTest, BrightnessStepsWithTheColourSum) {
    struct Case {
        int r, g, b;
        float m;
    } cases[] = {{6, 7, 7, 24},    {7, 7, 7, 16},   {10, 15, 15, 16}, {11, 15, 15, 11},
                 {15, 20, 20, 11}, {16, 20, 20, 8}, {32, 32, 32, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("sum " + std::to_string(c.r + c.g + c.b));
        SetUp();
        LocationConstructor* lc = Build(
            WithFields(kKey, {{2, std::to_string(c.r)}, {3, std::to_string(c.g)}, {4, std::to_string(c.b)}}));
        ASSERT_NE(lc, nullptr);
        EXPECT_FLOAT_EQ(lc->colorMulti, c.m);
        EXPECT_FLOAT_EQ(Tint(Clone("B2")).r, c.m * c.r / 15 / 255);
        EXPECT_FLOAT_EQ(Tint(Clone("B2")).b, c.m * c.b / 15 / 255);
    }
}

// The remainder of red by 3 rotates the components between planet, mask and overlays; a
// negative remainder leaves their template colours, but the gradient still turns with the planet.
// Negative reds come from no record, so the key is handed over directly.
TEST_F(LocationConstructorTest, RedRemainderRotatesTheTints) {
    struct Case {
        int r;
        const char* planet;  // order of A, B, C in the planet and multiplier tints
        const char* mask;    // ... in the mask and gradient tints
    } cases[] = {{3, "ABC", "ABC"}, {4, "CAB", "BCA"}, {5, "BCA", "CAB"}, {-3, "ABC", "ABC"}, {-4, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE("r " + std::to_string(c.r));
        SetUp();
        const int g = 9, b = 12;
        // Built inactive so that BuildCommon below is the only construction, and it works from the
        // altered key.
        LocationConstructor* lc = Build(kKey, 1, false);
        ASSERT_NE(lc, nullptr);
        LocationConstructor::Key key = *lc->ParseKey(kKey);
        // Writing the parsed fields directly skips ParseKey's range check. In C++ the remainder
        // keeps the sign of the dividend: -3 % 3 is 0 and counts as the first order, while -4 % 3
        // is -1 and matches none.
        key[2] = c.r;
        key[3] = g;
        key[4] = b;
        lc->BuildCommon(key);
        const int s = c.r + g + b;
        // Reds 3 to 5 give sums 24 to 26 and multiplier 16; the negative reds give 18 and 17 and
        // multiplier 24.
        const float m = s <= 20 ? 24.0f : s <= 40 ? 16.0f : 11.0f;
        auto pick = [&](char ch) { return m * (ch == 'A' ? c.r : ch == 'B' ? g : b) / 255; };
        // Needs an order of three letters, so it is called only where c.planet is not empty. For
        // red 4, "CAB" gives 16 * 12, 16 * 4 and 16 * 9, that is 192, 64 and 144 out of 255.
        auto tint = [&](const char* order, float alpha) {
            return hd::Rgba{pick(order[0]), pick(order[1]), pick(order[2]), alpha};
        };
        hd::GameObject* planet = Clone("P3");
        ASSERT_NE(planet, nullptr);
        if (*c.planet) {
            ExpectColor(Tint(planet), tint(c.planet, 1));
            ExpectColor(Tint(Clone("M2")), tint(c.mask, 1));
            ExpectColor(Tint(Overlay("Multiplier")), tint(c.planet, 0.13f));
            ExpectColor(Tint(Overlay("Gradient")), tint(c.mask, 0.13f));
            EXPECT_FALSE(Logged("FatalError"));
        } else {
            EXPECT_TRUE(Logged("FatalError"));
            // The template tints must survive whole, alpha included: grey for planet and mask, the
            // values from Build's JSON for the overlays.
            for (hd::GameObject* o : {planet, Clone("M2")}) ExpectColor(Tint(o), {0.5f, 0.5f, 0.5f, 0.5f});
            for (const char* o : {"Multiplier", "Gradient"})
                ExpectColor(Tint(Overlay(o)), {0.2f, 0.3f, 0.4f, 0.5f});
        }
        EXPECT_FLOAT_EQ(Overlay("Gradient")->transform.Rotation(), 90);
    }
}

// Together with codes 15 and 35 giving zero, these fit steps of a tenth: (0 - 15) / 10 = -1.5 and
// (69 - 35) / 10 = 3.4. Code 69 is the highest y that parses.
TEST_F(LocationConstructorTest, PlanetCodesPlaceThePlanet) {
    Build(WithFields(kKey, {{13, "0"}, {14, "69"}}));
    hd::GameObject* planet = Clone("P3");
    ASSERT_NE(planet, nullptr);
    EXPECT_FLOAT_EQ(planet->transform.Position().x, -1.5f);
    EXPECT_FLOAT_EQ(planet->transform.Position().y, 3.4f);
}

// Meeting 0 selects the fixed scenery. kKey would have chosen B2 and P3, so finding B0 and P5
// shows that its fields were ignored, although the key is still logged.
TEST_F(LocationConstructorTest, FirstEncounterBuildsTheFixedLocation) {
    LocationConstructor* lc = Build(kKey, 0);
    ASSERT_NE(lc, nullptr);
    EXPECT_TRUE(Logged(kKey));
    EXPECT_EQ(Clone("B2"), nullptr) << "the key is not used for the look";
    hd::GameObject* backdrop = Clone("B0");
    hd::GameObject* mask = Clone("M0");
    hd::GameObject* station = Clone("Fom");
    hd::GameObject* planet = Clone("P5");
    ASSERT_TRUE(backdrop && mask && station && planet);
    EXPECT_EQ(Count("C"), 0);
    ExpectColor(Tint(backdrop), {0, 0.047058824f, 0.101960786f, 1});
    EXPECT_FLOAT_EQ(station->transform.Position().x, 1);
    EXPECT_FLOAT_EQ(station->transform.Position().y, 0);
    // Negative angles are read back as they were set, -15 and not 345.
    EXPECT_FLOAT_EQ(station->transform.Rotation(), -15);
    EXPECT_FLOAT_EQ(planet->transform.Rotation(), -40);
    ExpectColor(Tint(planet), {85.0f / 255, 129.0f / 255, 1, 1});
    ExpectColor(Tint(mask), {100.0f / 255, 132.0f / 255, 1, 1});
    ExpectColor(Tint(Overlay("Multiplier")), {88.0f / 255, 110.0f / 255, 1, 0.13f});
    ExpectColor(Tint(Overlay("Gradient")), {81.0f / 255, 136.0f / 255, 1, 0.06f});
    EXPECT_FLOAT_EQ(Overlay("Gradient")->transform.Rotation(), -40);
    EXPECT_FLOAT_EQ(lc->colorMulti, 1);
}

// A hand-edited store: a record that does not fit is replaced by a fresh key from the generator,
// stored and logged, and the location is built from it.
TEST_F(LocationConstructorTest, BadKeyIsRegeneratedStoredAndLogged) {
    // In turn: wrong field counts, an index equal to its catalogue's size, a turn past 3, colours
    // above and below their range, an empty field, an angle of 360, position codes one past the
    // end, trailing text, and a number too large for an int.
    const std::string bad[] = {
        "",
        "garbage",
        "2-3-4",
        std::string(kKey) + "-1",
        WithFields(kKey, {{0, "4"}}),
        WithFields(kKey, {{0, "-1"}}),
        WithFields(kKey, {{1, "4"}}),
        WithFields(kKey, {{2, "33"}}),
        WithFields(kKey, {{4, "2"}}),
        WithFields(kKey, {{2, ""}}),
        WithFields(kKey, {{5, "3"}}),
        WithFields(kKey, {{9, "3"}}),
        WithFields(kKey, {{10, "360"}}),
        WithFields(kKey, {{11, "6"}}),
        WithFields(kKey, {{13, "30"}}),
        WithFields(kKey, {{14, "70"}}),
        WithFields(kKey, {{14, "3x"}}),
        WithFields(kKey, {{12, "99999999999"}}),
    };
    for (const std::string& key : bad) {
        SCOPED_TRACE("key \"" + key + "\"");
        SetUp();
        // The generator has to exist before Build, since the replacement key is requested during
        // construction.
        SpawnJson(R"({"components": [{"class": "VarsManager"}]})");
        LocationConstructor* lc = Build(key);
        ASSERT_NE(lc, nullptr);
        // Reading the store again proves the replacement was saved; the bad key left in place
        // would fail to parse on the next line.
        const std::string fresh = store->GetString("KeyLocation");
        EXPECT_TRUE(lc->ParseKey(fresh).has_value()) << fresh;
        EXPECT_TRUE(
            Logged("KeyLocation \"" + key + "\" is not a location key: regenerated as \"" + fresh + "\""));
        // The expected clones come from the new key's own background and planet fields, so the
        // test does not depend on what was drawn.
        const auto k = *lc->ParseKey(fresh);
        EXPECT_NE(Clone("B" + std::to_string(k[0])), nullptr);
        EXPECT_NE(Clone("P" + std::to_string(k[11])), nullptr);
    }
}

// With no VarsManager spawned there is no source for a new key. Construction must still finish
// with index 0 everywhere, and the stored text stays as it was.
TEST_F(LocationConstructorTest, WithoutGeneratorTheFirstOfEachCatalogueIsUsed) {
    Build("garbage");
    EXPECT_TRUE(
        Logged("KeyLocation \"garbage\" is not a location key: built from the first of each catalogue"));
    EXPECT_NE(Clone("B0"), nullptr);
    EXPECT_NE(Clone("C0"), nullptr);
    EXPECT_NE(Clone("P0"), nullptr);
    EXPECT_EQ(store->GetString("KeyLocation"), "garbage") << "nothing better to store";
}

TEST_F(LocationConstructorTest, GeneratedKeysAlwaysFit) {
    SpawnJson(R"({"components": [{"class": "VarsManager"}]})");
    LocationConstructor* lc = Build(kKey);
    ASSERT_NE(lc, nullptr);
    // Many draws are needed because each key is random: one index past the fixture's 4
    // backgrounds, 6 planets or 3 cores would be refused by ParseKey.
    for (int i = 0; i < 500; ++i) {
        const std::string key = game::VarsManager::instance->CreateLocationKey();
        ASSERT_TRUE(lc->ParseKey(key).has_value()) << key;
    }
}

}  // namespace
