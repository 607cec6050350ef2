#pragma once
// The ad network the game talks to. Calls are made on the main thread; the network may report from
// any thread, so its process-wide events are posted through MainThreadQueue and raised on the main
// thread when the queue is drained.
#include "runtime/core/Event.h"

#include <string>

namespace rt {

struct AdInfo {
    std::string adUnitId;
    std::string format;   // "interstitial", "rewarded", "banner"
    std::string creative; // what was shown (house ads: the card's asset)
    std::string error;    // load or display failures
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct AdConsent {
    bool hasUserConsent = false;
    bool doNotSell = true;
};

enum class BannerPosition { BottomCenter, TopCenter };

// Process-wide events, raised on the main thread only.
struct AdEvents {
    Event<> initialized;
    Event<const AdInfo&> interstitialLoaded, interstitialLoadFailed, interstitialDisplayed,
        interstitialDisplayFailed, interstitialHidden;
    Event<const AdInfo&> rewardedLoaded, rewardedLoadFailed, rewardedDisplayed, rewardedDisplayFailed,
        rewardedHidden;
    Event<const AdInfo&, const AdReward&> rewardedReceivedReward;
    Event<const AdInfo&> bannerLoaded, bannerLoadFailed;
    void Clear();
};

enum class AdEventKind {
    Initialized,
    InterstitialLoaded,
    InterstitialLoadFailed,
    InterstitialDisplayed,
    InterstitialDisplayFailed,
    InterstitialHidden,
    RewardedLoaded,
    RewardedLoadFailed,
    RewardedDisplayed,
    RewardedDisplayFailed,
    RewardedHidden,
    RewardEarned,
    BannerLoaded,
    BannerLoadFailed,
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    static AdEvents& Events();
    // Safe from any thread: the event is raised on the main thread at the next drain.
    static void Post(AdEventKind kind, AdInfo info, AdReward reward = {});

    // The network the game uses, or nullptr (no ads at all).
    static AdNetwork* Current();
    static void SetCurrent(AdNetwork* network);

    // Initialises asynchronously; `initialized` follows.
    virtual void Initialize(const AdConsent& consent) = 0;
    virtual void SetConsent(const AdConsent& consent) = 0;
    virtual AdConsent consent() const = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewarded(const std::string& adUnitId) = 0;
    virtual bool IsRewardedReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewarded(const std::string& adUnitId) = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;
};

} // namespace rt
