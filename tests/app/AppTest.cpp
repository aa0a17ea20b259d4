#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include "SavedKeys.h"
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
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
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/SettingsStore.h"

extern char** environ;

namespace fs = std::filesystem;
using Value = hd::SettingsStore::Value;

namespace {

using saved_keys::kAbsentAtFirstStart;
using saved_keys::kDefaults;

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/hd-app-XXXXXX";
        if (const char* p = ::mkdtemp(tmpl)) path_ = p;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (fs::path(path_) / name).string(); }

private:
    std::string path_;
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The real binary, headless, its output kept in files of `outDir`.
class Process {
public:
    Process(std::vector<std::string> args, const std::string& outDir)
        : out_((fs::path(outDir) / "stdout.txt").string()), err_((fs::path(outDir) / "stderr.txt").string()) {
        args.insert(args.begin(), HD_HELIXDRIFT_BIN);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> env{"SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=null"};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*e, "ALSOFT_DRIVERS=", 15) != 0)
                env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~Process() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    pid_t Pid() const { return pid_; }
    // Exit status, or -signal when killed by a signal.
    int Wait() {
        if (pid_ <= 0) return -1000;
        if (!waited_) {
            int st = 0;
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

struct Db {
    explicit Db(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~Db() { sqlite3_close(db); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Rows whose stored value has the type their kind names; a mismatch reads as a "?kind" text.
    std::map<std::string, Value> Prefs() const {
        std::map<std::string, Value> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &s, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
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

std::string Squeeze(const std::string& sql) { return std::regex_replace(sql, std::regex("\\s+"), " "); }

// The first n fields of a record, each followed by its "-".
std::string FieldsBefore(const std::string& record, size_t n) {
    size_t end = 0;
    for (size_t i = 0; i < n; ++i) {
        end = record.find('-', end);
        if (end == std::string::npos) return record;
        ++end;
    }
    return record.substr(0, end);
}

size_t FieldCount(const std::string& record) {
    return static_cast<size_t>(std::count(record.begin(), record.end(), '-')) + 1;
}

std::string Text(const std::map<std::string, Value>& prefs, const std::string& key) {
    auto it = prefs.find(key);
    if (it == prefs.end()) return "<absent>";
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : "<not a string>";
}

}  // namespace

class AppTest : public ::testing::Test {
protected:
    int Run(std::vector<std::string> args) {
        last_ = std::make_unique<Process>(std::move(args), logs_.Path());
        EXPECT_GT(last_->Pid(), 0) << "could not start " << HD_HELIXDRIFT_BIN;
        return last_->Wait();
    }
    int RunGame(const std::vector<std::string>& extra = {}, const std::string& seed = "7") {
        std::vector<std::string> args{"--headless", "--frames", "30", "--save-dir", save_.Path(), "--seed", seed};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }
    std::string Stderr() const { return last_ ? last_->Stderr() : ""; }
    // A copy of the game's content dir that a test may change.
    std::unique_ptr<TempDir> CopyContent() const {
        auto dir = std::make_unique<TempDir>();
        fs::copy(std::string(HD_SOURCE_DIR) + "/data", dir->Path(), fs::copy_options::recursive);
        return dir;
    }
    std::map<std::string, Value> Prefs() const { return Db(save_ / "settings.db").Prefs(); }

    TempDir save_;
    TempDir logs_;
    std::unique_ptr<Process> last_;
};

TEST_F(AppTest, FirstRunLeavesTheSchemaAndEveryDefault) {
    ASSERT_EQ(RunGame(), 0) << Stderr();
    ASSERT_TRUE(fs::exists(save_ / "settings.db"));
    Db db(save_ / "settings.db");
    ASSERT_NE(db.db, nullptr);
    const std::vector<std::string> tables = db.Column("SELECT sql FROM sqlite_master WHERE type = 'table'");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(Squeeze(tables[0]), "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK(kind IN "
                                  "('int','float','string')), value NOT NULL)");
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
        Db db(save_ / "settings.db");
        ASSERT_TRUE(db.Exec("UPDATE prefs SET value = 500 WHERE key = 'TotalMoney'"));
    }
    auto expected = Prefs();
    ASSERT_EQ(expected.at("TotalMoney"), Value(500));

    ASSERT_EQ(RunGame({}, "8"), 0) << Stderr();
    EXPECT_EQ(Prefs(), expected);
}

TEST_F(AppTest, DamagedStoreIsKeptAsideAndStartedFresh) {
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
    WriteText(content / "templates/bad/Broken.json", R"({"components": [{"class": "VarsManager", "hitPointz": 1}]})");

    EXPECT_EQ(RunGame({"--content", content.Path()}), 3);
    const std::string err = Stderr();
    EXPECT_NE(err.find("templates/bad/Broken.json"), std::string::npos) << err;
    EXPECT_NE(err.find("hitPointz"), std::string::npos) << err;
    EXPECT_EQ(Prefs(), saved);

    // The same copy without the broken file runs.
    fs::remove(content / "templates/bad/Broken.json");
    EXPECT_EQ(RunGame({"--content", content.Path()}), 0) << Stderr();
}

// The generator exercise writes keys in the start step, after the creation step saved: only
// the save at the end of the run keeps them.
TEST_F(AppTest, EndOfRunSavesWhatTheRunWrote) {
    const auto content = CopyContent();
    const std::string menu = *content / "scenes/menu.json";
    std::string text = ReadText(menu);
    const std::string off = R"("runKeyGenerator": false, "toLevel": 0)";
    const size_t at = text.find(off);
    ASSERT_NE(at, std::string::npos) << "menu scene layout changed";
    text.replace(at, off.size(), R"("runKeyGenerator": true, "toLevel": 20)");
    WriteText(menu, text);

    ASSERT_EQ(RunGame({"--content", content->Path()}), 0) << Stderr();
    const auto prefs = Prefs();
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
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(Run(c.args), c.status) << shown << Stderr();
    }
    Run({"--version"});
    EXPECT_NE(last_->Stdout().find("helixdrift"), std::string::npos);
}

TEST_F(AppTest, StoreThatCannotBeWrittenIsSaidAtStartAndTheGameStillRuns) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((save_ / "settings.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE VIEW prefs AS SELECT 'TotalMoney' AS key, 'int' AS kind, 500 AS value",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Said before the world starts; the run plays on and ends with 1, its progress not kept.
    EXPECT_EQ(RunGame(), 1);
    EXPECT_NE(Stderr().find("helixdrift: the saved state in " + save_.Path() +
                            " cannot be written (cannot modify prefs because it is a view)"),
              std::string::npos)
        << Stderr();
    EXPECT_NE(ReadText(save_ / "log.txt").find("cannot be written"), std::string::npos);
}

TEST_F(AppTest, SecondProcessOnTheSameSaveDirIsRefused) {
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
        const std::string dir = save_ / ("sig" + std::to_string(sig));
        {
            // An encounter already played keeps the run in the menu, whenever the signal comes.
            hd::SettingsStore played;
            ASSERT_EQ(played.Open(dir, nullptr), hd::SettingsStore::OpenResult::Ok);
            played.SetInt("Meeting", 1);
            ASSERT_TRUE(played.Save());
        }
        Process game({"--headless", "--frames", "100000000", "--save-dir", dir, "--seed", "7"}, logs_.Path());
        ASSERT_GT(game.Pid(), 0);
        // The seed line comes after the signal handlers are in place.
        bool ready = false;
        for (int i = 0; i < 6000 && !ready; ++i) {
            ready = ReadText(dir + "/log.txt").find("seed 7") != std::string::npos;
            if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(ready) << game.Stderr();
        ASSERT_EQ(::kill(game.Pid(), sig), 0);
        EXPECT_EQ(game.Wait(), 0) << game.Stderr();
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
        std::vector<std::string> args{"--frames", "20", "--save-dir", save_.Path(), "--seed", "3", "--screenshot", shot};
        if (headless) args.insert(args.begin(), "--headless");
        ASSERT_EQ(Run(args), 0) << Stderr();
        SDL_Surface* s = IMG_Load(shot.c_str());
        ASSERT_NE(s, nullptr) << shot << ": " << IMG_GetError();
        EXPECT_EQ(s->w, 540);
        EXPECT_EQ(s->h, 960);
        SDL_FreeSurface(s);
    }
    EXPECT_NE(ReadText(save_ / "log.txt").find("first frame drawn"), std::string::npos);
    EXPECT_EQ(Run({"--headless", "--frames", "1", "--save-dir", save_.Path(), "--screenshot", "/nonexistent/x.png"}),
              1);
    EXPECT_NE(Stderr().find("/nonexistent/x.png"), std::string::npos) << Stderr();
}

// The world dump of a level whose location key was set by hand: the location objects carry the
// turns, places and tints that key gives.
TEST_F(AppTest, WorldDumpShowsTheLocationOfAHandSetKey) {
    ASSERT_EQ(RunGame(), 0) << Stderr();
    {
        Db db(save_ / "settings.db");
        ASSERT_TRUE(db.Exec("UPDATE prefs SET value = 1 WHERE key = 'Meeting';"
                            "UPDATE prefs SET value = '2-3-4-7-5-0-1-2-0-1-45-3-90-15-35' WHERE key = 'KeyLocation'"));
    }
    const std::string file = logs_ / "world.json";
    ASSERT_EQ(Run({"--headless", "--scene", "1", "--frames", "2", "--save-dir", save_.Path(), "--dump-world", file}), 0)
        << Stderr();
    const nlohmann::json dump = nlohmann::json::parse(ReadText(file), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(dump["scene"], 1);
    EXPECT_EQ(dump["frame"], 2);
    auto entry = [&](const std::string& path) -> const nlohmann::json* {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    };
    auto near = [](const nlohmann::json& list, std::vector<float> want) {
        if (!list.is_array() || list.size() != want.size()) return false;
        for (size_t i = 0; i < want.size(); ++i)
            if (std::abs(list[i].get<float>() - want[i]) > 1e-4f) return false;
        return true;
    };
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
    EXPECT_TRUE(near((*entry("Planet3(Clone)"))["position"], {0, 0}));
    EXPECT_TRUE(near((*entry("Backdrop2(Clone)"))["position"], {0, 0}));
    EXPECT_NE(ReadText(save_ / "log.txt").find("world written to " + file), std::string::npos);
}

// A hand-edited location key never stops the level: it is replaced by a fresh one, named in the log.
TEST_F(AppTest, BrokenLocationKeyIsRegeneratedAndTheLevelLoads) {
    ASSERT_EQ(RunGame(), 0) << Stderr();
    for (const char* bad : {"", "garbage", "9-9-9-9-9-9-9-9-9-9-9-9-9-9-9", "0-0-3-3-3-0-0-0-0-0-0-0-0-0"}) {
        SCOPED_TRACE(std::string("key \"") + bad + "\"");
        {
            Db db(save_ / "settings.db");
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db.db,
                                         "UPDATE prefs SET value = CASE key WHEN 'Meeting' THEN 1 ELSE ?1 END "
                                         "WHERE key IN ('Meeting', 'KeyLocation')",
                                         -1, &st, nullptr),
                      SQLITE_OK);
            sqlite3_bind_text(st, 1, bad, -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_finalize(st);
        }
        ASSERT_EQ(Run({"--headless", "--scene", "1", "--frames", "2", "--save-dir", save_.Path()}), 0) << Stderr();
        const std::string fresh = Text(Prefs(), "KeyLocation");
        EXPECT_EQ(FieldCount(fresh), 15u) << fresh;
        EXPECT_NE(ReadText(save_ / "log.txt")
                      .find("KeyLocation \"" + std::string(bad) + "\" is not a location key: regenerated as \"" +
                            fresh + "\""),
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
    ASSERT_TRUE(Db(save_ / "settings.db").Exec("INSERT INTO prefs(key, kind, value) VALUES ('BubbleGun', 'int', 1)"));
    ASSERT_EQ(RunGame({"--gun", "5"}), 0) << Stderr();
    EXPECT_EQ(Prefs().at("CodeGun"), Value(5));
    ASSERT_EQ(RunGame(), 0) << Stderr();
    EXPECT_EQ(Prefs().at("CodeGun"), Value(5)) << "a run without the option keeps the saved gun";
    for (const char* bad : {"9", "-1", "x"}) {
        EXPECT_EQ(RunGame({"--gun", bad}), 2) << bad;
        EXPECT_EQ(Prefs().at("CodeGun"), Value(5)) << bad;
    }
}
