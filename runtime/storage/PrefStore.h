#pragma once
// The game's persistent key-value store. Values live in memory; Flush writes what changed to an
// SQLite file in one transaction. Not thread-safe: game code uses it from the main thread.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rt {

enum class PrefKind { Int, Float, String };

struct PrefValue {
    PrefKind kind = PrefKind::Int;
    int32_t i = 0;
    float f = 0;
    std::string s;
};

class PrefStore {
public:
    // Opens or creates the SQLite store at `file` (parent folders created). A store that cannot be
    // read (not a database, corrupt, wrong schema) is renamed aside to
    // "<file>.damaged-<YYYYMMDD-HHMMSS>" (a "-<n>" counter is added if that name exists), a fresh
    // store is started, and a log line names both paths. A store that is merely unavailable (locked
    // by another running copy of the game, folder not creatable or not writable) is left alone: its
    // values are read without writing when that works, the returned store keeps changes in memory,
    // and each Flush tries to open the file again. The first successful open merges what is stored
    // with what this run has seen (read or changed) since it started:
    // - a key this run never touched takes the stored value;
    // - a key whose stored value is still what this run started from (or equals this run's value)
    //   is this run's: its changes are written;
    // - any other touched key is held (a store that could not be read at all holds every stored key
    //   the run touched): the file keeps the stored value, this run goes on with its own (so copies
    //   held by game code stay consistent, and nothing written from them can undo the stored one),
    //   and the run's changes to it are kept beside the store in "<file>.unmerged-<YYYYMMDD-HHMMSS>",
    //   a store of the same kind. One log line names the keys held, one the file kept beside.
    // Never throws, never null.
    static std::unique_ptr<PrefStore> Open(const std::filesystem::path& file);
    static std::unique_ptr<PrefStore> InMemory(); // no file; Flush is a no-op returning true

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;
    ~PrefStore(); // flushes

    // A getter of another kind than the stored value returns the default.
    // Every read, change and delete before the first open of an unavailable store counts as touching
    // the key (see Open).
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    // Replaces any earlier value of any kind. Memory only; setting the value already held is free.
    // A key or value larger than the store can hold is refused with one log line (false), and the
    // earlier value stays.
    bool SetInt(std::string_view key, int32_t v);
    bool SetFloat(std::string_view key, float v);
    bool SetString(std::string_view key, std::string_view v);
    static constexpr std::size_t kMaxKeyBytes = 4096;
    static constexpr std::size_t kMaxStringBytes = std::size_t{16} << 20;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    std::optional<PrefValue> Find(std::string_view key) const;
    // Sorted. Before the first open of an unavailable store, touches every key (see Open).
    const std::map<std::string, PrefValue, std::less<>>& All() const;

    // Writes every change since the last flush in ONE transaction. Returns false (and logs once
    // per failure streak, naming the file) if the write fails; the changes stay pending for the next try.
    bool Flush();
    bool HasPendingChanges() const {
        return clearAll_ || !dirty_.empty() || !deleted_.empty() || (aside_ && aside_->HasPendingChanges());
    }
    const std::filesystem::path& File() const { return file_; }

    // A key held at the first open (see Open): the file keeps its stored value and this run's changes
    // to it go beside the store. `stored` is what the file holds, `started` what this run started
    // from (none: the key was not there, or the file could not be read at all).
    struct Held {
        std::optional<PrefValue> stored, started;
    };
    const Held* FindHeld(std::string_view key) const {
        if (held_.empty()) return nullptr;
        const auto it = held_.find(key);
        return it == held_.end() ? nullptr : &it->second;
    }
    bool IsHeld(std::string_view key) const { return FindHeld(key) != nullptr; }
    // For a holder that folds its own changes into the stored value (the coin balance adds what it
    // earned): the key takes its stored value (or none, if none is stored) and is no longer held, so
    // what the holder sets next is written. This run's own value stays kept beside. False if not held.
    bool TakeStored(std::string_view key);
    // Called right after a first open that held keys, for such holders. The id removes it again.
    int AddHeldListener(std::function<void()> listener);
    void RemoveHeldListener(int id);
    // The store beside this one that keeps this run's values of held keys; empty until one is kept.
    std::filesystem::path AsideFile() const { return aside_ ? aside_->File() : std::filesystem::path(); }

    // The store game code uses. Until one is installed an in-memory store answers, so nothing crashes.
    // A store that is destroyed while installed uninstalls itself.
    static PrefStore& Current();
    static void SetCurrent(PrefStore* store); // nullptr restores the in-memory fallback

private:
    enum class OpenResult { Ok, Damaged, Unavailable };
    // Rows per upsert statement: a frame's changes usually fit one statement, which is far cheaper
    // than one statement per key.
    static constexpr std::size_t kUpsertBatch = 16;
    using Values = std::map<std::string, PrefValue, std::less<>>;

    explicit PrefStore(std::filesystem::path file) : file_(std::move(file)) {}

    bool Connect(Values& loaded, std::string& error, int busyTimeoutMs);
    // Reads the file without writing anything (a folder that cannot be written); false if that fails.
    bool ReadWithoutWriting(Values& loaded) const;
    // Folds what the file holds into the values changed before it could be opened (see Open).
    void MergeFirstRead(Values& loaded);
    // Moves this run's pending changes of held keys out of the writes, into the store beside.
    void SetHeldAside();
    void KeepAside(const std::string& key, const PrefValue* value); // nullptr: this run has none
    // Counts a read or change of `key` while the file has not been opened yet (see Open).
    void Touch(std::string_view key) const {
        if (base_) touched_.emplace(key);
    }
    bool Acceptable(std::string_view key, std::size_t valueBytes) const;
    OpenResult TryOpen(Values& loaded, std::string& error, int busyTimeoutMs);
    bool MoveDamagedAside(std::filesystem::path& movedTo, std::string& error);
    bool WritePending(std::string& error);
    sqlite3_stmt* UpsertStatement(std::size_t rows); // prepared on first use
    void CloseDb();
    // The entry for `key` (`it` is what values_.find returned; created if missing), marked changed.
    PrefValue& Change(Values::iterator it, std::string_view key);

    std::filesystem::path file_; // empty for an in-memory store
    Values values_;
    // Changes since the last flush. Entries are tracked by their map node, which never moves, so a
    // repeated write to a key costs no string lookup beyond the one in values_.
    std::unordered_set<const Values::value_type*> dirty_; // entries to upsert
    std::set<std::string, std::less<>> deleted_;          // keys to delete
    bool clearAll_ = false; // DeleteAll since the last flush: wipe the table first
    bool failing_ = false;  // inside a failure streak (already logged)
    // Until the file has been opened for writing: what the values were read as at start (empty if
    // the file could not be read at all). Changes are measured against it when the file opens.
    std::optional<Values> base_;
    // Meanwhile: the keys this run has read, changed or deleted (all of them once All was called).
    mutable std::set<std::string, std::less<>> touched_;
    mutable bool touchedAll_ = false;
    // After it: the held keys (see Open).
    std::map<std::string, Held, std::less<>> held_;
    std::unique_ptr<PrefStore> aside_; // where this run's values of held keys are kept
    std::vector<std::pair<int, std::function<void()>>> heldListeners_;
    int nextListener_ = 0;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    std::array<sqlite3_stmt*, kUpsertBatch> upserts_{}; // [n - 1] writes n rows
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

} // namespace rt
