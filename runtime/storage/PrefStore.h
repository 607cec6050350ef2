#pragma once
// The game's persistent key-value store. Values live in memory; Flush writes what changed to an
// SQLite file in one transaction. Not thread-safe: game code uses it from the main thread.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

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
    // by another running copy of the game, folder not creatable) is left alone: the returned store
    // keeps values in memory and each Flush tries to open the file again. Never throws, never null.
    static std::unique_ptr<PrefStore> Open(const std::filesystem::path& file);
    static std::unique_ptr<PrefStore> InMemory(); // no file; Flush is a no-op returning true

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;
    ~PrefStore(); // flushes

    // A getter of another kind than the stored value returns the default.
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    // Replaces any earlier value of any kind. Memory only; setting the value already held is free.
    void SetInt(std::string_view key, int32_t v);
    void SetFloat(std::string_view key, float v);
    void SetString(std::string_view key, std::string_view v);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    std::optional<PrefValue> Find(std::string_view key) const;
    const std::map<std::string, PrefValue, std::less<>>& All() const { return values_; } // sorted

    // Writes every change since the last flush in ONE transaction. Returns false (and logs once
    // per failure streak, naming the file) if the write fails; the changes stay pending for the next try.
    bool Flush();
    bool HasPendingChanges() const { return clearAll_ || !dirty_.empty() || !deleted_.empty(); }
    const std::filesystem::path& File() const { return file_; }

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

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    std::array<sqlite3_stmt*, kUpsertBatch> upserts_{}; // [n - 1] writes n rows
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

} // namespace rt
