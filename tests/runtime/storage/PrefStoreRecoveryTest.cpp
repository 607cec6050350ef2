// What happens to the preferences store when things go wrong: killed processes, damaged files,
// failing writes and a file held by another copy of the game.
#include "runtime/core/Log.h"
#include "runtime/storage/PrefStore.h"
#include "tests/runtime/storage/StorageTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using rt::PrefStore;

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void ExecSql(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
}

std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

// Log lines from `since` on that contain every fragment.
std::vector<std::string> LinesWith(std::size_t since, std::initializer_list<std::string> fragments) {
    std::vector<std::string> out;
    for (const std::string& line : rt::Log::Lines(since)) {
        bool all = true;
        for (const auto& f : fragments)
            all = all && line.find(f) != std::string::npos;
        if (all) out.push_back(line);
    }
    return out;
}

class PrefStoreRecovery : public ::testing::Test {
protected:
    void SetUp() override { rt::Log::SetEcho(false); }

    // Stores moved aside from `file`, not counting their log and index sidecars.
    std::vector<fs::path> DamagedCopies() const {
        std::vector<fs::path> out;
        const std::string prefix = file.filename().string() + ".damaged-";
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm"))
                out.push_back(e.path());
        }
        return out;
    }

    // Runs `child` in a forked process that must end by being killed; returns its wait status.
    // The child never returns into the test framework.
    static int RunInChild(const std::function<void()>& child) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            child();
            ::_exit(100); // reaching here means the child was not killed as planned
        }
        int status = 0;
        if (pid > 0) ::waitpid(pid, &status, 0);
        return status;
    }

    qrtest::TempDir dir;
    fs::path file = dir / "prefs.db";
};

// ---- kill -9 ------------------------------------------------------------------------------------

TEST_F(PrefStoreRecovery, KilledProcessKeepsFlushedValuesOnly) {
    const int status = RunInChild([&] {
        auto p = PrefStore::Open(file);
        p->SetInt("a", 1);
        p->SetString("b", "kept");
        p->SetFloat("c", 0.5f);
        if (!p->Flush()) ::_exit(1);
        p->SetInt("a", 2);
        p->DeleteKey("b");
        p->SetInt("unflushed", 3);
        ::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    const std::size_t since = rt::Log::Count();
    auto p = PrefStore::Open(file);
    EXPECT_EQ(p->GetInt("a"), 1);
    EXPECT_EQ(p->GetString("b"), "kept");
    EXPECT_EQ(p->GetFloat("c"), 0.5f);
    EXPECT_FALSE(p->HasKey("unflushed"));
    EXPECT_TRUE(DamagedCopies().empty());
    EXPECT_TRUE(LinesWith(since, {"could not"}).empty() && LinesWith(since, {"Could not"}).empty());
}

// Killed at arbitrary points of a flush loop (mid-commit, mid-checkpoint): every reopen must see one
// whole flush, never a mix of two, and later rounds must continue from there.
TEST_F(PrefStoreRecovery, KilledDuringFlushesLeavesTheLastWholeFlush) {
    constexpr int kKeys = 20; // more than one upsert statement per flush
    int32_t lastGen = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(qrtest::Numbered("round ", static_cast<std::size_t>(round)));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            auto p = PrefStore::Open(file);
            int32_t gen = p->GetInt("gen");
            for (int iter = 0; iter < 5'000'000; ++iter) { // bounded, so an orphan ends on its own
                ++gen;
                for (int k = 0; k < kKeys; ++k)
                    p->SetInt(qrtest::Numbered("k", static_cast<std::size_t>(k)), gen);
                p->SetString("text", std::string(static_cast<std::size_t>(gen % 3000), 't'));
                p->SetInt("gen", gen);
                if (!p->Flush()) ::_exit(2);
                if (iter == 0 && ::write(ready[1], "r", 1) != 1) ::_exit(3);
            }
            ::_exit(4);
        }
        ::close(ready[1]);
        char c = 0;
        const bool started = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        if (started) ::usleep(static_cast<useconds_t>(2000 + (round % 8) * 4000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(started);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        auto p = PrefStore::Open(file);
        const int32_t gen = p->GetInt("gen", -1);
        EXPECT_GT(gen, lastGen);
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(p->GetInt(qrtest::Numbered("k", static_cast<std::size_t>(k)), -1), gen) << "key " << k;
        EXPECT_EQ(p->GetString("text").size(), static_cast<std::size_t>(gen % 3000));
        lastGen = gen;
    }
    EXPECT_TRUE(DamagedCopies().empty());
}

// ---- damaged stores -----------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make; // writes a damaged store at the path
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

void MakeLargeStore(const fs::path& p) {
    auto s = PrefStore::Open(p);
    for (int n = 0; n < 400; ++n)
        s->SetString(qrtest::Numbered("key", static_cast<std::size_t>(n)),
                     std::string(300, static_cast<char>('a' + n % 26)));
}

const DamageCase kDamageCases[] = {
    {"RandomBytes", [](const fs::path& p) { WriteBytes(p, RandomBytes(8192, 7)); }},
    {"TextFile", [](const fs::path& p) { WriteBytes(p, "volume=0.8\nmusic=on\n"); }},
    {"ForeignDatabase",
     [](const fs::path& p) {
         ExecSql(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
     }},
    {"UnknownSchemaVersion",
     [](const fs::path& p) {
         ExecSql(
             p,
             "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
             "PRAGMA user_version=99;");
     }},
    {"WrongColumns",
     [](const fs::path& p) {
         ExecSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, v); PRAGMA user_version=1;");
     }},
    {"GarbledPages",
     [](const fs::path& p) {
         MakeLargeStore(p);
         std::string bytes = ReadBytes(p);
         ASSERT_GT(bytes.size(), 8u * 4096u);
         const std::string junk = RandomBytes(4 * 4096, 11);
         bytes.replace(2 * 4096, junk.size(), junk); // keep the header, garble the b-tree
         WriteBytes(p, bytes);
     }},
    {"Truncated",
     [](const fs::path& p) {
         MakeLargeStore(p);
         std::string bytes = ReadBytes(p);
         WriteBytes(p, bytes.substr(0, bytes.size() / 2));
     }},
};

class DamagedStore : public PrefStoreRecovery, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStore, IsKeptAsideAndAFreshStoreStarts) {
    GetParam().make(file);
    const std::string original = ReadBytes(file);
    ASSERT_FALSE(original.empty());

    const std::size_t since = rt::Log::Count();
    {
        auto p = PrefStore::Open(file);
        EXPECT_TRUE(p->All().empty());
        p->SetInt("fresh", 1);
        EXPECT_TRUE(p->Flush());
    }
    const auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(ReadBytes(copies[0]) == original) << "the damaged file must be kept unchanged";
    EXPECT_EQ(LinesWith(since, {file.string() + " ", copies[0].string()}).size(), 1u)
        << "expected one log line naming both paths";

    // The fresh store is a healthy one: it reopens without being moved aside again.
    const std::size_t again = rt::Log::Count();
    EXPECT_EQ(PrefStore::Open(file)->GetInt("fresh"), 1);
    EXPECT_EQ(DamagedCopies().size(), 1u);
    EXPECT_TRUE(LinesWith(again, {"damaged"}).empty() && LinesWith(again, {"could not be read"}).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore, ::testing::ValuesIn(kDamageCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PrefStoreRecovery, EmptyFileIsAFreshStoreNotADamagedOne) {
    WriteBytes(file, "");
    auto p = PrefStore::Open(file);
    p->SetInt("x", 1);
    EXPECT_TRUE(p->Flush());
    EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(PrefStoreRecovery, DamagedNameThatExistsGetsACounter) {
    WriteBytes(file, "not a database at all, first");
    // Occupy the timestamped names for the next few seconds, so Open must fall back to a counter.
    std::vector<std::pair<fs::path, std::string>> decoys;
    const std::time_t now = std::time(nullptr);
    for (int d = 0; d < 3; ++d) {
        const std::time_t t = now + d;
        std::tm tm{};
        localtime_r(&t, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        fs::path decoy = file;
        decoy += std::string(".damaged-") + stamp;
        decoys.emplace_back(decoy, qrtest::Numbered("decoy ", static_cast<std::size_t>(d)));
        WriteBytes(decoy, decoys.back().second);
    }
    auto p = PrefStore::Open(file);
    EXPECT_TRUE(p->All().empty());
    for (const auto& [path, contents] : decoys)
        EXPECT_EQ(ReadBytes(path), contents) << "overwrote " << path;
    int moved = 0;
    for (const auto& c : DamagedCopies()) {
        if (ReadBytes(c) != "not a database at all, first") continue;
        ++moved;
        EXPECT_TRUE(c.string().ends_with("-1")) << c;
    }
    EXPECT_EQ(moved, 1);
}

TEST_F(PrefStoreRecovery, LogFileOfADamagedStoreMovesWithIt) {
    WriteBytes(file, RandomBytes(4096, 3));
    fs::path wal = file;
    wal += "-wal";
    const std::string walBytes = RandomBytes(1000, 4);
    WriteBytes(wal, walBytes);
    auto p = PrefStore::Open(file);
    const auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    fs::path movedWal = copies[0];
    movedWal += "-wal";
    EXPECT_TRUE(ReadBytes(movedWal) == walBytes) << movedWal;
}

// A damaged store whose log still holds committed changes (its game was killed) must be kept exactly
// as found: checking it must not fold the log into the file or delete it.
TEST_F(PrefStoreRecovery, DamagedStoreWithALiveLogIsKeptAsFound) {
    MakeLargeStore(file);
    const int status = RunInChild([&] {
        auto p = PrefStore::Open(file);
        p->SetInt("key7", 7);
        p->SetString("late", "in the log only");
        if (!p->Flush()) ::_exit(1);
        ::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    fs::path wal = file;
    wal += "-wal";
    const std::string walBytes = ReadBytes(wal);
    ASSERT_FALSE(walBytes.empty());
    std::string bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 12u * 4096u);
    bytes.replace(6 * 4096, 4 * 4096, RandomBytes(4 * 4096, 5));
    WriteBytes(file, bytes);

    auto p = PrefStore::Open(file);
    EXPECT_TRUE(p->All().empty());
    const auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    fs::path movedWal = copies[0];
    movedWal += "-wal";
    EXPECT_TRUE(ReadBytes(copies[0]) == bytes) << "the damaged file changed";
    EXPECT_TRUE(ReadBytes(movedWal) == walBytes) << "its log changed";
}

TEST_F(PrefStoreRecovery, RowsOfUnknownKindAreSkippedAndLogged) {
    {
        auto p = PrefStore::Open(file);
        p->SetInt("good", 5);
    }
    ExecSql(file, "INSERT INTO prefs VALUES('future', 7, x'00');"         // a kind from a newer game
                  "INSERT INTO prefs VALUES('mistyped', 0, 'text');"      // int kind holding text
                  "INSERT INTO prefs VALUES('too-big', 0, 5000000000);"); // does not fit 32 bits
    const std::size_t since = rt::Log::Count();
    auto p = PrefStore::Open(file);
    EXPECT_EQ(p->GetInt("good"), 5);
    EXPECT_EQ(p->All().size(), 1u);
    for (const char* key : {"future", "mistyped", "too-big"})
        EXPECT_EQ(LinesWith(since, {std::string("\"") + key + "\"", "skipped"}).size(), 1u) << key;
    EXPECT_TRUE(DamagedCopies().empty());
}

// ---- failing flushes ----------------------------------------------------------------------------

// Limits the size of files this process may write, which even root cannot write past; restored on exit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN); // fail writes with EFBIG instead of killing us
        rlimit lim{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(PrefStoreRecovery, FailedWriteKeepsChangesAndLogsOncePerStreak) {
    auto p = PrefStore::Open(file);
    p->SetInt("before", 1);
    ASSERT_TRUE(p->Flush());

    const std::size_t since = rt::Log::Count();
    const std::string failLine = "Could not save preferences to " + file.string();
    p->SetInt("a", 2);
    p->SetString("b", std::string(10000, 'b'));
    p->DeleteKey("before");
    {
        FileSizeLimit limit(1);
        EXPECT_FALSE(p->Flush());
        EXPECT_TRUE(p->HasPendingChanges());
        p->SetInt("c", 3);
        EXPECT_FALSE(p->Flush());
    }
    EXPECT_EQ(LinesWith(since, {failLine}).size(), 1u);
    EXPECT_TRUE(p->HasPendingChanges());
    EXPECT_TRUE(p->Flush());
    EXPECT_FALSE(p->HasPendingChanges());
    {
        FileSizeLimit limit(1);
        p->SetInt("d", 4);
        EXPECT_FALSE(p->Flush());
    }
    EXPECT_EQ(LinesWith(since, {failLine}).size(), 2u) << "a new streak logs again";
    EXPECT_TRUE(p->Flush());
    p.reset();

    auto reopened = PrefStore::Open(file);
    EXPECT_FALSE(reopened->HasKey("before"));
    EXPECT_EQ(reopened->GetInt("a"), 2);
    EXPECT_EQ(reopened->GetString("b").size(), 10000u);
    EXPECT_EQ(reopened->GetInt("c"), 3);
    EXPECT_EQ(reopened->GetInt("d"), 4);
    EXPECT_TRUE(DamagedCopies().empty());
}

TEST_F(PrefStoreRecovery, UnreachableFolderKeepsValuesInMemoryUntilItAppears) {
    const fs::path blocker = dir / "blocked";
    WriteBytes(blocker, "a file where the folder should be");
    const fs::path target = blocker / "prefs.db";

    const std::size_t since = rt::Log::Count();
    auto p = PrefStore::Open(target);
    EXPECT_EQ(LinesWith(since, {target.string()}).size(), 1u);
    p->SetInt("score", 10);
    EXPECT_EQ(p->GetInt("score"), 10);
    EXPECT_FALSE(p->Flush());
    EXPECT_FALSE(p->Flush());
    EXPECT_EQ(LinesWith(since, {target.string()}).size(), 1u) << "still the same failure streak";
    EXPECT_TRUE(p->HasPendingChanges());

    fs::remove(blocker);
    EXPECT_TRUE(p->Flush());
    EXPECT_FALSE(p->HasPendingChanges());
    p.reset();
    EXPECT_EQ(PrefStore::Open(target)->GetInt("score"), 10);
}

// A second copy of the game must not treat the busy file as damaged, and must not lose the first
// copy's values once it can write: it could not read them, so its changes give way to them.
TEST_F(PrefStoreRecovery, StoreHeldByAnotherCopyIsNotDamaged) {
    auto first = PrefStore::Open(file);
    first->SetInt("first", 1);
    first->SetInt("shared", 1);
    ASSERT_TRUE(first->Flush());

    auto second = PrefStore::Open(file);
    EXPECT_TRUE(DamagedCopies().empty());
    second->SetInt("second", 2);
    second->SetInt("shared", 2);
    second->DeleteKey("first");
    EXPECT_FALSE(second->Flush());
    EXPECT_TRUE(second->HasPendingChanges());

    first.reset();
    const std::size_t since = rt::Log::Count();
    EXPECT_TRUE(second->Flush());
    EXPECT_TRUE(second->IsHeld("shared")) << "a change made without reading the store gives way to it";
    EXPECT_TRUE(second->IsHeld("first")) << "so does a delete";
    EXPECT_FALSE(second->IsHeld("second"));
    EXPECT_EQ(second->GetInt("shared"), 2) << "the run goes on with its own values";
    EXPECT_FALSE(second->HasKey("first"));
    EXPECT_EQ(LinesWith(since, {"kept the stored value of", "\"shared\"", "\"first\""}).size(), 1u);
    const fs::path aside = second->AsideFile();
    EXPECT_EQ(LinesWith(since, {"kept in", aside.string()}).size(), 1u);
    second.reset();

    auto p = PrefStore::Open(file);
    EXPECT_EQ(p->GetInt("first"), 1);
    EXPECT_EQ(p->GetInt("second"), 2) << "a key the store did not hold is added";
    EXPECT_EQ(p->GetInt("shared"), 1);
    EXPECT_TRUE(DamagedCopies().empty());
    auto kept = PrefStore::Open(aside);
    EXPECT_EQ(kept->GetInt("shared"), 2) << "the run's own value is kept beside the store";
    EXPECT_EQ(kept->All().size(), 1u);
}

// The reported loss: a copy that could not read the store plays from 0 coins and earns 30; the
// stored 5000 must survive, and the copy's later changes to the key go on from the stored value.
TEST_F(PrefStoreRecovery, StoreThatCouldNotBeReadIsNeverWrittenOver) {
    {
        auto first = PrefStore::Open(file);
        first->SetInt("coins", 5000);
        first->SetInt("curlevel", 7);
    }
    auto holder = PrefStore::Open(file);
    holder->SetInt("holder", 1);
    ASSERT_TRUE(holder->Flush()); // a live log: the store cannot be read past the holder
    auto blind = PrefStore::Open(file);
    EXPECT_FALSE(blind->HasKey("coins"));
    blind->SetInt("coins", 30);
    blind->SetInt("curlevel", 0);
    blind->SetInt("hintCount", 2);
    int listened = 0;
    const int listener = blind->AddHeldListener([&] { ++listened; });
    holder.reset();
    ASSERT_TRUE(blind->Flush());
    EXPECT_EQ(listened, 1);
    blind->RemoveHeldListener(listener);
    EXPECT_TRUE(blind->IsHeld("coins"));
    EXPECT_FALSE(blind->IsHeld("hintCount")) << "the store held no such key";
    EXPECT_EQ(blind->GetInt("coins"), 30) << "until its holder takes the stored value";
    EXPECT_TRUE(blind->TakeStored("coins"));
    EXPECT_FALSE(blind->TakeStored("coins"));
    EXPECT_EQ(blind->GetInt("coins"), 5000);
    blind->SetInt("coins", 5030);
    blind.reset();
    auto p = PrefStore::Open(file);
    EXPECT_EQ(p->GetInt("coins"), 5030);
    EXPECT_EQ(p->GetInt("curlevel"), 7);
    EXPECT_EQ(p->GetInt("hintCount"), 2);
}

// Game code keeps copies of what it read (the level it is on, a counter it adds to). A copy made
// before the store could be read, written after it was, must not undo the stored value, whether the
// store could not be read at all or was read and then changed by the copy that held it.
class CopiesMadeBeforeTheFirstOpen : public PrefStoreRecovery, public ::testing::WithParamInterface<bool> {};

TEST_P(CopiesMadeBeforeTheFirstOpen, NeverWriteOverTheStoredValues) {
    const bool unreadable = GetParam();
    {
        auto first = PrefStore::Open(file);
        first->SetInt("curlevel", 7);
        first->SetInt("drawn", 40);
        first->SetInt("level5stars", 2);
    }
    auto holder = PrefStore::Open(file);
    if (unreadable) {
        holder->SetInt("holder", 1);
        ASSERT_TRUE(holder->Flush()); // a live log: the store cannot be read past the holder
    }
    auto blind = PrefStore::Open(file);
    const int level = blind->GetInt("curlevel");
    const int drawn = blind->GetInt("drawn");
    EXPECT_EQ(level, unreadable ? 0 : 7);
    EXPECT_EQ(drawn, unreadable ? 0 : 40);
    blind->SetInt("hintCount", 1);
    EXPECT_FALSE(blind->Flush());
    if (!unreadable) {
        holder->SetInt("curlevel", 9);
        holder->SetInt("drawn", 45);
        holder->SetInt("level5stars", 3);
        ASSERT_TRUE(holder->Flush());
    }
    holder.reset();
    const int storedLevel = unreadable ? 7 : 9, storedDrawn = unreadable ? 40 : 45;
    const int storedStars = unreadable ? 2 : 3;

    const std::size_t since = rt::Log::Count();
    ASSERT_TRUE(blind->Flush());
    const auto held = LinesWith(since, {"kept the stored value of", "\"curlevel\"", "\"drawn\""});
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].find("level5stars"), std::string::npos) << held[0];
    EXPECT_EQ(held[0].find("hintCount"), std::string::npos) << held[0];
    EXPECT_EQ(blind->GetInt("level5stars"), storedStars) << "a key the run never touched is the stored one";
    EXPECT_EQ(blind->GetInt("curlevel"), level) << "the run's copies and its reads still agree";
    // The copies are written back, one level on and one more drawn.
    blind->SetInt("curlevel", level + 1);
    blind->SetInt("drawn", drawn + 1);
    blind->SetInt("level5stars", 3);
    ASSERT_TRUE(blind->Flush());
    EXPECT_EQ(blind->GetInt("drawn"), drawn + 1);
    const fs::path aside = blind->AsideFile();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.parent_path(), file.parent_path());
    EXPECT_EQ(aside.filename().string().rfind("prefs.db.unmerged-", 0), 0u) << aside;
    blind.reset();

    auto p = PrefStore::Open(file);
    EXPECT_EQ(p->GetInt("curlevel"), storedLevel);
    EXPECT_EQ(p->GetInt("drawn"), storedDrawn);
    EXPECT_EQ(p->GetInt("level5stars"), 3) << "written over the stored value it was read from";
    EXPECT_EQ(p->GetInt("hintCount"), 1) << "a key the store did not hold is added";
    EXPECT_TRUE(DamagedCopies().empty());
    // Nothing of the run is lost: its own values of the held keys are kept beside the store.
    auto kept = PrefStore::Open(aside);
    EXPECT_EQ(kept->GetInt("curlevel"), level + 1);
    EXPECT_EQ(kept->GetInt("drawn"), drawn + 1);
    EXPECT_EQ(kept->All().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Starts, CopiesMadeBeforeTheFirstOpen, ::testing::Bool(), [](const auto& test) {
    return std::string(test.param ? "Unreadable" : "ReadThenChanged");
});

// What the first open makes of a stored key, by what the run did with it while it could not read it.
TEST_F(PrefStoreRecovery, TheFirstOpenKeepsOrTakesEachKeyByWhatTheRunDidWithIt) {
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> run;
        bool held;
        std::optional<int> memory, disk; // the run's value after the open, the stored one after the run
    };
    const Case cases[] = {
        {"untouched", [](PrefStore&) {}, false, 7, 7},
        {"read", [](PrefStore& p) { EXPECT_EQ(p.GetInt("k", -1), -1); }, true, std::nullopt, 7},
        {"looked for", [](PrefStore& p) { EXPECT_FALSE(p.HasKey("k")); }, true, std::nullopt, 7},
        {"listed", [](PrefStore& p) { EXPECT_EQ(p.All().count("k"), 0u); }, true, std::nullopt, 7},
        {"set to the stored value", [](PrefStore& p) { p.SetInt("k", 7); }, false, 7, 7},
        {"set to another", [](PrefStore& p) { p.SetInt("k", 1); }, true, 1, 7},
        {"deleted", [](PrefStore& p) { p.DeleteKey("k"); }, true, std::nullopt, 7},
        {"wiped", [](PrefStore& p) { p.DeleteAll(); }, false, std::nullopt, std::nullopt},
    };
    auto intOf = [](const std::optional<rt::PrefValue>& v) {
        return v ? std::optional<int>(v->i) : std::nullopt;
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = dir / std::to_string(n++) / "prefs.db";
        PrefStore::Open(f)->SetInt("k", 7);
        auto holder = PrefStore::Open(f);
        holder->SetInt("holder", 1);
        ASSERT_TRUE(holder->Flush());
        auto blind = PrefStore::Open(f);
        c.run(*blind);
        blind->SetInt("x", 1);
        holder.reset();
        ASSERT_TRUE(blind->Flush());
        EXPECT_EQ(blind->IsHeld("k"), c.held);
        EXPECT_EQ(intOf(blind->Find("k")), c.memory);
        EXPECT_EQ(blind->AsideFile().empty(), c.memory != 1) << "only a change of a held key is kept beside";
        blind.reset();
        auto p = PrefStore::Open(f);
        EXPECT_EQ(intOf(p->Find("k")), c.disk);
        EXPECT_EQ(p->GetInt("x"), 1);
    }
}

// A folder that cannot be written at start (and becomes writable later): the values are read
// without writing, so the game plays on them, and its changes are saved once it can write.
TEST_F(PrefStoreRecovery, ReadOnlyFolderIsReadAndWrittenOnceWritable) {
    {
        auto first = PrefStore::Open(file);
        first->SetInt("coins", 5000);
        first->SetInt("curlevel", 7);
        first->SetString("name", "quill");
    }
    std::optional<qrtest::ReadOnlyFolder> readOnly(std::in_place, dir.path());
    if (!readOnly->active()) GTEST_SKIP() << "cannot make a folder read-only here";
    auto p = PrefStore::Open(file);
    EXPECT_EQ(p->GetInt("coins"), 5000) << "read without writing";
    EXPECT_EQ(p->GetInt("curlevel"), 7);
    p->SetInt("coins", 5030);
    p->DeleteKey("name");
    EXPECT_FALSE(p->Flush());
    readOnly.reset();
    const std::size_t since = rt::Log::Count();
    ASSERT_TRUE(p->Flush());
    EXPECT_TRUE(LinesWith(since, {"kept the stored value"}).empty()) << "nothing conflicted";
    p.reset();
    auto reopened = PrefStore::Open(file);
    EXPECT_EQ(reopened->GetInt("coins"), 5030);
    EXPECT_EQ(reopened->GetInt("curlevel"), 7);
    EXPECT_FALSE(reopened->HasKey("name"));
}

// Only the keys the run looked at are held; the rest come in as stored.
TEST_F(PrefStoreRecovery, StoreHeldByAnotherCopyLoadsUntouchedKeysOnceFree) {
    auto first = PrefStore::Open(file);
    first->SetString("name", "quill");
    first->SetString("seen", "stored");
    ASSERT_TRUE(first->Flush());
    auto second = PrefStore::Open(file);
    EXPECT_FALSE(second->HasKey("seen"));
    second->SetInt("mine", 1);
    first.reset();
    ASSERT_TRUE(second->Flush());
    EXPECT_EQ(second->GetString("name"), "quill");
    EXPECT_EQ(second->GetInt("mine"), 1);
    EXPECT_FALSE(second->HasKey("seen")) << "the run saw it missing and goes on so";
    EXPECT_TRUE(second->IsHeld("seen"));
    EXPECT_FALSE(second->IsHeld("name"));
    EXPECT_TRUE(second->AsideFile().empty()) << "the run changed no held key: nothing to keep beside";
    second.reset();
    EXPECT_EQ(PrefStore::Open(file)->GetString("seen"), "stored");
}

// A value the store cannot hold used to be written as NULL without an error and lost at the next
// start; now Set refuses it and the earlier value stays.
TEST_F(PrefStoreRecovery, ValuesTooLargeForTheStoreAreRefusedAtSet) {
    const std::string longKey(PrefStore::kMaxKeyBytes + 1, 'k');
    const std::string longValue(PrefStore::kMaxStringBytes + 1, 'v');
    struct Case {
        const char* name;
        std::function<bool(PrefStore&)> set;
        std::string key;
    };
    const Case cases[] = {
        {"string value", [&](PrefStore& p) { return p.SetString("name", longValue); }, "name"},
        {"int key", [&](PrefStore& p) { return p.SetInt(longKey, 1); }, longKey},
        {"float key", [&](PrefStore& p) { return p.SetFloat(longKey, 1.0f); }, longKey},
        {"string key", [&](PrefStore& p) { return p.SetString(longKey, "x"); }, longKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        auto p = PrefStore::Open(file);
        p->SetString("name", "quill");
        const std::size_t since = rt::Log::Count();
        EXPECT_FALSE(c.set(*p));
        EXPECT_EQ(LinesWith(since, {"refused to set key", "the limit is"}).size(), 1u);
        EXPECT_EQ(p->GetString("name"), "quill");
        EXPECT_EQ(c.key == "name", p->HasKey(c.key));
        EXPECT_TRUE(p->Flush());
        p.reset();
        auto reopened = PrefStore::Open(file);
        EXPECT_EQ(reopened->GetString("name"), "quill");
        EXPECT_EQ(reopened->All().size(), 1u);
    }
    auto p = PrefStore::Open(file);
    EXPECT_TRUE(p->SetString("name", std::string(PrefStore::kMaxStringBytes, 'v')))
        << "the limit itself fits";
    EXPECT_TRUE(p->Flush());
    p.reset();
    EXPECT_EQ(PrefStore::Open(file)->GetString("name").size(), PrefStore::kMaxStringBytes);
}

} // namespace
