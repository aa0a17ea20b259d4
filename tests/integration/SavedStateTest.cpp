/*
 * Loads real scenes from saved records, both good and damaged, and checks that the level scene
 * always ends up with a playable key. LoadLevelWith writes the records, loads the level scene and
 * plays some frames; the tests then read the result from SceneManager::instance, the store and the
 * log. A level key is a record of 15 fields, and one that is not accepted is replaced by a key
 * generated for the saved level and written back to the store. RecordFuzzer feeds the same path
 * with random texts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Integration.h"
#include "core/Records.h"
#include "state/BtnMethods.h"

using game::HPShip;
using game::SceneManager;

namespace {

class SavedState : public Integration {
protected:
    // Searches anew on every call, so it also tells whether the ship is still alive: the result is
    // null when no object is tagged as the player or it has no HPShip.
    HPShip* TheShip() {
        hd::GameObject* ship = world->FindWithTag("Player");
        return ship ? ship->GetComponent<HPShip>() : nullptr;
    }
    // Loads the level scene with these saved records and plays a few frames.
    void LoadLevelWith(const std::string& key, int level, int frames) {
        // The records go into the store before the load because the scene reads them as it starts.
        // Meeting at 1 keeps the first encounter from being played instead.
        store->SetInt("Meeting", 1);
        store->SetInt("LevelIndex", level);
        store->SetString("KeyLevel", key);
        world->LoadSceneNow(1);
        StepFrames(frames);
    }
};

TEST_F(SavedState, TheShipIsHitInTheTestSceneWhichHasNoDirector) {
    UseContent();
    store->SetInt("Meeting", 1);
    world->LoadSceneNow(2);
    StepFrames(1);
    ASSERT_FALSE(SceneManager::instance);
    HPShip* ship = TheShip();
    ASSERT_NE(ship, nullptr);
    const int before = ship->hitPoints;
    // Spawned right on the ship, so a single frame is enough for the hit.
    world->Spawn("projectiles/enemy/EnemyOrb", ship->Position());
    StepFrames(1);
    EXPECT_EQ(before - ship->hitPoints, 4);
}

TEST_F(SavedState, DeleteInfoThenPlayingAtOnceLoadsALevelOneKey) {
    UseContent();
    store->SetInt("Meeting", 1);  // stay in the menu
    world->LoadSceneNow(0);
    hd::Ref<hd::GameObject> menu = SpawnJson(R"({"name": "Menu", "components": [{"class": "BtnMethods"}]})");
    StepFrames(1);
    // The Ref would be empty if the object had gone in its first frame; stopping here keeps the
    // pointer below from being used then.
    ASSERT_TRUE(menu);
    // Progress far from the defaults, so anything the reset leaves behind shows in the checks for
    // level 1.
    store->SetInt("LevelIndex", 12);
    store->SetString("KeyLevel", game::VarsManager::instance->KreateKey(12));
    store->SetInt("CodeShip", 4);

    auto* buttons = menu->GetComponent<game::BtnMethods>();
    // No frame runs between these two calls, so the reset has to be in the store before the level
    // load reads it.
    buttons->DeleteInfo();
    buttons->LoadLevel(1);
    StepFrames(2);  // the load after the first frame, the loadout at the next start steps
    ASSERT_EQ(world->ActiveSceneIndex(), 1);
    SceneManager* director = SceneManager::instance.Get();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(LinesWith("is not a level key"), 0) << "the menu's defaults were written at once";
    EXPECT_EQ(hd::SplitRecord(store->GetString("KeyLevel")).size(), 15u);
    EXPECT_EQ(director->codeLevel, 1);
    EXPECT_FLOAT_EQ(director->hpMultiplier, 1);
    EXPECT_EQ(director->typeLevel, 1);
    EXPECT_EQ(director->maxSceneCountEnemies, 11);
    EXPECT_EQ(store->GetInt("Meeting"), 0) << "the first encounter is played next";
    HPShip* ship = TheShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->hitPoints, 150);
    StepFrames(5 * 60);
    EXPECT_TRUE(TheShip());
}

TEST_F(SavedState, AHandEditedLevelKeyIsRegeneratedForItsLevel) {
    UseContent();
    // The first key is too short. The other two have 15 fields, but field 9 holds 9 or field 13
    // holds 7, where the first valid key in RecordFuzzer has 1 and 0: the right length alone is
    // not enough.
    for (const char* key : {"10-6-8", "10-6-8-6-7-8-3-1-0-9-11-1-0-0-5", "10-6-8-6-7-8-3-1-0-1-11-1-0-7-5"}) {
        SCOPED_TRACE(key);
        // Cleared for each key, because the log is counted below and has to show exactly one
        // regeneration.
        world->Log().Clear();
        LoadLevelWith(key, 3, 1);
        const std::vector<std::string> fields = hd::SplitRecord(store->GetString("KeyLevel"));
        ASSERT_EQ(fields.size(), 15u);
        EXPECT_EQ(fields[5], "10") << "the Low count of level 3";
        EXPECT_EQ(LinesWith("is not a level key: regenerated for level 3"), 1);
        EXPECT_EQ(SceneManager::instance->codeLevel, 3);
        EXPECT_EQ(SceneManager::instance->enemies.size(), 16u) << "5 + 7 Low, 2 Medium, 2 High";
    }
}

TEST_F(SavedState, TheLastLevelNumberKeepsAPlayableKeyWhenWon) {
    UseContent();
    // There is no int after INT_MAX, so winning has to leave LevelIndex where it is instead of
    // counting on. The key already has 15 in field 5, the cap checked below.
    LoadLevelWith("17.5-6-8-6-7-15-12-10-4-1-16-1-0-0-5", INT_MAX, 1);
    EXPECT_EQ(LinesWith("is not a level key"), 0);
    SceneManager::instance->InvokeFinal();
    EXPECT_EQ(store->GetInt("LevelIndex"), INT_MAX);
    const std::vector<std::string> fields = hd::SplitRecord(store->GetString("KeyLevel"));
    ASSERT_EQ(fields.size(), 15u);
    EXPECT_EQ(fields[5], "15") << "the Low count stays at its cap";
    // Plays the key that winning has just stored. The log is not cleared in between, so the count
    // of 0 covers both loads.
    LoadLevelWith(store->GetString("KeyLevel"), INT_MAX, 1);
    EXPECT_EQ(LinesWith("is not a level key"), 0) << "the stored key is played as it is";
}

// Random texts for the three records the level scene reads, half of them near a valid key.
class RecordFuzzer {
public:
    explicit RecordFuzzer(uint32_t seed) : rng_(seed) {}

    std::string LevelKey() {
        static const char* kValid[] = {"10-6-8-6-7-8-3-1-0-1-11-1-0-0-5", "10-6-8-6-7-10-5-3-0-5-11-1-0-0-5",
                                       "13-6-8-6-7-15-12-10-3-3-15-1-30-3-8"};
        // Half of the keys are plain noise of 0 to 19 fields; the rest start from a valid key and
        // get one to three changes.
        if (Draw(2) == 0) return Fields(Draw(20));
        std::vector<std::string> f = hd::SplitRecord(kValid[Draw(3)]);
        for (int m = Draw(3) + 1; m > 0; --m) {
            switch (Draw(3)) {
                case 0:
                    // The index is always valid: a valid key has 15 fields, and at most two can
                    // have been removed before this change.
                    f[Draw(static_cast<int>(f.size()))] = Token();
                    break;
                case 1:
                    f.push_back(Token());
                    break;
                default:
                    if (!f.empty()) f.pop_back();
            }
        }
        return hd::JoinRecord(f);
    }
    std::string Fields(int n) {
        std::vector<std::string> f;
        for (int i = 0; i < n; ++i) f.push_back(Token());
        return hd::JoinRecord(f);
    }
    int Level() {
        // Ordinary levels, three of the levels at which EnemyList gains entries (41, 56, 71), and
        // values outside the normal range down to the limits of int. The draw below has to match
        // the number of entries.
        static const int kLevels[] = {1, 3, 5, 20, 41, 56, 71, 0, -7, INT_MAX, INT_MIN};
        return kLevels[Draw(11)];
    }
    // Gives 0 to n - 1, since the distribution includes both ends. The count must be at least 1,
    // as the range would otherwise be empty.
    int Draw(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

private:
    std::string Token() {
        static const char* kTokens[] = {"0",   "1",           "5",     "9",    "30",         "31",
                                        "-1",  "-2147483648", "999",   "1000", "2147483647", "99999999999",
                                        "1.5", "1e38",        "1e-38", "nan",  "inf",        "",
                                        "x",   " 3",          "+3",    "0x1f", "\xd0\xb6",   "3 "};
        if (Draw(4) == 0) {
            std::string junk;
            // Up to five printable ASCII characters, codes 32 to 126, so the text may also contain
            // the dash that separates fields.
            for (int i = Draw(6); i > 0; --i) junk.push_back(static_cast<char>(Draw(95) + 32));
            return junk;
        }
        return kTokens[Draw(static_cast<int>(std::size(kTokens)))];
    }
    std::mt19937 rng_;
};

TEST_F(SavedState, FuzzedRecordsNeverCrashALevelLoad) {
    UseContent();
    RecordFuzzer fuzz(20240611);
    // The same world serves all 300 loads, so each one also has to cope with what the load before
    // it left behind. The fixed seed repeats the same sequence of records on every run.
    for (int i = 0; i < 300; ++i) {
        const std::string key = fuzz.LevelKey();
        const int level = fuzz.Level();
        // Two times in three this is a run of random fields, otherwise a text shaped like a level
        // key, which puts a record of the wrong kind in this place.
        store->SetString("MiniKey", fuzz.Draw(3) ? fuzz.Fields(fuzz.Draw(20)) : fuzz.LevelKey());
        store->SetString("UnderMiniKey", fuzz.Fields(fuzz.Draw(20)));
        store->SetString("KeyBoss", fuzz.Fields(fuzz.Draw(8)));
        SCOPED_TRACE("\"" + key + "\" at level " + std::to_string(level));
        // Every tenth load plays past the first release of the queue.
        LoadLevelWith(key, level, i % 10 == 0 ? 4 * 60 : 3);
        // Whatever was stored, the scene must have a director, a full key written back and a level
        // type from 1 to 5.
        ASSERT_TRUE(SceneManager::instance);
        EXPECT_EQ(hd::SplitRecord(store->GetString("KeyLevel")).size(), 15u);
        EXPECT_GE(SceneManager::instance->typeLevel, 1);
        EXPECT_LE(SceneManager::instance->typeLevel, 5);
    }
}

}  // namespace
