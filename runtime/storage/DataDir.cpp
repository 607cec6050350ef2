/*
 * Chooses and creates the folder for the game's files, and reads, replaces and sets aside whole
 * files there through POSIX calls. A write fills a uniquely named sibling, syncs and closes it,
 * then renames it over the target; a step that fails once the sibling exists removes it again.
 * Reading and setting aside report failure only through an empty optional, without a log line. The
 * folder lock stands apart: no file function here checks it, so code that needs exclusive use must
 * acquire it first and keep the lock object alive.
 */
#include "runtime/storage/DataDir.h"

#include "runtime/core/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace rt {
namespace fs = std::filesystem;

namespace {

std::string EnvOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// An empty $HOME counts as unset. An empty result means that neither source knew a folder, which
// sends ResolveDataDir to the temporary folder.
std::string HomeDir() {
    std::string home = EnvOrEmpty("HOME");
    if (!home.empty()) return home;
    // Services and some sandboxes run without $HOME; the password database still knows it.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // A return of 0 with a null `found` means the user has no entry, so both are checked. pw_dir
    // points into `buf`, and the returned string copies it before the buffer goes away.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// write may take fewer bytes than offered, so each pass drops what was accepted: if 4 of 10 bytes
// go out, the next call offers the other 6. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself survive a power cut; a failure here does not undo the write.
void SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

fs::path ResolveDataDir(const std::optional<fs::path>& explicitDir) {
    fs::path dir;
    if (explicitDir && !explicitDir->empty()) {
        std::error_code ec;
        dir = fs::absolute(*explicitDir, ec);
        // If the path cannot be made absolute, the folder is used as it was given.
        if (ec) dir = *explicitDir;
    } else if (fs::path xdg = EnvOrEmpty("XDG_DATA_HOME"); xdg.is_absolute()) {
        // The XDG rules say a relative value is invalid and must be ignored.
        dir = xdg / "quillrun";
    } else if (std::string home = HomeDir(); !home.empty()) {
        dir = fs::path(home) / ".local" / "share" / "quillrun";
    } else {
        dir = fs::temp_directory_path() / "quillrun";
        Log::Warning("No home folder known; using " + dir.string() + " for game data");
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Log::Warning("Could not create the data folder " + dir.string() + ": " + ec.message());
    return dir;
}

bool WriteFileAtomically(const fs::path& file, std::string_view contents) {
    // The process id keeps running processes apart and the counter keeps calls within one process
    // apart, threads included. O_EXCL then refuses a leftover file of the same name.
    static std::atomic<unsigned> counter{0};
    auto fail = [&](const std::string& what, int err) {
        Log::Warning("Could not write " + file.string() + ": " + what + ": " + std::strerror(err));
        return false;
    };
    const fs::path dir = file.parent_path();
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) return fail("cannot create the folder", ec.value());
    }
    // Same folder, so the rename stays on one file system and is atomic.
    fs::path tmp = file;
    tmp += ".tmp-";
    tmp += std::to_string(::getpid());
    tmp += "-";
    tmp += std::to_string(counter.fetch_add(1));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp.string(), errno);
    // Data must be on disk before the new name points at it, or a power cut could expose an empty file.
    if (!WriteAll(fd, contents) || ::fsync(fd) != 0) {
        // Saved first, because close and unlink may overwrite errno.
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot write the data", err);
    }
    // Some file systems report a write error only at close, so the rename must wait for this
    // result.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot write the data", err);
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace it", err);
    }
    SyncFolder(dir);
    return true;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd); // a folder opens fine but fails here with EISDIR
            return std::nullopt;
        }
        // Zero bytes means end of file, so an empty file gives an empty string and not nullopt.
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

std::optional<fs::path> SetFileAside(const fs::path& file) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    fs::path base = file;
    base += ".damaged-";
    base += stamp;
    for (int n = 0; n < 1000; ++n) {
        // The first try is the bare time stamp, then "-1" up to "-999" for files set aside in the
        // same second.
        fs::path candidate = base;
        if (n > 0) candidate += "-" + std::to_string(n);
        // A hard link fails instead of replacing a file of that name; the unlink completes the move.
        if (::link(file.c_str(), candidate.c_str()) == 0) {
            ::unlink(file.c_str());
            return candidate;
        }
        // Only a taken name is worth another try; other errors would not change with the counter.
        if (errno != EEXIST) break;
    }
    return std::nullopt;
}

// Once held, a further call returns Held without looking at `dir`, even if it names another
// folder. The lock belongs to this open descriptor, so a second DataDirLock on the same folder
// gets Busy even within one process.
DataDirLock::Result DataDirLock::Acquire(const fs::path& dir, std::string& error) {
    if (fd_ >= 0) return Result::Held;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return Result::Failed;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        // `error` is left untouched here; only Failed fills it.
        if (err == EWOULDBLOCK) return Result::Busy;
        error = std::strerror(err);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Held;
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace rt
