#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_value;

namespace hd {

// Persistent key-value settings: int, float and string values under text keys.
// Reads of an absent key, or of a key holding another kind, give the default. Writes go to
// memory; Save() writes every change since the last save in one transaction.
// A stored row whose value disagrees with its kind (a hand edit: '30' as text under kind int)
// is copied to the table prefs_kept and logged at open; reads convert it when it reads as the
// kind asked for and give the default otherwise, and it stays on disk until the game writes
// that key again.
class SettingsStore {
public:
    using Value = std::variant<int, float, std::string>;
    using LogFn = std::function<void(std::string_view)>;

    // In-memory store (tests): Save() only clears the change list.
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    enum class OpenResult { Ok, Recovered, Locked, Failed, ReadOnly, Unusable };
    // Opens <dir>/settings.db (creating dir and file). A damaged file (fails PRAGMA quick_check,
    // is not a database, its prefs has the wrong columns) is renamed to
    // settings.db.corrupt-<UTC time>, a warning is logged and a fresh store is used (Recovered;
    // KeptAside() names the copy). Another helixdrift holding the save dir gives Locked.
    // A store that loads but refuses a trial write (read-only file, a trigger) gives ReadOnly: the
    // values are there, SaveError() says why and every Save() fails. A machine that will not let
    // the file be used (permissions, full disk, a lock held by another program, a save dir that
    // cannot be made) gives Unusable: nothing is renamed, the values are read when the file can
    // be read at all, SaveError() says why and every Save() fails. Failed: no dir given.
    OpenResult Open(const std::string& dir, const LogFn& log);
    bool IsPersistent() const { return db_ != nullptr; }
    const std::string& Path() const { return path_; }
    // Where a damaged file found at open was kept; empty when none was.
    const std::string& KeptAside() const { return keptAside_; }
    void ClearKeptAside() { keptAside_.clear(); }

    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    bool HasKey(std::string_view key) const;
    void SetInt(std::string_view key, int v);
    void SetFloat(std::string_view key, float v);
    void SetString(std::string_view key, std::string_view v);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes all changes in one transaction; false (and logged) when the disk refused.
    // With background commits on, hands the changes to the store's writer thread and returns at
    // once (false, and logged, when an earlier handed-over commit failed).
    bool Save();
    // Background commits: the transaction (synchronous=FULL, so it waits for the disk) runs on a
    // thread of the store, never on the caller's. Saves commit in the order they were made; saves
    // made while one is waiting its turn merge into it. Turning it off waits for the last commit.
    void SetBackgroundCommit(bool on);
    // Waits until every handed-over save is committed (a failed one is tried once more); false
    // (logged) when one could not be.
    bool WaitForCommits();
    // Why the last save (or the trial write at open) failed; empty while saving works.
    const std::string& SaveError() const { return saveError_; }
    bool HasUnsavedChanges() const { return !dirty_.empty() || clearAll_; }
    // Kept nodes for a few keys new in play, so writing them allocates nothing; at scene loads.
    void MakeRoom();
    // Transactions Save() committed on the caller's thread: where the file must be copied on
    // to lasting storage after each (the browser's IndexedDB), this says when.
    uint64_t DirectCommits() const { return directCommits_; }
    const std::map<std::string, Value, std::less<>>& All() const { return values_; }
    // Moves on with every change of what reads give; unique across stores, so a reader that keeps
    // what it read under this number reads again exactly when it could differ.
    uint64_t Revision() const { return revision_; }

private:
    void Touch();
    uint64_t revision_ = 0;
    struct Batch;
    class Writer;
    // One save's changes, taken out of the change list.
    Batch TakeBatch();
    void Restore(Batch& failed);
    // Runs one transaction on db_; SQLITE_OK or the code that stopped it, with the step in `step`
    // and SQLite's message in `msg`.
    int Commit(const Batch& batch, const char*& step, std::string& msg);
    void Set(std::string_view key, Value v);
    void MarkDirty(std::string_view key);
    void KeepDirtyNodes();  // empties the change list, keeping its nodes
    // Reads go through a hash of the keys (the ordered map serves saving and All()); rebuilt on
    // the first read after a bulk change, kept up by single writes.
    const Value* FindValue(std::string_view key) const;
    bool LoadAll();
    void Close();
    OpenResult Unusable(const std::string& why, bool readWhatIsThere);
    void ForgetLoaded();

    // A row whose value disagrees with its kind, as found on disk.
    struct Loose {
        std::string kind;
        int type = 0;  // SQLite storage class of the value
        long long i = 0;
        double d = 0;
        std::string text;  // text values; a short description otherwise
    };
    template <class T>
    std::optional<T> ReadLoose(std::string_view key, const char* kindName) const;
    // A copy of a row, exactly as stored, waiting to be written to prefs_kept.
    struct KeptRow {
        sqlite3_value* key = nullptr;
        sqlite3_value* kind = nullptr;
        sqlite3_value* value = nullptr;
        std::string reason;
        void Free();
    };
    // Writes the kept rows and tries a write that is rolled back; false (SaveError set) when
    // the file refuses.
    bool CheckWritable();
    std::vector<KeptRow> kept_;

    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, Loose, std::less<>> loose_;
    mutable std::set<std::string, std::less<>> looseReported_;  // one log line per key and run
    std::string saveError_;
    std::string keptAside_;
    bool unusable_ = false;  // opened on nothing: every save fails with saveError_
    uint64_t directCommits_ = 0;
    std::set<std::string, std::less<>> dirty_;  // keys written or deleted since the last save
    // Nodes of dirty_ taken by the last save, for the next writes: a write in play allocates
    // nothing once its key was written before.
    std::vector<std::set<std::string, std::less<>>::node_type> spareDirty_;
    using Index = std::unordered_map<std::string_view, const Value*>;
    mutable Index index_;
    mutable bool indexStale_ = true;
    // Nodes of removed keys and of committed batches, for the next ones: the kill counters a
    // level writes and saves all the time then never reach the allocator once warm.
    using ValueMap = std::map<std::string, Value, std::less<>>;
    using ChangeMap = std::map<std::string, std::optional<Value>, std::less<>>;
    std::vector<ValueMap::node_type> spareValues_;
    mutable std::vector<Index::node_type> spareIndex_;
    std::vector<ChangeMap::node_type> spareChanges_;
    void KeepValue(ValueMap::iterator it);
    void IndexValue(const std::string& key, const Value* v) const;
    bool clearAll_ = false;
    sqlite3* db_ = nullptr;
    int lockFd_ = -1;
    std::string path_;
    LogFn log_;
    std::unique_ptr<Writer> writer_;
};

}  // namespace hd
