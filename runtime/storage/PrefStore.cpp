#include "runtime/storage/PrefStore.h"

#include "runtime/core/Log.h"
#include "runtime/storage/DataSync.h"

#include <sqlite3.h>

#include <atomic>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rt {
namespace fs = std::filesystem;

namespace {

// Durability: WAL with synchronous=NORMAL. A commit only appends to the log, without an fsync, so
// a per-frame Flush stays cheap. A process killed at any moment, even mid-commit, loses only the
// changes since the last completed Flush: the OS already holds every completed write, and recovery
// drops an unfinished log tail. The log is synced at checkpoints, so a power cut may also lose the
// last few flushes, but never leaves a damaged file. (A rollback journal would need FULL, an fsync
// per frame.)
//
// Locking: EXCLUSIVE. Values are cached in memory, so two running copies of the game writing the
// same file would silently undo each other's changes; the second copy instead finds the store busy
// and keeps its changes in memory until the first lets go. It also means no shared-memory index
// file and no lock calls per transaction.
constexpr const char* kLockingSql = "PRAGMA locking_mode=EXCLUSIVE";
constexpr int kSchemaVersion = 1;
// Open waits briefly for a copy of the game that is still quitting; a retry from Flush runs
// inside a frame and must not wait at all.
constexpr int kOpenBusyMs = 300;
constexpr int kRetryBusyMs = 0;

// Row kinds on disk. Floats are stored as their 32-bit pattern in an INTEGER: a REAL would turn
// NaN into NULL, so the bits are the only encoding that round-trips every float exactly.
constexpr int64_t kDiskInt = 0;
constexpr int64_t kDiskFloat = 1;
constexpr int64_t kDiskString = 2;

std::atomic<PrefStore*> gCurrent{nullptr};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// One statement for the length of a scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // SQLITE_ROW, SQLITE_DONE or an error code (also the prepare error, if that failed).
    int Step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string ColumnText(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

// Steps a cached statement once and makes it ready for reuse.
int StepOnce(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

// Decodes one row; false for a row this version of the game does not understand.
bool DecodeRow(sqlite3_stmt* s, PrefValue& out) {
    const int64_t kind = sqlite3_column_int64(s, 1);
    const int type = sqlite3_column_type(s, 2);
    if (kind == kDiskInt && type == SQLITE_INTEGER) {
        const int64_t v = sqlite3_column_int64(s, 2);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
        out = PrefValue{PrefKind::Int, static_cast<int32_t>(v), 0.0f, {}};
        return true;
    }
    if (kind == kDiskFloat && type == SQLITE_INTEGER) {
        const int64_t v = sqlite3_column_int64(s, 2);
        if (v < 0 || v > std::numeric_limits<uint32_t>::max()) return false;
        out = PrefValue{PrefKind::Float, 0, std::bit_cast<float>(static_cast<uint32_t>(v)), {}};
        return true;
    }
    if (kind == kDiskString && type == SQLITE_TEXT) {
        out = PrefValue{PrefKind::String, 0, 0.0f, ColumnText(s, 2)};
        return true;
    }
    return false;
}

std::string Quoted(std::string_view key) {
    std::string out = "\"";
    for (char c : key) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f) {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        }
    }
    return out + "\"";
}

PrefStore& Fallback() {
    static const std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    return *store;
}

fs::path WithSuffix(const fs::path& p, const char* suffix) {
    fs::path r = p;
    r += suffix;
    return r;
}

bool PathTaken(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// "<file><tag><YYYYMMDD-HHMMSS>" in local time.
fs::path StampedName(const fs::path& file, const char* tag) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return WithSuffix(file, (tag + std::string(stamp)).c_str());
}

// The n-th choice of a name: as it is, then with "-<n>".
fs::path Numbered(const fs::path& base, int n) {
    fs::path p = base;
    if (n > 0) p += "-" + std::to_string(n);
    return p;
}

// A store's log and index files travel with it, so their names must be free as well.
bool NameFree(const fs::path& p) {
    return !PathTaken(p) && !PathTaken(WithSuffix(p, "-wal")) && !PathTaken(WithSuffix(p, "-shm"));
}

// Renames without replacing an existing file, so a damaged store moved aside earlier is never lost.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#else
    // Without renameat2: a hard link fails on an existing name, then the old name goes.
    if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0 ? 0 : errno;
    if (errno == EEXIST) return errno;
#endif
    // The file system cannot do it atomically; the caller already checked the name is free.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

std::unique_ptr<PrefStore> PrefStore::Open(const fs::path& file) {
    if (file.empty()) {
        Log::Warning("No preferences file given; keeping preferences in memory only");
        return InMemory();
    }
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    std::unique_ptr<PrefStore> store(new PrefStore(ec ? file : absolute));
    Values loaded;
    std::string error;
    if (store->Connect(loaded, error, kOpenBusyMs)) {
        store->values_ = std::move(loaded);
    } else {
        Values snapshot;
        const bool read = store->ReadWithoutWriting(snapshot);
        if (read) store->values_ = snapshot;
        store->base_ = std::move(snapshot);
        Log::Warning(
            "Could not open the preferences store " + store->file_.string() + " (" + error + "); " +
            (read ? "read its values without writing, keeping changes in memory until it can be written"
                  : "keeping changes in memory until it can be read; no stored value will be replaced"));
        store->failing_ = true; // this line opens the failure streak
    }
    return store;
}

std::unique_ptr<PrefStore> PrefStore::InMemory() {
    return std::unique_ptr<PrefStore>(new PrefStore({}));
}

PrefStore::~PrefStore() {
    PrefStore* self = this;
    gCurrent.compare_exchange_strong(self, nullptr);
    Flush();
    CloseDb();
}

bool PrefStore::Connect(Values& loaded, std::string& error, int busyTimeoutMs) {
    OpenResult r = TryOpen(loaded, error, busyTimeoutMs);
    if (r == OpenResult::Damaged) {
        fs::path movedTo;
        std::string moveError;
        if (!MoveDamagedAside(movedTo, moveError)) {
            error = "it is damaged (" + error + ") and could not be moved aside: " + moveError;
            return false;
        }
        Log::Warning("Preferences store " + file_.string() + " could not be read (" + error +
                     "); kept it as " + movedTo.string() + " and started a fresh store");
        r = TryOpen(loaded, error, busyTimeoutMs);
    }
    return r == OpenResult::Ok;
}

PrefStore::OpenResult PrefStore::TryOpen(Values& loaded, std::string& error, int busyTimeoutMs) {
    CloseDb();
    loaded.clear();
    if (file_.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file_.parent_path(), ec);
        if (ec) {
            error = "cannot create the folder " + file_.parent_path().string() + ": " + ec.message();
            return OpenResult::Unavailable;
        }
    }
    auto fail = [&](int rc, const std::string& what) {
        error = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        CloseDb();
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    int rc = sqlite3_open_v2(file_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open it");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    // Closing a connection folds the log file beside the store into it and deletes the log. Until
    // the store is known to be good, both may belong to a damaged store that must be kept as found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if ((rc = sqlite3_exec(db_, kLockingSql, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc, "cannot set it up");
    // Everything up to the schema verdict only reads, so a file judged damaged is moved aside
    // exactly as it was found.
    {
        Statement q(db_, "PRAGMA quick_check");
        rc = q.Step();
        if (rc != SQLITE_ROW) return fail(rc, "cannot read it");
        if (std::string verdict = ColumnText(q.get(), 0); verdict != "ok") {
            error = "integrity check failed: " + verdict;
            CloseDb();
            return OpenResult::Damaged;
        }
    }
    int64_t version = 0, objects = 0;
    {
        Statement q(
            db_,
            "SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_schema)");
        if ((rc = q.Step()) != SQLITE_ROW) return fail(rc, "cannot read its schema");
        version = sqlite3_column_int64(q.get(), 0);
        objects = sqlite3_column_int64(q.get(), 1);
    }
    const bool fresh = version == 0 && objects == 0;
    if (!fresh && version != kSchemaVersion) {
        error = "unknown schema version ";
        error += std::to_string(version);
        CloseDb();
        return OpenResult::Damaged;
    }
    if (!fresh) {
        Statement q(db_, "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('prefs') "
                         "ORDER BY cid)");
        if ((rc = q.Step()) != SQLITE_ROW) return fail(rc, "cannot read its schema");
        if (ColumnText(q.get(), 0) != "key,kind,value") {
            error = "unexpected table layout";
            CloseDb();
            return OpenResult::Damaged;
        }
    }
    {
        Statement q(db_, "PRAGMA journal_mode=WAL");
        rc = q.Step();
        if (rc != SQLITE_ROW) return fail(rc, "cannot switch it to a write-ahead log");
        if (ColumnText(q.get(), 0) != "wal") {
            error = "it cannot use a write-ahead log";
            CloseDb();
            return OpenResult::Unavailable;
        }
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc, "cannot set it up");
    if (fresh) {
        const std::string create = "BEGIN IMMEDIATE;"
                                   "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                                   "value) WITHOUT ROWID;"
                                   "PRAGMA user_version=" +
                                   std::to_string(kSchemaVersion) + ";COMMIT;";
        if ((rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK)
            return fail(rc, "cannot create its table");
    }
    {
        Statement q(db_, "SELECT key, kind, value FROM prefs");
        while ((rc = q.Step()) == SQLITE_ROW) {
            std::string key = ColumnText(q.get(), 0);
            PrefValue v;
            if (DecodeRow(q.get(), v)) {
                loaded.insert_or_assign(std::move(key), std::move(v));
            } else {
                std::string line = "Preferences store " + file_.string() + ": skipped key " + Quoted(key) +
                                   " of unknown kind ";
                line += std::to_string(sqlite3_column_int64(q.get(), 1));
                Log::Warning(line);
            }
        }
        if (rc != SQLITE_DONE) return fail(rc, "cannot read its values");
    }
    const struct {
        sqlite3_stmt** slot;
        const char* sql;
    } cached[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    };
    for (const auto& c : cached) {
        if ((rc = sqlite3_prepare_v3(db_, c.sql, -1, SQLITE_PREPARE_PERSISTENT, c.slot, nullptr)) !=
            SQLITE_OK)
            return fail(rc, "cannot prepare its statements");
    }
    return OpenResult::Ok;
}

bool PrefStore::MoveDamagedAside(fs::path& movedTo, std::string& error) {
    CloseDb();
    const fs::path base = StampedName(file_, ".damaged-");
    for (int n = 0; n < 1000; ++n) {
        const fs::path candidate = Numbered(base, n);
        if (!NameFree(candidate)) continue;
        if (int err = RenameNoReplace(file_, candidate); err != 0) {
            if (err == EEXIST) continue;
            error = std::strerror(err);
            return false;
        }
        // A log file left under the old name would be replayed into the fresh store.
        for (const char* suffix : {"-wal", "-shm"}) {
            const fs::path from = WithSuffix(file_, suffix);
            if (!PathTaken(from)) continue;
            if (int err = RenameNoReplace(from, WithSuffix(candidate, suffix)); err != 0) {
                error = "cannot move " + from.string() + ": " + std::strerror(err);
                return false;
            }
        }
        movedTo = candidate;
        return true;
    }
    error = "no free name beside it";
    return false;
}

namespace {

bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case PrefKind::Int:
        return a.i == b.i;
    case PrefKind::Float:
        return std::bit_cast<uint32_t>(a.f) == std::bit_cast<uint32_t>(b.f);
    case PrefKind::String:
        return a.s == b.s;
    }
    return false;
}

// A file name as an SQLite URI path: everything but plain characters percent-encoded.
std::string FileUri(const fs::path& file) {
    std::string out = "file:";
    for (char c : file.string()) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.') {
            out += c;
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", u);
            out += buf;
        }
    }
    return out;
}

} // namespace

bool PrefStore::ReadWithoutWriting(Values& loaded) const {
    loaded.clear();
    std::error_code ec;
    if (!fs::is_regular_file(file_, ec)) return false;
    // Without a log file the main file is the whole store and can be read as an unchanging file,
    // which needs no lock or index file beside it. With a log the reader must replay it.
    const fs::path wal = WithSuffix(file_, "-wal");
    const bool liveLog = fs::exists(wal, ec) && fs::file_size(wal, ec) > 0;
    const std::string uri = FileUri(file_) + (liveLog ? "?mode=ro" : "?mode=ro&immutable=1");
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                              nullptr) == SQLITE_OK;
    if (ok) {
        Statement v(db, "SELECT user_version FROM pragma_user_version");
        ok = v.Step() == SQLITE_ROW && sqlite3_column_int64(v.get(), 0) == kSchemaVersion;
    }
    if (ok) {
        Statement q(db, "SELECT key, kind, value FROM prefs");
        int rc;
        while ((rc = q.Step()) == SQLITE_ROW) {
            PrefValue v;
            if (DecodeRow(q.get(), v)) loaded.insert_or_assign(ColumnText(q.get(), 0), std::move(v));
        }
        ok = rc == SQLITE_DONE;
    }
    sqlite3_close_v2(db);
    if (!ok) loaded.clear();
    return ok;
}

void PrefStore::MergeFirstRead(Values& loaded) {
    const Values base = base_ ? std::move(*base_) : Values{};
    base_.reset();
    const auto touched = std::move(touched_);
    touched_.clear();
    const bool touchedAll = std::exchange(touchedAll_, false);
    if (clearAll_) return; // an explicit wipe replaces whatever is stored
    std::set<std::string, std::less<>> keys;
    for (const Values* m : {&std::as_const(loaded), &std::as_const(values_), &base})
        for (const auto& [key, v] : *m)
            keys.insert(key);
    keys.insert(deleted_.begin(), deleted_.end());
    auto same = [](const PrefValue* a, const PrefValue* b) { return a && b ? SameValue(*a, *b) : a == b; };
    auto in = [](const Values& m, const std::string& key) -> const PrefValue* {
        const auto it = m.find(key);
        return it == m.end() ? nullptr : &it->second;
    };
    std::vector<std::string> held;
    for (const std::string& key : keys) {
        const PrefValue* stored = in(loaded, key);
        const auto mine = values_.find(key);
        const PrefValue* own = mine == values_.end() ? nullptr : &mine->second;
        if (same(stored, in(base, key))) continue; // what this run started from: its changes count
        if (!touchedAll && !touched.contains(key)) {
            // Nothing of this run depends on the key: the stored value, whatever it is.
            if (stored)
                values_.insert_or_assign(key, *stored);
            else
                values_.erase(key);
            continue;
        }
        if (same(stored, own)) {
            // This run came to the stored value itself: nothing to write.
            if (own) dirty_.erase(&*mine);
            deleted_.erase(key);
            continue;
        }
        // This run's copies of the key were made without the stored value; writing them would undo it.
        Held& h = held_[key];
        if (stored) h.stored = *stored;
        if (const PrefValue* started = in(base, key)) h.started = *started;
        held.push_back(key);
    }
    if (held.empty()) return;
    std::string line = "Preferences store " + file_.string() + ": kept the stored value of";
    for (std::size_t n = 0; n < held.size() && n < 10; ++n)
        line += (n ? ", " : " ") + Quoted(held[n]);
    if (held.size() > 10) line += " and " + std::to_string(held.size() - 10) + " more keys";
    Log::Warning(line + " over this run's, made before it could be read; this run goes on with its own "
                        "values of these keys without writing them to the store");
}

void PrefStore::SetHeldAside() {
    for (auto it = dirty_.begin(); it != dirty_.end();) {
        if (!IsHeld((*it)->first)) {
            ++it;
            continue;
        }
        KeepAside((*it)->first, &(*it)->second);
        it = dirty_.erase(it);
    }
    for (auto it = deleted_.begin(); it != deleted_.end();) {
        if (!IsHeld(*it)) {
            ++it;
            continue;
        }
        KeepAside(*it, nullptr);
        it = deleted_.erase(it);
    }
}

void PrefStore::KeepAside(const std::string& key, const PrefValue* value) {
    if (!aside_) {
        if (!value) return; // nothing of this run's to keep
        fs::path name;
        const fs::path base = StampedName(file_, ".unmerged-");
        for (int n = 0; n < 1000 && name.empty(); ++n)
            if (NameFree(Numbered(base, n))) name = Numbered(base, n);
        if (name.empty()) name = Numbered(base, 1000); // kept in memory if even that cannot be opened
        aside_ = Open(name);
        std::string line = "Preferences store " + file_.string();
        line += ": this run's own values of the keys it does not write are kept in ";
        Log::Warning(line + aside_->File().string());
    }
    if (!value) {
        aside_->DeleteKey(key);
        return;
    }
    switch (value->kind) {
    case PrefKind::Int:
        aside_->SetInt(key, value->i);
        break;
    case PrefKind::Float:
        aside_->SetFloat(key, value->f);
        break;
    case PrefKind::String:
        aside_->SetString(key, value->s);
        break;
    }
}

int PrefStore::AddHeldListener(std::function<void()> listener) {
    heldListeners_.emplace_back(++nextListener_, std::move(listener));
    return nextListener_;
}

void PrefStore::RemoveHeldListener(int id) {
    std::erase_if(heldListeners_, [id](const auto& l) { return l.first == id; });
}

bool PrefStore::TakeStored(std::string_view key) {
    const auto h = held_.find(key);
    if (h == held_.end()) return false;
    auto it = values_.find(key);
    if (it != values_.end() && dirty_.erase(&*it)) KeepAside(h->first, &it->second);
    if (const auto d = deleted_.find(key); d != deleted_.end()) {
        KeepAside(h->first, nullptr);
        deleted_.erase(d);
    }
    if (h->second.stored) {
        if (it == values_.end()) it = values_.emplace(h->first, PrefValue{}).first;
        it->second = *h->second.stored;
    } else if (it != values_.end()) {
        values_.erase(it);
    }
    held_.erase(h);
    return true;
}

void PrefStore::CloseDb() {
    for (sqlite3_stmt** s : {&begin_, &commit_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    for (sqlite3_stmt*& s : upserts_) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

sqlite3_stmt* PrefStore::UpsertStatement(std::size_t rows) {
    sqlite3_stmt*& slot = upserts_[rows - 1];
    if (slot) return slot;
    std::string sql = "INSERT INTO prefs(key, kind, value) VALUES(?,?,?)";
    for (std::size_t r = 1; r < rows; ++r)
        sql += ",(?,?,?)";
    sql += " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) != SQLITE_OK) {
        sqlite3_finalize(slot);
        slot = nullptr;
    }
    return slot;
}

namespace {

// SQLITE_OK or the first failing bind's code. Set keeps every key and value far below int range.
int BindRow(sqlite3_stmt* s, int row, const std::string& key, const PrefValue& v) {
    const int at = row * 3;
    // SQLITE_STATIC: keys and values stay untouched until the statement has run.
    int rc = sqlite3_bind_text(s, at + 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    switch (v.kind) {
    case PrefKind::Int:
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, at + 2, kDiskInt);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, at + 3, v.i);
        break;
    case PrefKind::Float:
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, at + 2, kDiskFloat);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, at + 3, std::bit_cast<uint32_t>(v.f));
        break;
    case PrefKind::String:
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, at + 2, kDiskString);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text(s, at + 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
        break;
    }
    return rc;
}

} // namespace

bool PrefStore::WritePending(std::string& error) {
    auto fail = [&](const char* what) {
        error = std::string(what) + ": " + sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // One statement is one transaction on its own, so the usual flush (a few changed values,
    // nothing deleted) needs no BEGIN/COMMIT around it.
    const bool oneStatement = !clearAll_ && deleted_.empty() && dirty_.size() <= kUpsertBatch;
    if (!oneStatement && StepOnce(begin_) != SQLITE_DONE) return fail("cannot start the write");
    if (clearAll_ && StepOnce(deleteAll_) != SQLITE_DONE) return fail("cannot clear the store");
    for (const std::string& key : deleted_) {
        if (sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) !=
                SQLITE_OK ||
            StepOnce(delete_) != SQLITE_DONE)
            return fail("cannot delete a value");
    }
    std::array<const Values::value_type*, kUpsertBatch> batch;
    std::size_t inBatch = 0;
    auto writeBatch = [&] {
        sqlite3_stmt* s = UpsertStatement(inBatch);
        if (!s) return false;
        const std::size_t rows = inBatch;
        inBatch = 0;
        for (std::size_t r = 0; r < rows; ++r) {
            if (BindRow(s, static_cast<int>(r), batch[r]->first, batch[r]->second) != SQLITE_OK) {
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
                return false;
            }
        }
        return StepOnce(s) == SQLITE_DONE;
    };
    for (const Values::value_type* entry : dirty_) {
        batch[inBatch++] = entry;
        if (inBatch == kUpsertBatch && !writeBatch()) return fail("cannot write values");
    }
    if (inBatch > 0 && !writeBatch()) return fail("cannot write values");
    if (!oneStatement && StepOnce(commit_) != SQLITE_DONE) return fail("cannot commit");
    return true;
}

bool PrefStore::Flush() {
    if (file_.empty() || !HasPendingChanges()) return true;
    std::string error;
    bool ok = true;
    if (!db_) {
        Values loaded;
        ok = Connect(loaded, error, kRetryBusyMs);
        if (ok) MergeFirstRead(loaded);
        if (ok && !held_.empty())
            for (const auto& [id, listener] : std::vector(heldListeners_))
                listener();
    }
    if (ok && !held_.empty()) SetHeldAside();
    // The store beside logs its own failures and keeps its changes for the next try.
    if (ok && aside_ && aside_->HasPendingChanges()) aside_->Flush();
    const bool writes = clearAll_ || !dirty_.empty() || !deleted_.empty();
    ok = ok && (!writes || WritePending(error));
    if (!ok) {
        if (!failing_)
            Log::Warning("Could not save preferences to " + file_.string() + " (" + error +
                         "); the changes are kept for the next try");
        failing_ = true;
        return false;
    }
    dirty_.clear();
    deleted_.clear();
    clearAll_ = false;
    if (failing_) Log::Info("Preferences saved to " + file_.string() + " again");
    failing_ = false;
    if (writes) DataFolderChanged();
    return true;
}

PrefValue& PrefStore::Change(Values::iterator it, std::string_view key) {
    Touch(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), PrefValue{}).first;
        // Set again after a delete: the upsert replaces the delete.
        if (!deleted_.empty())
            if (const auto d = deleted_.find(key); d != deleted_.end()) deleted_.erase(d);
    }
    if (!file_.empty()) dirty_.insert(&*it);
    return it->second;
}

int32_t PrefStore::GetInt(std::string_view key, int32_t def) const {
    Touch(key);
    const auto it = values_.find(key);
    return it != values_.end() && it->second.kind == PrefKind::Int ? it->second.i : def;
}

float PrefStore::GetFloat(std::string_view key, float def) const {
    Touch(key);
    const auto it = values_.find(key);
    return it != values_.end() && it->second.kind == PrefKind::Float ? it->second.f : def;
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
    Touch(key);
    const auto it = values_.find(key);
    return it != values_.end() && it->second.kind == PrefKind::String ? it->second.s : std::string(def);
}

bool PrefStore::SetInt(std::string_view key, int32_t v) {
    if (!Acceptable(key, 0)) return false;
    const auto it = values_.find(key);
    if (it != values_.end() && it->second.kind == PrefKind::Int && it->second.i == v) return true;
    PrefValue& slot = Change(it, key);
    slot.kind = PrefKind::Int;
    slot.i = v;
    slot.f = 0.0f;
    slot.s = std::string();
    return true;
}

bool PrefStore::SetFloat(std::string_view key, float v) {
    if (!Acceptable(key, 0)) return false;
    const auto it = values_.find(key);
    // Compared as bits: NaN must still count as unchanged, and -0 as a change from +0.
    if (it != values_.end() && it->second.kind == PrefKind::Float &&
        std::bit_cast<uint32_t>(it->second.f) == std::bit_cast<uint32_t>(v))
        return true;
    PrefValue& slot = Change(it, key);
    slot.kind = PrefKind::Float;
    slot.i = 0;
    slot.f = v;
    slot.s = std::string();
    return true;
}

bool PrefStore::SetString(std::string_view key, std::string_view v) {
    if (!Acceptable(key, v.size())) return false;
    const auto it = values_.find(key);
    if (it != values_.end() && it->second.kind == PrefKind::String && it->second.s == v) return true;
    PrefValue& slot = Change(it, key);
    slot.kind = PrefKind::String;
    slot.i = 0;
    slot.f = 0.0f;
    slot.s.assign(v);
    return true;
}

bool PrefStore::Acceptable(std::string_view key, std::size_t valueBytes) const {
    if (key.size() <= kMaxKeyBytes && valueBytes <= kMaxStringBytes) return true;
    std::string line = "Preferences: refused to set key " + Quoted(key.substr(0, 64)) +
                       (key.size() > 64 ? "..." : "") + ": ";
    line += key.size() > kMaxKeyBytes
                ? std::to_string(key.size()) + "-byte key, the limit is " + std::to_string(kMaxKeyBytes)
                : std::to_string(valueBytes) + "-byte value, the limit is " + std::to_string(kMaxStringBytes);
    Log::Warning(line + "; the earlier value stays");
    return false;
}

bool PrefStore::HasKey(std::string_view key) const {
    Touch(key);
    return values_.find(key) != values_.end();
}

void PrefStore::DeleteKey(std::string_view key) {
    Touch(key);
    const auto it = values_.find(key);
    if (it != values_.end()) {
        dirty_.erase(&*it);
        values_.erase(it);
    } else if (db_) {
        return; // every readable row was loaded, so there is nothing to delete
    }
    // Without a connection the key may still be on disk, not loaded yet.
    if (!file_.empty()) deleted_.emplace(key);
}

const std::map<std::string, PrefValue, std::less<>>& PrefStore::All() const {
    if (base_) touchedAll_ = true;
    return values_;
}

void PrefStore::DeleteAll() {
    held_.clear(); // an explicit wipe: nothing stored is kept over it
    values_.clear();
    dirty_.clear();
    deleted_.clear();
    clearAll_ = !file_.empty();
}

std::optional<PrefValue> PrefStore::Find(std::string_view key) const {
    Touch(key);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

PrefStore& PrefStore::Current() {
    PrefStore* s = gCurrent.load(std::memory_order_acquire);
    return s ? *s : Fallback();
}

void PrefStore::SetCurrent(PrefStore* store) {
    gCurrent.store(store, std::memory_order_release);
}

} // namespace rt
