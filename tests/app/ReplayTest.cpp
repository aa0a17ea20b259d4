/*
 * Records the bot playing a level with the real binary and replays the file, checking that the
 * same start and input give the same game. Exit status carries the verdict: 0 when the states
 * match to the end, 1 when they diverge, 2 when the file is refused. The fixture makes a starting
 * save, copies it, and records on the copy, so the start stays untouched for later replays. Tests
 * then edit the recording's text, its settings or the content to see which changes are noticed,
 * and at which frame.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so a shorter text leaves nothing behind from a longer one under the same name.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Line ends are dropped, and a last line without one still counts. The cut-file case relies on
// this to work out the line number it expects.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The real binary, headless, on a save past the first encounter, recording ten seconds of the
// bot at the level. Every replay starts from a copy of the save as it was before the recording.
class ReplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/hd-replay-run-XXXXXX";
        if (const char* p = ::mkdtemp(tmpl)) dir = p;
        ASSERT_FALSE(dir.empty());
        // One frame on the menu scene is enough to create the save and its database.
        ASSERT_EQ(Helixdrift("--save-dir '" + Path("start") + "' --scene 0 --frames 1"), 0) << err;
        ASSERT_TRUE(SetMeetingPlayed(Path("start") + "/settings.db"));
        // Copied before recording, since the recorded run writes to its own save and replays need
        // the state from before it.
        fs::copy(Path("start"), Path("rec"), fs::copy_options::recursive);
        // 610 frames and not 600, so that the run ends between two hashes and the closing line has
        // a state of its own to check.
        ASSERT_EQ(
            Helixdrift("--save-dir '" + Path("rec") +
                       "' --autoplay --scene 1 --seed 3 --frames 610 --record '" + Path("rec.txt") + "'"),
            0)
            << err;
        recording = ReadText(Path("rec.txt"));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    // Exit status; stderr lands in `err`.
    int Helixdrift(const std::string& args) {
        const std::string cmd = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null '" +
                                std::string(HD_HELIXDRIFT_BIN) + "' --headless " + args +
                                " > /dev/null 2> '" + Path("stderr.txt") + "'";
        const int st = std::system(cmd.c_str());
        err = ReadText(Path("stderr.txt"));
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    // A replay of `file` from a fresh copy of the starting save.
    int Replay(const std::string& file, const std::string& extra = "") {
        // The counter gives each replay a new folder; fs::copy would throw on files left by an
        // earlier one.
        const std::string save = Path("replay" + std::to_string(++replays));
        fs::copy(Path("start"), save, fs::copy_options::recursive);
        return Helixdrift("--save-dir '" + save + "' --replay '" + file + "' " + extra);
    }
    // Opened without the create flag, so a missing database is an error. An UPDATE that matches no
    // row also succeeds in SQLite, which is why exactly one changed row is required.
    static bool SetMeetingPlayed(const std::string& db) {
        sqlite3* h = nullptr;
        bool ok = sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                  sqlite3_exec(h, "UPDATE prefs SET value = 1 WHERE key = 'Meeting'", nullptr, nullptr,
                               nullptr) == SQLITE_OK &&
                  sqlite3_changes(h) == 1;
        // Runs on failure too: SQLite usually hands back a handle even when opening fails, and
        // closing a null one does nothing.
        sqlite3_close(h);
        return ok;
    }
    std::string dir, err, recording;
    int replays = 0;
};

TEST_F(ReplayRun, RecordingCarriesTheStartAndAHashEverySecondAndAtTheEnd) {
    const auto lines = Lines(recording);
    // Guards the fixed indexes below: five header lines, the count of saved settings, and at least
    // the closing line.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "hdinput 3");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("game :[0-9]+\\.[0-9]+\\.[0-9]+"))) << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("content [0-9a-f]{16}"))) << lines[2];
    EXPECT_EQ(lines[3], "seed 3");
    EXPECT_EQ(lines[4], "scene 1");
    // The saved state before the run: the first encounter marked played, nothing of the level yet.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[5], m, std::regex("prefs ([0-9]+)"))) << lines[5];
    const size_t prefs = std::stoul(m[1]);
    ASSERT_GT(prefs, 10u);
    // The settings follow their count directly, so they fill the lines from 6 up to 6 + prefs, and
    // frames begin after that.
    const std::vector<std::string> start(lines.begin() + 6, lines.begin() + 6 + static_cast<long>(prefs));
    EXPECT_NE(std::find(start.begin(), start.end(), "pref int :Meeting 1"), start.end());
    EXPECT_NE(std::find(start.begin(), start.end(), "pref string :Language :en"), start.end());
    std::vector<long long> hashed;
    int frames = 0, held = 0;
    const std::regex hash("hash ([0-9]+) [0-9a-f]{16}");
    // Stops one short of the end, because the last line is the closing one and is checked on its
    // own.
    for (size_t i = 6 + prefs; i + 1 < lines.size(); ++i) {
        if (std::regex_match(lines[i], m, hash)) {
            hashed.push_back(std::stoll(m[1]));
            // Frames are counted as they pass, so "hash 60" must stand directly after the 60th
            // frame line and before the 61st.
            EXPECT_EQ(hashed.back(), frames) << "right after its frame";
        } else {
            ++frames;
            // The frame time takes 20 characters, so a " 1 " found at index 20 means that the
            // second field, the held flag, is 1.
            held += lines[i].find(" 1 ") == 20;  // "0.016666666666666666 1 ..."
        }
    }
    EXPECT_EQ(frames, 610);
    // One hash per 60 frames. The last 10 frames are covered by the closing line.
    EXPECT_EQ(hashed, (std::vector<long long>{60, 120, 180, 240, 300, 360, 420, 480, 540, 600}));
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex("end 610 [0-9a-f]{16}"))) << lines.back();
    EXPECT_GT(held, 300) << "the bot played";
}

TEST_F(ReplayRun, ReplayFromTheSameStartMatchesToTheEnd) {
    EXPECT_EQ(Replay(Path("rec.txt")), 0) << err;
    EXPECT_EQ(err.find("diverged"), std::string::npos) << err;
}

// A phone's play area (390x844 CSS pixels, letterboxed): the recording says so, plays back on it,
// and the same input on the reference screen is another game.
TEST_F(ReplayRun, RecordingOnAnotherScreenPlaysBackOnIt) {
    fs::copy(Path("start"), Path("phone"), fs::copy_options::recursive);
    ASSERT_EQ(
        Helixdrift("--save-dir '" + Path("phone") + "' --screen 390x693 --autoplay --scene 1 --seed 3 " +
                   "--frames 610 --record '" + Path("phone.txt") + "'"),
        0)
        << err;
    const std::string phone = ReadText(Path("phone.txt"));
    const size_t line = phone.find("\nscreen 390 693\n");
    ASSERT_NE(line, std::string::npos) << phone.substr(0, 200);
    // The match begins at the line end before "screen", so searching from one further on finds
    // only a second screen line.
    EXPECT_EQ(phone.find("\nscreen ", line + 1), std::string::npos) << "the screen never changed";
    EXPECT_EQ(Replay(Path("phone.txt")), 0) << err;
    EXPECT_EQ(err.find("diverged"), std::string::npos) << err;

    std::string unsized = phone;
    // Erases the line with its own line end and keeps the one before it, so the neighbouring lines
    // stay separate. The file remains readable but no longer says which screen it was made on.
    unsized.erase(line + 1, std::string("screen 390 693\n").size());
    WriteText(Path("unsized.txt"), unsized);
    EXPECT_EQ(Replay(Path("unsized.txt")), 1);
    EXPECT_NE(err.find("replay diverged at frame"), std::string::npos) << err;
}

TEST_F(ReplayRun, ChangedInputOrSeedDiverges) {
    // One held frame moved 150 px to the side, in the second after frame 190.
    auto lines = Lines(recording);
    int frame = 0;
    std::string tampered;
    for (std::string& l : lines) {
        // Frame lines begin with the frame time, "0.01...", and header and hash lines do not. The
        // counter sits behind the && and so advances on frame lines only.
        if (l.rfind("0.0", 0) == 0 && ++frame == 190) {
            std::istringstream in(l);
            std::vector<std::string> f{std::istream_iterator<std::string>(in), {}};
            // Pins the layout before fields are changed by index; with another field order the
            // edit would touch something else.
            ASSERT_EQ(f.size(), 10u);
            ASSERT_EQ(f[1], "1") << "the bot holds the ship here";
            f[4] = std::to_string(std::stof(f[4]) + 150);
            f[6] = std::to_string(std::stof(f[6]) + 150);
            l.clear();
            for (auto& x : f) l += x + " ";
        }
        tampered += l + "\n";
    }
    WriteText(Path("tampered.txt"), tampered);
    EXPECT_EQ(Replay(Path("tampered.txt")), 1);
    // Frame 190 lies after the hash at 180, which still matches, and before the one at 240, which
    // is the first to see the change.
    EXPECT_NE(err.find("replay diverged at frame 240\n"), std::string::npos) << err;

    // The option overrides the seed in the file, so the game differs from the start and the very
    // first hash, at 60, catches it.
    EXPECT_EQ(Replay(Path("rec.txt"), "--seed 4"), 1);
    EXPECT_NE(err.find("replay diverged at frame 60\n"), std::string::npos) << err;
}

TEST_F(ReplayRun, MalformedCutOrUnreadableFileExits2WithAMessage) {
    // The search gives the first line end past the middle. Adding 10 steps over it and keeps 9
    // characters of the next line, too few for a whole frame.
    const size_t cut = recording.find('\n', recording.size() / 2) + 10;  // mid-way through a frame line
    // Here the cut falls exactly between lines, so each line is valid and only the missing closing
    // line gives it away.
    const size_t atLineEnd = recording.find('\n', recording.size() / 2) + 1;
    // Starting at size - 2 skips the file's final line end, so this finds the one before the last
    // line.
    const size_t lastLine = recording.rfind('\n', recording.size() - 2) + 1;
    // The expected message includes the line number where reading stopped. In the binary sample
    // the literal is split after \x7f, because the E that follows would be read as another hex
    // digit.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {recording.substr(0, cut),
         "bad.txt:" + std::to_string(Lines(recording.substr(0, cut)).size()) + ": "},
        {recording.substr(0, atLineEnd), "ends before its \"end\" line: cut short"},
        {recording.substr(0, lastLine), "ends before its \"end\" line: cut short"},  // without its last hash
        {"\x7f"
         "ELF\x02\x01",
         "bad.txt:1: not a replay file"},
        {"", "bad.txt:1: empty file"},
        {"hdinput 3\nseed three\n", "bad.txt:2: bad seed line"},
    };
    for (const Case& c : cases) {
        WriteText(Path("bad.txt"), c.text);
        EXPECT_EQ(Replay(Path("bad.txt")), 2) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // Nobody writes to this pipe, so a plain open for reading would wait forever, and /dev/zero
    // would never end. The game has to look at the kind of file before it reads.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    const std::pair<std::string, std::string> unreadable[] = {
        {Path("missing.txt"), "cannot open the replay file"},
        {dir, "is a directory"},
        {"/dev/zero", "is a device"},
        {Path("fifo"), "is a pipe"},
    };
    for (const auto& [file, message] : unreadable) {
        EXPECT_EQ(Replay(file), 2) << file;
        EXPECT_NE(err.find(message), std::string::npos) << err;
    }
}

TEST_F(ReplayRun, ReplayOfOtherContentIsRefused) {
    const std::string data = Path("data");
    fs::copy(std::string(HD_SOURCE_DIR) + "/data", data, fs::copy_options::recursive);
    // Content is compared by what it holds, not by where it lies, so an identical copy is
    // accepted.
    EXPECT_EQ(Replay(Path("rec.txt"), "--content '" + data + "'"), 0)
        << err << " (the same content elsewhere)";
    // An extra line end leaves the JSON's meaning as it was, yet it is enough for the content to
    // count as different.
    std::ofstream(data + "/project.json", std::ios::app) << "\n";
    EXPECT_EQ(Replay(Path("rec.txt"), "--content '" + data + "'"), 2);
    EXPECT_NE(err.find("rec.txt: recorded with other content"), std::string::npos) << err;
}

TEST_F(ReplayRun, ReplayLeavesTheSavedStateAlone) {
    const std::string save = Path("replay-save");
    fs::copy(Path("rec"), save, fs::copy_options::recursive);  // the state after the recorded run
    // Compared byte for byte, so any write to the database file would show, even one that stored
    // the same values.
    const std::string before = ReadText(save + "/settings.db");
    EXPECT_EQ(Helixdrift("--save-dir '" + save + "' --replay '" + Path("rec.txt") + "'"), 0) << err;
    EXPECT_EQ(ReadText(save + "/settings.db"), before);
}

}  // namespace

namespace {

// The difficulty is part of the saved state a recording starts from: a run on Hard plays back on
// Hard, and the same input read as Normal goes another way.
TEST_F(ReplayRun, ARecordingCarriesItsDifficultyAndPlaysBackWithIt) {
    const std::string hard = Path("hard.txt");
    {
        std::string text = recording;
        // The leading settings are stored as text lines, and 0 is Normal. Finding this line first
        // shows that the fixture's recording differs from the one made below in difficulty.
        const std::string normal = "pref int :Difficulty 0\n";
        const size_t at = text.find(normal);
        ASSERT_NE(at, std::string::npos) << "a fresh save is on Normal";
        // Recorded again on Hard, from the same start.
        fs::copy(Path("start"), Path("hardsave"), fs::copy_options::recursive);
        sqlite3* h = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2((Path("hardsave") + "/settings.db").c_str(), &h, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(h, "UPDATE prefs SET value = 2 WHERE key = 'Difficulty'", nullptr, nullptr, nullptr),
            SQLITE_OK);
        // The connection is closed before the game starts on the same database.
        sqlite3_close(h);
        ASSERT_EQ(Helixdrift("--save-dir '" + Path("hardsave") +
                             "' --autoplay --scene 1 --seed 3 --frames 610 --record '" + hard + "'"),
                  0)
            << err;
    }
    const std::string text = ReadText(hard);
    ASSERT_NE(text.find("pref int :Difficulty 2\n"), std::string::npos);
    EXPECT_NE(text, recording) << "Hard plays another game";
    EXPECT_EQ(Replay(hard), 0) << err;
    std::string asNormal = text;
    // Both lines are 23 characters long, so only the digit changes. Input, seed and recorded
    // hashes remain those of the run on Hard.
    asNormal.replace(asNormal.find("pref int :Difficulty 2\n"), 23, "pref int :Difficulty 0\n");
    WriteText(Path("asnormal.txt"), asNormal);
    EXPECT_EQ(Replay(Path("asnormal.txt")), 1) << "read as Normal, the recorded states are not met";
}

}  // namespace
