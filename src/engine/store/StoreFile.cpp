#include "engine/store/StoreFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

namespace hd {

namespace {

namespace fs = std::filesystem;

}  // namespace

void StoreFile::StmtDeleter::operator()(sqlite3_stmt* s) const {
    sqlite3_finalize(s);
}

int StoreFile::Prepare(sqlite3* db, const char* sql, Stmt& out) {
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    out.reset(s);
    return rc;
}

int StoreFile::Exec(sqlite3* db, const char* sql, std::string* err) {
    Stmt s;
    int rc = Prepare(db, sql, s);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        }
        if (rc == SQLITE_DONE) return SQLITE_OK;
    }
    if (err) *err = sqlite3_errmsg(db);
    return rc;
}

std::string StoreFile::ColumnText(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

namespace {

using Stmt = StoreFile::Stmt;
using Attempt = StoreFile::Attempt;

// Runs a one-value PRAGMA and returns its first column.
int PragmaText(sqlite3* db, const char* sql, std::string& out) {
    Stmt s;
    int rc = StoreFile::Prepare(db, sql, s);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        out = StoreFile::ColumnText(s.get(), 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Leaves in `damage` the first structural problem quick_check reports. A row that breaks the
// CHECK or NOT NULL rules is not damage to the file: loading skips just that row.
int QuickCheck(sqlite3* db, std::string& damage) {
    Stmt s;
    int rc = StoreFile::Prepare(db, "PRAGMA quick_check", s);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const std::string line = StoreFile::ColumnText(s.get(), 0);
        if (line == "ok" || line.starts_with("CHECK constraint failed in ") ||
            line.starts_with("NULL value in "))
            continue;
        if (damage.empty()) damage = line;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

bool StoreFile::IsEnvironmentError(int rc) {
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
        case SQLITE_CANTOPEN:  // a file that will not open says nothing about what it holds
            return true;
        default:
            return false;
    }
}

namespace {

Attempt Classify(sqlite3* db, int rc, const char* step, std::string& why) {
    why = std::string(step) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return StoreFile::IsEnvironmentError(rc) ? Attempt::Failed : Attempt::Corrupt;
}

// What is wrong with the shape of prefs; empty when it is ours. `columnsOk`: it has the three
// columns, so its rows can be carried over.
std::string ShapeProblem(sqlite3* db, bool isView, bool& columnsOk, int& rc) {
    Stmt info;
    rc = StoreFile::Prepare(db, "PRAGMA table_info(prefs)", info);
    if (rc != SQLITE_OK) return {};
    std::string names, keyType;
    int keyPk = 0, otherPk = 0, count = 0;
    bool hasKey = false, kind = false, value = false;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        const std::string name = StoreFile::ColumnText(info.get(), 1);
        const int pk = sqlite3_column_int(info.get(), 5);
        names += (names.empty() ? "" : ", ") + name;
        ++count;
        if (name == "key") {
            hasKey = true;
            keyPk = pk;
            keyType = StoreFile::ColumnText(info.get(), 2);
        } else {
            otherPk += pk;
            kind = kind || name == "kind";
            value = value || name == "value";
        }
    }
    if (rc != SQLITE_DONE) return {};
    rc = SQLITE_OK;
    columnsOk = hasKey && kind && value;
    if (!columnsOk) return "prefs has the columns (" + names + "), not key, kind and value";
    if (isView) return "prefs is a view";
    for (char& c : keyType) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (keyPk != 1 || otherPk != 0 || keyType != "TEXT") return "prefs has no primary key on key";
    if (count != 3) return "prefs has the columns (" + names + ")";
    return {};
}

// Brings a prefs table or view of another shape to ours: the newest row of each key is carried
// over (the highest rowid, where there is one), rows that break the schema go to prefs_kept.
Attempt FixShape(sqlite3* db, const std::string& path, bool isView, const StoreFile::LogFn& log,
                 std::string& why) {
    bool columnsOk = false;
    int rc = SQLITE_OK;
    const std::string problem = ShapeProblem(db, isView, columnsOk, rc);
    if (rc != SQLITE_OK) return Classify(db, rc, "schema", why);
    if (problem.empty()) return Attempt::Ok;
    if (!columnsOk) {
        why = problem;
        return Attempt::Corrupt;
    }
    static const char kValid[] =
        "typeof(key) = 'text' AND kind IN ('int', 'float', 'string') AND value IS NOT NULL";
    std::string err;
    auto run = [&](const std::string& sql) { return StoreFile::Exec(db, sql.c_str(), &err); };
    const std::string stamp = StoreFile::UtcStamp();
    rc = run("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
        rc = run(std::string(StoreFile::kSchema)
                     .replace(std::string(StoreFile::kSchema).find("prefs("), 5, "prefs_migrated"));
    if (rc == SQLITE_OK)
        rc =
            run("CREATE TABLE IF NOT EXISTS prefs_kept(key, kind, value, reason TEXT, kept_at TEXT,"
                " UNIQUE(key, kind, value))");
    if (rc == SQLITE_OK)
        rc = run("INSERT OR IGNORE INTO prefs_kept SELECT key, kind, value, 'not a valid row of prefs', '" +
                 stamp + "' FROM prefs WHERE NOT (" + kValid + ")");
    if (rc == SQLITE_OK) {
        const std::string copy = std::string(
                                     "INSERT OR REPLACE INTO prefs_migrated(key, kind, value) "
                                     "SELECT key, kind, value FROM prefs WHERE ") +
                                 kValid;
        // A view, or a table without rowid, has no order of writing: its last row wins.
        rc = isView ? run(copy) : run(copy + " ORDER BY rowid");
        if (rc != SQLITE_OK && !isView) rc = run(copy);
    }
    if (rc == SQLITE_OK) rc = run(isView ? "DROP VIEW prefs" : "DROP TABLE prefs");
    if (rc == SQLITE_OK) rc = run("ALTER TABLE prefs_migrated RENAME TO prefs");
    if (rc == SQLITE_OK) rc = run("COMMIT");
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db)) StoreFile::Exec(db, "ROLLBACK");
        why = "migrating prefs (" + problem + "): " + err;
        return StoreFile::IsEnvironmentError(rc) ? Attempt::Failed : Attempt::Corrupt;
    }
    std::string rows;
    Stmt n;
    if (StoreFile::Prepare(db, "SELECT count(*) FROM prefs", n) == SQLITE_OK &&
        sqlite3_step(n.get()) == SQLITE_ROW)
        rows = StoreFile::ColumnText(n.get(), 0);
    if (log)
        log("settings: warning: " + path + ": " + problem +
            "; made it a table again, keeping the newest row of each key (" + rows + " keys)");
    return Attempt::Ok;
}

}  // namespace

Attempt StoreFile::Open(const std::string& path, const LogFn& log, sqlite3** out, std::string& why) {
    *out = nullptr;
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(path, ec));
    // SQLite would take an empty file for a new database, but ours has its header page as soon as
    // WAL is switched on: empty means lost data (or a kill before that, where keeping it costs nothing).
    if (existed && fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec) {
        why = "file is empty";
        return Attempt::Corrupt;
    }

    // SQLite would quietly fall back to reading a file it may not write, and fail later.
    if (existed && ::access(path.c_str(), R_OK | W_OK) != 0 && errno != ENOENT) {
        why = "open: " + path + ": " + std::strerror(errno);
        return Attempt::Failed;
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
    rc = StoreFile::Exec(db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(Classify(db, rc, "synchronous", why));
    std::string others;
    bool hasPrefs = false;
    bool prefsIsView = false;
    {
        Stmt q;
        rc = StoreFile::Prepare(
            db,
            "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE "
            "'sqlite_%' "
            "ORDER BY name",
            q);
        if (rc != SQLITE_OK) return fail(Classify(db, rc, "schema", why));
        while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
            const std::string name = StoreFile::ColumnText(q.get(), 0);
            if (name == "prefs") {
                hasPrefs = true;
                prefsIsView = StoreFile::ColumnText(q.get(), 1) == "view";
            } else if (name != "prefs_kept") {
                others += (others.empty() ? "" : ", ") + name;
            }
        }
        if (rc != SQLITE_DONE) return fail(Classify(db, rc, "schema", why));
    }
    if (hasPrefs) {
        const Attempt a = FixShape(db, path, prefsIsView, log, why);
        if (a != Attempt::Ok) return fail(a);
    }
    rc = StoreFile::Exec(db, kSchema);
    if (rc != SQLITE_OK) return fail(Classify(db, rc, "schema", why));
    // Someone else's database at our path, or ours with the table dropped: say so, leave the
    // other tables alone and keep the settings beside them.
    if (!hasPrefs && !others.empty() && log)
        log("settings: warning: " + path + " held no prefs table (it has " + others +
            "); started fresh settings in it");

    *out = db;
    return Attempt::Ok;
}

std::string StoreFile::UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

namespace {
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

// The side files move first: a WAL left behind would be replayed into the fresh database.
bool StoreFile::MoveAside(const std::string& dbPath, std::string& kept, std::string& why) {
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

}  // namespace hd

namespace hd {

bool StoreFile::OpenReadOnly(const std::string& path, sqlite3** out, std::string& why) {
    *out = nullptr;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_busy_timeout(db, 250);
    *out = db;
    return true;
}

void StoreFile::RemoveUnfinished(const std::string& dbPath) {
    std::error_code ec;
    for (const char* side : {"-wal", "-shm", "-journal"}) fs::remove(dbPath + side, ec);
    fs::remove(dbPath, ec);
}

}  // namespace hd
