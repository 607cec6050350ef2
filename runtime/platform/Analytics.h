#pragma once
// Our own analytics logger: events appended as JSON lines ({"name","params","time"}) to
// "analytics.jsonl" in the data folder. Logging only queues the line; the writing is done off the
// main thread (one BackgroundJob at a time, started at the end of a frame), and the file is rotated
// to "analytics.1.jsonl" once it passes its size bound, so at most two bounded files exist. Nothing of
// the file is touched on the main thread, the first write's look at what the last run left included.
#include "runtime/core/System.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rt {

class BackgroundJob;

class AnalyticsLogger : public System {
public:
    static constexpr const char* kFile = "analytics.jsonl";
    static constexpr const char* kOldFile = "analytics.1.jsonl";

    // dataDir empty: events are kept in memory only (nothing written).
    explicit AnalyticsLogger(std::filesystem::path dataDir, std::size_t maxBytes = 256 * 1024);
    ~AnalyticsLogger() override; // writes what is still queued
    AnalyticsLogger(const AnalyticsLogger&) = delete;
    AnalyticsLogger& operator=(const AnalyticsLogger&) = delete;

    static AnalyticsLogger* Current();
    static void SetCurrent(AnalyticsLogger* logger);

    // Off by default, as a real logger that has not been given collection consent.
    void SetCollectionEnabled(bool on);
    bool collectionEnabled() const;
    void SetSessionTimeout(double seconds);
    double sessionTimeout() const;
    // Any thread. Dropped (one log line per run) while collection is off.
    void LogEvent(const std::string& name, nlohmann::json params = nlohmann::json::object());

    // Starts writing what is queued (the engine calls it at the end of every frame).
    void FrameEnd() override;
    // Waits until everything queued so far is on disk.
    void Flush();
    // The events of both files, oldest first (damaged lines are skipped with a log line), then any
    // still queued.
    std::vector<nlohmann::json> Events();

private:
    void StartWriter(); // the previous writer must be done

    std::filesystem::path dir_;
    std::size_t maxBytes_;
    mutable std::mutex mutex_;
    bool enabled_ = false, warnedOff_ = false;
    double timeout_ = 1800;
    std::vector<std::string> queued_;    // lines not yet handed to a writer
    std::vector<nlohmann::json> memory_; // without a data folder
    bool opened_ = false; // main thread: the first writer also takes over the file a last run left
    std::unique_ptr<BackgroundJob> writer_;
};

} // namespace rt
