#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/data/DataError.h"

using namespace hd;

namespace {

class ContentTest : public TestWorld {};

// Every template of the game's data builds, spawns into a live world and survives a few frames
// of the frame loop without an engine error.
TEST_F(ContentTest, EveryTemplateSpawnsAndRuns) {
    UseContent();
    std::vector<std::string> names = world->Templates().Names();
    if (names.empty()) GTEST_SKIP() << "no templates yet";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        GameObject* go = world->Spawn(name, {0, 0, 0});
        ASSERT_NE(go, nullptr);
    }
    StepFrames(10);
    // Destroying everything again must not trip over references between them.
    for (auto& o : world->Objects())
        if (!o->transform.Parent()) world->Destroy(o.get());
    StepFrames(2);
}

TEST_F(ContentTest, EverySceneLoadsAndRuns) {
    UseContent();
    for (int i = 0; i < static_cast<int>(world->GetProject().scenes.size()); ++i) {
        SCOPED_TRACE(world->GetProject().scenes[static_cast<size_t>(i)]);
        world->LoadSceneNow(i);
        StepFrames(30);
    }
}

}  // namespace
