#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace hd {

// The settings database as a file: opening it at the expected schema, telling damage from a
// machine that will not let it be used, and keeping a damaged one aside.
class StoreFile {
public:
    using LogFn = std::function<void(std::string_view)>;
    struct StmtDeleter {
        void operator()(sqlite3_stmt* s) const;
    };
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

    static constexpr const char* kSchema =
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY,\n"
        "                   kind TEXT NOT NULL CHECK(kind IN ('int','float','string')),\n"
        "                   value NOT NULL)";

    static int Prepare(sqlite3* db, const char* sql, Stmt& out);
    // Runs constant SQL to completion; rows (PRAGMA output) are discarded. On failure `err` gets
    // the connection's message, read before the statement is finalized (which would reset it).
    static int Exec(sqlite3* db, const char* sql, std::string* err = nullptr);
    static std::string ColumnText(sqlite3_stmt* s, int col);
    // Errors that say something about the machine (disk full, permissions, memory, a lock held
    // elsewhere) rather than about the file's contents: renaming the file would not help and
    // would hide good data.
    static bool IsEnvironmentError(int rc);
    static std::string UtcStamp();

    enum class Attempt { Ok, Corrupt, Failed };
    // Opens the file and brings it to the expected schema (a prefs table of another shape is
    // migrated when its columns allow it). On anything but Ok the handle is closed and `why`
    // says what stopped it.
    static Attempt Open(const std::string& path, const LogFn& log, sqlite3** out, std::string& why);
    // A connection that only reads, for playing on what a store that cannot be written holds.
    static bool OpenReadOnly(const std::string& path, sqlite3** out, std::string& why);
    // Renames the damaged file and its side files to settings.db.corrupt-<stamp>[-n][-wal|-shm].
    static bool MoveAside(const std::string& dbPath, std::string& kept, std::string& why);
    // Removes a file this run created but could not make a store of, with its side files: an
    // empty file left behind would read as a lost store next time.
    static void RemoveUnfinished(const std::string& dbPath);
};

}  // namespace hd
