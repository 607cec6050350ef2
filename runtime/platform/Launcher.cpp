/*
 * Finds a program on PATH and spawns it without waiting, remembering its pid so that a later Start
 * can reap it. Start refuses until SetAllowed has switched launching on. The flag is atomic but
 * g_children has no lock, so Start must stay on one thread.
 */
#include "runtime/platform/Launcher.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace rt {

namespace {
std::atomic<bool> g_allowed{false};
// Started programs not yet reaped; each start collects the ones that have ended, so at most a few
// finished children wait as zombies (ignoring SIGCHLD instead would break every waitpid in the process).
std::vector<pid_t> g_children;

void ReapEnded() {
    for (std::size_t i = 0; i < g_children.size();) {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child still runs. Its pid (ended) or -1 (cannot
        // be waited for) both drop the entry; i then stays, as the next pid has moved into its
        // slot.
        if (::waitpid(g_children[i], &status, WNOHANG) != 0)
            g_children.erase(g_children.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}
} // namespace

void Launcher::SetAllowed(bool allowed) {
    g_allowed = allowed;
}

bool Launcher::Allowed() {
    return g_allowed;
}

std::string Launcher::Find(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path || program.empty() || program.find('/') != std::string::npos) return {};
    std::string all = path;
    std::size_t start = 0;
    // For "/bin:/usr/bin" (13 characters) start goes 0, 5, 14 and the loop ends.
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / program;
        // An empty PATH entry gives a candidate with no parent path and is skipped, so the current
        // directory is not searched through it.
        if (!candidate.parent_path().empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return {};
}

bool Launcher::Start(const std::vector<std::string>& argv) {
    if (!Allowed() || argv.empty()) return false;
    const std::string program = Find(argv[0]);
    if (program.empty()) return false;
    std::vector<char*> args;
    // The pointers borrow argv's strings, which outlive the spawn call; the list must end in a
    // null pointer.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ReapEnded();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) return false;
    g_children.push_back(pid);
    return true;
}

} // namespace rt
