#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "TestWorld.h"
#include "engine/input/ReplayInput.h"
#include "replay/ReplayLibrary.h"
#include "replay/ReplaySession.h"

namespace {

namespace fs = std::filesystem;

class ReplaySessionTest : public TestWorld {};

TEST_F(ReplaySessionTest, RecordsTheInputAndALineForEachLevelPlayed) {
    char tmpl[] = "/tmp/hd-session-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    UseContent();
    store->SetInt("Meeting", 1);
    store->SetInt("LevelIndex", 3);
    store->SetInt("TotalMoney", 100);
    hd::RecordingInfo info;
    info.seed = 1234;
    info.scene = 0;
    info.prefs = store->All();
    std::string path;
    {
        game::ReplaySession session(dir, info);
        path = session.Path();
        hd::InputSource* source = session.Wrap(input);
        world->LoadSceneNow(0);
        long long frames = 0;
        auto step = [&](int n) {
            for (int i = 0; i < n; ++i) {
                world->Step(source->Next(1.0 / 60), 1.0 / 60);
                session.AfterFrame(*world, ++frames);
            }
        };
        step(5);
        world->LoadScene(game::ReplaySession::kLevelScene);  // the menu's PLAY
        step(70);
        store->SetInt("LevelIndex", 4);  // as a won level leaves it
        store->SetInt("TotalMoney", 160);
        world->LoadScene(0);
        step(5);
        session.Close(*world);
        EXPECT_TRUE(session.Error().empty()) << session.Error();
    }
    std::ifstream runs(fs::path(path).replace_extension(".runs"));
    const std::string index{std::istreambuf_iterator<char>(runs), {}};
    // The load comes at the end of the frame after the request: the level's first frame is the 7th.
    // Each level carries the time it started, so rows of one session tell their own times.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(index, m, std::regex("run 6 3 (\\d{8}T\\d{6}Z)\ndone 76 1 60\n"))) << index;
    std::string error;
    auto replay = hd::ReplayInput::Open(path, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->FrameCount(), 80u);
    EXPECT_EQ(replay->Checkpoints().size(), 2u);  // frame 60 and the end
    const auto kept = game::ReplayLibrary(dir + "/replays").Runs();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].level, 3);
    EXPECT_EQ(kept[0].when, m[1].str());
    EXPECT_TRUE(kept[0].won);
    fs::remove_all(dir);
}

}  // namespace
