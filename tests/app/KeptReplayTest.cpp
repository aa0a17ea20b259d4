/*
 * Plays the last stretch of a recorded level through the in-process replay viewer and checks the
 * notice it returns and the lines it logs. The fixture first makes a genuine recording with the
 * real binary; each test then hands that text, intact or altered, to Watch, which writes it to a
 * file and views frames 330 to 400. The viewer's log sits directly in the temporary folder, apart
 * from the log of the recording run in its save folder.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "app/KeptReplay.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A level recorded by the real binary (the bot, from a save past the first encounter), watched
// in a window (the dummy video driver) from near its end.
class KeptReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/hd-kept-XXXXXX";
        dir = ::mkdtemp(tmpl);
        const std::string bin = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null '" +
                                std::string(HD_HELIXDRIFT_BIN) + "' --headless --save-dir '" + dir +
                                "/save' ";
        // A one-frame run creates the settings database, which the update below needs to exist.
        ASSERT_EQ(std::system((bin + "--frames 1 > /dev/null 2>&1").c_str()), 0);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "/save/settings.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, "UPDATE prefs SET value = 1 WHERE key = 'Meeting'", nullptr, nullptr, nullptr),
            SQLITE_OK);
        // Closed before the next run, so the game opens the database with the change written and
        // no other connection on it.
        sqlite3_close(db);
        ASSERT_EQ(std::system((bin + "--autoplay --scene 1 --seed 3 --frames 400 --record '" + dir +
                               "/rec.hdr' > /dev/null 2>&1")
                                  .c_str()),
                  0);
        recording = ReadText(dir + "/rec.hdr");
        // The viewer starts at frame 330, so the hash at 360 is the first one it meets. The
        // altered recording below depends on it.
        ASSERT_NE(recording.find("\nhash 360 "), std::string::npos);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Returns the notice key for the player, empty when playback reaches the end frame. The file
    // is rewritten each time, but the log is left in place and gathers the lines of successive
    // calls.
    std::string Watch(const std::string& text) {
        const std::string file = dir + "/kept.hdr";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        game::KeptRun run;
        run.session = file;
        run.startFrame = 330;
        run.endFrame = 400;
        game::RunSettings base;
        base.saveDir = dir;
        return game::WatchKeptRun(run, std::string(HD_SOURCE_DIR) + "/data", base, dir + "/log.txt");
    }
    std::string dir, recording;
};

TEST_F(KeptReplayTest, PlaysToTheLevelsEndOrSaysWhyItStopped) {
    // "\nhash 360 " is 10 characters long, so this is the first digit of the hash itself.
    const size_t at = recording.find("\nhash 360 ") + 10;
    std::string desync = recording;
    // Swapping to 1 when the digit is 0, and to 0 otherwise, changes it whatever it was and keeps
    // it valid hex. The file still parses and only the comparison fails.
    desync[at] = desync[at] == '0' ? '1' : '0';
    const std::string otherContent =
        std::regex_replace(recording, std::regex("\ncontent [0-9a-f]{16}\n"), "\ncontent 0123456789abcdef\n");
    // regex_replace returns its input when nothing matches, and the case would then test the plain
    // recording.
    ASSERT_NE(otherContent, recording);
    struct Case {
        const char* name;
        std::string text;
        const char* notice;
    } cases[] = {
        {"as recorded", recording, ""},
        {"a state that no longer matches", desync, "replay.desync"},
        {"other content", otherContent, "replay.other_content"},
        {"cut short", recording.substr(0, recording.size() / 2), "replay.unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Watch(c.text), c.notice);
    }
    // The log covers all four cases; this line comes from the altered hash.
    const std::string log = ReadText(dir + "/log.txt");
    EXPECT_NE(log.find("no longer matches the game at frame 360; playback stopped"), std::string::npos)
        << log;
}

// Watching is part of the running game: its lines go on in the game's log file (nothing rotated
// away), and the start-up line stays the game's own.
TEST_F(KeptReplayTest, WatchingGoesOnInTheGamesLogFile) {
    const std::string before = "2026-12-24 14:05:01.250 [app] the game's own run\n";
    std::ofstream(dir + "/log.txt", std::ios::binary | std::ios::trunc) << before;
    EXPECT_EQ(Watch(recording), "");
    const std::string log = ReadText(dir + "/log.txt");
    // The earlier text must still be at the very start, which shows that the viewer appended and
    // did not truncate.
    EXPECT_EQ(log.rfind(before, 0), 0u) << log;
    EXPECT_NE(log.find("replay: watching"), std::string::npos) << log;
    EXPECT_EQ(log.find("first frame drawn"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir + "/log.1.txt"));
}

}  // namespace
