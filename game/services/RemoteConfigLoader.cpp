/*
 * Starts analytics and remote configuration on background jobs and copies the fetched values into
 * the game's shared flags. Start launches a routine that runs two jobs in turn, one for analytics
 * and one that sets the defaults and begins the fetch. The fetch reports to FetchComplete, which
 * activates the values and lets SetData store them. The static versions take the services and
 * flags as pointers, so work on other threads never touches the component; the versions without
 * parameters look up the current ones and forward.
 */
#include "game/services/RemoteConfigLoader.h"

#include "game/base/GameContext.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/platform/Analytics.h"
#include "runtime/platform/BackgroundJob.h"
#include "runtime/platform/RemoteConfig.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace game {

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

// Fixed width with leading zeros: 19 characters for a four-digit year, which leaves room in the
// 32-byte buffer. snprintf cuts longer text instead of writing past the end.
std::string TimeText(const rt::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}
} // namespace

void RemoteConfigLoader::Start() {
    // The dependency check: our service is there or it is not.
    if (!rt::RemoteConfigService::Current()) {
        rt::Log::Error("Could not resolve all remote configuration dependencies: Unavailable");
        // Set here too, so code that waits for startUpDone() does not wait forever when there is
        // no service.
        startUpDone_ = true;
        return;
    }
    StartRoutine(StartUp());
}

rt::Routine RemoteConfigLoader::StartUp() {
    // Off the frame: analytics first, waited for, then the defaults and the fetch. The frames go on
    // meanwhile; the services live for the whole run, so the work may hold them.
    auto* analytics = rt::AnalyticsLogger::Current();
    // The services and the flags are looked up here, before any job starts, and passed on as plain
    // pointers. The jobs therefore need neither the current context nor this component.
    auto* service = rt::RemoteConfigService::Current();
    RemoteFlags* flags = &GameContext::Current().remote;
    {
        // The inner block ends this job's lifetime before the second job is created, so the two
        // never overlap.
        rt::BackgroundJob job([analytics](const std::atomic<bool>&) { InitializeAnalytics(analytics); });
        while (!job.Done())
            co_await rt::NextFrame{};
    }
    rt::BackgroundJob job(
        [service, flags](const std::atomic<bool>&) { InitializeRemoteConfig(service, flags); });
    while (!job.Done())
        co_await rt::NextFrame{};
    startUpDone_ = true;
}

void RemoteConfigLoader::InitializeAnalytics() {
    InitializeAnalytics(rt::AnalyticsLogger::Current());
}

void RemoteConfigLoader::InitializeAnalytics(rt::AnalyticsLogger* analytics) {
    // No analytics service is a normal case: the start-up simply goes on to the configuration.
    if (!analytics) return;
    analytics->SetCollectionEnabled(true);
    analytics->LogEvent("app_open");
    analytics->SetSessionTimeout(1);
}

void RemoteConfigLoader::InitializeRemoteConfig() {
    InitializeRemoteConfig(rt::RemoteConfigService::Current(), &GameContext::Current().remote);
}

void RemoteConfigLoader::InitializeRemoteConfig(rt::RemoteConfigService* service, RemoteFlags* flags) {
    if (!service) return;
    // Set before the fetch, so each key has a value even if nothing ever arrives. The key names
    // must match those SetData reads.
    service->SetDefaults({{"current_promotion_number", rt::RemoteValue::Number(0)},
                          {"enable_cross_in_finish", rt::RemoteValue::Bool(false)},
                          {"enable_cross_in_pause", rt::RemoteValue::Bool(false)},
                          {"enable_cross_in_modes", rt::RemoteValue::Bool(false)},
                          {"enable_indicators", rt::RemoteValue::Bool(true)}});
    FetchDataAsync(service, flags);
}

void RemoteConfigLoader::FetchDataAsync() {
    FetchDataAsync(rt::RemoteConfigService::Current(), &GameContext::Current().remote);
}

void RemoteConfigLoader::FetchDataAsync(rt::RemoteConfigService* service, RemoteFlags* flags) {
    if (!service || !flags) return;
    rt::Log::Info("Fetching data...");
    // The callback holds the service and the flags but not the loader, so it can still run after
    // the loader's scene is gone. Both must outlive the fetch. The cache limit is 6 * 3600 = 21600
    // seconds.
    service->Fetch([service, flags](rt::FetchOutcome outcome) { FetchComplete(*service, *flags, outcome); },
                   kCacheExpirationSeconds);
}

void RemoteConfigLoader::FetchComplete(rt::RemoteConfigService& service, RemoteFlags& flags,
                                       rt::FetchOutcome outcome) {
    // The outcome only picks a log line. Whether values are taken over depends on the service's
    // own status, read below.
    switch (outcome) {
    case rt::FetchOutcome::Cancelled:
        rt::Log::Info("Fetch canceled.");
        break;
    case rt::FetchOutcome::Failed:
        rt::Log::Info("Fetch encountered an error.");
        break;
    case rt::FetchOutcome::Completed:
        rt::Log::Info("Fetch completed successfully!");
        break;
    }
    const rt::FetchInfo info = service.Info();
    switch (info.status) {
    case rt::FetchStatus::Success:
        // Activation comes first because SetData reads the activated values; the other way round
        // it would copy the previous ones.
        service.Activate();
        SetData(service, flags);
        rt::Log::Info("Remote data loaded and ready (last fetch time " + TimeText(info.lastFetch) + ").");
        break;
    case rt::FetchStatus::Failure:
        if (info.reason == rt::FetchFailure::Throttled)
            rt::Log::Info("Fetch throttled until " + TimeText(info.throttledEnd));
        else
            rt::Log::Info("Fetch failed for unknown reason");
        break;
    case rt::FetchStatus::Pending:
        rt::Log::Info("Latest Fetch call still pending.");
        break;
    }
}

std::optional<int> RemoteConfigLoader::PromotionNumber(double remote) {
    if (!std::isfinite(remote)) return std::nullopt;
    // Truncation comes before the range test, so 2147483647.5 becomes 2147483647 and passes, while
    // 2147483648 is refused. 3.9 gives 3 and -2.7 gives -2. The test has to precede the cast,
    // since converting an out-of-range double to int is undefined behaviour.
    const double t = std::trunc(remote);
    if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
        t > static_cast<double>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(t);
}

void RemoteConfigLoader::SetData(const rt::RemoteConfigService& service, RemoteFlags& flags) {
    const double remote = service.GetDouble("current_promotion_number");
    // An unusable number leaves the flag as it was, and the four switches below are still taken
    // over. The flags are stored one by one, so a reader on another thread may briefly see new and
    // old values side by side.
    if (auto n = PromotionNumber(remote))
        flags.current_promotion_number = *n;
    else
        rt::Log::Warning("Remote current_promotion_number " + std::to_string(remote) +
                         " is not a whole number in range; keeping " +
                         std::to_string(flags.current_promotion_number.load()));
    flags.enable_cross_in_finish = service.GetBool("enable_cross_in_finish");
    flags.enable_cross_in_pause = service.GetBool("enable_cross_in_pause");
    flags.enable_cross_in_modes = service.GetBool("enable_cross_in_modes");
    flags.enable_indicators = service.GetBool("enable_indicators");
    rt::Log::Info("Current promotion number: " + std::to_string(flags.current_promotion_number.load()) +
                  " Enable cross finish: " + TrueFalse(flags.enable_cross_in_finish) +
                  " Enable cross pause: " + TrueFalse(flags.enable_cross_in_pause) +
                  " Enable cross modes: " + TrueFalse(flags.enable_cross_in_modes));
}

RT_REGISTER_COMPONENT(RemoteConfigLoader, "RemoteConfigLoader") {
    t.Method("FetchDataAsync", &RemoteConfigLoader::FetchDataAsync);
}

} // namespace game
