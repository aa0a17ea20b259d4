/*
 * Exercises the settings store from outside: through its calls, the log lines it emits and the
 * files it leaves behind. The first tests run it purely in memory; the fixture tests open it on a
 * temporary directory, write, save, and then open a second store there to see what survived. A raw
 * SQLite connection stands in for a hand edit, another program or an independent reader. The
 * scoping braces matter, since a store must be destroyed before another can open the same
 * directory. Child processes serve where a test needs a second process, a resource limit, another
 * user or a SIGKILL.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"

namespace fs = std::filesystem;
using hd::SettingsStore;
using OpenResult = SettingsStore::OpenResult;

namespace {

// Owns one directory for as long as the object lives. Copying is off because two owners would both
// remove the same tree.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/hd-settings-XXXXXX";
        const char* p = ::mkdtemp(tmpl);
        // On failure the path stays empty, which the fixture's SetUp checks and the destructor
        // takes as nothing to remove.
        if (p) path_ = p;
    }
    ~TempDir() {
        // The error_code form reports filesystem errors without throwing; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Takes the file byte for byte. A file that cannot be opened gives an empty string, the same as an
// empty file, so callers that must tell them apart check for existence separately.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes on return, so the bytes are out before the
// store under test opens the file.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A linear congruential generator whose 32-bit arithmetic wraps on purpose. The same seed gives
// the same bytes, so a test can build the expected contents a second time instead of keeping them.
// With seed 1 the first state is 1664525 + 1013904223 = 1015568748, whose top byte is 60.
std::string RandomBytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1664525u + 1013904223u;
        // The high byte is used because the low bits of such a generator repeat after very short
        // periods.
        c = static_cast<char>(seed >> 24);
    }
    return s;
}

// A plain connection for looking at (or damaging) the file behind the store's back.
class RawDb {
public:
    // The default flags create the file when it is missing, which the tests that plant a database
    // rely on. Checks made after the fact pass SQLITE_OPEN_READONLY so that looking cannot create
    // or change a table.
    explicit RawDb(const std::string& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and it must be closed all
            // the same. Clearing the pointer then makes Ok() false and lets Exec and Text fail
            // softly.
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    bool Ok() const { return db_ != nullptr; }
    bool Exec(const std::string& sql) {
        // sqlite3_exec runs several statements separated by semicolons and stops at the first that
        // fails, so false can mean that the earlier ones already took effect.
        return db_ && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // First column of the first row, or nullopt on error or no row.
    std::optional<std::string> Text(const std::string& sql) {
        std::optional<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (db_ && sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            // A NULL column comes out as an empty string, so nullopt is left to mean no row or an
            // error. The copy ends at the first zero byte, because it is made from a C string.
            out = t ? std::string(t) : std::string();
        }
        // Finalizing is needed on every path: a statement still alive would make the later
        // sqlite3_close refuse. A null statement, as after a failed prepare, is accepted.
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Turns each run of white space into one space and drops it at both ends, so that SQL texts
// compare equal whatever their line breaks and indentation. For example " a \n  b " becomes "a b".
std::string FoldSpace(const std::string& s) {
    std::string out;
    for (char c : s) {
        // The cast keeps bytes above 127 from reaching isspace as negative numbers, for which its
        // behaviour is undefined.
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Lists the databases that were set aside, one entry for each. Their -wal and -shm companions are
// left out, so the size of the result is the number of times a store was given up.
std::vector<fs::path> CorruptFiles(const std::string& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // rfind with position 0 can only match at the start, which makes it a prefix test that
        // does not search the rest of the name.
        if (name.rfind("settings.db.corrupt-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm"))
            out.push_back(e.path());
    }
    return out;
}

class SettingsStoreDisk : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with an empty path,
    // which the store would take as no directory at all.
    void SetUp() override { ASSERT_FALSE(tmp.Path().empty()) << "mkdtemp failed"; }

    std::string Dir() const { return tmp.Path(); }
    std::string DbPath() const { return Dir() + "/settings.db"; }
    // The callback holds this fixture and copies each line, since a string_view may not outlive
    // the call. Stores opened with it in one test add to the same list, which is why tests clear
    // it before a part whose lines they count.
    SettingsStore::LogFn Log() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
    bool Logged(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    TempDir tmp;
    std::vector<std::string> lines;
};

}  // namespace

TEST(SettingsStore, ReadsGiveTheDefaultForAbsentKeysAndOtherKinds) {
    // No Open is called, so the store works from memory alone.
    SettingsStore s;
    s.SetInt("i", 7);
    s.SetFloat("f", 0.5f);
    s.SetString("s", "text");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Defaults below are -1, -2.5f and "def".
    const Case cases[] = {
        {"i", 7, -2.5f, "def"},
        {"f", -1, 0.5f, "def"},
        {"s", -1, -2.5f, "text"},
        {"absent", -1, -2.5f, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Exact comparison of floats is fine in this table, as 0.5 and -2.5 have exact binary
        // forms.
        EXPECT_EQ(s.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(s.GetFloat(c.key, -2.5f), c.asFloat);
        EXPECT_EQ(s.GetString(c.key, "def"), c.asString);
        // HasKey does not look at the kind: "s" exists even though reading it as an int gives the
        // default.
        EXPECT_EQ(s.HasKey(c.key), std::string(c.key) != "absent");
    }
    // Without a second argument the defaults are 0 and the empty string.
    EXPECT_EQ(s.GetInt("absent"), 0);
    EXPECT_EQ(s.GetString("absent"), "");
}

TEST(SettingsStore, WritingAnotherKindReplacesTheValueAndDeleteKeyRemovesIt) {
    SettingsStore s;
    s.SetInt("k", 3);
    // A key holds one value of one kind. After this the old 3 is gone, so the int read below falls
    // back to -1 instead of finding it.
    s.SetString("k", "now text");
    EXPECT_EQ(s.GetInt("k", -1), -1);
    EXPECT_EQ(s.GetString("k"), "now text");
    s.DeleteKey("k");
    EXPECT_FALSE(s.HasKey("k"));
    EXPECT_EQ(s.GetString("k", "gone"), "gone");
}

// Room is made under the empty key: one the game saved under it, and the change list, stay as they are.
TEST(SettingsStore, MakingRoomLeavesKeysAndChangesAlone) {
    SettingsStore s;
    // The empty string is an ordinary key here, so MakeRoom must neither overwrite nor remove it
    // when it uses that key for its own ends.
    s.SetInt("", 7);
    s.SetString("name", "kept");
    s.MakeRoom();
    EXPECT_EQ(s.GetInt("", -1), 7);
    EXPECT_EQ(s.All().size(), 2u);
    EXPECT_TRUE(s.HasUnsavedChanges());
    EXPECT_TRUE(s.Save());
    // Called again with nothing pending: had the temporary use of the empty key been recorded as a
    // change, the next line would see it.
    s.MakeRoom();
    EXPECT_FALSE(s.HasUnsavedChanges());
    for (int i = 0; i < 100; ++i) s.SetInt("key" + std::to_string(i), i);  // past the kept nodes
    EXPECT_EQ(s.GetInt("key99"), 99);
    EXPECT_EQ(s.GetString("name"), "kept");
    // The empty key, "name" and key0 to key99 make 102.
    EXPECT_EQ(s.All().size(), 102u);
}

// Readers keep what they read under the revision: a change that left it alone would leave them stale.
TEST(SettingsStore, RevisionMovesWithEveryChangeAndOnlyThen) {
    TempDir dir;
    SettingsStore s;
    // These steps run in order on one store and lean on each other: the second SetInt of "a"
    // repeats the value already there, and the second DeleteKey of "f" finds nothing to delete.
    // Both must still move the revision.
    const std::pair<const char*, std::function<void(SettingsStore&)>> changes[] = {
        {"opened on a save", [&dir](SettingsStore& t) { EXPECT_EQ(t.Open(dir.Path(), {}), OpenResult::Ok); }},
        {"a first key", [](SettingsStore& t) { t.SetInt("a", 1); }},
        {"a first float", [](SettingsStore& t) { t.SetFloat("f", 2); }},
        {"a new key", [](SettingsStore& t) { t.SetInt("b", 1); }},
        {"the same value again", [](SettingsStore& t) { t.SetInt("a", 1); }},
        {"another kind", [](SettingsStore& t) { t.SetString("a", "x"); }},
        {"a float", [](SettingsStore& t) { t.SetFloat("f", 3); }},
        {"a deleted key", [](SettingsStore& t) { t.DeleteKey("f"); }},
        {"a key deleted twice", [](SettingsStore& t) { t.DeleteKey("f"); }},
        {"everything deleted", [](SettingsStore& t) { t.DeleteAll(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const uint64_t before = s.Revision();
        change(s);
        // Only a difference is asked for, not an increase or a certain step, so readers may
        // compare revisions for equality and nothing more.
        EXPECT_NE(s.Revision(), before);
    }
    s.SetInt("a", 1);
    // From here to the comparison come the calls that must leave the revision alone: reads, a
    // missing key, MakeRoom, a Save and a refused value.
    const uint64_t kept = s.Revision();
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_FALSE(s.HasKey("gone"));
    s.MakeRoom();
    EXPECT_TRUE(s.Save());
    s.SetFloat("f", std::nanf(""));  // refused
    EXPECT_EQ(s.Revision(), kept);
    // A store made where another was never shows that one's revision.
    auto first = std::make_unique<SettingsStore>();
    const uint64_t old = first->Revision();
    // The first store is gone before the next is built. A count that began afresh in each store
    // would give both the same number, and a reader holding the old one would think its values
    // current.
    first.reset();
    EXPECT_NE(SettingsStore().Revision(), old);
}

TEST(SettingsStore, InMemorySaveOnlyClearsTheChangeList) {
    SettingsStore s;
    EXPECT_FALSE(s.IsPersistent());
    EXPECT_FALSE(s.HasUnsavedChanges());
    s.SetInt("a", 1);
    EXPECT_TRUE(s.HasUnsavedChanges());
    // With nowhere to write, Save still succeeds and marks the changes as dealt with, so callers
    // need no special case for a store without a directory.
    EXPECT_TRUE(s.Save());
    EXPECT_FALSE(s.HasUnsavedChanges());
    EXPECT_EQ(s.GetInt("a"), 1);
    s.DeleteAll();
    EXPECT_TRUE(s.HasUnsavedChanges());
    EXPECT_TRUE(s.All().empty());
    EXPECT_TRUE(s.Save());
    EXPECT_FALSE(s.HasUnsavedChanges());
}

TEST_F(SettingsStoreDisk, SaveAndReopenKeepsEachKindExactly) {
    // The length is spelled out because building from the bare literal would stop at the embedded
    // zero and leave just "a".
    const std::string nul("a\0b", 3);
    // The values sit at the edges where a round trip could lose something: both int limits, the
    // smallest and largest finite floats, infinity, negative zero, empty text, multi-byte text,
    // and zero bytes in a key and a value. The quoted entries would break or alter the SQL if keys
    // and values were pasted into it.
    const std::vector<std::pair<std::string, SettingsStore::Value>> values = {
        {"IntMin", INT_MIN},
        {"IntMax", INT_MAX},
        {"Zero", 0},
        {"Volume", 0.93f},
        {"Tiny", std::numeric_limits<float>::denorm_min()},
        {"Huge", std::numeric_limits<float>::max()},
        {"Inf", std::numeric_limits<float>::infinity()},
        {"NegZero", -0.0f},
        {"Empty", std::string()},
        {"Unicode", std::string("P\xC3\xA9gase \xE2\x98\x85")},
        {"Nul", nul},
        {"Quote'); DROP TABLE prefs;--", std::string("x'); DELETE FROM prefs;--")},
        {std::string("key\0nul", 7), 12},
        {"", std::string("empty key")},
    };
    {
        SettingsStore s;
        ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
        EXPECT_TRUE(s.IsPersistent());
        EXPECT_EQ(s.Path(), DbPath());
        for (const auto& [k, v] : values) {
            // get_if gives null for the kinds a value does not hold, so exactly one of the three
            // setters runs for each entry.
            if (const int* i = std::get_if<int>(&v)) s.SetInt(k, *i);
            if (const float* f = std::get_if<float>(&v)) s.SetFloat(k, *f);
            if (const std::string* str = std::get_if<std::string>(&v)) s.SetString(k, *str);
        }
        ASSERT_TRUE(s.Save());
        EXPECT_FALSE(s.HasUnsavedChanges());
    }
    // A clean close checkpoints: settings.db alone holds everything, no WAL is left behind.
    EXPECT_FALSE(std::filesystem::exists(DbPath() + "-wal"));
    SettingsStore s;
    ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
    ASSERT_EQ(s.All().size(), values.size());
    for (const auto& [k, v] : values) {
        SCOPED_TRACE(k);
        const auto it = s.All().find(k);
        ASSERT_NE(it, s.All().end());
        // The kind is settled first and fatally, since std::get<float> below throws when the
        // stored value is of another kind.
        ASSERT_EQ(it->second.index(), v.index());
        if (const float* f = std::get_if<float>(&v)) {
            // Bits are compared because == calls 0.0f and -0.0f equal and would miss a lost sign.
            // Widening a float to SQLite's eight-byte REAL and narrowing it again loses nothing.
            EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(it->second)), std::bit_cast<uint32_t>(*f));
        } else {
            EXPECT_EQ(it->second, v);
        }
    }
    EXPECT_EQ(s.GetFloat("Volume"), 0.93f);
    // The text after << is evaluated only when the check fails, and then the list has a first
    // line; front() is not called on an empty list.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(SettingsStoreDisk, ChangesNotSavedAreNotOnDisk) {
    {
        SettingsStore s;
        ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
        s.SetInt("Kept", 1);
        s.SetInt("Changed", 1);
        s.SetInt("Deleted", 1);
        ASSERT_TRUE(s.Save());
        // A changed, a deleted and a new key, then a wipe, are all left pending. Each would show
        // up below if anything but Save wrote to the disk.
        s.SetInt("Changed", 2);
        s.DeleteKey("Deleted");
        s.SetString("New", "n");
        s.DeleteAll();
        // destroyed without Save
    }
    SettingsStore s;
    ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
    EXPECT_EQ(s.GetInt("Kept"), 1);
    EXPECT_EQ(s.GetInt("Changed"), 1);
    EXPECT_EQ(s.GetInt("Deleted"), 1);
    EXPECT_FALSE(s.HasKey("New"));
    // Loading rows from the file does not count as changing them.
    EXPECT_FALSE(s.HasUnsavedChanges());
}

TEST_F(SettingsStoreDisk, DeletionsReachTheDisk) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*change)(SettingsStore&);
        std::map<std::string, SettingsStore::Value, std::less<>> after;
    };
    const Case cases[] = {
        {"DeleteKey", [](SettingsStore& s) { s.DeleteKey("a"); }, {{"b", 2}}},
        {"DeleteAll", [](SettingsStore& s) { s.DeleteAll(); }, {}},
        {"DeleteAll then set",
         [](SettingsStore& s) {
             // Here "a" and "b" are already on disk, "c" is only pending when the wipe comes, and
             // "d" is set after it. The save must remove the first two, not write "c", and keep
             // "d", so the order of wipe and writes matters.
             s.SetInt("c", 5);
             s.DeleteAll();
             s.SetInt("d", 4);
         },
         {{"d", 4}}},
        {"Set then DeleteKey",
         [](SettingsStore& s) { s.SetInt("e", 1), s.DeleteKey("e"); },
         {{"a", 1}, {"b", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own directory, so rows left by one cannot satisfy or spoil the next.
        TempDir dir;
        {
            SettingsStore s;
            ASSERT_EQ(s.Open(dir.Path(), Log()), OpenResult::Ok);
            s.SetInt("a", 1);
            s.SetInt("b", 2);
            ASSERT_TRUE(s.Save());
            c.change(s);
            // The same expectation is checked in memory before the save and again after reopening,
            // which tells a wrong change in memory from one that was saved wrongly.
            EXPECT_EQ(s.All(), c.after);
            ASSERT_TRUE(s.Save());
        }
        SettingsStore s;
        ASSERT_EQ(s.Open(dir.Path(), Log()), OpenResult::Ok);
        EXPECT_EQ(s.All(), c.after);
    }
}

TEST_F(SettingsStoreDisk, SchemaJournalModeAndStoredTypesAreAsDocumented) {
    {
        SettingsStore s;
        ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
        s.SetInt("i", 1);
        s.SetFloat("f", 1.0f);   // integral, yet must stay REAL
        s.SetString("s", "12");  // numeric-looking, yet must stay TEXT
        ASSERT_TRUE(s.Save());
    }
    RawDb db(DbPath(), SQLITE_OPEN_READONLY);
    ASSERT_TRUE(db.Ok());
    // sqlite_master keeps the CREATE statement as it was written, so both sides are folded to
    // ignore layout. The value column has no declared type, so SQLite converts nothing on insert:
    // 1.0 stays real and "12" stays text, as the last check here confirms.
    EXPECT_EQ(FoldSpace(db.Text("SELECT sql FROM sqlite_master WHERE name = 'prefs'").value_or("")),
              FoldSpace(R"(CREATE TABLE prefs(key TEXT PRIMARY KEY,
                     kind TEXT NOT NULL CHECK(kind IN ('int','float','string')),
                     value NOT NULL))"));
    EXPECT_EQ(db.Text("SELECT count(*) FROM sqlite_master").value_or(""), "2");  // table + its key index
    // WAL mode is recorded in the database file itself, so a connection that did not set it still
    // reports it.
    EXPECT_EQ(db.Text("PRAGMA journal_mode").value_or(""), "wal");
    // The inner SELECT fixes the row order so that the joined text is predictable.
    EXPECT_EQ(db.Text("SELECT group_concat(key || ':' || kind || ':' || typeof(value), ' ') "
                      "FROM (SELECT * FROM prefs ORDER BY key)")
                  .value_or(""),
              "f:float:real i:int:integer s:string:text");
}

TEST_F(SettingsStoreDisk, NanIsRefusedSoLaterSavesStillWork) {
    {
        SettingsStore s;
        ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
        s.SetFloat("Gain", 0.25f);
        // SQLite stores a bound NaN as NULL, which the NOT NULL column would reject, and the whole
        // transaction would fail with it on every later save. Refusing it at the setter keeps the
        // earlier 0.25 and lets "Other" be saved.
        s.SetFloat("Gain", std::nanf(""));
        s.SetInt("Other", 9);
        EXPECT_EQ(s.GetFloat("Gain"), 0.25f);
        ASSERT_TRUE(s.Save());
    }
    EXPECT_TRUE(Logged("NaN"));
    SettingsStore s;
    ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
    EXPECT_EQ(s.GetFloat("Gain"), 0.25f);
    EXPECT_EQ(s.GetInt("Other"), 9);
}

TEST_F(SettingsStoreDisk, RowsAtOddsWithTheirKindAreKeptAsideAndReadWhenTheyCan) {
    {
        SettingsStore s;
        ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
        s.SetInt("Good", 1);
        s.SetString("GoodText", "ok");
        ASSERT_TRUE(s.Save());
    }
    // An empty optional means that reading the row as that kind gives the caller's default.
    struct Case {
        const char* key;
        const char* kind;
        const char* value;  // SQL literal
        std::optional<int> asInt;
        std::optional<float> asFloat;
        std::optional<std::string> asString;
    };
    // The table spells out the reading rules for a value that does not fit its kind. An int needs
    // a whole number in range: '30', ' 7 ' and 3.0 pass, while 2.5 does not. 4294967296 exceeds
    // INT_MAX (2147483647), yet it is a power of two and so an exact float. Text and integers read
    // as strings, reals and blobs do not.
    const Case cases[] = {
        {"LevelIndex", "int", "'30'", 30, 30.0f, "30"},  // a quoted number: an easy hand edit
        {"TotalMoney", "string", "1702", 1702, 1702.0f, "1702"},
        {"Spaced", "int", "' 7 '", 7, 7.0f, " 7 "},
        {"Whole", "int", "3.0", 3, 3.0f, std::nullopt},
        {"FloatAsInt", "float", "3", 3, 3.0f, "3"},
        {"FloatAsText", "float", "'1.5'", std::nullopt, 1.5f, "1.5"},
        {"IntAsText", "int", "'seven'", std::nullopt, std::nullopt, "seven"},
        {"Fraction", "int", "2.5", std::nullopt, 2.5f, std::nullopt},
        {"IntTooBig", "int", "4294967296", std::nullopt, 4294967296.0f, "4294967296"},
        {"Colour", "colour", "'red'", std::nullopt, std::nullopt, "red"},  // unknown kind
        {"StringAsBlob", "string", "x'00ff'", std::nullopt, std::nullopt, std::nullopt},
    };
    {
        RawDb db(DbPath());
        ASSERT_TRUE(db.Exec("PRAGMA ignore_check_constraints = ON"));
        for (const Case& c : cases)
            ASSERT_TRUE(db.Exec(std::string("INSERT INTO prefs VALUES ('") + c.key + "', '" + c.kind + "', " +
                                c.value + ")"))
                << c.key;
        // SQLite allows NULL in a primary key that is not an INTEGER one, so such a row can exist.
        // No game key can name it, hence the + 1 wherever rows are counted.
        ASSERT_TRUE(db.Exec("INSERT INTO prefs VALUES (NULL, 'int', 1)"));
    }
    lines.clear();
    {
        SettingsStore s;
        ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
        const std::map<std::string, SettingsStore::Value, std::less<>> agreeing = {
            {"Good", 1}, {"GoodText", std::string("ok")}};
        // Odd rows stay out of All(), although HasKey and the getters below still find them.
        EXPECT_EQ(s.All(), agreeing);
        EXPECT_EQ(lines.size(), std::size(cases) + 1);  // one line per odd row, the null key too
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_TRUE(Logged(std::string("'") + c.key + "'"));
            EXPECT_TRUE(s.HasKey(c.key)) << "a default must not be written over it";
            EXPECT_EQ(s.GetInt(c.key, -1), c.asInt.value_or(-1));
            EXPECT_EQ(s.GetFloat(c.key, -2.5f), c.asFloat.value_or(-2.5f));
            EXPECT_EQ(s.GetString(c.key, "def"), c.asString.value_or("def"));
        }
        EXPECT_TRUE(Logged("read stored key 'LevelIndex' as int 30"));
        EXPECT_TRUE(Logged("stored key 'IntAsText' does not read as int"));
        EXPECT_TRUE(CorruptFiles(Dir()).empty());
        // The game writes what it read; a row it cannot read is only replaced by a real write.
        s.SetInt("LevelIndex", s.GetInt("LevelIndex", 1));
        s.SetInt("IntAsText", 1);
        // A key that exists only as an odd row can be deleted too, and the deletion must reach the
        // prefs table.
        s.DeleteKey("Colour");
        ASSERT_TRUE(s.Save());
    }
    RawDb db(DbPath(), SQLITE_OPEN_READONLY);
    EXPECT_EQ(
        db.Text("SELECT kind || ':' || typeof(value) || ':' || value FROM prefs WHERE key = 'LevelIndex'")
            .value_or(""),
        "int:integer:30");
    EXPECT_EQ(db.Text("SELECT count(*) FROM prefs WHERE key = 'Colour'").value_or(""), "0");
    EXPECT_EQ(db.Text("SELECT kind || ':' || typeof(value) FROM prefs WHERE key = 'TotalMoney'").value_or(""),
              "string:integer")
        << "untouched until the game writes it";
    // Every odd row has its exact copy, once, however often the store is opened.
    EXPECT_EQ(db.Text("SELECT count(*) FROM prefs_kept").value_or(""), std::to_string(std::size(cases) + 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // IS alone is not enough, as SQLite holds 3 and 3.0 to be equal; comparing typeof as well
        // proves that the copy kept its storage class. For LevelIndex the copy is still the text
        // '30', although prefs now holds the integer 30.
        EXPECT_EQ(
            db.Text(std::string("SELECT count(*) FROM prefs_kept WHERE key = '") + c.key + "' AND kind = '" +
                    c.kind + "' AND value IS " + c.value + " AND typeof(value) = typeof(" + c.value + ")")
                .value_or(""),
            "1");
    }
    EXPECT_EQ(db.Text("SELECT reason FROM prefs_kept WHERE key = 'IntAsText'").value_or(""),
              "kind int holds a text 'seven'");
}

TEST_F(SettingsStoreDisk, StoreThatRefusesWritesIsFoundAtOpen) {
    struct Case {
        const char* name;
        const char* sql;
        const char* why;
    };
    // The row goes in before the trigger exists, so it can be read while each later insert is
    // aborted with the trigger's message.
    const Case cases[] = {
        {"a trigger refuses",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL);"
         "INSERT INTO prefs VALUES ('LevelIndex', 'int', 4);"
         "CREATE TRIGGER full BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no room left'); END",
         "no room left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            RawDb db(dir.Path() + "/settings.db");
            ASSERT_TRUE(db.Exec(c.sql));
        }
        lines.clear();
        SettingsStore s;
        // Reading alone would not reveal the refusal. The message expected in SaveError below
        // comes only from the trigger firing, so Open itself must have tried a write.
        ASSERT_EQ(s.Open(dir.Path(), Log()), OpenResult::ReadOnly);
        EXPECT_EQ(s.GetInt("LevelIndex"), 4) << "what is there can still be played";
        EXPECT_EQ(s.SaveError(), c.why);
        EXPECT_TRUE(Logged("cannot be written (" + std::string(c.why) + "); progress will not be saved"));
        s.SetInt("LevelIndex", 5);
        EXPECT_FALSE(s.Save());
        // A search and not an equality, because a failed save puts the name of the step before the
        // message, as in "write: no room left".
        EXPECT_NE(s.SaveError().find(c.why), std::string::npos) << s.SaveError();
        EXPECT_TRUE(CorruptFiles(dir.Path()).empty());
    }
}

TEST_F(SettingsStoreDisk, DatabaseWithoutPrefsIsSaidAndItsTablesLeftAlone) {
    {
        RawDb db(DbPath());
        ASSERT_TRUE(db.Exec("CREATE TABLE scores(name, points); INSERT INTO scores VALUES ('ann', 5)"));
    }
    {
        SettingsStore s;
        ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
        // The log names the foreign table, so whoever put the wrong file there can recognise it.
        EXPECT_TRUE(Logged("held no prefs table (it has scores); started fresh settings in it"))
            << lines.size();
        s.SetInt("a", 1);
        ASSERT_TRUE(s.Save());
    }
    lines.clear();
    SettingsStore s;
    ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
    // The first run added a prefs table, so the second has nothing to remark on, even though
    // scores is still there.
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_EQ(s.GetInt("a"), 1);
    RawDb db(DbPath(), SQLITE_OPEN_READONLY);
    EXPECT_EQ(db.Text("SELECT name || points FROM scores").value_or(""), "ann5");
}

namespace {

// Returns the bytes of a database made by the given SQL, or an empty string if the SQL fails; the
// size check in the test that uses it catches that.
std::string BuildDatabase(const std::string& sql) {
    TempDir dir;
    const std::string path = dir.Path() + "/x.db";
    {
        RawDb db(path);
        // With a rollback journal the committed data sits in the main file, so its bytes alone are
        // the complete database.
        if (!db.Exec("PRAGMA journal_mode = DELETE") || !db.Exec(sql)) return {};
    }
    // The connection was closed by the brace above, and the bytes are copied out before the
    // directory is removed.
    return ReadBytes(path);
}

// A real settings file whose prefs b-tree page is overwritten with noise.
std::string DamagedPrefsPage() {
    // Three pages of 4096 bytes are expected: the header and schema in the first, the rows of
    // prefs in the second, the index on its key in the third.
    std::string bytes = BuildDatabase(
        "PRAGMA page_size = 4096;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL);"
        "INSERT INTO prefs VALUES ('a', 'int', 1), ('b', 'string', 'x');");
    if (bytes.size() >= 3 * 4096) {
        const std::string noise = RandomBytes(4096, 99);
        // Offset 4096 is where the second page begins. The header and schema stay intact and the
        // size does not change, so the file looks like a valid database until the rows are read.
        bytes.replace(4096, 4096, noise);
    }
    return bytes;
}

}  // namespace

TEST_F(SettingsStoreDisk, DamagedFileIsKeptAsideAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases fail at different depths: no SQLite header, no content, a header with nonsense
    // behind it, a good schema over a broken page, and a sound database. The last has columns a
    // and b, which offer nothing to read as key, kind and value, so it cannot be converted as
    // other shapes are.
    const Case cases[] = {
        {"random bytes", RandomBytes(10000, 1)},
        {"zero length", std::string()},
        {"sqlite header then noise", std::string("SQLite format 3\0", 16) + RandomBytes(8192, 2)},
        {"damaged prefs page", DamagedPrefsPage()},
        {"prefs table of another shape",
         BuildDatabase("CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES (1, 2);")},
    };
    // Eight digits, T, six digits and Z, with nothing after. A numbered suffix would mean that the
    // plain name was taken, which cannot be so in a new directory.
    const std::regex corruptName(R"(settings\.db\.corrupt-\d{8}T\d{6}Z)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the test itself: a builder that failed returns an empty string, which would
        // quietly repeat the zero-length case.
        ASSERT_TRUE(c.bytes.size() > 4096 || std::string(c.name) == "zero length");
        TempDir dir;
        const fs::path db = fs::path(dir.Path()) / "settings.db";
        WriteBytes(db, c.bytes);
        // A WAL belongs to the database it was written for. It must move along with the damaged
        // file, or it would lie next to the new one under the name SQLite looks for.
        WriteBytes(dir.Path() + "/settings.db-wal", "stale wal");
        lines.clear();
        {
            SettingsStore s;
            ASSERT_EQ(s.Open(dir.Path(), Log()), OpenResult::Recovered);
            EXPECT_TRUE(s.IsPersistent());
            EXPECT_TRUE(s.All().empty());
            const auto kept = CorruptFiles(dir.Path());
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(std::regex_match(kept[0].filename().string(), corruptName)) << kept[0];
            EXPECT_EQ(ReadBytes(kept[0]), c.bytes);
            EXPECT_EQ(ReadBytes(kept[0].string() + "-wal"), "stale wal");
            // A single line must tell the whole story, including where the old file went.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(kept[0].string()), std::string::npos) << lines[0];
            EXPECT_EQ(s.KeptAside(), kept[0].string()) << "for the notice in the game";
            s.SetInt("After", 3);
            ASSERT_TRUE(s.Save());
        }
        SettingsStore s;
        // A recovered store must be an ordinary one at the next start: it opens as Ok and no
        // second file is set aside.
        ASSERT_EQ(s.Open(dir.Path(), Log()), OpenResult::Ok);
        EXPECT_EQ(s.GetInt("After"), 3);
        EXPECT_EQ(CorruptFiles(dir.Path()).size(), 1u);
    }
}

TEST_F(SettingsStoreDisk, KeptFileNeverReplacesAnEarlierOne) {
    // Take every name the stamp could produce in the next minute so the suffix must be used.
    const std::time_t now = std::time(nullptr);
    // One file for each of 60 seconds. Whatever second Open runs in, provided it comes within that
    // minute, the plain name is already taken.
    for (std::time_t t = now; t < now + 60; ++t) {
        std::tm tm{};
        gmtime_r(&t, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
        WriteBytes(Dir() + "/settings.db.corrupt-" + stamp, "older");
    }
    // Anything that is not a database will do here; the seed lets the loop below build the same
    // bytes again.
    WriteBytes(DbPath(), RandomBytes(5000, 3));
    SettingsStore s;
    ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Recovered);
    int older = 0, newer = 0;
    for (const auto& p : CorruptFiles(Dir())) {
        const std::string bytes = ReadBytes(p);
        // The contents tell the planted files from the one the store set aside, so an overwritten
        // older file would show as a count below 60.
        if (bytes == "older") {
            ++older;
        } else {
            ++newer;
            EXPECT_TRUE(p.string().ends_with("Z-1")) << p;
            EXPECT_EQ(bytes, RandomBytes(5000, 3));
        }
    }
    EXPECT_EQ(older, 60);
    EXPECT_EQ(newer, 1);
}

TEST_F(SettingsStoreDisk, SecondStoreOnTheSameDirIsLockedAndWritesNothing) {
    // Held by pointer so that the test can choose the moment when the lock is released.
    auto first = std::make_unique<SettingsStore>();
    ASSERT_EQ(first->Open(Dir(), Log()), OpenResult::Ok);
    first->SetInt("Owner", 1);
    ASSERT_TRUE(first->Save());
    {
        SettingsStore second;
        ASSERT_EQ(second.Open(Dir(), Log()), OpenResult::Locked);
        EXPECT_TRUE(Logged("save dir " + Dir() + " is in use by another helixdrift process"));
        EXPECT_FALSE(second.IsPersistent());
        // The locked-out store still takes values in memory. Neither the new key nor the changed
        // "Owner" may reach the file, which the reopened store checks at the end.
        second.SetInt("Intruder", 1);
        second.SetInt("Owner", 2);
        second.Save();
    }
    // Another process meets the same lock.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SettingsStore other;
        // _exit ends the child at once, without running the exit handlers and static destructors
        // it shares with the test program. The exit code is its only way to report, as a failed
        // expectation in a child would not count in the parent.
        _exit(other.Open(Dir(), {}) == OpenResult::Locked ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.reset();
    SettingsStore again;
    ASSERT_EQ(again.Open(Dir(), Log()), OpenResult::Ok);
    EXPECT_EQ(again.GetInt("Owner"), 1);
    EXPECT_FALSE(again.HasKey("Intruder"));
}

// A save dir that cannot be made is the machine's problem like any other: the game plays on in
// memory and every save says why it failed. No dir at all is the in-memory store.
TEST_F(SettingsStoreDisk, UnusableDirFailsAndStaysInMemory) {
    WriteBytes(Dir() + "/file", "x");
    // A regular file where the directory should be, a path beneath that file, and no path at all.
    for (const std::string& dir : {Dir() + "/file", Dir() + "/file/sub", std::string()}) {
        SCOPED_TRACE(dir);
        lines.clear();
        SettingsStore s;
        const bool none = dir.empty();
        // The empty path gives Failed and its saves succeed, as in memory; the other two give
        // Unusable and their saves fail. Both kinds go on serving values.
        EXPECT_EQ(s.Open(dir, Log()), none ? OpenResult::Failed : OpenResult::Unusable);
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_FALSE(s.IsPersistent());
        s.SetInt("k", 1);
        EXPECT_EQ(s.GetInt("k"), 1);
        EXPECT_EQ(s.Save(), none);
        if (!none) {
            EXPECT_NE(s.SaveError().find("cannot create save dir " + dir), std::string::npos)
                << s.SaveError();
            EXPECT_NE(lines[0].find("settings will not be saved"), std::string::npos) << lines[0];
        }
    }
    EXPECT_EQ(ReadBytes(Dir() + "/file"), "x");
}

// A prefs of another shape whose columns still hold keys, kinds and values is made our table
// again: the newest row of each key is kept, a row the schema refuses goes to prefs_kept, and
// saves replace rows instead of adding them.
TEST_F(SettingsStoreDisk, PrefsOfTheWrongShapeIsMadeATableKeepingTheNewestRowOfEachKey) {
    // In the first case LevelIndex appears as 3 and then 4, and the later row wins. In each case
    // 'Odd' has the kind 'bool', which the proper table's CHECK refuses, so LevelIndex and Name
    // are what remains.
    struct Case {
        const char* name;
        const char* sql;
        const char* problem;
    } cases[] = {
        {"no primary key",
         "CREATE TABLE prefs(key TEXT, kind TEXT, value);"
         "INSERT INTO prefs VALUES ('LevelIndex', 'int', 3), ('Name', 'string', 'a'), ('LevelIndex', 'int', "
         "4),"
         " ('Odd', 'bool', 1)",
         "prefs has no primary key on key"},
        {"a view",
         "CREATE VIEW prefs AS SELECT 'LevelIndex' AS key, 'int' AS kind, 4 AS value"
         " UNION ALL SELECT 'Name', 'string', 'a' UNION ALL SELECT 'Odd', 'bool', 1",
         "prefs is a view"},
        {"untyped key",
         "CREATE TABLE prefs(key PRIMARY KEY, kind, value, note);"
         "INSERT INTO prefs VALUES ('LevelIndex', 'int', 4, ''), ('Name', 'string', 'a', ''),"
         " ('Odd', 'bool', 1, '')",
         "prefs has no primary key on key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            RawDb db(dir.Path() + "/settings.db");
            ASSERT_TRUE(db.Exec(c.sql));
        }
        lines.clear();
        // The runs read 4, 5 and 6, each finding what the one before saved. Were rows added
        // instead of replaced, the count of 2 below would not hold.
        for (int run = 0; run < 3; ++run) {
            SettingsStore s;
            ASSERT_EQ(s.Open(dir.Path(), Log()), OpenResult::Ok) << s.SaveError();
            EXPECT_EQ(s.GetInt("LevelIndex"), 4 + run);
            EXPECT_EQ(s.GetString("Name"), "a");
            s.SetInt("LevelIndex", 5 + run);
            ASSERT_TRUE(s.Save()) << s.SaveError();
        }
        EXPECT_TRUE(Logged(std::string(c.problem) + "; made it a table again"))
            << (lines.empty() ? "" : lines[0]);
        EXPECT_TRUE(CorruptFiles(dir.Path()).empty());
        RawDb db(dir.Path() + "/settings.db");
        EXPECT_EQ(db.Text("SELECT count(*) FROM prefs").value_or(""), "2");
        // A view or an untyped key would keep its old definition here, so this shows that the
        // object itself was rebuilt and not merely read around.
        EXPECT_NE(FoldSpace(db.Text("SELECT sql FROM sqlite_master WHERE name = 'prefs'").value_or(""))
                      .find("key TEXT PRIMARY KEY"),
                  std::string::npos);
        EXPECT_EQ(db.Text("SELECT kind FROM prefs_kept WHERE key = 'Odd'").value_or(""), "bool");
    }
}

// A store the machine will not let be used is never taken for a damaged one: nothing is renamed,
// the game plays on (from what the file holds when it can be read) and every save says why.
TEST_F(SettingsStoreDisk, LockedByAnotherProgramIsUnusableNotDamaged) {
    {
        SettingsStore first;
        ASSERT_EQ(first.Open(Dir(), Log()), OpenResult::Ok);
        first.SetInt("TotalMoney", 500);
        ASSERT_TRUE(first.Save());
    }
    {
        // Opened after the first store is gone, since leaving WAL mode needs the database to
        // itself.
        RawDb holder(DbPath());
        // Out of WAL, so that the other program's exclusive lock keeps readers out too.
        ASSERT_TRUE(holder.Exec("PRAGMA journal_mode=DELETE"));
        ASSERT_TRUE(
            holder.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value"));
        lines.clear();
        SettingsStore s;
        EXPECT_EQ(s.Open(Dir(), Log()), OpenResult::Unusable);
        EXPECT_NE(s.SaveError().find("database is locked"), std::string::npos) << s.SaveError();
        EXPECT_TRUE(Logged("settings will not be saved"));
        // Kept in memory only. The reopened store must still find 500, so neither this value nor a
        // fresh empty store may have taken the file's place.
        s.SetInt("TotalMoney", 1);
        EXPECT_FALSE(s.Save());
        EXPECT_TRUE(CorruptFiles(Dir()).empty());
        ASSERT_TRUE(holder.Exec("ROLLBACK"));
    }
    SettingsStore again;
    ASSERT_EQ(again.Open(Dir(), Log()), OpenResult::Ok);
    EXPECT_EQ(again.GetInt("TotalMoney"), 500);
}

// A full disk (a file size limit of 0 stands in for it, in a child process): a fresh start
// leaves no empty settings.db that the next start would take for a lost store, and an existing
// store is neither renamed nor written.
TEST_F(SettingsStoreDisk, FullDiskLeavesTheStoreAsItWas) {
    // Runs Open and Save in a child that cannot extend any file. It returns 0 if the save was
    // refused with a reason and Open gave Unusable or ReadOnly, 10 plus the result code if not,
    // and -1 if the child died from a signal.
    auto openOnFullDisk = [&](const std::string& dir) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // Going over the limit raises SIGXFSZ, which kills the process by default. With the
            // signal ignored, the write fails with an error that the store has to handle. The
            // limit lives and dies with the child.
            rlimit none{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &none);
            SettingsStore s;
            const OpenResult r = s.Open(dir, {});
            s.SetInt("TotalMoney", 1);
            const bool refused = !s.Save() && !s.SaveError().empty();
            _exit(refused && (r == OpenResult::Unusable || r == OpenResult::ReadOnly)
                      ? 0
                      : 10 + static_cast<int>(r));
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // This directory does not exist yet, so Open has to create it before it meets the limit on the
    // database file.
    const std::string fresh = Dir() + "/fresh";
    EXPECT_EQ(openOnFullDisk(fresh), 0);
    EXPECT_FALSE(fs::exists(fresh + "/settings.db"));
    {
        SettingsStore s;
        EXPECT_EQ(s.Open(fresh, Log()), OpenResult::Ok) << "not taken for a damaged store";
    }

    const std::string existing = Dir() + "/existing";
    {
        SettingsStore s;
        ASSERT_EQ(s.Open(existing, Log()), OpenResult::Ok);
        s.SetInt("TotalMoney", 500);
        ASSERT_TRUE(s.Save());
    }
    const std::string before = ReadBytes(existing + "/settings.db");
    EXPECT_EQ(openOnFullDisk(existing), 0);
    // Comparing the bytes catches even a change that leaves the stored values the same.
    EXPECT_EQ(ReadBytes(existing + "/settings.db"), before);
    EXPECT_TRUE(CorruptFiles(existing).empty());
    SettingsStore s;
    ASSERT_EQ(s.Open(existing, Log()), OpenResult::Ok);
    EXPECT_EQ(s.GetInt("TotalMoney"), 500);
}

// One run as root leaves a save only root may read; the player's next start must not rename it
// (it is not damaged) and must not write it. Run as an unprivileged user in a child.
TEST_F(SettingsStoreDisk, SaveThePlayerMayNotReadIsLeftAlone) {
    // Root is needed twice: to own a file that is closed to others, and to switch to another user
    // in the child.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file another user may not read";
    {
        SettingsStore s;
        ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
        s.SetInt("TotalMoney", 4910);
        ASSERT_TRUE(s.Save());
    }
    ASSERT_EQ(::chmod(DbPath().c_str(), 0600), 0);
    // mkdtemp makes directories that only their owner may enter. Opened up like this, the child
    // could rename the file, so the store's restraint is what is being tested and not the file
    // system's.
    ASSERT_EQ(::chmod(Dir().c_str(), 0777), 0);  // the player's own dir
    const std::string before = ReadBytes(DbPath());
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group must change first: once the user id is given up, the process no longer has the
        // right to change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(20);
        SettingsStore s;
        const OpenResult r = s.Open(Dir(), {});
        // Each way to fail has its own exit code, so the parent's failed comparison shows which
        // step went wrong.
        if (r != OpenResult::Unusable) _exit(10 + static_cast<int>(r));
        if (s.SaveError().find("Permission denied") == std::string::npos) _exit(30);
        s.SetInt("TotalMoney", 70);
        _exit(s.Save() ? 31 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(CorruptFiles(Dir()).empty());
    EXPECT_EQ(ReadBytes(DbPath()), before);
    SettingsStore s;
    ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
    EXPECT_EQ(s.GetInt("TotalMoney"), 4910);
}

TEST_F(SettingsStoreDisk, FailedSaveRollsBackAndKeepsChangesForRetry) {
    SettingsStore s;
    ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Save());
    // Leaves both a wipe and a new key pending, so the retry has to carry out the two together and
    // in this order.
    s.DeleteAll();
    s.SetInt("b", 2);
    {
        RawDb blocker(DbPath());
        // Under WAL this keeps other writers out but not readers, so the store's save fails at its
        // very first step while the blocker can still read the table.
        ASSERT_TRUE(blocker.Exec("BEGIN IMMEDIATE"));  // holds the write lock
        lines.clear();
        EXPECT_FALSE(s.Save());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("failed at begin: database is locked"), std::string::npos) << lines[0];
        EXPECT_EQ(s.SaveError(), "begin: database is locked");
        EXPECT_TRUE(s.HasUnsavedChanges());
        // The old row is still there, so no part of the pending wipe reached the file.
        EXPECT_EQ(blocker.Text("SELECT group_concat(key) FROM prefs").value_or(""), "a");
        ASSERT_TRUE(blocker.Exec("ROLLBACK"));
    }
    // Nothing is set again before this call; it succeeds with the changes that the failed save
    // kept.
    EXPECT_TRUE(s.Save());
    EXPECT_FALSE(s.HasUnsavedChanges());
    EXPECT_EQ(s.SaveError(), "");
    {
        RawDb db(DbPath(), SQLITE_OPEN_READONLY);
        // The wipe removed "a" and the write added "b", so the retry applied both.
        EXPECT_EQ(db.Text("SELECT group_concat(key || '=' || value) FROM prefs").value_or(""), "b=2");
    }
    // A refusal inside the transaction reports the refusing call's own words.
    {
        RawDb db(DbPath());
        ASSERT_TRUE(db.Exec(
            "CREATE TRIGGER full BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no room left'); END"));
    }
    s.SetInt("c", 3);
    lines.clear();
    EXPECT_FALSE(s.Save());
    ASSERT_EQ(lines.size(), 1u);
    // "write" and not "begin": this time the transaction had started and the insert itself was
    // refused.
    EXPECT_NE(lines[0].find("failed at write: no room left"), std::string::npos) << lines[0];
    EXPECT_EQ(s.SaveError(), "write: no room left");
    EXPECT_TRUE(s.HasUnsavedChanges());
}

// Saves during play hand the transaction to the store's writer: a disk that is busy (here another
// connection holding the write lock) holds nothing up, and what lands is the last save.
TEST_F(SettingsStoreDisk, BackgroundCommitDoesNotWaitForTheDiskAndTheLastSaveLands) {
    SettingsStore s;
    ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
    s.SetBackgroundCommit(true);
    s.SetInt("LevelIndex", 1);
    s.SetString("KeyLevel", "one");
    ASSERT_TRUE(s.Save());
    // Puts a known state on disk before the lock is taken, so that the blocker has something
    // definite to compare with.
    ASSERT_TRUE(s.WaitForCommits());
    {
        RawDb blocker(DbPath());
        ASSERT_TRUE(blocker.Exec("BEGIN IMMEDIATE"));
        s.SetInt("LevelIndex", 2);
        s.SetString("KeyLevel", "two");
        // On the caller's thread this save could only fail once the lock wait runs out.
        EXPECT_TRUE(s.Save());
        // The change list is empty as soon as the save is handed over, although nothing is on disk
        // yet.
        EXPECT_FALSE(s.HasUnsavedChanges());
        // Many saves pile up behind the lock. Only the newest value of each key matters by the
        // time the writer gets through.
        for (int level = 3; level <= 40; ++level) {
            s.SetInt("LevelIndex", level);
            s.Save();
        }
        // The row KeyLevel=one is on disk, so this deletion must survive being combined with the
        // earlier saves that set the key to "two".
        s.DeleteKey("KeyLevel");
        s.Save();
        // Nothing of it is there yet, and the last commit is whole.
        EXPECT_EQ(blocker.Text("SELECT group_concat(key || '=' || value) FROM prefs"),
                  "KeyLevel=one,LevelIndex=1");
        // The lock has to go before the wait below, as a commit that cannot get it makes
        // WaitForCommits return false.
        ASSERT_TRUE(blocker.Exec("ROLLBACK"));
    }
    EXPECT_TRUE(s.WaitForCommits());
    for (int level = 41; level <= 60; ++level) {  // one after another, each its own commit
        s.SetInt("LevelIndex", level);
        s.Save();
        // Waiting after 45, 50, 55 and 60 lets some saves meet an idle writer while others may
        // arrive as it works. The last wait also means that level 60 is on disk before the final
        // check.
        if (level % 5 == 0) s.WaitForCommits();
    }
    s.SetBackgroundCommit(false);
    RawDb db(DbPath(), SQLITE_OPEN_READONLY);
    EXPECT_EQ(db.Text("SELECT group_concat(key || '=' || value) FROM prefs"), "LevelIndex=60");
}

// A level's end writes its keys over the last ones, texts over texts, in their room; the saves'
// nodes go round between keys of either kind. Every save lands with what was written last.
TEST_F(SettingsStoreDisk, TextsWrittenOverTextsReachTheDiskSaveAfterSave) {
    // Longer than the other texts in the table, so it cannot simply reuse the space of the "short"
    // it replaces.
    const std::string longer(70, 'k');
    struct Step {
        const char* key;
        std::optional<std::string> text;  // none: a number
        int number;
    } steps[] = {
        {"KeyLevel", "10-6-8-6-7-15-43-27-9-4-16-1-2-0-7", 0},
        {"MiniKey", "3-1-4-1-5-9-2-6-5-3-5-8-9-7-9", 0},
        {"KeyLevel", "short", 0},
        {"MiniKey", std::nullopt, 81},
        {"KeyLevel", longer, 0},
        {"MiniKey", "2-7-1-8-2-8-1-8-2-8-4-5-9-0-4", 0},
        {"KeyLevel", "", 0},
    };
    SettingsStore s;
    ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
    s.SetBackgroundCommit(true);
    // Grows with each step, so the key that was not touched is checked again after every save.
    std::map<std::string, std::string> expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        if (step.text)
            s.SetString(step.key, *step.text);
        else
            s.SetInt(step.key, step.number);
        expected[step.key] = step.text ? *step.text : std::to_string(step.number);
        ASSERT_TRUE(s.Save());
        // The commit happens in the background, so the file may be read only once this returns.
        ASSERT_TRUE(s.WaitForCommits());
        RawDb db(DbPath(), SQLITE_OPEN_READONLY);
        for (const auto& [key, value] : expected)
            EXPECT_EQ(db.Text("SELECT value FROM prefs WHERE key = '" + key + "'"), value) << key;
    }
    EXPECT_EQ(s.GetString("KeyLevel"), "");
    EXPECT_EQ(s.GetInt("MiniKey"), 0) << "a text now";
}

TEST_F(SettingsStoreDisk, BackgroundCommitThatFailsIsLoggedAndKeptForTheNextSave) {
    SettingsStore s;
    ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
    s.SetBackgroundCommit(true);
    s.SetInt("a", 1);
    {
        RawDb blocker(DbPath());
        ASSERT_TRUE(blocker.Exec("BEGIN IMMEDIATE"));
        lines.clear();
        // True means only that the save was handed over. The failure appears in the wait, in the
        // log and in the changes being pending again.
        EXPECT_TRUE(s.Save());
        EXPECT_FALSE(s.WaitForCommits()) << "the lock is still held";
        EXPECT_TRUE(Logged("failed at begin"));
        EXPECT_TRUE(s.HasUnsavedChanges());
        ASSERT_TRUE(blocker.Exec("ROLLBACK"));
    }
    s.SetInt("b", 2);
    // Only "b" was set since, yet this save must carry "a" as well, which is what the final query
    // shows.
    EXPECT_TRUE(s.Save());
    EXPECT_TRUE(s.WaitForCommits());
    RawDb db(DbPath(), SQLITE_OPEN_READONLY);
    EXPECT_EQ(db.Text("SELECT group_concat(key || '=' || value) FROM prefs"), "a=1,b=2");
}

namespace {

// Body of the child that the kill test ends. It leaves by SIGKILL, or by _exit with 2 if the store
// does not open and 3 if saves keep failing, so it does not return into the test code.
[[noreturn]] void SaveForever(const std::string& dir, bool background) {
    SettingsStore s;
    if (s.Open(dir, {}) != OpenResult::Ok) _exit(2);
    s.SetBackgroundCommit(background);
    int failuresInARow = 0;
    for (int i = 1;; ++i) {
        // Both keys change in the same save and hold the same number, so half a transaction on
        // disk would show as two different numbers.
        s.SetInt("Counter", i);
        s.SetString("Text", std::to_string(i));
        // A failed save keeps its changes for the next one; only a stuck disk ends the writer.
        failuresInARow = s.Save() ? 0 : failuresInARow + 1;
        // A reader or a checkpoint may disturb single saves, so only an unbroken run of more than
        // a thousand failures counts; one success sets the count back to zero.
        if (failuresInARow > 1000) _exit(3);
    }
}

// Latest committed Counter as another reader sees it, or -1 before the first save.
int CommittedCounter(const std::string& dbPath) {
    // Early on, the file or its table may not exist. The open or the query then fails, Text gives
    // nullopt, and the caller sees -1 and asks again.
    RawDb db(dbPath, SQLITE_OPEN_READONLY);
    const auto v = db.Text("SELECT value FROM prefs WHERE key = 'Counter'");
    return v ? std::stoi(*v) : -1;
}

}  // namespace

TEST_F(SettingsStoreDisk, KillDuringSaveNeverCorruptsOrSplitsATransaction) {
    struct Round {
        // How many numbers past the last round's the writer must have committed before it is
        // killed.
        int minSaves;
        // Shifts the kill to a different moment after the last commit seen, so the rounds strike
        // the writer at different points of its work.
        useconds_t extraDelayUs;
        bool background;  // committed on the store's writer thread
    };
    const Round rounds[] = {{3, 0, false},      {10, 150, false}, {25, 700, false}, {50, 2000, false},
                            {100, 5000, false}, {3, 0, true},     {10, 150, true},  {25, 700, true},
                            {50, 2000, true},   {100, 5000, true}};
    int lastCounter = 0;
    for (const Round& r : rounds) {
        SCOPED_TRACE(::testing::Message() << r.minSaves << (r.background ? " background" : ""));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) SaveForever(Dir(), r.background);

        int seen = -1;
        int status = 0;
        bool reaped = false;
        // Each writer counts from 1 again while the file still holds the last round's number. With
        // 40 left over and minSaves at 10, the loop waits for 50, which the new writer alone can
        // have reached.
        while (seen < lastCounter + r.minSaves) {
            // Notices a writer that ended by itself; without this the loop would wait forever for
            // a number that no longer rises.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                reaped = true;
                break;
            }
            seen = CommittedCounter(DbPath());
            ::usleep(500);
        }
        if (!reaped) {
            ::usleep(r.extraDelayUs);
            ::kill(pid, SIGKILL);
            // Killing is not immediate. Only after this wait is the process surely gone and its
            // hold on the directory released, which the Open below needs.
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer stopped by itself, exit code " << WEXITSTATUS(status);

        lines.clear();
        {
            SettingsStore s;
            ASSERT_EQ(s.Open(Dir(), Log()), OpenResult::Ok);
            const int counter = s.GetInt("Counter", -1);
            EXPECT_GE(counter, seen);  // what a reader saw committed survives the kill
            // The kill may have struck between any two writes, yet both keys must come from the
            // same save.
            EXPECT_EQ(s.GetString("Text"), std::to_string(counter));
            EXPECT_EQ(s.All().size(), 2u);
            // The counter may be above the number last seen, as commits went on until the kill.
            // The next round must start from what is really in the file.
            lastCounter = counter;
        }
        // Picking up after a kill is normal business: it is neither logged nor treated as damage.
        EXPECT_TRUE(lines.empty()) << lines.front();
        EXPECT_TRUE(CorruptFiles(Dir()).empty());
    }
}
