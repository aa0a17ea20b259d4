/*
 * Starts the game's real binary as a child process and checks what a run leaves behind: its exit
 * status, its stderr, its log and the rows of its save database. The fixture gives a test an empty
 * save directory and a log directory; Run spawns a Process, waits for it and keeps it so that the
 * captured output can be read afterwards. Tests prepare and inspect settings.db through Db, whose
 * rows become the store's own Value type and so compare directly with the expected keys. The
 * statuses expected are 0 for a good run, 1 when the state or a screenshot could not be kept, 2
 * for a refused command line and 3 for broken content.
 */
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "SavedKeys.h"
#include "engine/store/SettingsStore.h"

// POSIX leaves it to the program to declare environ; no header is required to do it.
extern char** environ;

namespace fs = std::filesystem;
using Value = hd::SettingsStore::Value;

namespace {

using saved_keys::kAbsentAtFirstStart;
using saved_keys::kDefaults;

// Owns a fresh directory under /tmp and removes it with everything in it on destruction.
class TempDir {
public:
    // mkdtemp replaces the XXXXXX in place, so the template has to be a writable array and not a
    // string literal. On failure path_ stays empty, which the destructor checks.
    TempDir() {
        char tmpl[] = "/tmp/hd-app-XXXXXX";
        if (const char* p = ::mkdtemp(tmpl)) path_ = p;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of a destructor, which
        // would end the whole test program.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // With a copy, two destructors would remove the same directory, the first one while the other
    // owner still uses it. CopyContent therefore hands its directory out in a unique_ptr.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (fs::path(path_) / name).string(); }

private:
    std::string path_;
};

// A file that cannot be opened reads as an empty string. The signal test relies on this when it
// polls for a log that the game may not have created yet.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. Binary mode here and in ReadText lets random bytes be compared exactly
// with what was written.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The game under test; HD_TEST_BINARY names another build (an older one, to see a test fail).
std::string GameBinary() {
    const char* other = std::getenv("HD_TEST_BINARY");
    return other && *other ? other : HD_HELIXDRIFT_BIN;
}

// The real binary, headless, its output kept in files of `outDir`.
class Process {
public:
    // Spawns the game at once; a failed start shows only as a Pid() that is not positive. The
    // files in outDir are truncated at each start, so processes sharing a directory leave only the
    // output of the latest one.
    Process(std::vector<std::string> args, const std::string& outDir)
        : out_((fs::path(outDir) / "stdout.txt").string()), err_((fs::path(outDir) / "stderr.txt").string()) {
        // The name goes in before the pointers are taken: inserting moves the strings, and argv
        // must point into their final places. argv also has to end with a null pointer.
        args.insert(args.begin(), GameBinary());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        // The two settings come first and the caller's own values for them are left out of the
        // copy, so each name occurs once. The lengths 16 and 15 include the equals sign, so a
        // longer name with the same beginning is still passed on.
        std::vector<std::string> env{"SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null"};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*e, "ALSOFT_DRIVERS=", 15) != 0)
                env.emplace_back(*e);
        // Taken only after env has stopped growing. A reallocation would move short strings, whose
        // characters lie inside the string object, and leave dangling pointers.
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Descriptors 1 and 2 are opened in the child before the program starts, so the output of
        // a run that fails early is captured as well.
        posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // posix_spawn does not search PATH, so the binary must be named by a path. After a failure
        // the pid has no defined value, hence the explicit -1 that Wait and the destructor test
        // for.
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Process() {
        // A test that leaves early through a failed ASSERT would otherwise leave the game running.
        // After the kill, Wait reaps the child so that no zombie stays behind.
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    pid_t Pid() const { return pid_; }
    // Exit status, or -signal when killed by a signal.
    int Wait() {
        // The child can be reaped only once, so the status is stored and later calls return it
        // again. -1000 means never started and -999 an end that was neither an exit nor a signal;
        // neither can be mistaken for an exit status or a negated signal number.
        if (pid_ <= 0) return -1000;
        if (!waited_) {
            int st = 0;
            // A signal that arrives in the test program interrupts waitpid with EINTR, which says
            // nothing about the child, so the call is repeated.
            while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
            }
            waited_ = true;
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? -WTERMSIG(st) : -999;
        }
        return status_;
    }
    std::string Stdout() const { return ReadText(out_); }
    std::string Stderr() const { return ReadText(err_); }

private:
    std::string out_, err_;
    pid_t pid_ = -1;
    bool waited_ = false;
    int status_ = 0;
};

// A direct SQLite connection to a save, closed at the end of its scope. It is opened without the
// create flag, so a missing file leaves db null instead of producing an empty database.
struct Db {
    explicit Db(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and it has to be closed
            // too. Closing a null handle does nothing, so the destructor needs no test.
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~Db() { sqlite3_close(db); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Rows whose stored value has the type their kind names; a mismatch reads as a "?kind" text.
    std::map<std::string, Value> Prefs() const {
        // When the query cannot be prepared the map stays empty, so a test that expects keys fails
        // on its comparison.
        std::map<std::string, Value> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &s, nullptr) != SQLITE_OK)
            return out;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // The text belongs to the statement and is valid only until the next step, so it is
            // copied into a string here.
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            // The storage type is read before any conversion of the column, since asking for text
            // first could change the answer. A row of kind float that holds the integer 255 comes
            // out as the text "?float" and matches no expected number.
            const int type = sqlite3_column_type(s, 2);
            if (kind == "int" && type == SQLITE_INTEGER)
                out[key] = static_cast<int>(sqlite3_column_int64(s, 2));
            else if (kind == "float" && type == SQLITE_FLOAT)
                out[key] = static_cast<float>(sqlite3_column_double(s, 2));
            else if (kind == "string" && type == SQLITE_TEXT)
                out[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
            else
                out[key] = "?" + kind;
        }
        // An open statement would make sqlite3_close refuse and keep the connection to the file
        // alive.
        sqlite3_finalize(s);
        return out;
    }
    std::vector<std::string> Column(const char* sql) const {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        sqlite3_finalize(s);
        return out;
    }
    bool Exec(const char* sql) const { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3* db = nullptr;
};

// Reduces each run of whitespace to one space, so that the schema comparison does not depend on
// how the statement was laid out.
std::string Squeeze(const std::string& sql) {
    return std::regex_replace(sql, std::regex("\\s+"), " ");
}

// The first n fields of a record, each followed by its "-".
std::string FieldsBefore(const std::string& record, size_t n) {
    // end is always just past the last "-" found. For "10-6-8" and n = 2 it moves to 3 and then to
    // 5, giving "10-6-". With n = 3 the third search finds nothing and the whole record is
    // returned.
    size_t end = 0;
    for (size_t i = 0; i < n; ++i) {
        end = record.find('-', end);
        if (end == std::string::npos) return record;
        ++end;
    }
    return record.substr(0, end);
}

// Counts separators plus one: "10-6-8" has three fields, and an empty record still counts as one.
size_t FieldCount(const std::string& record) {
    return static_cast<size_t>(std::count(record.begin(), record.end(), '-')) + 1;
}

// The placeholders for a missing key or another type contain no "-", so they count as one field
// and fail the comparisons with a readable value.
std::string Text(const std::map<std::string, Value>& prefs, const std::string& key) {
    auto it = prefs.find(key);
    if (it == prefs.end()) return "<absent>";
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : "<not a string>";
}

}  // namespace

// Runs of one test share save_, so a second RunGame continues from what the first one saved.
class AppTest : public ::testing::Test {
protected:
    int Run(std::vector<std::string> args) {
        last_ = std::make_unique<Process>(std::move(args), logs_.Path());
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        // Wait then returns -1000, which no test expects.
        EXPECT_GT(last_->Pid(), 0) << "could not start " << GameBinary();
        return last_->Wait();
    }
    int RunGame(const std::vector<std::string>& extra = {}, const std::string& seed = "7") {
        // Extra options go last, after the fixed ones. The fixed seed makes runs repeatable, and
        // 30 frames end a run without any input.
        std::vector<std::string> args{"--headless", "--frames", "30", "--save-dir",
                                      save_.Path(), "--seed",   seed};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }
    std::string Stderr() const { return last_ ? last_->Stderr() : ""; }
    // A copy of the game's content dir that a test may change.
    std::unique_ptr<TempDir> CopyContent() const {
        auto dir = std::make_unique<TempDir>();
        // The target directory already exists, so the contents of data land directly in it and its
        // path can be given to --content as it is.
        fs::copy(std::string(HD_SOURCE_DIR) + "/data", dir->Path(), fs::copy_options::recursive);
        return dir;
    }
    // The temporary Db closes at the end of the statement, so no connection is left open when the
    // next run starts.
    std::map<std::string, Value> Prefs() const { return Db(save_ / "settings.db").Prefs(); }

    // Members are destroyed in reverse order: last_ goes first, ending a game that still runs, and
    // only then are the directories it writes to removed.
    TempDir save_;
    TempDir logs_;
    std::unique_ptr<Process> last_;
};

TEST_F(AppTest, FirstRunLeavesTheSchemaAndEveryDefault) {
    ASSERT_EQ(RunGame(), 0) << Stderr();
    ASSERT_TRUE(fs::exists(save_ / "settings.db"));
    Db db(save_ / "settings.db");
    ASSERT_NE(db.db, nullptr);
    // The index SQLite makes for the text primary key is listed with type 'index', so exactly one
    // row is expected here.
    const std::vector<std::string> tables = db.Column("SELECT sql FROM sqlite_master WHERE type = 'table'");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(Squeeze(tables[0]),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN "
              "('int','float','string')), value NOT NULL)");
    // WAL mode is recorded in the database file itself, so a new connection still sees what the
    // game chose.
    EXPECT_EQ(db.Column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});

    // A first start goes on into the first encounter and the run ends inside it. Quitting saves
    // before the scene is torn down, so the encounter stays unplayed; the level scene's BtnMethods
    // writes "ADVar".
    const auto prefs = db.Prefs();
    for (const auto& [key, value] : kDefaults) {
        auto it = prefs.find(key);
        ASSERT_NE(it, prefs.end()) << key;
        EXPECT_EQ(it->second, value) << key;
    }
    for (const std::string& key : kAbsentAtFirstStart) EXPECT_EQ(prefs.count(key), 0u) << key;
    EXPECT_EQ(prefs.at("ADVar"), Value(1));
    // Only the first 12 of the 15 fields are compared by value; for the rest the count on the next
    // line has to do.
    EXPECT_EQ(FieldsBefore(Text(prefs, "KeyLevel"), 12), "10-6-8-6-7-8-3-1-0-1-11-1-");
    EXPECT_EQ(FieldCount(Text(prefs, "KeyLevel")), 15u);
    EXPECT_EQ(FieldCount(Text(prefs, "MiniKey")), 15u);
    EXPECT_EQ(FieldCount(Text(prefs, "UnderMiniKey")), 15u);
    EXPECT_EQ(FieldCount(Text(prefs, "KeyBoss")), 5u);
    EXPECT_EQ(FieldCount(Text(prefs, "KeyLocation")), 15u);
    EXPECT_TRUE(std::holds_alternative<int>(prefs.at("Fraction")));
    EXPECT_EQ(prefs.at("TypeZone"), Value(1));
}

TEST_F(AppTest, SecondRunKeepsEverySavedValue) {
    ASSERT_EQ(RunGame(), 0) << Stderr();
    {
        // The block closes this connection before the game opens the store again.
        Db db(save_ / "settings.db");
        // A fresh save holds 70 here, so 500 after the second run can only be the saved value and
        // not a default written over it.
        ASSERT_TRUE(db.Exec("UPDATE prefs SET value = 500 WHERE key = 'TotalMoney'"));
    }
    auto expected = Prefs();
    ASSERT_EQ(expected.at("TotalMoney"), Value(500));

    // Another seed, so that keys generated anew would be likely to differ from the saved ones and
    // show up in the comparison.
    ASSERT_EQ(RunGame({}, "8"), 0) << Stderr();
    EXPECT_EQ(Prefs(), expected);
}

TEST_F(AppTest, DamagedStoreIsKeptAsideAndStartedFresh) {
    // A fixed generator seed gives the same 8192 bytes on each run, so a failure can be repeated.
    std::mt19937_64 gen(99);
    std::string junk(8192, '\0');
    for (char& c : junk) c = static_cast<char>(gen());
    WriteText(save_ / "settings.db", junk);

    ASSERT_EQ(RunGame(), 0) << Stderr();
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(save_.Path()))
        if (e.path().filename().string().starts_with("settings.db.corrupt-")) kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadText(kept[0].string()), junk) << "kept exactly as found";
    EXPECT_NE(ReadText(save_ / "log.txt").find(kept[0].filename().string()), std::string::npos)
        << "the warning names the kept file";

    // Besides the copy kept aside there has to be a new, working store with the values of a first
    // start.
    const auto prefs = Prefs();
    EXPECT_EQ(prefs.at("TotalMoney"), Value(70));
    EXPECT_EQ(prefs.at("CSG"), Value(255.0f));
    EXPECT_EQ(FieldsBefore(Text(prefs, "KeyLevel"), 12), "10-6-8-6-7-8-3-1-0-1-11-1-");
}

TEST_F(AppTest, BrokenTemplateExits3NamingFileAndFieldAndKeepsTheStore) {
    ASSERT_EQ(RunGame(), 0) << Stderr();
    {
        Db db(save_ / "settings.db");
        ASSERT_TRUE(db.Exec("UPDATE prefs SET value = 500 WHERE key = 'TotalMoney'"));
    }
    const auto saved = Prefs();

    const auto copy = CopyContent();
    const TempDir& content = *copy;
    fs::create_directories(content / "templates/bad");
    // The class exists and only the field name is unknown, so the error has to name the field as
    // well as the file.
    WriteText(content / "templates/bad/Broken.json",
              R"({"components": [{"class": "VarsManager", "hitPointz": 1}]})");

    EXPECT_EQ(RunGame({"--content", content.Path()}), 3);
    const std::string err = Stderr();
    EXPECT_NE(err.find("templates/bad/Broken.json"), std::string::npos) << err;
    EXPECT_NE(err.find("hitPointz"), std::string::npos) << err;
    EXPECT_EQ(Prefs(), saved);

    // The same copy without the broken file runs.
    fs::remove(content / "templates/bad/Broken.json");
    // Shows that the added file alone caused the refusal, and not the copied directory or the
    // --content option.
    EXPECT_EQ(RunGame({"--content", content.Path()}), 0) << Stderr();
}

// The generator exercise writes keys in the start step, after the creation step saved: only
// the save at the end of the run keeps them.
TEST_F(AppTest, EndOfRunSavesWhatTheRunWrote) {
    const auto content = CopyContent();
    const std::string menu = *content / "scenes/menu.json";
    std::string text = ReadText(menu);
    // Both settings are matched as one piece of text, exactly as the scene file writes them. Any
    // other spacing or order is reported by the ASSERT below instead of leaving the scene silently
    // unchanged.
    const std::string off = R"("runKeyGenerator": false, "toLevel": 0)";
    const size_t at = text.find(off);
    ASSERT_NE(at, std::string::npos) << "menu scene layout changed";
    text.replace(at, off.size(), R"("runKeyGenerator": true, "toLevel": 20)");
    WriteText(menu, text);

    ASSERT_EQ(RunGame({"--content", content->Path()}), 0) << Stderr();
    const auto prefs = Prefs();
    // An ordinary first start leaves 1 in this key, so 5 proves that the exercise ran and that its
    // writes reached the disk.
    EXPECT_EQ(prefs.at("TypeZone"), Value(5)) << "the keys of level 20";
    EXPECT_EQ(FieldsBefore(Text(prefs, "KeyLevel"), 12), "10-6-8-6-7-8-3-1-0-1-11-1-");
}

TEST_F(AppTest, CommandLineStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--frames", "abc"}, 2}, {{"--frames", "-3"}, 2}, {{"--no-such-option"}, 2},
        {{"--seed"}, 2},          {{"--version"}, 0},      {{"--help"}, 0},
    };
    // No save directory is passed, as these command lines are expected to end before a game is
    // played.
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(Run(c.args), c.status) << shown << Stderr();
    }
    // Run again because last_ still holds the final case of the table, which was --help.
    Run({"--version"});
    EXPECT_NE(last_->Stdout().find("helixdrift"), std::string::npos);
}

TEST_F(AppTest, StoreThatCannotBeWrittenIsSaidAtStartAndTheGameStillRuns) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((save_ / "settings.db").c_str(), &db), SQLITE_OK);
    // The row goes in before the trigger exists; from then on any insert is aborted with the text
    // "no room", which must come back in the game's message. Reading the store still works.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL);"
                     "INSERT INTO prefs VALUES ('TotalMoney', 'int', 500);"
                     "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no room'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    // Said before the world starts; the run plays on and ends with 1, its progress not kept.
    EXPECT_EQ(RunGame(), 1);
    EXPECT_NE(
        Stderr().find("helixdrift: the saved state in " + save_.Path() + " cannot be written (no room)"),
        std::string::npos)
        << Stderr();
    EXPECT_NE(ReadText(save_ / "log.txt").find("cannot be written"), std::string::npos);
}

TEST_F(AppTest, SecondProcessOnTheSameSaveDirIsRefused) {
    // Stays open until the end of the test, so the game meets a store that is in use. The single
    // key found afterwards shows that the refused process did not even add its defaults.
    hd::SettingsStore holder;
    ASSERT_EQ(holder.Open(save_.Path(), nullptr), hd::SettingsStore::OpenResult::Ok);
    holder.SetInt("TotalMoney", 500);
    ASSERT_TRUE(holder.Save());

    EXPECT_EQ(RunGame(), 1);
    const std::string err = Stderr();
    EXPECT_NE(err.find("in use"), std::string::npos) << err;
    EXPECT_NE(err.find(save_.Path()), std::string::npos) << err;
    EXPECT_EQ(Prefs(), (std::map<std::string, Value>{{"TotalMoney", 500}}));
}

TEST_F(AppTest, TerminateSignalEndsTheRunAndSaves) {
    // A closed terminal (SIGHUP) is a request to quit like the others.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        // Each signal gets a directory of its own; in a shared one the "seed 7" line of the
        // previous run could end the wait below too early.
        const std::string dir = save_ / ("sig" + std::to_string(sig));
        {
            // An encounter already played keeps the run in the menu, whenever the signal comes.
            hd::SettingsStore played;
            // The inner block closes this store before the game starts, since a second process on
            // an open store is refused.
            ASSERT_EQ(played.Open(dir, nullptr), hd::SettingsStore::OpenResult::Ok);
            played.SetInt("Meeting", 1);
            ASSERT_TRUE(played.Save());
        }
        // Far more frames than can be played during the test, so only the signal ends the run.
        Process game({"--headless", "--frames", "100000000", "--save-dir", dir, "--seed", "7"}, logs_.Path());
        ASSERT_GT(game.Pid(), 0);
        // The seed line comes after the signal handlers are in place.
        bool ready = false;
        // Up to 6000 tries with 10 ms between them allow at least a minute for a slow start, while
        // a fast one is noticed almost at once.
        for (int i = 0; i < 6000 && !ready; ++i) {
            ready = ReadText(dir + "/log.txt").find("seed 7") != std::string::npos;
            if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(ready) << game.Stderr();
        ASSERT_EQ(::kill(game.Pid(), sig), 0);
        // A process killed by the signal itself would give the negated signal number here; 0 means
        // that the game handled it and left normally.
        EXPECT_EQ(game.Wait(), 0) << game.Stderr();
        // Checked before Db opens the file, because reading a WAL database can create the -wal
        // file again.
        EXPECT_FALSE(fs::exists(dir + "/settings.db-wal")) << "a clean exit checkpoints";

        Db db(dir + "/settings.db");
        EXPECT_EQ(db.Column("PRAGMA quick_check"), std::vector<std::string>{"ok"});
        const auto prefs = db.Prefs();
        ASSERT_EQ(prefs.count("LevelIndex"), 1u);
        EXPECT_EQ(prefs.at("LevelIndex"), Value(1));
        // Every default is there (the menu's "ADVar" too, if its start step ran before the signal).
        for (const auto& [key, value] : kDefaults) EXPECT_EQ(prefs.count(key), 1u) << key;
    }
}

TEST_F(AppTest, ScreenshotOfTheMenuHeadlessAndInAWindow) {
    // Headless: the software renderer draws the last frame; in a window (the dummy video
    // driver here) the frame the window showed last.
    for (bool headless : {true, false}) {
        const std::string shot = logs_ / (headless ? "headless.png" : "window.png");
        std::vector<std::string> args{"--frames", "20", "--save-dir",   save_.Path(),
                                      "--seed",   "3",  "--screenshot", shot};
        if (headless) args.insert(args.begin(), "--headless");
        ASSERT_EQ(Run(args), 0) << Stderr();
        SDL_Surface* s = IMG_Load(shot.c_str());
        ASSERT_NE(s, nullptr) << shot << ": " << IMG_GetError();
        EXPECT_EQ(s->w, 540);
        EXPECT_EQ(s->h, 960);
        SDL_FreeSurface(s);
    }
    EXPECT_NE(ReadText(save_ / "log.txt").find("first frame drawn"), std::string::npos);
    // An image that cannot be written gives status 1, and the message has to name its path.
    EXPECT_EQ(Run({"--headless", "--frames", "1", "--save-dir", save_.Path(), "--screenshot",
                   "/nonexistent/x.png"}),
              1);
    EXPECT_NE(Stderr().find("/nonexistent/x.png"), std::string::npos) << Stderr();
}

// The world dump of a level whose location key was set by hand: the location objects carry the
// turns, places and tints that key gives.
TEST_F(AppTest, WorldDumpShowsTheLocationOfAHandSetKey) {
    // This run creates the rows; an UPDATE on keys that do not exist would succeed and change
    // nothing.
    ASSERT_EQ(RunGame(), 0) << Stderr();
    {
        Db db(save_ / "settings.db");
        ASSERT_TRUE(db.Exec(
            "UPDATE prefs SET value = 1 WHERE key = 'Meeting';"
            "UPDATE prefs SET value = '2-3-4-7-5-0-1-2-0-1-45-3-90-15-35' WHERE key = 'KeyLocation'"));
    }
    const std::string file = logs_ / "world.json";
    ASSERT_EQ(Run({"--headless", "--scene", "1", "--frames", "2", "--save-dir", save_.Path(), "--dump-world",
                   file}),
              0)
        << Stderr();
    // With exceptions turned off, a parse error gives a discarded value, so broken output fails
    // the ASSERT instead of throwing.
    const nlohmann::json dump = nlohmann::json::parse(ReadText(file), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(dump["scene"], 1);
    EXPECT_EQ(dump["frame"], 2);
    // Returns the first object with this path, as a pointer into dump, or null when there is none.
    auto entry = [&](const std::string& path) -> const nlohmann::json* {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    };
    // The lengths have to agree as well. The tolerance of 0.0001 is far below one colour step of
    // 1/255, about 0.0039, so it absorbs only rounding in the dump.
    auto near = [](const nlohmann::json& list, std::vector<float> want) {
        if (!list.is_array() || list.size() != want.size()) return false;
        for (size_t i = 0; i < want.size(); ++i)
            if (std::abs(list[i].get<float>() - want[i]) > 1e-4f) return false;
        return true;
    };
    // An empty tint means that the tint is not compared. The station's parts are expected at the
    // same 45 degrees as their core.
    struct Want {
        const char* path;
        float rotation;
        std::vector<float> tint;
    } wants[] = {
        {"Backdrop2(Clone)", 270, {6.4f / 255, 11.2f / 255, 8.0f / 255, 1}},
        {"Mask2(Clone)", 270, {168.0f / 255, 120.0f / 255, 96.0f / 255, 1}},
        {"Planet3(Clone)", 90, {120.0f / 255, 96.0f / 255, 168.0f / 255, 1}},
        {"Location/ColorMultiplier", 0, {120.0f / 255, 96.0f / 255, 168.0f / 255, 0.13f}},
        {"Location/Gradient", 90, {168.0f / 255, 120.0f / 255, 96.0f / 255, 0.13f}},
        {"StationCore0(Clone)", 45, {}},
        {"StationCore0(Clone)/StationRight1(Clone)", 45, {}},
        {"StationCore0(Clone)/StationLeft2(Clone)", 45, {}},
        {"StationCore0(Clone)/StationDown0(Clone)", 45, {}},
        {"StationCore0(Clone)/StationUp1(Clone)", 45, {}},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.path);
        const nlohmann::json* e = entry(w.path);
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR((*e)["rotationDeg"].get<float>(), w.rotation, 1e-3);
        if (!w.tint.empty()) {
            EXPECT_TRUE(near((*e)["tint"], w.tint)) << (*e)["tint"];
        }
    }
    // The loop above has already asserted that both objects exist, so the pointers can be used
    // without a test.
    EXPECT_TRUE(near((*entry("Planet3(Clone)"))["position"], {0, 0}));
    EXPECT_TRUE(near((*entry("Backdrop2(Clone)"))["position"], {0, 0}));
    EXPECT_NE(ReadText(save_ / "log.txt").find("world written to " + file), std::string::npos);
}

// A hand-edited location key never stops the level: it is replaced by a fresh one, named in the log.
TEST_F(AppTest, BrokenLocationKeyIsRegeneratedAndTheLevelLoads) {
    ASSERT_EQ(RunGame(), 0) << Stderr();
    // The last key consists of plain numbers but has 14 fields where a location key has 15, so it
    // is the count that gives it away.
    for (const char* bad : {"", "garbage", "9-9-9-9-9-9-9-9-9-9-9-9-9-9-9", "0-0-3-3-3-0-0-0-0-0-0-0-0-0"}) {
        SCOPED_TRACE(std::string("key \"") + bad + "\"");
        {
            Db db(save_ / "settings.db");
            sqlite3_stmt* st = nullptr;
            // One statement sets both rows: 'Meeting' becomes 1 and the location key takes the
            // bound text. Binding spares any quoting of the broken key.
            ASSERT_EQ(
                sqlite3_prepare_v2(db.db,
                                   "UPDATE prefs SET value = CASE key WHEN 'Meeting' THEN 1 ELSE ?1 END "
                                   "WHERE key IN ('Meeting', 'KeyLocation')",
                                   -1, &st, nullptr),
                SQLITE_OK);
            sqlite3_bind_text(st, 1, bad, -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_finalize(st);
        }
        ASSERT_EQ(Run({"--headless", "--scene", "1", "--frames", "2", "--save-dir", save_.Path()}), 0)
            << Stderr();
        // The new key is read from the store and then looked for in the log line, so the log must
        // name the very key that was saved.
        const std::string fresh = Text(Prefs(), "KeyLocation");
        EXPECT_EQ(FieldCount(fresh), 15u) << fresh;
        EXPECT_NE(ReadText(save_ / "log.txt")
                      .find("KeyLocation \"" + std::string(bad) +
                            "\" is not a location key: regenerated as \"" + fresh + "\""),
                  std::string::npos)
            << fresh;
    }
}

TEST_F(AppTest, GunOptionWritesTheGunCodeOfTheRunAndRefusesOthers) {
    // A gun the save does not own: refused with the hangar's reason, and the save stays as it was.
    ASSERT_EQ(RunGame(), 0) << Stderr();
    const auto before = Prefs();
    EXPECT_EQ(RunGame({"--gun", "5"}), 2);
    EXPECT_NE(Stderr().find("Defeat 3 rare enemies"), std::string::npos) << Stderr();
    EXPECT_EQ(Prefs(), before);
    // key is the primary key, so this insert also fails if the first run had already written
    // 'BubbleGun'. With the row in place the same option is accepted.
    ASSERT_TRUE(
        Db(save_ / "settings.db").Exec("INSERT INTO prefs(key, kind, value) VALUES ('BubbleGun', 'int', 1)"));
    ASSERT_EQ(RunGame({"--gun", "5"}), 0) << Stderr();
    EXPECT_EQ(Prefs().at("CodeGun"), Value(5));
    ASSERT_EQ(RunGame(), 0) << Stderr();
    EXPECT_EQ(Prefs().at("CodeGun"), Value(5)) << "a run without the option keeps the saved gun";
    for (const char* bad : {"9", "-1", "x"}) {
        EXPECT_EQ(RunGame({"--gun", bad}), 2) << bad;
        EXPECT_EQ(Prefs().at("CodeGun"), Value(5)) << bad;
    }
}

// A replay without a start state plays on a copy of the saved state: the saved state here is
// the recording's start, so it plays through its purchases in the shop, and the player's save is
// as it was.
TEST_F(AppTest, ReplayNeverWritesTheSavedState) {
    ASSERT_EQ(RunGame(), 0) << Stderr();
    std::string recording;
    {
        Db db(save_ / "settings.db");
        // The first run was needed only for the schema; its rows make way for the recording's
        // start state.
        ASSERT_TRUE(db.Exec("DELETE FROM prefs"));
        std::ifstream in(std::string(HD_SOURCE_DIR) + "/tests/replays/menu-shop-level.hdr");
        for (std::string line; std::getline(in, line);) {
            // Lines beginning with "prefs " are dropped and those with "pref " become rows, while
            // the rest forms the new recording. That leaves the recording without a start state,
            // so the replay has to take it from the save.
            if (line.starts_with("prefs ")) continue;
            if (!line.starts_with("pref ")) {
                recording += line + "\n";
                continue;
            }
            // pref <kind> :<key> <value>, a string value written as :<text>; no escapes in these.
            std::istringstream fields(line.substr(5));
            // A line "pref int :TotalMoney 70" would give the kind int, the key ":TotalMoney" and
            // the value 70. substr(1) then removes the colon before the row is inserted.
            std::string kind, key, value;
            fields >> kind >> key >> value;
            if (kind == "string") value = "'" + value.substr(1) + "'";
            // The value column has no declared type, so SQLite would store a literal such as 255
            // as an integer, and Prefs would read it as a mismatch.
            if (kind == "float") value = "CAST(" + value + " AS REAL)";
            const std::string sql =
                "INSERT INTO prefs VALUES ('" + key.substr(1) + "', '" + kind + "', " + value + ")";
            ASSERT_TRUE(db.Exec(sql.c_str())) << sql;
        }
    }
    const auto saved = Prefs();
    ASSERT_EQ(saved.count("TotalMoney"), 1u);
    const std::string file = logs_ / "no-start.hdr";
    WriteText(file, recording);
    EXPECT_EQ(Run({"--headless", "--replay", file, "--save-dir", save_.Path()}), 0) << Stderr();
    EXPECT_NE(ReadText(save_ / "log.txt").find("replay matched"), std::string::npos);
    EXPECT_EQ(Prefs(), saved);
}

TEST_F(AppTest, EmptyOptionValuesAreRefused) {
    for (const char* option :
         {"--replay", "--record", "--screenshot", "--dump-world", "--save-dir", "--content"}) {
        SCOPED_TRACE(option);
        // --frames keeps a run that took "" for "none" from going on for ever.
        std::vector<std::string> args{"--headless", "--frames", "3", option, ""};
        // The other options get the test's own save directory, so that a run which wrongly starts
        // does not touch the player's save.
        if (std::string(option) != "--save-dir") args.insert(args.end(), {"--save-dir", save_.Path()});
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(Stderr().find(std::string(option) + ": empty path"), std::string::npos) << Stderr();
    }
}

// A FIFO would hold the end of the run (and its final save) until someone reads it; a device or
// a directory cannot take the file. All are refused before the run, the saved state untouched.
TEST_F(AppTest, OutputsThatAreNotFilesAreRefusedBeforeTheRun) {
    const std::string fifo = logs_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* option;
        std::string path;
        const char* what;
    } cases[] = {
        {"--screenshot", fifo, "is a pipe"},
        {"--dump-world", fifo, "is a pipe"},
        {"--record", fifo, "is a pipe"},
        {"--screenshot", "/dev/full", "is a device"},
        {"--dump-world", logs_.Path(), "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.path);
        // save_ is empty at the start and no case may create the store, so a single run that gets
        // too far is caught by the check at the end of its round.
        EXPECT_EQ(RunGame({c.option, c.path}), 2);
        EXPECT_NE(Stderr().find(c.path + " " + c.what + ", not a regular file"), std::string::npos)
            << Stderr();
        EXPECT_FALSE(fs::exists(save_ / "settings.db")) << "refused before the store is opened";
    }
}

// The log echoed to a pipe that closes (`--verbose ... | head -1`) must not end the game before
// its final save.
TEST_F(AppTest, ClosedStderrPipeKeepsTheFinalSave) {
    // The shell reports the status of head, the last command of the pipe, so the game's own status
    // is passed on through this file.
    const std::string status = logs_ / "status";
    // The order of redirections matters: stderr is first pointed at the pipe and only then is
    // stdout sent to /dev/null, so only the log reaches head. head leaves after one byte, and
    // later writes meet a closed pipe.
    const std::string cmd = "( '" + GameBinary() +
                            "' --verbose --headless --frames 120 --seed 7 --save-dir '" + save_.Path() +
                            "' 2>&1 >/dev/null; echo $? > '" + status + "' ) | head -c 1 >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadText(status), "0\n");
    const auto prefs = Prefs();
    for (const auto& [key, value] : kDefaults) EXPECT_EQ(prefs.count(key), 1u) << key;
}

// Content a modder broke stops the game at start with exit 3, naming the file and the place.
TEST_F(AppTest, ContentErrorsStopTheGameNamingFileAndPath) {
    // The brackets balance, so this is valid JSON and has to be refused for its depth, not for its
    // syntax.
    std::string deep = R"({"components": [], "children": [)";
    for (int i = 0; i < 100000; ++i) deep += "[";
    for (int i = 0; i < 100000; ++i) deep += "]";
    deep += "]}";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        std::vector<std::string> mentions;
    } cases[] = {
        {"nested 100000 deep",
         [&](const std::string& d) { WriteText(d + "/templates/Deep.json", deep); },
         {"templates/Deep.json", "/children/0/0/0", "nested deeper than 100 levels"}},
        {"a key twice",
         [](const std::string& d) {
             WriteText(d + "/templates/Twice.json",
                       R"({"components": [{"class": "VarsManager"}], "components": [{"class": "HPShip"}]})");
         },
         {"templates/Twice.json", "/components", "given twice"}},
        {"a truncated shape file",
         [](const std::string& d) {
             const std::string f = d + "/shapes/ui/panel.json";
             const std::string text = ReadText(f);
             WriteText(f, text.substr(0, text.size() / 2));
         },
         {"shapes/ui/panel.json", "not valid JSON"}},
        {"a shape nobody drew",
         [](const std::string& d) {
             WriteText(d + "/templates/NoShape.json", R"({"sprite": {"shape": "ships/none_such"}})");
         },
         {"templates/NoShape.json", "/sprite/shape", "no shape \"ships/none_such\""}},
        {"no scenes",
         [](const std::string& d) {
             std::string p = ReadText(d + "/project.json");
             const size_t a = p.find("\"scenes\"");
             // The span from the key to the first closing bracket, both included, is replaced.
             // This holds as long as the list contains no nested array; the window case below
             // works the same way.
             const size_t b = p.find(']', a);
             WriteText(d + "/project.json", p.replace(a, b - a + 1, R"("scenes": [])"));
         },
         {"project.json", "/scenes", "no scenes"}},
        {"a negative window",
         [](const std::string& d) {
             std::string p = ReadText(d + "/project.json");
             const size_t a = p.find("\"window\"");
             const size_t b = p.find(']', a);
             WriteText(d + "/project.json", p.replace(a, b - a + 1, R"("window": [-540, 960])"));
         },
         {"project.json", "/window/0"}},
        {"no texts", [](const std::string& d) { fs::remove_all(d + "/text"); }, {"text/", "missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes a new copy, so the errors reported come from this case alone.
        const auto content = CopyContent();
        c.change(content->Path());
        EXPECT_EQ(RunGame({"--content", content->Path()}), 3);
        const std::string err = Stderr();
        for (const std::string& m : c.mentions)
            EXPECT_NE(err.find(m), std::string::npos) << m << " in " << err;
    }
}

// A damaged save kept aside is said on screen, naming the copy, not only in the log.
TEST_F(AppTest, DamagedSaveKeptAsideIsShownNamingTheCopy) {
    // These 8192 letters are not an SQLite database, so the store is damaged from its first byte.
    WriteText(save_ / "settings.db", std::string(8192, 'x'));
    const std::string file = logs_ / "world.json";
    ASSERT_EQ(RunGame({"--dump-world", file}), 0) << Stderr();
    std::string kept;
    for (const auto& e : fs::directory_iterator(save_.Path()))
        if (e.path().filename().string().starts_with("settings.db.corrupt-"))
            kept = e.path().filename().string();
    ASSERT_FALSE(kept.empty());
    const nlohmann::json dump = nlohmann::json::parse(ReadText(file), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    bool shown = false;
    for (const auto& o : dump["objects"]) {
        const std::string path = o["path"];
        // An inactive label is skipped, since a notice that exists in the scene but is not shown
        // would not reach the player.
        if (!path.ends_with("SaveNotice/Kept/Label") || !o["activeInHierarchy"].get<bool>()) continue;
        // The type is tested first, so the text field is read only from components that are of
        // type Text.
        for (const auto& c : o["components"])
            if (c["type"] == "Text" && c["fields"]["text"].get<std::string>().find(kept) != std::string::npos)
                shown = true;
    }
    EXPECT_TRUE(shown) << "no active label names " << kept;
    EXPECT_NE(ReadText(save_ / "log.txt").find("notice: the damaged save was kept as"), std::string::npos);
}

// A store another program holds locked is the machine's problem, like a full disk or a file the
// player may not read: the game plays on with the notice and says so in words that match; the
// file is not renamed.
TEST_F(AppTest, StoreLockedByAnotherProgramPlaysOnUnsavedAndIsNotRenamed) {
    ASSERT_EQ(RunGame(), 0) << Stderr();
    const auto saved = Prefs();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((save_ / "settings.db").c_str(), &holder), SQLITE_OK);
    // In WAL mode other connections could still read, so the holder first changes the journal
    // mode. The exclusive transaction with a write in it then keeps readers out too, although the
    // update alters no value.
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA journal_mode=DELETE; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                           "UPDATE prefs SET value = value",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Seed 8 tells this run's log line from that of the first run, which used 7.
    const int status = RunGame({}, "8");
    // The lock has to be gone before Prefs reads the file at the end, so the status is kept and
    // checked only after the holder has closed.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(status, 1) << "the run's progress was not kept";
    const std::string err = Stderr();
    EXPECT_NE(err.find("the saved state in " + save_.Path() + " cannot be used ("), std::string::npos) << err;
    EXPECT_NE(err.find("this run's progress will not be kept"), std::string::npos) << err;
    EXPECT_NE(ReadText(save_ / "log.txt").find("seed 8"), std::string::npos) << "the run was played";
    EXPECT_NE(ReadText(save_ / "log.txt").find("notice: saving fails"), std::string::npos);
    for (const auto& e : fs::directory_iterator(save_.Path()))
        EXPECT_FALSE(e.path().filename().string().starts_with("settings.db.corrupt-")) << e.path();
    EXPECT_EQ(Prefs(), saved);
}
