#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "replay/ReplayLibrary.h"

namespace {

namespace fs = std::filesystem;
using game::KeptRun;
using game::ReplayLibrary;

class ReplayLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/hd-replays-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A session with one run per entry of `runs` (level, won, earned); closed unless told.
    void Session(const std::string& stamp, std::initializer_list<std::tuple<int, bool, int>> runs,
                 bool closed = true) {
        std::ofstream hdr(dir + "/" + stamp + ".hdr");
        hdr << "hdinput 3\n0.016 0 0 0 1 1 0 0 0 0\n";
        if (closed) hdr << "end 1 0123456789abcdef\n";
        std::ofstream idx(dir + "/" + stamp + ".runs");
        long long f = 0;
        for (const auto& [level, won, earned] : runs) {
            idx << ReplayLibrary::StartLine(f, level) << "\n"
                << ReplayLibrary::EndLine(f + 100, won, earned) << "\n";
            f += 100;
        }
    }
    std::set<std::string> Files() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
        return out;
    }
    std::string dir;
};

TEST_F(ReplayLibraryTest, ListsClosedSessionsNewestFirst) {
    Session("20261224T100000Z", {{1, true, 50}, {2, false, 10}});
    Session("20261224T110000Z", {{3, true, 70}});
    Session("20261224T120000Z", {{4, true, 90}}, /*closed=*/false);  // still recording, or cut by a crash
    const auto runs = ReplayLibrary(dir).Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].level, 3);
    EXPECT_EQ(runs[0].session, "20261224T110000Z.hdr");
    EXPECT_EQ(runs[1].level, 2);
    EXPECT_FALSE(runs[1].won);
    EXPECT_EQ(runs[1].startFrame, 100);
    EXPECT_EQ(runs[1].endFrame, 200);
    EXPECT_EQ(runs[2].level, 1);
    EXPECT_TRUE(runs[2].won);
    EXPECT_EQ(runs[2].earned, 50);
}

TEST_F(ReplayLibraryTest, PruneKeepsTheLastRunsAndTheBestOfEveryLevel) {
    // Level 7's best run is the oldest session; 25 one-run sessions of level 9 follow it.
    Session("20261201T000000Z", {{7, true, 500}});
    Session("20261201T000001Z", {{7, false, 900}});  // more money, but lost
    Session("20261201T000002Z", {{8, false, 3}});    // level 8 never won: its best lost run stays
    for (int i = 0; i < 25; ++i) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "20261202T%06dZ", i);
        Session(stamp, {{9, true, i}});
    }
    Session("20261203T000000Z", {{9, true, 1}}, /*closed=*/false);  // a crashed session: dropped
    Session("20261203T000001Z", {}, /*closed=*/false);              // the one recording now
    ReplayLibrary(dir).Prune("20261203T000001Z.hdr");
    const auto files = Files();
    std::set<std::string> want = {"20261201T000000Z.hdr",  "20261201T000000Z.runs", "20261201T000002Z.hdr",
                                  "20261201T000002Z.runs", "20261203T000001Z.hdr",  "20261203T000001Z.runs"};
    for (int i = 5; i < 25; ++i) {  // the last 20
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "20261202T%06dZ", i);
        want.insert(std::string(stamp) + ".hdr");
        want.insert(std::string(stamp) + ".runs");
    }
    EXPECT_EQ(files, want);
}

}  // namespace
