#include <gtest/gtest.h>

#include "TestWorld.h"
#include "core/Records.h"
#include "level/SceneManager.h"
#include "state/GameProcesses.h"

using namespace hd;

namespace {

// The real level scene with the game's content, played with no input at all: enemies come down,
// die in the dead zone as if killed and pay, and the cleared level ends in victory.
class LevelRunTest : public TestWorld {};

TEST_F(LevelRunTest, UnattendedLevelOneEndsInVictoryAndStoresLevelTwo) {
    for (uint64_t seed : {4u, 11u, 12u}) {
        SCOPED_TRACE(seed);
        UseContent(seed);
        store->SetInt("Meeting", 1);
        world->LoadSceneNow(1);
        int frames = 0;
        while (store->GetInt("LevelIndex") < 2 && frames < 60 * 180) {
            StepFrames(1);
            ++frames;
        }
        EXPECT_EQ(store->GetInt("LevelIndex"), 2);
        std::vector<std::string> key = SplitRecord(store->GetString("KeyLevel"));
        ASSERT_EQ(key.size(), 15u);
        EXPECT_EQ(key[5], "9");  // CL of level 2
        EXPECT_EQ(key[6], "4");  // CM
        EXPECT_GT(store->GetInt("TotalMoney"), 70);
        ASSERT_TRUE(game::GameProcesses::instance);
        EXPECT_TRUE(game::GameProcesses::instance->completed);
        EXPECT_EQ(world->Time().scale, 0.0f);  // the victory panel stopped time
        GameObject* victory = world->FindPath("Canvas/Panels/VictoryPanel");
        EXPECT_NE(victory, nullptr);
    }
}

}  // namespace
