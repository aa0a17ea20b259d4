/*
 * Tests timed spawning from a RandomSpawn component and one-off spawning from SpawnInvoke.
 * Components are built from JSON in a test world, the store supplies LevelIndex, and frames are
 * stepped by hand. The results are then read back by counting the clones in the world. Level,
 * store keys and scene counts steer the outcome, so each test writes the level before it spawns
 * the component under test. Templates must be registered first, because the JSON refers to them as
 * "@obj/Low" and "@obj/High".
 */
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/Records.h"
#include "level/RandomSpawn.h"
#include "level/SceneManager.h"
#include "level/SpawnInvoke.h"
#include "state/VarsManager.h"

namespace {

// Holds the two templates and the helpers that build a spawner, count its clones and step exact
// frames. Low stands in the ordinary list and High in A1objects, so a clone's name tells which
// list it came from.
class RandomSpawnTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        AddTemplate("obj/Low", R"({"name": "Low"})");
        AddTemplate("obj/High", R"({"name": "High"})");
    }
    // A spawner with reload 1 at (0, 15), spawning around its child point at (2, -3).
    game::RandomSpawn* Spawner(float spread, bool checkCount = true) {
        // The spread goes through std::to_string, so 1.5 becomes 1.500000, and checkCount becomes
        // a bare true or false; both are valid JSON values without quotes.
        return SpawnJson(R"({"name": "Spawner", "components": [{"class": "RandomSpawn",
                 "objects": ["@obj/Low"], "A1objects": ["@obj/High"], "point": "#Point", "reload": 1,
                 "spread": )" +
                             std::to_string(spread) + R"(, "checkCountScene": )" +
                             (checkCount ? "true" : "false") +
                             R"(}], "children": [{"name": "Point", "position": [2, -3]}]})",
                         {0, 15, 0})
            ->GetComponent<game::RandomSpawn>();
    }
    // Finds clones by exact name, so the spawner itself is not counted. The pointers are borrowed
    // from the world's own objects: call this again after stepping frames or making a new world
    // instead of keeping the result.
    std::vector<hd::GameObject*> Spawned() const {
        std::vector<hd::GameObject*> out;
        for (const auto& o : world->Objects())
            if (o->Name() == "Low(Clone)" || o->Name() == "High(Clone)") out.push_back(o.get());
        return out;
    }
    // Sixteenth-second frames keep the timer exact: a reload of 1 is 16 frames.
    void Frames(int n) { StepFrames(n, 1.0 / 16); }
};

// The cases sit on both sides of each step: levels 9 and 10, 14 and 15, 34 and 35 for the series
// size, and 39 and 40 for the change of list. The size stays 3 across the last one.
TEST_F(RandomSpawnTest, SeriesGrowsWithTheLevelAndSwitchesListsAtForty) {
    struct Case {
        int level;
        size_t perSeries;
        const char* spawned;
    } cases[] = {{1, 0, ""},     {9, 0, ""},     {10, 1, "Low"}, {14, 1, "Low"},  {15, 2, "Low"},
                 {34, 2, "Low"}, {35, 3, "Low"}, {39, 3, "Low"}, {40, 3, "High"}, {80, 3, "High"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        MakeWorld("");
        // Runs the fixture's set-up again for every case, so both templates are registered before
        // the spawner refers to them.
        SetUp();
        store->SetInt("LevelIndex", c.level);
        game::RandomSpawn* rs = Spawner(0, false);
        // Fifteen frames are 15/16 of a second, one short of the reload. The sixteenth brings the
        // first series, and the thirty-second brings the second.
        Frames(15);
        EXPECT_FLOAT_EQ(rs->series, static_cast<float>(c.perSeries));
        EXPECT_TRUE(Spawned().empty()) << "the first series waits one reload";
        Frames(1);
        EXPECT_EQ(Spawned().size(), c.perSeries);
        Frames(15);
        EXPECT_EQ(Spawned().size(), c.perSeries);
        Frames(1);
        // For levels 1 and 9 this expects 2 * 0 = 0 objects, so the loop below has nothing to
        // visit and the empty name in the case is not compared.
        ASSERT_EQ(Spawned().size(), 2 * c.perSeries);
        for (hd::GameObject* o : Spawned()) {
            EXPECT_EQ(o->Name(), std::string(c.spawned) + "(Clone)");
            // The spawner at (0, 15) plus its child point at (2, -3) gives (2, 12).
            EXPECT_EQ(o->transform.Position(), hd::Vec3(2, 12, 0)) << "spread 0 places it on the point";
        }
    }
}

TEST_F(RandomSpawnTest, SpreadKeepsObjectsInsideTheSquare) {
    store->SetInt("LevelIndex", 35);
    Spawner(1.5f, false);
    // 320 frames are 20 reloads, and level 35 gives 3 objects per series, hence 60.
    Frames(20 * 16);
    ASSERT_EQ(Spawned().size(), 60u);
    bool moved = false;
    for (hd::GameObject* o : Spawned()) {
        const hd::Vec3 p = o->transform.Position();
        EXPECT_LE(std::abs(p.x - 2), 1.5f);
        EXPECT_LE(std::abs(p.y - 12), 1.5f);
        // The bounds above would also hold if the spread were ignored, so at least one object must
        // lie off the centre.
        moved = moved || p.x != 2 || p.y != 12;
    }
    EXPECT_TRUE(moved);
}

// At the on-screen limit the due series waits; it comes in the first frame under the limit,
// once, and the next one a full reload later.
TEST_F(RandomSpawnTest, HeldBackAtTheOnScreenLimit) {
    store->SetInt("LevelIndex", 10);
    game::SceneManager* sm =
        SpawnJson(R"({"name": "EnemyManager", "components": [{"class": "SceneManager"}]})")
            ->GetComponent<game::SceneManager>();
    Spawner(0);
    Frames(1);
    // Set after the first frame, so that nothing done in that frame can replace these numbers. A
    // count equal to the limit, 11 of 11, already holds the series back.
    sm->maxSceneCountEnemies = 11;
    sm->sceneCountEnemies = 11;
    // Five reloads pass while held, yet only one series follows the release: missed series do not
    // add up.
    Frames(5 * 16);
    EXPECT_TRUE(Spawned().empty());
    sm->sceneCountEnemies = 10;
    Frames(1);
    EXPECT_EQ(Spawned().size(), 1u);
    Frames(15);
    EXPECT_EQ(Spawned().size(), 1u);
    Frames(1);
    EXPECT_EQ(Spawned().size(), 2u);
}

TEST_F(RandomSpawnTest, EmptyListIsReportedAndSkipped) {
    // Level 40 selects A1objects, which the JSON below leaves out. The filled "objects" list must
    // not be used in its place.
    store->SetInt("LevelIndex", 40);
    SpawnJson(R"({"name": "Bare", "components": [{"class": "RandomSpawn", "objects": ["@obj/Low"],
                  "reload": 0.5, "checkCountScene": false}]})");
    // 48 frames at a reload of 0.5 cover six due series, but the message may appear only once.
    Frames(3 * 16);
    EXPECT_TRUE(Spawned().empty());
    EXPECT_TRUE(Logged("RandomSpawn on Bare(Clone): nothing to spawn from A1objects, skipped"));
    EXPECT_EQ(world->Log().Count("RandomSpawn on Bare(Clone): nothing to spawn from A1objects, skipped"), 1);
}

TEST_F(RandomSpawnTest, SpawnInvokeCallsInItsObjectAndCanTurnTheLevelIntoABossLevel) {
    for (bool goBoss : {false, true}) {
        SCOPED_TRACE(goBoss);
        MakeWorld("");
        SetUp();
        world->CreateObject("GameVars")->AddComponent<game::VarsManager>();
        store->SetInt("LevelIndex", 12);
        // Fields count from 0: key[5] is 15 and key[9] is 1. With goBoss they become 10 and 5,
        // while the record keeps its 15 fields and LevelIndex stays 12.
        store->SetString("KeyLevel", "11.5-6-8-6-7-15-9-5-0-1-12-1-2-1-6");
        store->SetString("KeyBoss", "0-0-0-0-0");
        SpawnJson(std::string(R"({"name": "Call", "components": [{"class": "SpawnInvoke", "go": "@obj/Low",
                  "goBoss": )") +
                  (goBoss ? "true" : "false") + "}]}");
        StepFrames(1);
        ASSERT_EQ(Spawned().size(), 1u);
        EXPECT_EQ(Spawned()[0]->transform.Position(), hd::Vec3(0, 13.5f, 0));
        const std::vector<std::string> key = hd::SplitRecord(store->GetString("KeyLevel"));
        ASSERT_EQ(key.size(), 15u);
        EXPECT_EQ(key[9], goBoss ? "5" : "1");
        EXPECT_EQ(key[5], goBoss ? "10" : "15") << "the boss key of level 5";
        EXPECT_EQ(store->GetInt("LevelIndex"), 12);
        EXPECT_EQ(hd::SplitRecord(store->GetString("KeyBoss")).size(), 5u);
        // Without goBoss the boss record must stay untouched; with it, only the count of five
        // fields is checked.
        if (!goBoss) {
            EXPECT_EQ(store->GetString("KeyBoss"), "0-0-0-0-0");
        }
    }
}

}  // namespace
