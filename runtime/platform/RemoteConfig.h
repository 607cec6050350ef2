#pragma once
// Our own remote configuration service. What "the server" holds comes from content/remote/defaults.json,
// then `remote.json` in the data folder, then `--remote key=value,...`; the keys "latency" (seconds
// until a fetch answers; negative: it never answers) and "fail" (the share of fetches that fail) set
// the service itself, every other key is a remote value. The latency is a due time checked once per
// frame on the main thread; when it is due the answer is made on a worker (BackgroundJob) and the
// fetch's completion runs there, as a real service's would. A successful answer is kept in
// "remote_cache.json" in the data folder; a fetch given a cache expiration is answered from it, without
// waiting, while it is younger than that (by the game's clock).
#include "runtime/core/System.h"
#include "runtime/storage/DateTime.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

namespace rt {

class BackgroundJob;

struct RemoteValue {
    enum class Kind { Number, Bool, Text };
    Kind kind = Kind::Number;
    double number = 0;
    bool flag = false;
    std::string text;

    static RemoteValue Number(double v) { return {Kind::Number, v, false, {}}; }
    static RemoteValue Bool(bool v) { return {Kind::Bool, 0, v, {}}; }
    static RemoteValue Text(std::string v) { return {Kind::Text, 0, false, std::move(v)}; }
    // As a real service reads its values: numbers from text, "true"/"1" as true.
    double AsDouble() const;
    bool AsBool() const;
};

using RemoteValues = std::map<std::string, RemoteValue>;

struct RemoteConfigSettings {
    static constexpr const char* kCacheFile = "remote_cache.json";

    double latency = 0.5;
    double fail = 0.0;
    RemoteValues values;
    // Where successful answers are kept (empty: only in memory). Load puts it in the data folder.
    std::filesystem::path cacheFile;

    bool Set(const std::string& key, const std::string& value, std::string& error);
    bool ApplyJson(const std::string& text, std::string& error);
    bool ApplyOverrides(const std::string& list, std::string& error);
    // Shipped defaults, the data folder's file (a bad one is set aside with a log line), the overrides.
    static std::optional<RemoteConfigSettings> Load(const std::filesystem::path& defaultsFile,
                                                    const std::filesystem::path& dataDir,
                                                    const std::string& overrides, std::string& error);
};

enum class FetchOutcome { Completed, Failed, Cancelled };
enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailure { None, Throttled, Error };

struct FetchInfo {
    FetchStatus status = FetchStatus::Pending;
    FetchFailure reason = FetchFailure::None;
    DateTime lastFetch{};
    DateTime throttledEnd{};
};

class RemoteConfigService : public System {
public:
    explicit RemoteConfigService(RemoteConfigSettings settings);
    ~RemoteConfigService() override;
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    // The service the game uses, or nullptr (no remote configuration at all).
    static RemoteConfigService* Current();
    static void SetCurrent(RemoteConfigService* service);

    const RemoteConfigSettings& settings() const { return settings_; }
    // Values read before any fetch was activated (and for keys the fetch did not bring).
    void SetDefaults(RemoteValues defaults);
    // Asks for a fetch (any thread; it starts at the next frame); `done` runs once on a worker thread
    // when the answer comes (never when the latency is negative). An answer cached less than
    // `cacheExpirationSeconds` ago is the answer, at once and whatever the latency. A fetch while one
    // is waiting replaces it.
    void Fetch(std::function<void(FetchOutcome)> done, double cacheExpirationSeconds = 0);
    bool fetchWaiting() const;
    FetchInfo Info() const;
    // The fetched values become the ones read. Any thread.
    void Activate();
    // Any thread; a missing key reads 0 / false.
    double GetDouble(const std::string& key) const;
    bool GetBool(const std::string& key) const;

    void FrameBegin(float unscaledDt) override;
    // Waits for a running answer to finish, and for a look into the cache with the answer due by now
    // (the destructor cancels them instead).
    void Wait();

private:
    struct Request {
        std::function<void(FetchOutcome)> done;
        double cacheExpirationSeconds = 0;
        double askedAt = 0; // the latency runs from here
    };
    struct Cached {
        DateTime fetched;
        RemoteValues values;
    };
    const RemoteValue* Find(const std::string& key) const; // under mutex_
    // Worker: the cache from its file, once (a damaged one is set aside); the answer kept in it.
    const std::optional<Cached>& LoadCache(); // under mutex_
    void StoreCache(const Cached& answer);    // under mutex_
    void TakeRequest();
    void Begin(std::function<void(FetchOutcome)> done, double cacheExpirationSeconds, double askedAt);
    void Step(); // main thread: the end of a look into the cache, an answer that is due
    void Answer();

    RemoteConfigSettings settings_;
    mutable std::mutex mutex_;
    RemoteValues defaults_, fetched_, active_;
    FetchInfo info_;
    std::atomic<double> clock_{0}; // written by the main thread, read by a fetch asked on a worker
    std::optional<double> due_;
    // A fetch's look into the cache is on the worker; until it is done the network wait has not begun.
    bool checking_ = false;
    std::optional<Request> request_; // under mutex_
    bool needsNetwork_ = false;      // under mutex_
    bool cacheLoaded_ = false;       // under mutex_
    std::optional<Cached> cache_;
    std::function<void(FetchOutcome)> done_;
    std::unique_ptr<BackgroundJob> job_;
    std::mt19937 dice_{std::random_device{}()};
};

} // namespace rt
