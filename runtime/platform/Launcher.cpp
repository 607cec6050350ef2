#include "runtime/platform/Launcher.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rt {

namespace {
std::atomic<bool> g_allowed{false};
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
    while (start <= all.size()) {
        std::size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / program;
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
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Children are not waited for: the kernel reaps them once SIGCHLD is ignored.
    std::signal(SIGCHLD, SIG_IGN);
    pid_t pid = 0;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) == 0;
}

} // namespace rt
