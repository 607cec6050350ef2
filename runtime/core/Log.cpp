/*
 * Info, Warning and Error funnel into one writer that, under a single mutex, echoes the line to
 * stderr if asked and appends it to an in-memory buffer. Line indexes are absolute: they count
 * trimmed and cleared lines too, so an index handed out by Lines stays meaningful later. Readers
 * subtract the dropped count to reach the stored text.
 */
#include "runtime/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace rt {
namespace {
// The mutex guards every other field. `dropped + lines.size()` is the number of lines ever
// written, and `bytes` must change with each append, trim or clear.
struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::size_t dropped = 0; // lines trimmed from the front to bound memory
    std::size_t bytes = 0;   // text held in `lines`
    bool echo = true;
};
LogState& State() {
    static LogState s;
    return s;
}
// The capture is bounded by lines and by text, so a long session's memory stays flat: the oldest
// quarter goes when either limit is passed.
constexpr std::size_t kMaxLines = Log::kMaxKeptLines;
constexpr std::size_t kMaxBytes = Log::kMaxKeptBytes;

void Write(std::string line) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    s.bytes += line.size();
    s.lines.push_back(std::move(line));
    if (s.lines.size() > kMaxLines || s.bytes > kMaxBytes) {
        // 10001 lines lose 2500 and keep 7501; the minimum of 1 matters below four lines, where a
        // quarter rounds to 0.
        const std::size_t cut = std::max<std::size_t>(1, s.lines.size() / 4);
        for (std::size_t i = 0; i < cut; ++i)
            s.bytes -= s.lines[i].size();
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
    // With 2500 dropped, a request from 100 starts at 2500; one at or past the total returns
    // nothing.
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
    // Counting cleared lines as dropped keeps earlier indexes valid.
    s.dropped += s.lines.size();
    s.lines.clear();
    s.bytes = 0;
}

void Log::SetEcho(bool toStderr) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = toStderr;
}

} // namespace rt
