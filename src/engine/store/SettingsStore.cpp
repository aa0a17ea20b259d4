/*
 * Keeps typed settings in memory and saves the changed keys to a SQLite table. Open takes a lock
 * file, loads the table into values_ and tries a write; rows whose kind and stored type disagree
 * go to loose_, which the getters convert on request. A write changes values_ and marks its key in
 * dirty_; Save copies the marked values into a Batch and commits it, on the spot or on the Writer
 * thread. A failed batch joins the next one or is marked dirty again. Used map nodes go to spare
 * lists for later writes.
 */
#include "engine/store/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/NumberText.h"
#include "engine/platform/BackgroundThread.h"
#include "engine/store/StoreFile.h"

namespace hd {

namespace {

namespace fs = std::filesystem;

constexpr const char* kDbName = "settings.db";
// The lock has a file of its own, so it stays in place when a damaged settings.db is moved aside
// and a new one is made.
constexpr const char* kLockName = "settings.lock";

using Stmt = StoreFile::Stmt;
using Attempt = StoreFile::Attempt;
int Prepare(sqlite3* db, const char* sql, Stmt& out) {
    return StoreFile::Prepare(db, sql, out);
}
int Exec(sqlite3* db, const char* sql, std::string* err = nullptr) {
    return StoreFile::Exec(db, sql, err);
}
std::string ColumnText(sqlite3_stmt* s, int col) {
    return StoreFile::ColumnText(s, col);
}

// Depends on the order of the variant's alternatives: int, float, string. LoadAll compares stored
// kinds with these same words, so changing one would turn the rows already saved into loose ones.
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

namespace {
// The most nodes each spare list holds; past this, nodes are freed as usual.
constexpr size_t kSpareNodes = 1024;
// Room a kept node's key is given once, so any key of the game fits it when it is used again.
constexpr size_t kKeyRoom = 40;
// How many nodes of each kind MakeRoom prepares ahead of use.
constexpr size_t kWarmNodes = 32;
}  // namespace

// The counter is shared by all stores, so two stores do not get the same revision, and a reopened
// store does not repeat an old one. Numbers start at 1. Relaxed order is enough because only the
// number itself has to be unique; it publishes no other data.
void SettingsStore::Touch() {
    static std::atomic<uint64_t> revisions{0};
    revision_ = revisions.fetch_add(1, std::memory_order_relaxed) + 1;
}

SettingsStore::SettingsStore() {
    Touch();
    // The lists of kept nodes have their room from the start: keeping a node never allocates.
    spareValues_.reserve(kSpareNodes);
    spareIndex_.reserve(kSpareNodes);
    spareDirty_.reserve(kSpareNodes);
    spareChanges_.reserve(kSpareNodes);
    MakeRoom();
}

// Fills the spare lists up to kWarmNodes, so that the next new keys find their nodes ready. The
// index gets buckets for twice the keys expected: with 100 values, keys is 132 and room is made
// for 264, so 32 more keys cause no rehash.
void SettingsStore::MakeRoom() {
    const size_t keys = values_.size() + kWarmNodes;
    if (index_.bucket_count() < 2 * keys) index_.reserve(2 * keys);
    // Nodes are made under the empty key, taken out at once; a saved empty key is left alone.
    while (spareValues_.size() < kWarmNodes) {
        auto [it, made] = values_.emplace(std::string(), Value{});
        if (!made) break;
        spareValues_.push_back(values_.extract(it));
        spareValues_.back().key().reserve(kKeyRoom);
    }
    while (spareIndex_.size() < kWarmNodes) {
        auto [it, made] = index_.emplace(std::string_view(), nullptr);
        if (!made) break;
        spareIndex_.push_back(index_.extract(it));
    }
    while (spareDirty_.size() < kWarmNodes) {
        auto [it, made] = dirty_.emplace();
        if (!made) break;
        spareDirty_.push_back(dirty_.extract(it));
        spareDirty_.back().value().reserve(kKeyRoom);
    }
}

SettingsStore::~SettingsStore() {
    Close();
}

// The order matters: the writer thread uses db_, so it stops before the connection closes, and the
// lock goes last so that another process cannot open the file while this one is still closing it.
// Changes that were not handed to Save are not written here. The values in memory stay readable.
void SettingsStore::Close() {
    SetBackgroundCommit(false);  // the last commit finishes first
    for (KeptRow& k : kept_) k.Free();
    kept_.clear();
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
    // Lets go of the store's own lock first. flock treats a second open of the same file as
    // another holder, so reopening the same directory would otherwise be answered with Locked.
    Close();
    Touch();
    values_.clear();
    indexStale_ = true;
    loose_.clear();
    looseReported_.clear();
    saveError_.clear();
    keptAside_.clear();
    unusable_ = false;
    dirty_.clear();
    clearAll_ = false;
    log_ = log;
    auto say = [this](const std::string& line) {
        if (log_) log_("settings: " + line);
    };
    // Leaves db_ null and unusable_ false, so the store works from memory and Save answers true
    // without writing.
    if (dir.empty()) {
        say("no save dir given");
        return OpenResult::Failed;
    }
    const fs::path root(dir);
    path_ = (root / kDbName).string();

    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec || !fs::is_directory(root, ec))
        return Unusable("cannot create save dir " + dir + (ec ? ": " + ec.message() : std::string()), false);

    const std::string lockPath = (root / kLockName).string();
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file left by another user still locks when it can only be read.
    if (lockFd_ < 0 && (errno == EACCES || errno == EROFS))
        lockFd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (lockFd_ < 0) return Unusable("cannot open " + lockPath + ": " + std::strerror(errno), true);
    // Does not wait for the lock. EWOULDBLOCK means somebody else holds it, which is told apart
    // from a file system that cannot lock at all: the first gives Locked with nothing loaded, the
    // second still reads what the file holds.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        // Copied at once, since the calls that follow may change errno.
        const int err = errno;
        if (err == EWOULDBLOCK) {
            Close();
            say("save dir " + dir + " is in use by another helixdrift process");
            return OpenResult::Locked;
        }
        return Unusable("cannot lock " + lockPath + ": " + std::strerror(err), true);
    }

    // Opens, checks and loads; leaves db_ set only on Ok.
    auto attempt = [this](std::string& why) {
        const Attempt a = StoreFile::Open(path_, log_, &db_, why);
        if (a != Attempt::Ok) return a;
        if (LoadAll()) {
            // A sound file checkpoints on close, so settings.db alone holds the data after a clean exit.
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            return Attempt::Ok;
        }
        // Code and message are read before the close, because they belong to the connection. The
        // kind of error decides what happens to the file: Failed leaves it where it is, Corrupt
        // has it moved aside.
        const int rc = sqlite3_extended_errcode(db_);
        why = std::string("prefs table unreadable: ") + sqlite3_errmsg(db_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        ForgetLoaded();
        return StoreFile::IsEnvironmentError(rc) ? Attempt::Failed : Attempt::Corrupt;
    };

    // Asked before the attempt, which may create the file. symlink_status does not follow links,
    // so a link whose target is missing counts as existing and is not removed as an unfinished
    // file below.
    const bool existed = fs::exists(fs::symlink_status(path_, ec));
    std::string why;
    Attempt a = attempt(why);
    if (a == Attempt::Ok) return CheckWritable() ? OpenResult::Ok : OpenResult::ReadOnly;
    if (a == Attempt::Failed) {
        if (!existed) StoreFile::RemoveUnfinished(path_);
        return Unusable("cannot open " + path_ + " (" + why + ")", existed);
    }

    std::string kept, moveWhy;
    // Reached only for Corrupt. If the damaged file cannot be moved, nothing is created over it
    // and the session goes on without saving.
    if (!StoreFile::MoveAside(path_, kept, moveWhy))
        return Unusable(path_ + " is damaged (" + why + ") and could not be kept aside (" + moveWhy + ")",
                        false);
    say("warning: " + path_ + " was damaged (" + why + "); kept it as " + kept +
        " and started fresh settings");
    keptAside_ = kept;
    // One more try, now with the damaged file out of the way. Any result but Ok ends it, so a
    // second Corrupt does not lead to another move.
    a = attempt(why);
    if (a != Attempt::Ok) {
        StoreFile::RemoveUnfinished(path_);
        return Unusable("cannot create " + path_ + " (" + why + ")", false);
    }
    // A fresh file that fails the write check is reported as ReadOnly, not Recovered; keptAside_
    // still names the file that was put away.
    return CheckWritable() ? OpenResult::Recovered : OpenResult::ReadOnly;
}

// The common way out when settings cannot be saved this session. It gives up the lock and the
// connection, may load the file once through a read-only connection, and closes that again. With
// unusable_ set, Save returns false and leaves the reason in saveError_. Kept rows are freed at
// once, since there is nowhere to copy them.
SettingsStore::OpenResult SettingsStore::Unusable(const std::string& why, bool readWhatIsThere) {
    Close();
    ForgetLoaded();
    // Played on from what the file holds, when it can be read at all; it is never written.
    if (readWhatIsThere) {
        std::string readWhy;
        if (StoreFile::OpenReadOnly(path_, &db_, readWhy)) {
            if (!LoadAll()) ForgetLoaded();
            for (KeptRow& k : kept_) k.Free();
            kept_.clear();
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
    }
    unusable_ = true;
    saveError_ = why;
    if (log_)
        log_("settings: " + why + "; playing on " +
             (values_.empty() ? "from the defaults" : "what it holds") + ", settings will not be saved");
    return OpenResult::Unusable;
}

// Undoes a load that broke off halfway, so a failed attempt leaves no part of its rows behind to
// mix with the next one.
void SettingsStore::ForgetLoaded() {
    Touch();
    values_.clear();
    indexStale_ = true;
    loose_.clear();
    for (KeptRow& k : kept_) k.Free();
    kept_.clear();
}

// Releases the copies made by sqlite3_value_dup. The pointers are nulled so that a second call on
// the same row does nothing, as sqlite3_value_free ignores null.
void SettingsStore::KeptRow::Free() {
    sqlite3_value_free(key);
    sqlite3_value_free(kind);
    sqlite3_value_free(value);
    key = kind = value = nullptr;
}

// Sorts each row of prefs into one of two places. A row whose kind matches its storage type, with
// a value in range, goes to values_; otherwise it is copied to kept_ and, if its key is text, also
// entered in loose_. Returns false when the table cannot be read to its end, and the callers then
// drop what was loaded.
bool SettingsStore::LoadAll() {
    Touch();
    Stmt s;
    if (Prepare(db_, "SELECT key, kind, value FROM prefs", s) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = s.get();
        const int type = sqlite3_column_type(row, 2);
        std::string key = ColumnText(row, 0);
        const std::string kind = ColumnText(row, 1);
        // Copies the raw SQLite values, not their text, so that prefs_kept gets each with its own
        // type. The row's own values last only until the next step, and CheckWritable uses the
        // copies after the loop.
        auto keep = [&](const std::string& reason) {
            KeptRow k;
            k.key = sqlite3_value_dup(sqlite3_column_value(row, 0));
            k.kind = sqlite3_value_dup(sqlite3_column_value(row, 1));
            k.value = sqlite3_value_dup(sqlite3_column_value(row, 2));
            k.reason = reason;
            kept_.push_back(k);
            if (log_)
                log_("settings: stored key '" + key + "': " + reason +
                     "; kept a copy of the row in prefs_kept");
        };
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            keep("key is not text");
            continue;
        }
        bool agrees = false;
        // An integer wider than int is not cut down. A row of kind int holding 3000000000 fails
        // the range test and becomes loose: GetInt then gives its default, GetFloat reads about
        // 3e9 and GetString gives "3000000000".
        if (kind == "int" && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v >= INT_MIN && v <= INT_MAX) {
                indexStale_ = true;
                values_.insert_or_assign(key, Value(static_cast<int>(v)));
                agrees = true;
            }
        } else if (kind == "float" && type == SQLITE_FLOAT) {
            const double v = sqlite3_column_double(row, 2);
            // Infinities are kept as they are; a finite double past float range would not convert.
            if (!std::isnan(v) && !(std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())) {
                indexStale_ = true;
                values_.insert_or_assign(key, Value(static_cast<float>(v)));
                agrees = true;
            }
        } else if (kind == "string" && type == SQLITE_TEXT) {
            indexStale_ = true;
            values_.insert_or_assign(key, Value(ColumnText(row, 2)));
            agrees = true;
        }
        if (agrees) continue;
        Loose l;
        l.kind = kind;
        l.type = type;
        // Indexed by SQLite's type codes, which run from 1 for an integer to 5 for null; slot 0
        // only fills the gap.
        static const char* const kTypeNames[] = {"",       "an integer", "a real number",
                                                 "a text", "a blob",     "a null"};
        std::string what;
        switch (type) {
            case SQLITE_INTEGER:
                l.i = sqlite3_column_int64(row, 2);
                what = std::to_string(l.i);
                break;
            case SQLITE_FLOAT:
                l.d = sqlite3_column_double(row, 2);
                what = ColumnText(row, 2);
                break;
            case SQLITE_TEXT:
                l.text = ColumnText(row, 2);
                what = "'" + (l.text.size() > 40 ? l.text.substr(0, 40) + "..." : l.text) + "'";
                break;
            default:
                what = type == SQLITE_BLOB ? "a blob" : "null";
                break;
        }
        const bool knownKind = kind == "int" || kind == "float" || kind == "string";
        // For kind int with the text abc this gives: kind int holds a text 'abc'. A kind not known
        // here is put in quotes. Blobs and nulls are named by type alone, as what would only
        // repeat it.
        keep(std::string(knownKind ? "kind " : "unknown kind '") + kind + (knownKind ? "" : "'") + " holds " +
             (type >= 1 && type <= 5 ? kTypeNames[type] : "a value") +
             (type <= SQLITE_TEXT ? " " + what : ""));
        // Comes after keep, whose log line still needs the key that is moved away here.
        loose_.insert_or_assign(std::move(key), std::move(l));
    }
    // SQLITE_DONE is the one proper end of the loop; any other code means that reading broke off
    // and rows may be missing.
    return rc == SQLITE_DONE;
}

// Proves that a save can work, in one transaction that also copies the kept rows to prefs_kept.
// BEGIN IMMEDIATE asks for the write lock at the start, so a file that refuses writers shows it
// before anything is done. On failure the connection stays open and the loaded values stay usable;
// the reason goes to saveError_.
bool SettingsStore::CheckWritable() {
    saveError_.clear();
    std::string err;
    auto run = [&]() -> int {
        int rc = Exec(db_, "BEGIN IMMEDIATE", &err);
        if (rc != SQLITE_OK) return rc;
        if (!kept_.empty()) {
            rc = Exec(db_,
                      "CREATE TABLE IF NOT EXISTS prefs_kept(key, kind, value, reason TEXT, kept_at TEXT,"
                      " UNIQUE(key, kind, value))",
                      &err);
            if (rc != SQLITE_OK) return rc;
            Stmt put;
            // The UNIQUE rule with OR IGNORE skips a row whose key, kind and value, none of them
            // null, were already copied at an earlier open.
            rc = Prepare(db_, "INSERT OR IGNORE INTO prefs_kept VALUES(?1, ?2, ?3, ?4, ?5)", put);
            if (rc != SQLITE_OK) {
                err = sqlite3_errmsg(db_);
                return rc;
            }
            const std::string at = StoreFile::UtcStamp();
            for (const KeptRow& k : kept_) {
                sqlite3_reset(put.get());
                sqlite3_bind_value(put.get(), 1, k.key);
                sqlite3_bind_value(put.get(), 2, k.kind);
                sqlite3_bind_value(put.get(), 3, k.value);
                sqlite3_bind_text(put.get(), 4, k.reason.data(), static_cast<int>(k.reason.size()),
                                  SQLITE_STATIC);
                sqlite3_bind_text(put.get(), 5, at.data(), static_cast<int>(at.size()), SQLITE_STATIC);
                if ((rc = sqlite3_step(put.get())) != SQLITE_DONE) {
                    err = sqlite3_errmsg(db_);
                    return rc;
                }
            }
        }
        // The trial write goes through the same statement a save uses, then is undone.
        if ((rc = Exec(db_, "SAVEPOINT trial", &err)) != SQLITE_OK) return rc;
        {
            Stmt put;
            rc = Prepare(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, 'int', 0)", put);
            if (rc == SQLITE_OK) {
                static const char kProbe[] = "\x01write check";
                sqlite3_bind_text(put.get(), 1, kProbe, -1, SQLITE_STATIC);
                rc = sqlite3_step(put.get());
                if (rc == SQLITE_DONE) rc = SQLITE_OK;
            }
            if (rc != SQLITE_OK) {
                err = sqlite3_errmsg(db_);
                return rc;
            }
        }
        // ROLLBACK TO undoes the probe row but leaves the savepoint standing, so RELEASE is needed
        // to end it. The COMMIT after it keeps the rows copied to prefs_kept, which were written
        // before the savepoint.
        if ((rc = Exec(db_, "ROLLBACK TO trial", &err)) != SQLITE_OK) return rc;
        if ((rc = Exec(db_, "RELEASE trial", &err)) != SQLITE_OK) return rc;
        return Exec(db_, "COMMIT", &err);
    };
    const int rc = run();
    for (KeptRow& k : kept_) k.Free();
    // Noted before the list is emptied, because the log lines below still ask whether there were
    // rows to copy.
    const bool hadKept = !kept_.empty();
    kept_.clear();
    if (rc == SQLITE_OK) return true;
    // Autocommit is off while a transaction is open. If BEGIN itself failed there is nothing to
    // roll back, and a ROLLBACK would only be another error.
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    saveError_ = err;
    if (log_) {
        log_("settings: " + path_ + " cannot be written (" + err + "); progress will not be saved");
        if (hadKept)
            log_("settings: the rows listed above could not be copied to prefs_kept; they stay in prefs");
    }
    return false;
}

template <class T>
std::optional<T> SettingsStore::ReadLoose(std::string_view key, const char* kindName) const {
    // Finds a key only while its loaded row is still loose: Set and DeleteKey take the entry out,
    // so an old value cannot come back after a write.
    const auto it = loose_.find(key);
    if (it == loose_.end()) return std::nullopt;
    const Loose& l = it->second;
    std::optional<T> out;
    auto trimmed = [&] {
        std::string_view t = l.text;
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
        while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
        return t;
    };
    // Accepts only what an int holds exactly. A real 5.0 reads as 5 and 5.5 does not; the text "
    // 42 " reads as 42, but "42x" fails because parsing must reach the end. The limit of 4e9 keeps
    // the cast to long long defined, and the test against INT_MIN and INT_MAX follows for all
    // three sources.
    if constexpr (std::is_same_v<T, int>) {
        long long v = 0;
        bool ok = false;
        if (l.type == SQLITE_INTEGER) {
            v = l.i;
            ok = true;
        } else if (l.type == SQLITE_FLOAT && std::isfinite(l.d) && std::trunc(l.d) == l.d &&
                   std::fabs(l.d) < 4e9) {
            v = static_cast<long long>(l.d);
            ok = true;
        } else if (l.type == SQLITE_TEXT) {
            const std::string_view t = trimmed();
            const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
            ok = !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
        }
        if (ok && v >= INT_MIN && v <= INT_MAX) out = static_cast<int>(v);
    } else if constexpr (std::is_same_v<T, float>) {
        double v = 0;
        bool ok = false;
        if (l.type == SQLITE_INTEGER) {
            v = static_cast<double>(l.i);
            ok = true;
        } else if (l.type == SQLITE_FLOAT) {
            v = l.d;
            ok = true;
        } else if (l.type == SQLITE_TEXT) {
            const std::string_view t = trimmed();
            const auto r = ParseNumber(t.data(), t.data() + t.size(), v);
            ok = !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
        }
        // A stored real of 1e39 is finite but past the largest float, about 3.4e38, so it gives no
        // value and the caller's default is used.
        if (ok && std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max())
            out = static_cast<float>(v);
    } else {
        // Text comes back unchanged, with its spaces, and an integer as its digits. A real number,
        // a blob or a null gives no string.
        if (l.type == SQLITE_TEXT) out = l.text;
        if (l.type == SQLITE_INTEGER) out = std::to_string(l.i);
    }
    // Logged once per key, at the first read, whichever type was asked for; later reads of the key
    // stay silent.
    if (log_ && looseReported_.emplace(key).second) {
        std::string shown;
        if constexpr (std::is_same_v<T, std::string>)
            shown = out ? "'" + *out + "'" : std::string();
        else
            shown = out ? std::to_string(*out) : std::string();
        log_(out ? "settings: read stored key '" + std::string(key) + "' as " + kindName + " " + shown
                 : "settings: stored key '" + std::string(key) + "' does not read as " + kindName +
                       "; using the default (the row is kept in prefs_kept)");
    }
    return out;
}

// Callers pass the key and the value as they stand in values_, since index_ keeps the pointer. It
// stays good as long as the value's node is in the map, even when other keys come and go.
void SettingsStore::IndexValue(const std::string& key, const Value* v) const {
    if (spareIndex_.empty()) {
        index_.emplace(key, v);
        return;
    }
    auto node = std::move(spareIndex_.back());
    spareIndex_.pop_back();
    node.key() = key;
    node.mapped() = v;
    index_.insert(std::move(node));
}

// Takes one value out of the map and saves its node for reuse. The index entry has to go first: it
// is looked up by the key inside the node, and it points at the value about to leave. With a stale
// index this step is skipped, because FindValue rebuilds the index before using it.
void SettingsStore::KeepValue(ValueMap::iterator it) {
    if (!indexStale_) {
        auto found = index_.find(it->first);
        if (found != index_.end()) {
            if (spareIndex_.size() < kSpareNodes)
                spareIndex_.push_back(index_.extract(found));
            else
                index_.erase(found);
        }
    }
    if (spareValues_.size() < kSpareNodes) {
        spareValues_.push_back(values_.extract(it));
        spareValues_.back().key().reserve(kKeyRoom);
    } else {
        values_.erase(it);
    }
}

// The lookup behind the getters. Loading and clearing only set indexStale_, and the first read
// afterwards rebuilds the whole index from values_, putting the old nodes in the spare list first
// so that they can be used again. Being const does not make it a pure read: a rebuild changes
// index_, so two threads must not read at the same time.
const SettingsStore::Value* SettingsStore::FindValue(std::string_view key) const {
    if (indexStale_) {
        while (!index_.empty() && spareIndex_.size() < kSpareNodes)
            spareIndex_.push_back(index_.extract(index_.begin()));
        index_.clear();
        for (auto& [k, v] : values_) IndexValue(k, &v);
        indexStale_ = false;
    }
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : it->second;
}

int SettingsStore::GetInt(std::string_view key, int def) const {
    const Value* found = FindValue(key);
    if (!found) return loose_.empty() ? def : ReadLoose<int>(key, "int").value_or(def);
    // A value of another type is not converted: after SetFloat of 2, GetInt returns its default.
    // Only loose rows from disk are converted, by ReadLoose.
    const int* v = std::get_if<int>(found);
    return v ? *v : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
    const Value* found = FindValue(key);
    if (!found) return loose_.empty() ? def : ReadLoose<float>(key, "float").value_or(def);
    const float* v = std::get_if<float>(found);
    return v ? *v : def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    if (const Value* found = FindValue(key)) {
        if (const std::string* v = std::get_if<std::string>(found)) return *v;
        return std::string(def);
    }
    if (auto v = ReadLoose<std::string>(key, "string")) return *v;
    return std::string(def);
}

// True for a loose key as well, even when the getter for the wanted type would fall back to its
// default.
bool SettingsStore::HasKey(std::string_view key) const {
    return FindValue(key) != nullptr || loose_.find(key) != loose_.end();
}

void SettingsStore::Set(std::string_view key, Value v) {
    if (!loose_.empty())
        if (const auto it = loose_.find(key); it != loose_.end()) loose_.erase(it);
    // Overwriting in place keeps the address of the value, so the pointer in index_ stays right
    // and the index needs no change.
    if (const auto it = values_.find(key); it != values_.end()) {
        it->second = std::move(v);
    } else {
        // A new key takes a spare node if there is one: its key and value are assigned over the
        // old ones, so their string room is used again. The insert cannot meet an equal key, as
        // the find above has just failed.
        ValueMap::iterator added;
        if (!spareValues_.empty()) {
            auto node = std::move(spareValues_.back());
            spareValues_.pop_back();
            node.key().assign(key);
            node.mapped() = std::move(v);
            added = values_.insert(std::move(node)).position;
        } else {
            added = values_.emplace(std::string(key), std::move(v)).first;
        }
        // A stale index is left as it is; the rebuild will pick up this key along with the others.
        if (!indexStale_) IndexValue(added->first, &added->second);
    }
    MarkDirty(key);
}

// Empties dirty_, moving its nodes to the spare list while there is room and freeing the rest. The
// marks are lost, so whoever calls it has already copied the changes or means to drop them.
void SettingsStore::KeepDirtyNodes() {
    while (!dirty_.empty() && spareDirty_.size() < kSpareNodes) {
        spareDirty_.push_back(dirty_.extract(dirty_.begin()));
        spareDirty_.back().value().reserve(kKeyRoom);
    }
    dirty_.clear();
}

// Records only the key. TakeBatch reads the value when the save is made, so three writes to one
// key between saves become one change with the last value, and a key no longer in values_ becomes
// a delete.
void SettingsStore::MarkDirty(std::string_view key) {
    Touch();  // every write and delete passes here
    if (dirty_.find(key) != dirty_.end()) return;
    if (spareDirty_.empty()) {
        dirty_.emplace(key);
        return;
    }
    auto node = std::move(spareDirty_.back());
    spareDirty_.pop_back();
    node.value().assign(key);
    dirty_.insert(std::move(node));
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
    // A text over a text is written in its room (the keys a level's end writes, in play).
    if (loose_.empty())
        if (const auto it = values_.find(key); it != values_.end())
            if (std::string* s = std::get_if<std::string>(&it->second)) {
                s->assign(v);
                MarkDirty(key);
                return;
            }
    Set(key, std::string(v));
}

void SettingsStore::DeleteKey(std::string_view key) {
    // Marked dirty even when unknown here: the disk may hold a row that failed to load.
    const auto it = values_.find(key);
    if (it != values_.end()) KeepValue(it);
    if (const auto l = loose_.find(key); l != loose_.end()) loose_.erase(l);
    MarkDirty(key);
}

void SettingsStore::DeleteAll() {
    Touch();
    while (!values_.empty()) KeepValue(values_.begin());
    values_.clear();
    indexStale_ = true;
    loose_.clear();
    // Single marks are no longer needed, as clearAll_ has the next commit delete every row. Keys
    // set after this are marked again and written after that delete, in the same transaction.
    dirty_.clear();
    clearAll_ = true;
}

// One save's changes with their own copies of the values, so the writer thread can commit it while
// the store goes on changing. The clear, if any, comes before the changes.
struct SettingsStore::Batch {
    bool clearAll = false;
    ChangeMap changes;  // nullopt: deleted

    // `later` over this one: what saving this and then `later` leaves on disk. Nodes move from
    // one map to the other, none is made; those left over go to `spare`.
    void Merge(Batch&& later, std::vector<ChangeMap::node_type>& spare) {
        // A later clear wipes whatever this batch would have written, so this one is simply
        // replaced. A clear in this batch, on the other hand, stays set, and the later changes are
        // applied after it.
        if (later.clearAll) {
            *this = std::move(later);
            return;
        }
        // With a=1, b=2 here and b deleted, c=3 in the later batch, the result is a=1, b deleted,
        // c=3. The later node for b is left over and goes to spare.
        while (!later.changes.empty()) {
            auto node = later.changes.extract(later.changes.begin());
            auto it = changes.find(node.key());
            if (it == changes.end()) {
                changes.insert(std::move(node));
                continue;
            }
            it->second = std::move(node.mapped());
            if (spare.size() < kSpareNodes) spare.push_back(std::move(node));
        }
    }
    // Its nodes, once committed, for later batches.
    void GiveNodes(std::vector<ChangeMap::node_type>& spare) {
        // Nodes that no longer fit in the spare list stay in the batch and are freed with it.
        while (!changes.empty() && spare.size() < kSpareNodes) {
            spare.push_back(changes.extract(changes.begin()));
            spare.back().key().reserve(kKeyRoom);
        }
    }
};

// Turns the marked keys into a batch and clears the marks. From then on the batch is the only
// record that these changes are unsaved, so if its commit fails it must be merged into another
// batch or given to Restore.
SettingsStore::Batch SettingsStore::TakeBatch() {
    Batch b;
    b.clearAll = clearAll_;
    for (const std::string& key : dirty_) {
        const auto it = values_.find(key);
        if (spareChanges_.empty()) {
            b.changes.emplace(key, it == values_.end() ? std::nullopt : std::optional<Value>(it->second));
            continue;
        }
        // A text goes to a node that held one with room enough, a number to one that did not:
        // the texts' room is kept from save to save.
        const std::string* text = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
        // Looks from the back for a fitting node and swaps it to the end, where it can be popped
        // cheaply. A text of 20 bytes wants a node whose string has room for at least 20, and a
        // number or a delete wants one without a string. If none fits, the last node is taken as
        // it is.
        for (size_t i = spareChanges_.size(); i-- > 0;) {
            const std::optional<Value>& held = spareChanges_[i].mapped();
            const std::string* room = held ? std::get_if<std::string>(&*held) : nullptr;
            if (text ? room && room->capacity() >= text->size() : !room) {
                std::swap(spareChanges_[i], spareChanges_.back());
                break;
            }
        }
        auto node = std::move(spareChanges_.back());
        spareChanges_.pop_back();
        node.key() = key;
        // Assigned in place: a text value reuses the room of the one the node held before.
        if (it == values_.end())
            node.mapped().reset();
        else
            node.mapped() = it->second;
        b.changes.insert(std::move(node));
    }
    // Only after the loop, which is still walking dirty_.
    KeepDirtyNodes();
    clearAll_ = false;
    return b;
}

// Uses the keys of the failed batch, not its values. If a=1 failed and a has since been set to 2,
// the next save writes 2; if a has since been deleted, it writes the delete.
void SettingsStore::Restore(Batch& failed) {
    // Its keys are written again by the next save, with the values they have by then; a failed
    // clear makes every key a change, since saves after it may have committed.
    for (auto& [key, v] : failed.changes) dirty_.insert(key);
    if (failed.clearAll) {
        clearAll_ = true;
        for (auto& [key, v] : values_) dirty_.insert(key);
    }
}

// Writes a batch in one transaction, so the table gets all of it or none. On an error it returns
// the SQLite code with step and msg filled and may leave the transaction open: the caller has to
// roll back before the next BEGIN. The batch is not changed and can be tried again.
int SettingsStore::Commit(const Batch& batch, const char*& step, std::string& msg) {
    // The message is taken as each call fails: finalizing the statement afterwards resets it.
    step = "begin";
    int rc = Exec(db_, "BEGIN IMMEDIATE", &msg);
    if (rc != SQLITE_OK) return rc;
    if (batch.clearAll) {
        step = "clear";
        if ((rc = Exec(db_, "DELETE FROM prefs", &msg)) != SQLITE_OK) return rc;
    }
    // Prepared once and reused for all the changes. The strings are bound without a copy, which
    // works because the batch outlives both statements.
    Stmt del, put;
    step = "prepare";
    if ((rc = Prepare(db_, "DELETE FROM prefs WHERE key = ?1", del)) != SQLITE_OK ||
        (rc = Prepare(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", put)) !=
            SQLITE_OK) {
        msg = sqlite3_errmsg(db_);
        return rc;
    }
    step = "write";
    for (const auto& [key, value] : batch.changes) {
        sqlite3_stmt* s = value ? put.get() : del.get();
        // A statement that has run must be reset before it can be bound again, and clearing the
        // bindings drops the pointers to the previous change's strings.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            const Value& v = *value;
            sqlite3_bind_text(s, 2, KindName(v), -1, SQLITE_STATIC);
            if (const int* i = std::get_if<int>(&v)) {
                sqlite3_bind_int(s, 3, *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                // Widening a float to double is exact, so the cast back in LoadAll gives the same
                // float.
                sqlite3_bind_double(s, 3, static_cast<double>(*f));
            } else {
                const std::string& str = std::get<std::string>(v);
                sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
            }
        }
        rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            msg = sqlite3_errmsg(db_);
            return rc;
        }
    }
    step = "commit";
    return Exec(db_, "COMMIT", &msg);
}

// The store's writer thread: one batch waiting at most (later saves merge into it), one being
// committed. Only this thread touches the connection while it runs.
class SettingsStore::Writer {
public:
    explicit Writer(SettingsStore& store) : store_(store), thread_([this] { Run(); }) {}
    // stop_ does not throw away a waiting batch: Run commits what is there before it returns. The
    // join comes before any member is destroyed, since the thread uses them until its end.
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // `spare` (the caller's) gets the nodes a merge leaves over, and those of committed batches.
    void Hand(Batch&& b, std::vector<ChangeMap::node_type>& spare) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // waiting_ is empty whenever failed_ is set, because Run merges the two when a commit
            // fails. The failed changes are therefore older than anything handed in now, and the
            // newer values win.
            if (failed_) {  // the one that failed goes first, merged with this
                failed_->Merge(std::move(b), spare);
                b = std::move(*failed_);
                failed_.reset();
            }
            if (waiting_)
                waiting_->Merge(std::move(b), spare);
            else
                waiting_ = std::move(b);
            TakeReturned(spare);
        }
        wake_.notify_all();
    }
    // Nodes of committed batches come back to the caller's spares (which keep their room).
    void TakeReturned(std::vector<ChangeMap::node_type>& spare) {
        for (auto& n : returned_)
            if (spare.size() < kSpareNodes) spare.push_back(std::move(n));
        returned_.clear();
    }

    // Blocks until nothing waits or runs; retries a failed batch once. Returns what failed, if
    // anything, with the log lines gathered meanwhile.
    std::optional<Batch> Drain(std::vector<std::string>& lines) {
        // Run on the caller's thread, with the mutex given up during the wait so that the writer
        // can finish.
        std::unique_lock<std::mutex> lock(mutex_);
        if (failed_ && !waiting_) {
            waiting_ = std::move(*failed_);
            failed_.reset();
            wake_.notify_all();
        }
        // Both have to be checked: a batch leaves waiting_ before its commit begins, and busy_
        // stands for it from then on.
        done_.wait(lock, [this] { return !waiting_ && !busy_; });
        lines.swap(lines_);
        // The batch moves to the caller, so the writer will not try it again by itself.
        std::optional<Batch> f = std::move(failed_);
        failed_.reset();
        return f;
    }

    // The log lines gathered so far, without waiting; true when a commit failed since the last
    // call (its changes go with the next batch).
    bool Poll(std::vector<std::string>& lines, std::string& error, std::vector<ChangeMap::node_type>& spare) {
        std::lock_guard<std::mutex> lock(mutex_);
        TakeReturned(spare);
        lines.swap(lines_);
        if (committed_) error = error_;  // else nothing new: the caller's stays as it is
        committed_ = false;
        // Reported once and then cleared, so one failure does not make every later Save answer
        // false.
        const bool f = failedSinceReport_;
        failedSinceReport_ = false;
        return f;
    }

private:
    // The thread's loop. The mutex is held except during Commit and the rollback, so handing over
    // a batch or polling does not wait for the disk. db_ and path_ are read without the lock,
    // which relies on Close stopping this thread before it touches the connection.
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
            std::string why;
            const int rc = store_.Commit(b, step, why);
            if (rc != SQLITE_OK) {
                // Some failures leave no message; the general text for the code is used then.
                if (why.empty()) why = sqlite3_errstr(rc);
                // A transaction left open would make the next BEGIN fail, and with it every later
                // batch.
                if (!sqlite3_get_autocommit(store_.db_)) Exec(store_.db_, "ROLLBACK");
            }
            lock.lock();
            busy_ = false;
            error_ = rc == SQLITE_OK ? std::string() : std::string(step) + ": " + why;
            committed_ = true;
            if (rc != SQLITE_OK) {
                lines_.push_back("settings: save to " + store_.path_ + " failed at " + step + ": " + why);
                failedSinceReport_ = true;
                if (failed_)
                    failed_->Merge(std::move(b), returned_);
                else
                    failed_ = std::move(b);
                // The merged batch is tried again right away, because waiting_ is set when the
                // loop comes round. Without a later save the failed batch rests until Hand or
                // Drain picks it up, so a full disk does not keep the thread spinning.
                if (waiting_) {  // a later save is there: try both together
                    failed_->Merge(std::move(*waiting_), returned_);
                    waiting_ = std::move(*failed_);
                    failed_.reset();
                }
            }
            // Only a committed batch still has its nodes here; a failed one was moved into failed_
            // above.
            if (rc == SQLITE_OK) b.GiveNodes(returned_);
            // While another batch waits, Drain has to go on waiting, so it is not woken yet.
            if (!waiting_) done_.notify_all();
        }
    }

    SettingsStore& store_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::optional<Batch> waiting_, failed_;
    std::vector<ChangeMap::node_type> returned_;  // of committed batches, for the store's next ones
    std::vector<std::string> lines_;
    std::string error_;       // of the last commit; empty when it worked
    bool committed_ = false;  // a commit ended since the last Poll
    bool busy_ = false;
    bool stop_ = false;
    bool failedSinceReport_ = false;
    std::thread thread_;  // last: starts once everything above exists
};

void SettingsStore::SetBackgroundCommit(bool on) {
    // Without threads every save commits on the spot, as with background commits off.
    if (on && !BackgroundThread::Available()) return;
    // Does nothing without an open connection, so it is to be called after a successful Open.
    // Close turns the writer off, and a reopened store has to ask for it again.
    if (on && !writer_ && db_) writer_ = std::make_unique<Writer>(*this);
    if (!on && writer_) {
        // Comes before the reset so that a batch which fails for good returns to dirty_ instead of
        // being lost with the writer.
        WaitForCommits();
        writer_.reset();
    }
}

// Answers for the state after the retry: when a commit failed and its second try worked, this
// returns true and saveError_ is empty, though the failure is still logged.
bool SettingsStore::WaitForCommits() {
    if (!writer_) return true;
    std::vector<std::string> lines;
    std::optional<Batch> failed = writer_->Drain(lines);
    std::vector<std::string> more;
    writer_->Poll(more, saveError_, spareChanges_);  // clears the flag: this answer reports it
    if (log_)
        for (const std::string& l : lines) log_(l);
    if (failed) Restore(*failed);  // kept for the next save, as a failed save on this thread is
    return !failed;
}

// What the result means depends on the mode. Without a writer it tells whether this save reached
// the disk; with one it tells whether an earlier commit has failed since the last report, as the
// new batch has only been handed over.
bool SettingsStore::Save() {
    if (!db_) {
        if (unusable_) return false;  // said at open; SaveError() keeps saying it
        // With no file behind the store there is nothing to save to: the marks are dropped so they
        // do not pile up, while the values stay in memory.
        KeepDirtyNodes();
        clearAll_ = false;
        return true;
    }
    if (writer_) {
        std::vector<std::string> lines;
        // A failure shows here one save late: the notice in the game reads SaveError().
        const bool failedBefore = writer_->Poll(lines, saveError_, spareChanges_);
        if (log_)
            for (const std::string& l : lines) log_(l);
        // With nothing changed no batch is handed over, so a failed one then waits for the next
        // change or for WaitForCommits.
        if (HasUnsavedChanges()) writer_->Hand(TakeBatch(), spareChanges_);
        return !failedBefore;
    }
    // Asked before TakeBatch clears the marks. An empty batch still runs its BEGIN and COMMIT, so
    // its result updates saveError_, but it is not counted in directCommits_.
    const bool changes = HasUnsavedChanges();
    Batch batch = TakeBatch();
    const char* step = "begin";
    std::string msg;
    const int rc = Commit(batch, step, msg);
    if (rc != SQLITE_OK) {
        if (msg.empty()) msg = sqlite3_errstr(rc);
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        saveError_ = std::string(step) + ": " + msg;
        if (log_) log_("settings: save to " + path_ + " failed at " + step + ": " + msg);
        Restore(batch);
        return false;
    }
    saveError_.clear();
    if (changes) ++directCommits_;
    return true;
}

}  // namespace hd
