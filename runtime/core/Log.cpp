#include "runtime/core/Log.h"

#include <cstdio>
#include <mutex>

namespace rt {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::size_t dropped = 0; // lines trimmed from the front to bound memory
    bool echo = true;
};
LogState& State() {
    static LogState s;
    return s;
}
constexpr std::size_t kMaxLines = 100000;

void Write(std::string line) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    s.lines.push_back(std::move(line));
    if (s.lines.size() > kMaxLines) {
        std::size_t cut = kMaxLines / 10;
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(cut));
        s.dropped += cut;
    }
}
} // namespace

void Log::Info(std::string_view line) {
    Write(std::string(line));
}
void Log::Warning(std::string_view line) {
    Write("Warning: " + std::string(line));
}
void Log::Error(std::string_view line) {
    Write("Error: " + std::string(line));
}

std::vector<std::string> Log::Lines(std::size_t since, std::size_t* next) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::size_t total = s.dropped + s.lines.size();
    std::vector<std::string> out;
    std::size_t from = since < s.dropped ? s.dropped : since;
    for (std::size_t i = from; i < total; ++i)
        out.push_back(s.lines[i - s.dropped]);
    if (next) *next = total;
    return out;
}

std::size_t Log::Count() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.dropped + s.lines.size();
}

bool Log::Contains(std::string_view fragment, std::size_t since) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::size_t from = since < s.dropped ? 0 : since - s.dropped;
    for (std::size_t i = from; i < s.lines.size(); ++i)
        if (s.lines[i].find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.dropped += s.lines.size();
    s.lines.clear();
}

void Log::SetEcho(bool toStderr) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = toStderr;
}

} // namespace rt
