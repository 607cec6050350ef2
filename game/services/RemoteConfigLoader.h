#pragma once
// The start-up of analytics and remote configuration, off the frame: analytics collection on with the
// app-open event, then the built-in defaults and one fetch. The fetch's completion runs on the service's
// worker thread and writes RemoteConfigManager's atomic flags there, so the game reads either the
// built-in value or the fetched one, whether the fetch succeeds, fails or never ends.
#include "runtime/core/Component.h"

#include <optional>

namespace rt {
class AnalyticsLogger;
class RemoteConfigService;
enum class FetchOutcome;
} // namespace rt

namespace game {

struct RemoteFlags;

class RemoteConfigLoader : public rt::Component {
public:
    // Values fetched less than this long ago are served from the service's cache.
    static constexpr double kCacheExpirationSeconds = 6 * 3600;

    void Start() override;
    // The start-up's background work has ended (the fetch itself may still be waiting).
    bool startUpDone() const { return startUpDone_; }

    void InitializeAnalytics();
    void InitializeRemoteConfig();
    void FetchDataAsync();
    // Any thread: the same on the given services.
    static void InitializeAnalytics(rt::AnalyticsLogger* analytics);
    static void InitializeRemoteConfig(rt::RemoteConfigService* service, RemoteFlags* flags);
    static void FetchDataAsync(rt::RemoteConfigService* service, RemoteFlags* flags);
    // Any thread: the log lines of the outcome, then activation and SetData on success.
    static void FetchComplete(rt::RemoteConfigService& service, RemoteFlags& flags, rt::FetchOutcome outcome);
    // Any thread: copies the activated values into the flags.
    static void SetData(const rt::RemoteConfigService& service, RemoteFlags& flags);
    // The promotion number as an int: truncated towards zero; nullopt for NaN, infinities and values
    // outside int's range, which never convert.
    static std::optional<int> PromotionNumber(double remote);

private:
    rt::Routine StartUp();
    bool startUpDone_ = false;
};

} // namespace game
