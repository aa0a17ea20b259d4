/*
 * Checks the table of saved keys and the reads that go through it. The world tests store values,
 * read them with SavedKeys and look at the clamped result and the log; one of them also loads the
 * content's scenes to match gun codes with ownership keys and hangar slots. The SavedKeysTable
 * tests need no world: one checks the table against itself, the other scans the JSON files under
 * data for key names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "TestWorld.h"
#include "menu/GunSlot.h"
#include "state/Loader.h"
#include "state/SavedKeys.h"

using game::KeyKind;
using game::KeyStart;
using game::SavedKeys;

namespace {

class SavedKeysTest : public TestWorld {
protected:
    // A component of the current world to read (and log) through.
    const hd::Component& Reader() {
        // Each call spawns a new GunSlot in the world of that moment. A reader from before
        // MakeWorld must not be kept, as its world is gone.
        return *SpawnJson(R"({"components": [{"class": "GunSlot"}]})")->GetComponent<game::GunSlot>();
    }
};

TEST_F(SavedKeysTest, StoredLevelsAndCountersAreReadInTheirRange) {
    // read is the expected result: with a range of 0..9 a stored 10 reads as 9 and INT_MIN as 0.
    // For LevelIndex the lowest value is 1, so a stored 0 is clamped, while an absent key gives 1
    // as its default.
    struct Case {
        const char* key;
        bool stored;
        int value;
        int read;
    };
    const Case cases[] = {
        {"WeaponUpgrade", true, INT_MIN, 0},
        {"WeaponUpgrade", true, -1, 0},
        {"WeaponUpgrade", true, 9, 9},
        {"WeaponUpgrade", true, 10, 9},
        {"WeaponUpgrade", true, INT_MAX, 9},
        {"WeaponUpgrade", false, 0, 0},  // absent: its first-start default
        {"ShipUpgrade", true, 15, 14},
        {"DamageUpgrade", true, -5, 0},
        {"LevelIndex", true, 0, 1},
        {"LevelIndex", false, 0, 1},
        {"TotalMoney", true, INT_MAX, INT_MAX},
        {"BossesDefeat", true, -3, 0},
    };
    for (const Case& c : cases) {
        MakeWorld("");
        if (c.stored) store->SetInt(c.key, c.value);
        EXPECT_EQ(SavedKeys::ReadInt(Reader(), c.key), c.read) << c.key << " " << c.value;
        // Only a stored value that had to be changed is logged; an absent key is silent. The new
        // world for each case starts with an empty log, so the count is 0 or 1.
        const bool clamped = c.stored && c.read != c.value;
        EXPECT_EQ(world->Log().Lines().size(), clamped ? 1u : 0u) << c.key << " " << c.value;
    }
}

TEST_F(SavedKeysTest, AnOutOfRangeKeyIsLoggedOncePerKey) {
    store->SetInt("WeaponUpgrade", INT_MIN);
    store->SetInt("ShipUpgrade", 99);
    // Six reads, each through a new component, must leave two lines. The once-per-key rule
    // therefore cannot be kept per reader.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SavedKeys::ReadInt(Reader(), "WeaponUpgrade"), 0);
        EXPECT_EQ(SavedKeys::ReadInt(Reader(), "ShipUpgrade"), 14);
    }
    EXPECT_EQ(
        world->Log().Lines(),
        (std::vector<std::string>{"saved key \"WeaponUpgrade\" holds -2147483648, outside 0..9; read as 0",
                                  "saved key \"ShipUpgrade\" holds 99, outside 0..14; read as 14"}));
}

TEST_F(SavedKeysTest, InterfaceColourIsTheDefaultUntilSetAndStaysInRange) {
    EXPECT_EQ(SavedKeys::InterfaceColour(*store), (hd::Rgba{0, 1, 201.0f / 255, 1}));
    // Channels are stored on a 0..255 scale and returned as 0..1: 51 / 255 = 0.2, while -20 and
    // 1e9 are clamped to 0 and 1.
    store->SetFloat("CSR", 51);
    store->SetFloat("CSG", -20);
    store->SetFloat("CSB", 1e9f);
    EXPECT_EQ(SavedKeys::InterfaceColour(*store), (hd::Rgba{0.2f, 0, 1, 1}));
}

TEST(SavedKeysTable, NamesAreUniqueAndDefaultsLieInTheirRange) {
    std::set<std::string> names;
    for (const game::SavedKey& k : SavedKeys::All()) {
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(k.name).second) << k.name << " declared twice";
        EXPECT_NE(std::string(k.writer), "") << k.name;
        if (k.start != KeyStart::Default) continue;
        if (k.kind == KeyKind::String) {
            EXPECT_NE(k.text, nullptr) << k.name;
        } else {
            EXPECT_GE(k.value, k.min) << k.name;
            EXPECT_LE(k.value, k.max) << k.name;
        }
    }
}

// Adding a gun: its code in the level's loadout and its ownership key agree.
TEST_F(SavedKeysTest, EveryGunOfTheLoadoutHasItsOwnershipKey) {
    UseContent();
    store->SetInt("Meeting", 1);
    world->LoadSceneNow(1);
    hd::GameObject* run = world->Find("GameRun");
    ASSERT_NE(run, nullptr);
    auto* loader = run->GetComponent<game::Loader>();
    ASSERT_NE(loader, nullptr);
    const int guns = static_cast<int>(loader->guns.size());
    // With a single gun the loop over codes from 1 would check nothing and still pass.
    ASSERT_GT(guns, 1);
    EXPECT_EQ(SavedKeys::GunKey(0), nullptr) << "the first gun is always owned";
    for (int code = 1; code < guns; ++code) EXPECT_NE(SavedKeys::GunKey(code), nullptr) << code;
    // The reverse direction: a key with a gun code must name a gun of the loadout. Negative codes
    // mark keys that belong to no gun, and code 0 has no key.
    for (const game::SavedKey& k : SavedKeys::All())
        if (k.gunCode >= 0) {
            EXPECT_GE(k.gunCode, 1) << k.name;
            EXPECT_LT(k.gunCode, guns) << k.name << ": a code the loadout does not have";
            EXPECT_TRUE(k.owned) << k.name;
        }

    // The hangar's buttons are kept by hand: one slot for each gun code.
    world->LoadSceneNow(0);
    std::vector<int> slots;
    for (auto& o : world->Objects())
        if (auto* slot = o->GetComponent<game::GunSlot>()) slots.push_back(slot->code);
    std::sort(slots.begin(), slots.end());
    std::vector<int> codes(static_cast<size_t>(guns));
    for (int code = 0; code < guns; ++code) codes[static_cast<size_t>(code)] = code;
    // Sorted slot codes must be exactly 0..guns-1. With three guns, slots 0, 1, 1 fail, both for
    // the repeated code and for the lacking 2.
    EXPECT_EQ(slots, codes);
}

// Every saved key the content names (keyPP, keyForPP, keyMoney) is a declared one: a misspelt key
// would read as 0 for ever.
TEST(SavedKeysTable, EveryKeyTheContentNamesIsDeclared) {
    namespace fs = std::filesystem;
    int seen = 0;
    for (const auto& e : fs::recursive_directory_iterator(std::string(HD_SOURCE_DIR) + "/data")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        // The last two arguments turn exceptions off and let comments pass. A malformed file then
        // comes back as a discarded value, which the next check reports with its path.
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false, true);
        ASSERT_FALSE(j.is_discarded()) << e.path();
        // An explicit stack walks the whole tree. It holds pointers into j, so j must stay alive
        // and unchanged until the stack is empty.
        std::vector<const nlohmann::json*> todo{&j};
        while (!todo.empty()) {
            const nlohmann::json* v = todo.back();
            todo.pop_back();
            if (v->is_array())
                for (const auto& x : *v) todo.push_back(&x);
            if (!v->is_object()) continue;
            for (auto it = v->begin(); it != v->end(); ++it) {
                if ((it.key() == "keyPP" || it.key() == "keyForPP" || it.key() == "keyMoney") &&
                    it->is_string()) {
                    ++seen;
                    EXPECT_NE(SavedKeys::Find(it->get<std::string>()), nullptr)
                        << e.path() << ": " << it.key() << " \"" << it->get<std::string>() << "\"";
                }
                // Values are pushed whatever their key, so names nested deeper are found too;
                // plain values are popped later and skipped.
                todo.push_back(&*it);
            }
        }
    }
    EXPECT_GT(seen, 20) << "the scan found the content's keys";
}

}  // namespace
