/*
 * Turns events into JSON lines and appends them to a size-bounded file from a background job.
 * LogEvent builds the line and queues it under the mutex; StartWriter swaps the queue out and
 * hands it to WriteLines, which rotates and appends. Events flushes first, then parses the files
 * back. The mutex covers the settings and both event lists but not writer_ or opened_, so
 * FrameEnd, Flush and Events must not run at the same time as each other.
 */
#include "runtime/platform/Analytics.h"

#include "runtime/core/Log.h"
#include "runtime/platform/BackgroundJob.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/DataDir.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace rt {

namespace {
AnalyticsLogger* g_logger = nullptr;

std::string TimeText(const DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// The file as an earlier run left it, at this run's first write: one already past the bound is
// rotated at once, and a last line cut short (the game ended mid-write) is ended, so this run's first
// event is not joined to it and lost with it. Worker thread.
void OpenLeftFile(const std::filesystem::path& dir, std::size_t maxBytes, std::size_t& size) {
    const auto file = dir / AnalyticsLogger::kFile;
    // Zero means a missing or empty file, with nothing to rotate or mend.
    if (size == 0) return;
    std::error_code ec;
    if (size >= maxBytes) {
        std::filesystem::rename(file, dir / AnalyticsLogger::kOldFile, ec);
        if (ec)
            Log::Warning("analytics: could not rotate " + file.string() + ": " + ec.message());
        else
            size = 0;
        // After a failed rename size keeps its value, so WriteLines tries the rotation again at
        // its first line.
        return;
    }
    std::ifstream in(file, std::ios::binary);
    // Preset to a newline so that a failed seek or read counts as a whole line and the file is
    // left alone.
    char last = '\n';
    if (in.seekg(-1, std::ios::end)) in.get(last);
    if (last == '\n') return;
    // The temporary stream closes at the end of this statement, so the newline is written before
    // WriteLines opens the file itself.
    std::ofstream(file, std::ios::app | std::ios::binary) << '\n';
    ++size;
    Log::Warning("analytics: " + file.string() + " ended in a cut line; it stays one damaged line");
}

// Appends the lines, rotating first when the file would pass the bound. Worker thread.
void WriteLines(const std::filesystem::path& dir, std::size_t maxBytes, const std::vector<std::string>& lines,
                bool first) {
    const auto file = dir / AnalyticsLogger::kFile;
    std::error_code ec;
    std::size_t size = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
    if (ec) size = 0;
    // Must come before open(), as it may rename the file or append to it.
    if (first) OpenLeftFile(dir, maxBytes, size);
    std::ofstream out;
    auto open = [&] { out.open(file, std::ios::app | std::ios::binary); };
    open();
    for (const auto& line : lines) {
        // The 1 is the newline. With a bound of 1024 and 1000 bytes written, a 23-byte line still
        // fits exactly, while a 24-byte line rotates. The size > 0 test lets a line longer than
        // the bound go into an empty file instead of rotating an empty one.
        if (size > 0 && size + line.size() + 1 > maxBytes) {
            out.close();
            // The rename replaces any older kOldFile, so the events in that one are dropped.
            std::filesystem::rename(file, dir / AnalyticsLogger::kOldFile, ec);
            if (ec) Log::Warning("analytics: could not rotate " + file.string() + ": " + ec.message());
            size = 0;
            open();
        }
        out << line << '\n';
        size += line.size() + 1;
    }
    // Lines may still sit in the stream's buffer; flushing first lets a late write error show in
    // the check below.
    out.flush();
    if (!out) Log::Warning("analytics: could not write " + file.string());
}

void ReadFileLines(const std::filesystem::path& file, std::vector<nlohmann::json>& out) {
    auto text = ReadFile(file);
    if (!text) return;
    std::istringstream in(*text);
    std::string line;
    int bad = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        // A bad line is counted and skipped, so the good lines after it are still returned.
        if (j.is_discarded() || !j.is_object() || !j.contains("name")) {
            ++bad;
            continue;
        }
        out.push_back(std::move(j));
    }
    if (bad)
        Log::Warning("analytics: " + file.string() + ": skipped " + std::to_string(bad) + " damaged lines");
}
} // namespace

// Bounds under 1024 are raised to 1024; a bound of 0 would otherwise rotate before nearly every
// line.
AnalyticsLogger::AnalyticsLogger(std::filesystem::path dataDir, std::size_t maxBytes)
    : dir_(std::move(dataDir)), maxBytes_(maxBytes < 1024 ? 1024 : maxBytes) {}

AnalyticsLogger::~AnalyticsLogger() {
    Flush();
    // Cleared only if still current, so destroying a replaced logger leaves its successor in
    // place.
    if (g_logger == this) g_logger = nullptr;
}

AnalyticsLogger* AnalyticsLogger::Current() {
    return g_logger;
}

void AnalyticsLogger::SetCurrent(AnalyticsLogger* logger) {
    g_logger = logger;
}

void AnalyticsLogger::SetCollectionEnabled(bool on) {
    std::lock_guard lock(mutex_);
    enabled_ = on;
}

bool AnalyticsLogger::collectionEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

void AnalyticsLogger::SetSessionTimeout(double seconds) {
    std::lock_guard lock(mutex_);
    // Negative, infinite and NaN values are ignored and the earlier timeout stays.
    if (std::isfinite(seconds) && seconds >= 0) timeout_ = seconds;
}

double AnalyticsLogger::sessionTimeout() const {
    std::lock_guard lock(mutex_);
    return timeout_;
}

void AnalyticsLogger::LogEvent(const std::string& name, nlohmann::json params) {
    std::lock_guard lock(mutex_);
    if (!enabled_) {
        if (!warnedOff_) Log::Info("analytics: collection is off, event '" + name + "' dropped");
        warnedOff_ = true;
        return;
    }
    if (!params.is_object()) params = nlohmann::json::object();
    nlohmann::json j{{"name", name}, {"params", std::move(params)}, {"time", TimeText(Clock::Now())}};
    if (dir_.empty()) {
        memory_.push_back(std::move(j));
        return;
    }
    // Indent -1 keeps the event on one line, which the file format relies on. The replace handler
    // substitutes invalid UTF-8, where the default one would throw.
    queued_.push_back(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnalyticsLogger::StartWriter() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex_);
        lines.swap(queued_);
    }
    // Returns before opened_ is set, so an empty flush does not use up the first-write check of
    // the left file.
    if (lines.empty()) return;
    const bool first = !opened_;
    opened_ = true;
    writer_ = std::make_unique<BackgroundJob>(
        [dir = dir_, max = maxBytes_, lines = std::move(lines), first](const std::atomic<bool>&) {
            WriteLines(dir, max, lines, first);
        });
}

void AnalyticsLogger::FrameEnd() {
    // Lines logged meanwhile stay queued for a later frame.
    if (writer_ && !writer_->Done()) return; // one writer at a time keeps the lines in order
    writer_.reset();
    StartWriter();
}

void AnalyticsLogger::Flush() {
    // The older batch must be finished before the next starts; the second reset then waits for the
    // new one.
    writer_.reset(); // waits for it
    StartWriter();
    writer_.reset();
}

std::vector<nlohmann::json> AnalyticsLogger::Events() {
    Flush();
    std::vector<nlohmann::json> out;
    if (!dir_.empty()) {
        // The rotated file holds the older events, so it is read first.
        ReadFileLines(dir_ / kOldFile, out);
        ReadFileLines(dir_ / kFile, out);
    }
    std::lock_guard lock(mutex_);
    for (auto& e : memory_)
        out.push_back(e);
    return out;
}

} // namespace rt
