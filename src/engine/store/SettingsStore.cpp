#include "engine/store/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace hd {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDbName = "settings.db";
constexpr const char* kLockName = "settings.lock";
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY,\n"
    "                   kind TEXT NOT NULL CHECK(kind IN ('int','float','string')),\n"
    "                   value NOT NULL)";

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

int Prepare(sqlite3* db, const char* sql, Stmt& out) {
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    out.reset(s);
    return rc;
}

// Runs constant SQL to completion; rows (PRAGMA output) are discarded.
int Exec(sqlite3* db, const char* sql) {
    Stmt s;
    int rc = Prepare(db, sql, s);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// Runs a one-value PRAGMA and returns its first column.
int PragmaText(sqlite3* db, const char* sql, std::string& out) {
    Stmt s;
    int rc = Prepare(db, sql, s);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        out = ColumnText(s.get(), 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Leaves in `damage` the first structural problem quick_check reports. A row that breaks the
// CHECK or NOT NULL rules is not damage to the file: loading skips just that row.
int QuickCheck(sqlite3* db, std::string& damage) {
    Stmt s;
    int rc = Prepare(db, "PRAGMA quick_check", s);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const std::string line = ColumnText(s.get(), 0);
        if (line == "ok" || line.starts_with("CHECK constraint failed in ") ||
            line.starts_with("NULL value in "))
            continue;
        if (damage.empty()) damage = line;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Errors that say something about the machine (disk full, permissions, memory) rather than
// about the file's contents: renaming the file would not help and would hide good data.
bool IsEnvironmentError(int rc) {
    switch (rc & 0xff) {
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
            return true;
        default:
            return false;
    }
}

enum class Attempt { Ok, Corrupt, Failed };

Attempt Classify(sqlite3* db, int rc, const char* step, std::string& why) {
    why = std::string(step) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return IsEnvironmentError(rc) ? Attempt::Failed : Attempt::Corrupt;
}

// Opens the file and brings it to the expected schema. On anything but Ok the handle is closed.
Attempt OpenDatabase(const std::string& path, const std::function<void(std::string_view)>& log, sqlite3** out,
                     std::string& why) {
    *out = nullptr;
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(path, ec));
    // SQLite would take an empty file for a new database, but ours has its header page as soon as
    // WAL is switched on: empty means lost data (or a kill before that, where keeping it costs nothing).
    if (existed && fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec) {
        why = "file is empty";
        return Attempt::Corrupt;
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](Attempt a) {
        sqlite3_close_v2(db);
        return a;
    };
    if (rc != SQLITE_OK) {
        Attempt a = Classify(db, rc, "open", why);
        if (!existed) a = Attempt::Failed;  // nothing there to blame
        return fail(a);
    }
    sqlite3_extended_result_codes(db, 1);
    // Our flock keeps other writers out; this only rides over a passing reader (a backup tool).
    sqlite3_busy_timeout(db, 250);
    // A damaged file must reach its .corrupt name exactly as found: no checkpoint of its WAL.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::string damage;
    rc = QuickCheck(db, damage);
    if (rc != SQLITE_OK) return fail(Classify(db, rc, "quick_check", why));
    if (!damage.empty()) {
        why = "quick_check: " + damage;
        return fail(Attempt::Corrupt);
    }

    std::string mode;
    rc = PragmaText(db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return fail(Classify(db, rc, "journal_mode", why));
    if (mode != "wal" && log) {
        // A rollback journal with synchronous=FULL is still atomic; keep persisting.
        log("settings: " + path + " could not use WAL (journal_mode=" + mode + ")");
    }
    rc = Exec(db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(Classify(db, rc, "synchronous", why));
    rc = Exec(db, kSchema);
    if (rc != SQLITE_OK) return fail(Classify(db, rc, "schema", why));

    *out = db;
    return Attempt::Ok;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Renames the damaged file and its side files to settings.db.corrupt-<stamp>[-n][-wal|-shm].
// The side files move first: a WAL left behind would be replayed into the fresh database.
bool MoveAside(const std::string& dbPath, std::string& kept, std::string& why) {
    const std::string base = dbPath + ".corrupt-" + UtcStamp();
    static const char* const kSides[] = {"-wal", "-shm", "-journal"};
    std::string name = base;
    for (int n = 1;; ++n) {
        bool taken = Exists(name);
        for (const char* side : kSides) taken = taken || Exists(name + side);
        if (!taken) break;
        name = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    for (const char* side : kSides) {
        if (!Exists(dbPath + side)) continue;
        fs::rename(dbPath + side, name + side, ec);
        if (ec) {
            why = "cannot move " + dbPath + side + ": " + ec.message();
            return false;
        }
    }
    if (Exists(dbPath)) {
        fs::rename(dbPath, name, ec);
        if (ec) {
            why = "cannot move " + dbPath + ": " + ec.message();
            return false;
        }
    }
    kept = name;
    return true;
}

const char* KindName(const SettingsStore::Value& v) {
    switch (v.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    Close();
}

void SettingsStore::Close() {
    SetBackgroundCommit(false);  // the last commit finishes first
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);  // releases the flock
        lockFd_ = -1;
    }
}

SettingsStore::OpenResult SettingsStore::Open(const std::string& dir, const LogFn& log) {
    Close();
    values_.clear();
    dirty_.clear();
    clearAll_ = false;
    log_ = log;
    auto say = [this](const std::string& line) {
        if (log_) log_("settings: " + line);
    };
    if (dir.empty()) {
        say("no save dir given");
        return OpenResult::Failed;
    }
    const fs::path root(dir);
    path_ = (root / kDbName).string();

    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec || !fs::is_directory(root, ec)) {
        say("cannot create save dir " + dir + (ec ? ": " + ec.message() : std::string()));
        return OpenResult::Failed;
    }

    const std::string lockPath = (root / kLockName).string();
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
        say("cannot open " + lockPath + ": " + std::strerror(errno));
        return OpenResult::Failed;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        Close();
        if (err == EWOULDBLOCK) {
            say("save dir " + dir + " is in use by another helixdrift process");
            return OpenResult::Locked;
        }
        say("cannot lock " + lockPath + ": " + std::strerror(err));
        return OpenResult::Failed;
    }

    // Opens, checks and loads; leaves db_ set only on Ok.
    auto attempt = [this](std::string& why) {
        const Attempt a = OpenDatabase(path_, log_, &db_, why);
        if (a != Attempt::Ok) return a;
        if (LoadAll()) {
            // A sound file checkpoints on close, so settings.db alone holds the data after a clean exit.
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            return Attempt::Ok;
        }
        const int rc = sqlite3_extended_errcode(db_);
        why = std::string("prefs table unreadable: ") + sqlite3_errmsg(db_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        values_.clear();
        return IsEnvironmentError(rc) ? Attempt::Failed : Attempt::Corrupt;
    };

    std::string why;
    Attempt a = attempt(why);
    if (a == Attempt::Ok) return OpenResult::Ok;
    if (a == Attempt::Failed) {
        say("cannot open " + path_ + " (" + why + "); settings will not be saved");
        Close();
        return OpenResult::Failed;
    }

    std::string kept, moveWhy;
    if (!MoveAside(path_, kept, moveWhy)) {
        say(path_ + " is damaged (" + why + ") and could not be kept aside (" + moveWhy +
            "); settings will not be saved");
        Close();
        return OpenResult::Failed;
    }
    say("warning: " + path_ + " was damaged (" + why + "); kept it as " + kept +
        " and started fresh settings");
    a = attempt(why);
    if (a != Attempt::Ok) {
        say("cannot create " + path_ + " (" + why + "); settings will not be saved");
        Close();
        return OpenResult::Failed;
    }
    return OpenResult::Recovered;
}

bool SettingsStore::LoadAll() {
    Stmt s;
    if (Prepare(db_, "SELECT key, kind, value FROM prefs", s) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = s.get();
        auto skip = [&](const std::string& key, const std::string& reason) {
            if (log_) log_("settings: skipped stored key '" + key + "': " + reason);
        };
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            skip(ColumnText(row, 0), "key is not text");
            continue;
        }
        std::string key = ColumnText(row, 0);
        const std::string kind = ColumnText(row, 1);
        const int type = sqlite3_column_type(row, 2);
        if (kind == "int" && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v < INT_MIN || v > INT_MAX) {
                skip(key, "int out of range");
                continue;
            }
            values_.insert_or_assign(std::move(key), Value(static_cast<int>(v)));
        } else if (kind == "float" && type == SQLITE_FLOAT) {
            values_.insert_or_assign(std::move(key),
                                     Value(static_cast<float>(sqlite3_column_double(row, 2))));
        } else if (kind == "string" && type == SQLITE_TEXT) {
            std::string v = ColumnText(row, 2);
            values_.insert_or_assign(std::move(key), Value(std::move(v)));
        } else if (kind != "int" && kind != "float" && kind != "string") {
            skip(key, "unknown kind '" + kind + "'");
        } else {
            skip(key, "value of the wrong type for kind " + kind);
        }
    }
    return rc == SQLITE_DONE;
}

int SettingsStore::GetInt(std::string_view key, int def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(def);
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SettingsStore::Set(std::string_view key, Value v) {
    values_.insert_or_assign(std::string(key), std::move(v));
    dirty_.emplace(key);
}

void SettingsStore::SetInt(std::string_view key, int v) {
    Set(key, v);
}

void SettingsStore::SetFloat(std::string_view key, float v) {
    // SQLite stores NaN as NULL, which the schema refuses: one NaN would block every later save.
    if (std::isnan(v)) {
        if (log_) log_("settings: ignored NaN for key '" + std::string(key) + "'");
        return;
    }
    Set(key, v);
}

void SettingsStore::SetString(std::string_view key, std::string_view v) {
    Set(key, std::string(v));
}

void SettingsStore::DeleteKey(std::string_view key) {
    // Marked dirty even when unknown here: the disk may hold a row that failed to load.
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    dirty_.emplace(key);
}

void SettingsStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

struct SettingsStore::Batch {
    bool clearAll = false;
    std::map<std::string, std::optional<Value>, std::less<>> changes;  // nullopt: deleted

    // `later` over this one: what saving this and then `later` leaves on disk.
    void Merge(Batch&& later) {
        if (later.clearAll) {
            *this = std::move(later);
            return;
        }
        for (auto& [key, v] : later.changes) changes.insert_or_assign(key, std::move(v));
    }
};

SettingsStore::Batch SettingsStore::TakeBatch() {
    Batch b;
    b.clearAll = clearAll_;
    for (const std::string& key : dirty_) {
        const auto it = values_.find(key);
        b.changes.emplace(key, it == values_.end() ? std::nullopt : std::optional<Value>(it->second));
    }
    dirty_.clear();
    clearAll_ = false;
    return b;
}

void SettingsStore::Restore(Batch& failed) {
    // Its keys are written again by the next save, with the values they have by then; a failed
    // clear makes every key a change, since saves after it may have committed.
    for (auto& [key, v] : failed.changes) dirty_.insert(key);
    if (failed.clearAll) {
        clearAll_ = true;
        for (auto& [key, v] : values_) dirty_.insert(key);
    }
}

int SettingsStore::Commit(const Batch& batch, const char*& step) {
    step = "begin";
    int rc = Exec(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    if (batch.clearAll) {
        step = "clear";
        if ((rc = Exec(db_, "DELETE FROM prefs")) != SQLITE_OK) return rc;
    }
    Stmt del, put;
    step = "prepare";
    if ((rc = Prepare(db_, "DELETE FROM prefs WHERE key = ?1", del)) != SQLITE_OK) return rc;
    if ((rc = Prepare(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", put)) != SQLITE_OK)
        return rc;
    step = "write";
    for (const auto& [key, value] : batch.changes) {
        sqlite3_stmt* s = value ? put.get() : del.get();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            const Value& v = *value;
            sqlite3_bind_text(s, 2, KindName(v), -1, SQLITE_STATIC);
            if (const int* i = std::get_if<int>(&v)) {
                sqlite3_bind_int(s, 3, *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                sqlite3_bind_double(s, 3, static_cast<double>(*f));
            } else {
                const std::string& str = std::get<std::string>(v);
                sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
            }
        }
        rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) return rc;
    }
    step = "commit";
    return Exec(db_, "COMMIT");
}

// The store's writer thread: one batch waiting at most (later saves merge into it), one being
// committed. Only this thread touches the connection while it runs.
class SettingsStore::Writer {
public:
    explicit Writer(SettingsStore& store) : store_(store), thread_([this] { Run(); }) {}
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Hand(Batch&& b) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (failed_) {  // the one that failed goes first, merged with this
                failed_->Merge(std::move(b));
                b = std::move(*failed_);
                failed_.reset();
            }
            if (waiting_)
                waiting_->Merge(std::move(b));
            else
                waiting_ = std::move(b);
        }
        wake_.notify_all();
    }

    // Blocks until nothing waits or runs; retries a failed batch once. Returns what failed, if
    // anything, with the log lines gathered meanwhile.
    std::optional<Batch> Drain(std::vector<std::string>& lines) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (failed_ && !waiting_) {
            waiting_ = std::move(*failed_);
            failed_.reset();
            wake_.notify_all();
        }
        done_.wait(lock, [this] { return !waiting_ && !busy_; });
        lines.swap(lines_);
        std::optional<Batch> f = std::move(failed_);
        failed_.reset();
        return f;
    }

    // The log lines gathered so far, without waiting; true when a commit failed since the last
    // call (its changes go with the next batch).
    bool Poll(std::vector<std::string>& lines) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines.swap(lines_);
        const bool f = failedSinceReport_;
        failedSinceReport_ = false;
        return f;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || waiting_; });
            if (!waiting_) return;  // stopping with nothing left
            Batch b = std::move(*waiting_);
            waiting_.reset();
            busy_ = true;
            lock.unlock();
            const char* step = "begin";
            const int rc = store_.Commit(b, step);
            std::string why;
            if (rc != SQLITE_OK) {
                why = sqlite3_errmsg(store_.db_);
                if (!sqlite3_get_autocommit(store_.db_)) Exec(store_.db_, "ROLLBACK");
            }
            lock.lock();
            busy_ = false;
            if (rc != SQLITE_OK) {
                lines_.push_back("settings: save to " + store_.path_ + " failed at " + step + ": " + why);
                failedSinceReport_ = true;
                if (failed_)
                    failed_->Merge(std::move(b));
                else
                    failed_ = std::move(b);
                if (waiting_) {  // a later save is there: try both together
                    failed_->Merge(std::move(*waiting_));
                    waiting_ = std::move(*failed_);
                    failed_.reset();
                }
            }
            if (!waiting_) done_.notify_all();
        }
    }

    SettingsStore& store_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::optional<Batch> waiting_, failed_;
    std::vector<std::string> lines_;
    bool busy_ = false;
    bool stop_ = false;
    bool failedSinceReport_ = false;
    std::thread thread_;  // last: starts once everything above exists
};

void SettingsStore::SetBackgroundCommit(bool on) {
    if (on && !writer_ && db_) writer_ = std::make_unique<Writer>(*this);
    if (!on && writer_) {
        WaitForCommits();
        writer_.reset();
    }
}

bool SettingsStore::WaitForCommits() {
    if (!writer_) return true;
    std::vector<std::string> lines;
    std::optional<Batch> failed = writer_->Drain(lines);
    std::vector<std::string> more;
    writer_->Poll(more);  // clears the flag: this answer reports it
    if (log_)
        for (const std::string& l : lines) log_(l);
    if (failed) Restore(*failed);  // kept for the next save, as a failed save on this thread is
    return !failed;
}

bool SettingsStore::Save() {
    if (!db_) {
        dirty_.clear();
        clearAll_ = false;
        return true;
    }
    if (writer_) {
        std::vector<std::string> lines;
        const bool failedBefore = writer_->Poll(lines);
        if (log_)
            for (const std::string& l : lines) log_(l);
        if (HasUnsavedChanges()) writer_->Hand(TakeBatch());
        return !failedBefore;
    }
    Batch batch = TakeBatch();
    const char* step = "begin";
    const int rc = Commit(batch, step);
    if (rc != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        if (log_) log_("settings: save to " + path_ + " failed at " + step + ": " + msg);
        Restore(batch);
        return false;
    }
    return true;
}

}  // namespace hd
