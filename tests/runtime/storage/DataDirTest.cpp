// The data folder lookup and whole-file writes.
#include "runtime/storage/DataDir.h"
#include "runtime/core/Log.h"
#include "tests/runtime/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// Checks how ResolveDataDir picks and creates the data folder, and that WriteFileAtomically and
// ReadFile replace and return whole files. Each test gets its own TempDir from the fixture, and
// the lookup cases point HOME and XDG_DATA_HOME into it through ScopedEnv, which puts the old
// values back. Names sorts a folder's entries, because directory_iterator promises no order; the
// write tests compare that list to show that no temporary file stays behind.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
public:
    // No value removes the variable, while an empty string sets it to empty; the lookup cases need
    // both. The old text is copied before the change, since getenv's pointer may not outlive it.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable when it died, while the original still needed its own
    // value in place.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override { rt::Log::SetEcho(false); }
    qrtest::TempDir dir;
};

// ---- ResolveDataDir -----------------------------------------------------------------------------

struct ResolveCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // No value means no folder is passed; an empty string passes an empty path.
    std::optional<std::string> explicitDir; // relative to the test folder
    std::optional<std::string> xdg;         // "@" stands for the test folder
    std::string expected;                   // relative to the test folder
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.name;
}

// An explicit folder is used as it stands, while the XDG and HOME choices get the game's own
// subfolder added.
const ResolveCase kResolveCases[] = {
    {"ExplicitWins", "custom/data", "@/xdg", "custom/data"},
    {"XdgDataHome", {}, "@/xdg", "xdg/quillrun"},
    {"EmptyExplicitIsNotGiven", "", "@/xdg", "xdg/quillrun"},
    {"XdgUnsetFallsBackToHome", {}, {}, "home/.local/share/quillrun"},
    {"XdgEmptyFallsBackToHome", {}, "", "home/.local/share/quillrun"},
    {"XdgRelativeIsIgnored", {}, "relative/dir", "home/.local/share/quillrun"},
};

class ResolveDataDirCases : public DataDirTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ResolveDataDirCases, PicksAndCreatesTheFolder) {
    const ResolveCase& c = GetParam();
    std::optional<std::string> xdg = c.xdg;
    // "@/xdg" becomes the test folder's path plus "/xdg". Empty and relative values pass through
    // untouched, as those cases need.
    if (xdg && xdg->rfind("@", 0) == 0) xdg = dir.path().string() + xdg->substr(1);
    // Set in every case, so that a fallback lands inside the test folder and not in the real home.
    ScopedEnv home("HOME", (dir / "home").string());
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg);
    std::optional<fs::path> explicitDir;
    // An empty value needs its own branch, because joining it to `dir` would name the test folder
    // instead of giving an empty path.
    if (c.explicitDir) explicitDir = c.explicitDir->empty() ? fs::path() : dir / *c.explicitDir;

    const fs::path got = rt::ResolveDataDir(explicitDir);
    EXPECT_EQ(got, dir / c.expected);
    EXPECT_TRUE(fs::is_directory(got));
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolveDataDirCases, ::testing::ValuesIn(kResolveCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DataDirTest, ExistingFolderIsKeptAsIs) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // The temporary stream closes at the end of the statement, so the text is on file before
    // anything reads it.
    std::ofstream(data / "save.json") << "{}";
    EXPECT_EQ(rt::ResolveDataDir(data), data);
    EXPECT_EQ(rt::ReadFile(data / "save.json"), "{}");
}

TEST_F(DataDirTest, FolderThatCannotBeCreatedIsLoggedNotFatal) {
    std::ofstream(dir / "file") << "x";
    const std::size_t since = rt::Log::Count();
    // A path below a plain file cannot be created even by root, whom folder permissions would not
    // stop.
    const fs::path wanted = dir / "file" / "data";
    EXPECT_EQ(rt::ResolveDataDir(wanted), wanted);
    EXPECT_TRUE(rt::Log::Contains(wanted.string(), since));
}

// ---- WriteFileAtomically / ReadFile -------------------------------------------------------------

TEST_F(DataDirTest, WrittenContentsReadBackExactly) {
    // The length 9 is needed because the text starts with a zero byte, where a C string would end
    // at once. The last case is 3 MiB.
    const std::string cases[] = {"", "text\n", std::string("\0bin\0ary\xff", 9), std::string(3 << 20, 'q')};
    for (const std::string& contents : cases) {
        SCOPED_TRACE(contents.size());
        ASSERT_TRUE(rt::WriteFileAtomically(dir / "f.bin", contents));
        EXPECT_EQ(rt::ReadFile(dir / "f.bin"), contents);
    }
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"f.bin"}) << "no temporary files left behind";
}

TEST_F(DataDirTest, ShorterContentsLeaveNoTailOfTheOldOnes) {
    ASSERT_TRUE(rt::WriteFileAtomically(dir / "f", "a long first version"));
    ASSERT_TRUE(rt::WriteFileAtomically(dir / "f", "short"));
    EXPECT_EQ(rt::ReadFile(dir / "f"), "short");
}

TEST_F(DataDirTest, MissingParentFoldersAreCreated) {
    ASSERT_TRUE(rt::WriteFileAtomically(dir / "a" / "b" / "f", "x"));
    EXPECT_EQ(rt::ReadFile(dir / "a" / "b" / "f"), "x");
}

TEST_F(DataDirTest, FailedWriteLogsAndLeavesNothingBehind) {
    // Neither target can become a file: one is a folder with something in it, the other lies below
    // a plain file.
    fs::create_directories(dir / "occupied" / "inside");
    std::ofstream(dir / "plainfile") << "keep";
    const fs::path targets[] = {dir / "occupied", dir / "plainfile" / "child"};
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        const std::size_t since = rt::Log::Count();
        EXPECT_FALSE(rt::WriteFileAtomically(target, "new"));
        EXPECT_TRUE(rt::Log::Contains(target.string(), since));
    }
    EXPECT_TRUE(fs::is_directory(dir / "occupied" / "inside"));
    EXPECT_EQ(rt::ReadFile(dir / "plainfile"), "keep");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"occupied", "plainfile"}));
}

TEST_F(DataDirTest, ReadFileOfMissingOrFolderIsEmpty) {
    // No value differs from an empty file, which reads back as an empty string.
    EXPECT_EQ(rt::ReadFile(dir / "missing"), std::nullopt);
    EXPECT_EQ(rt::ReadFile(dir.path()), std::nullopt);
}

// A writer killed at random moments must leave either the old file or the new one, never a mix.
TEST_F(DataDirTest, KilledWriterLeavesAWholeFile) {
    const fs::path target = dir / "save.bin";
    // The two differ in both letter and length, so a partial or mixed file equals neither.
    const std::string a(1 << 20, 'a'), b((1 << 20) + 12345, 'b');
    ASSERT_TRUE(rt::WriteFileAtomically(target, a));
    // The delay before the kill grows from 2 to 27 milliseconds, to hit the writer at different
    // points.
    for (int round = 0; round < 6; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child must leave through _exit, or it would carry on as a second copy of the test
        // run. Codes 2 and 3 mean a failed write and a loop that ran out before the kill; either
        // one fails the WIFSIGNALED check.
        if (pid == 0) {
            for (int n = 0; n < 100000; ++n)
                if (!rt::WriteFileAtomically(target, n % 2 ? a : b)) ::_exit(2);
            ::_exit(3);
        }
        ::usleep(static_cast<useconds_t>(2000 + round * 5000));
        ::kill(pid, SIGKILL);
        // Waiting also makes sure the writer is gone before the file is read, since kill does not
        // wait for it to end.
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;
        const auto got = rt::ReadFile(target);
        ASSERT_TRUE(got.has_value());
        // Compared as a plain condition so that a failure prints the size, not a megabyte of
        // letters.
        EXPECT_TRUE(*got == a || *got == b) << "size " << got->size();
    }
}

} // namespace
