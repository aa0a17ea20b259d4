/*
 * Checks the desktop program from outside and some of its parts from inside. The command-line
 * tests and the log rotation test start the real binary through a shell and judge it by its exit
 * status, its output and the files it leaves behind. The others call the logger, the settings
 * store, the save folder migration and the window placement directly. A test that touches the disk
 * declares its temporary folder first, so that stores and loggers declared later are destroyed,
 * and their files closed, before the folder is deleted.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Paths.h"
#include "app/WindowPlacement.h"
#include "engine/scene/Log.h"
#include "engine/store/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// Owns one temporary folder for the length of a test. Pass it by reference, as RunGame does: a
// copy's destructor would delete the folder while the test still uses it.
struct Dir {
    Dir() {
        // A writable array, since mkdtemp replaces the six X characters in place.
        char t[] = "/tmp/hd-desk-XXXXXX";
        path = ::mkdtemp(t) ? t : "";
    }
    ~Dir() {
        // The error_code overload reports failure without throwing, which matters in a destructor
        // that may run after a failed assertion.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Division binds tighter than +, so "'" + tmp / "save" + "'" joins the path first and then
    // adds the quotes.
    std::string operator/(const std::string& n) const { return (fs::path(path) / n).string(); }
    std::string path;
};

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// search, not as an exception.
std::string Read(const std::string& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Result {
    int status;
    std::string err;
};

// The real binary, headless; stderr kept. `env` goes in front of the command.
Result RunGame(const std::string& args, const Dir& tmp, const std::string& env = "") {
    // Kept beside the save folder and not in it, so that capturing stderr does not create the
    // folder some tests expect to be absent. Each run overwrites the previous text.
    const std::string errFile = tmp / "stderr.txt";
    // The variables are set for this one command only. The dummy video and null audio drivers let
    // it run on a machine with no screen or sound card.
    const std::string cmd = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null " + env + " '" + HD_HELIXDRIFT_BIN +
                            "' " + args + " >/dev/null 2>'" + errFile + "'";
    const int st = std::system(cmd.c_str());
    // system() returns a wait status, not an exit code. Anything but a normal exit becomes -1,
    // which matches none of the codes the tests expect.
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, Read(errFile)};
}

// Counts line ends, so "a\nb" gives 1: a message must end its line to be counted.
int Lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

}  // namespace

TEST(CommandLine, EveryBadValueExits2WithOneLineBeforeTouchingTheSave) {
    Dir tmp;
    // Only the path is built here. The test never creates the folder, so if it exists the binary
    // made it.
    const std::string save = tmp / "save";
    // The range cases sit right at the edge: 18446744073709551616 is 2^64, one more than a 64-bit
    // unsigned seed can hold, and the largest value that fits is accepted further down. The last
    // entry has no value at all, which works because the arguments are appended at the end of the
    // command.
    const char* cases[] = {
        "--scene 9",        "--scene -1",
        "--scene x",        "--frames x",
        "--frames -1",      "--frames 1e3",
        "--seconds nan",    "--seconds inf",
        "--seconds 1e308",  "--seconds -1",
        "--seconds x",      "--seed -",
        "--seed -1",        "--seed 18446744073709551616",
        "--seed 0x10",      "--record /nonexistent-dir/run.rec",
        "--record /tmp",    "--content /nonexistent-dir",
        "--no-such-option", "--frames",
    };
    for (const char* args : cases) {
        Result r = RunGame(std::string("--headless --save-dir '") + save + "' " + args, tmp);
        EXPECT_EQ(r.status, 2) << args << ": " << r.err;
        EXPECT_EQ(Lines(r.err), 1) << args << ": " << r.err;
        // rfind with start position 0 can match only at the beginning, so this is a "starts with"
        // test.
        EXPECT_EQ(r.err.rfind("helixdrift: ", 0), 0u) << args << ": " << r.err;
        EXPECT_FALSE(fs::exists(save)) << args << ": refused before the save dir is made";
    }
    // In range, they run.
    for (const char* args : {"--frames 3 --seed 18446744073709551615", "--seconds 0.05 --scene 2 --seed 0"}) {
        Result r = RunGame(std::string("--headless --save-dir '") + save + "' " + args, tmp);
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    }
}

TEST(CommandLine, HelpListsKeysSaveDirAndScenes) {
    Dir tmp;
    const std::string out = tmp / "help.txt";
    // RunGame discards stdout, where the help text goes, so this test builds its own command.
    const std::string cmd =
        std::string("'") + HD_HELIXDRIFT_BIN + "' --help --save-dir /some/dir > '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string help = Read(out);
    for (const char* needed :
         {"--seed", "--content", "WASD", "Space", "Esc", "Gamepad", "/some/dir", "0 menu, 1 level, 2 test"})
        EXPECT_NE(help.find(needed), std::string::npos) << needed;
}

TEST(CommandLine, NoFontExits1NamingWhatWasLookedFor) {
    Dir tmp;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the game reads it. The configuration names no font folder, which leaves fontconfig nothing
    // to find.
    std::ofstream(tmp / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    Result r = RunGame("--headless --frames 5 --save-dir '" + tmp / "save" + "'", tmp,
                       "FONTCONFIG_FILE='" + tmp / "fonts.conf" + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("sans-serif font covering Latin and Cyrillic"), std::string::npos) << r.err;
}

TEST(RunLog, EachRunHasAHeaderAndTimedLinesAndOldRunsRotateOut) {
    Dir tmp;
    const std::string save = tmp / "save";
    // Six runs with seeds 0 to 5: the newest stays in log.txt, seed 4 moves to log.1.txt and seed
    // 1 to log.4.txt. Seed 0 would be log.5.txt and is dropped.
    for (int run = 0; run < 6; ++run)
        ASSERT_EQ(
            RunGame("--headless --frames 2 --seed " + std::to_string(run) + " --save-dir '" + save + "'", tmp)
                .status,
            0);
    const std::string last = Read(save + "/log.txt");
    EXPECT_EQ(last.rfind("==== helixdrift ", 0), 0u) << last;
    for (const char* field : {"platform: ", "video: ", "audio: ", "save dir: ", "content: ", "fonts: "})
        EXPECT_NE(last.find(field), std::string::npos) << field;
    // "YYYY-MM-DD HH:MM:SS.mmm [source] text", the text as the game wrote it.
    EXPECT_NE(last.find("] seed 5\n"), std::string::npos) << last;
    const size_t seedLine = last.find("[game] seed 5");
    ASSERT_NE(seedLine, std::string::npos);
    // The stamp is 10 characters of date, a space, 12 of time and a space, 24 in all. The 25th
    // character before the bracket must therefore be the end of the previous line.
    EXPECT_EQ(last[seedLine - 25], '\n');
    EXPECT_NE(Read(save + "/log.1.txt").find("] seed 4\n"), std::string::npos);
    EXPECT_NE(Read(save + "/log.4.txt").find("] seed 1\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(save + "/log.5.txt"));
}

TEST(RunLog, ALongRunGoesOnInAFreshFileOfBoundedSize) {
    Dir tmp;
    hd::Logger log;
    ASSERT_TRUE(log.OpenFile(tmp / "log.txt"));
    log.SetFileLimit(1000);
    // The tags and texts alone come to 1490 bytes, so the limit of 1000 is crossed whatever the
    // stamps add.
    for (int i = 0; i < 100; ++i) log.Write("line " + std::to_string(i), "Test");
    EXPECT_LE(fs::file_size(tmp / "log.txt"), 1000u);
    EXPECT_NE(Read(tmp / "log.txt").find("continued from log.1.txt"), std::string::npos);
    EXPECT_NE(Read(tmp / "log.txt").find("[Test] line 99\n"), std::string::npos);
    EXPECT_EQ(log.Lines().back(), "line 99") << "memory keeps the bare text";
}

TEST(SaveDir, DoubledDirIsMovedOnceKeepingEveryKeyEvenInTheJournal) {
    Dir tmp;
    const std::string dir = tmp / "helixdrift";
    const std::string old = dir + "/helixdrift";
    fs::create_directories(old);
    {
        // The old game still running: its latest keys sit in the journal, not yet in the file.
        hd::SettingsStore live;
        ASSERT_EQ(live.Open(tmp / "live", [](std::string_view) {}), hd::SettingsStore::OpenResult::Ok);
        live.SetInt("LevelIndex", 30);
        live.SetString("KeyLevel", "10-6-8");
        live.SetFloat("Sensivity", 1.5f);
        ASSERT_TRUE(live.Save());
        // Copied while the store is still open: SQLite folds the journal into the database and
        // removes it when the last connection closes, and the case under test would be gone.
        for (const char* f : {"settings.db", "settings.db-wal"})
            if (fs::exists(tmp / ("live/" + std::string(f))))
                fs::copy_file(tmp / ("live/" + std::string(f)), old + "/" + f);
    }
    ASSERT_TRUE(fs::exists(old + "/settings.db-wal")) << "the fixture has keys only in the journal";
    std::ofstream(old + "/log.txt") << "an old log\n";
    std::vector<std::string> said;
    auto log = [&](std::string_view l) { said.emplace_back(l); };
    ASSERT_TRUE(game::MigrateDoubledSaveDir(dir, log));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(Read(dir + "/log.txt"), "an old log\n");
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "save dir moved from " + old + " to " + dir);
    // Opening the moved store replays the journal, so these values prove that it travelled along
    // with the database.
    hd::SettingsStore moved;
    ASSERT_EQ(moved.Open(dir, log), hd::SettingsStore::OpenResult::Ok);
    EXPECT_EQ(moved.GetInt("LevelIndex"), 30);
    EXPECT_EQ(moved.GetString("KeyLevel"), "10-6-8");
    EXPECT_FLOAT_EQ(moved.GetFloat("Sensivity"), 1.5f);

    // Once only: a second start finds nothing to move, and a dir with its own save is left alone.
    said.clear();
    EXPECT_TRUE(game::MigrateDoubledSaveDir(dir, log));
    EXPECT_TRUE(said.empty());
    // Now both folders hold a settings.db. The call still returns true, meaning that dir is the
    // one to use, and the inner copy stays where it is.
    fs::create_directories(old);
    fs::copy_file(dir + "/settings.db", old + "/settings.db");
    EXPECT_TRUE(game::MigrateDoubledSaveDir(dir, log));
    EXPECT_TRUE(fs::exists(old + "/settings.db"));
}

TEST(SaveDir, AnOldStoreHeldByARunningGameIsNotMoved) {
    Dir tmp;
    const std::string dir = tmp / "helixdrift";
    // Has to stay open until the end of the test, because the open store is what makes the
    // migration refuse.
    hd::SettingsStore running;
    ASSERT_EQ(running.Open(dir + "/helixdrift", [](std::string_view) {}), hd::SettingsStore::OpenResult::Ok);
    std::vector<std::string> said;
    EXPECT_FALSE(game::MigrateDoubledSaveDir(dir, [&](std::string_view l) { said.emplace_back(l); }))
        << "the caller plays on the old folder instead";
    EXPECT_TRUE(fs::exists(dir + "/helixdrift/settings.db"));
    EXPECT_FALSE(fs::exists(dir + "/settings.db"));
}

TEST(WindowPlacement, RestoredPlaceFitsTheDisplaysThereAreNow) {
    const std::vector<game::DisplayArea> one{{0, 0, 1920, 1080}};
    const std::vector<game::DisplayArea> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // The size and place that were saved, the displays present now, and the size and positioning
    // expected back. Without a saved place the store is left empty.
    struct Case {
        int w, h, x, y;
        bool saved;
        const std::vector<game::DisplayArea>* displays;
        int ew, eh;
        bool positioned;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false, &one, 540, 960, false},           // first start: the game's own size
        {600, 1000, 100, 50, true, &one, 600, 1000, true},    // as it was
        {600, 1000, 2200, 50, true, &two, 600, 1000, true},   // on the second display
        {600, 1000, 2200, 50, true, &one, 600, 1000, false},  // that display is gone: centred
        {100, 100, 100, 50, true, &one, 540, 960, true},      // smaller than the game allows
        {1200, 4000, 0, 0, true, &one, 1200, 1080, true},     // taller than the display
        {600, 1000, -590, 50, true, &one, 600, 1000, false},  // title bar off the screen
    };
    for (const Case& c : cases) {
        // A new store for each case, never opened on disk, so one case's placement cannot leak
        // into the next.
        hd::SettingsStore store;
        // A placement takes position before size, while the table rows give size first. For the
        // row at x 2200, the second display spans 1920 to 3200 and holds it; with one display
        // nothing does, so the size survives and the position is dropped. At x -590 a window 600
        // wide shows only 10 pixels.
        if (c.saved) game::SavePlacement(store, {c.x, c.y, c.w, c.h, true, false});
        game::WindowPlacement p = game::RestorePlacement(store, 540, 960, *c.displays);
        EXPECT_EQ(p.w, c.ew) << c.w << "x" << c.h << "+" << c.x;
        EXPECT_EQ(p.h, c.eh) << c.w << "x" << c.h << "+" << c.x;
        EXPECT_EQ(p.hasPosition, c.positioned) << c.w << "x" << c.h << "+" << c.x;
    }
    hd::SettingsStore store;
    game::SavePlacement(store, {10, 20, 600, 1000, true, true});
    EXPECT_TRUE(game::RestorePlacement(store, 540, 960, one).fullscreen);
}
