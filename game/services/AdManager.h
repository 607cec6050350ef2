#pragma once
// The ad service: the only part of the game that talks to the ad network. It keeps an interstitial and
// a rewarded video loaded, paces interstitials, shows the banner, and pays rewarded offers.
#include "game/base/ContextValue.h"
#include "game/base/PrefKeys.h"
#include "game/base/SavedCounter.h"
#include "runtime/core/Component.h"
#include "runtime/core/Event.h"
#include "runtime/core/Routine.h"
#include "runtime/platform/AdNetwork.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rt {
class AdvertisingIdRequest;
}

namespace game {

class AdManager : public rt::Component {
public:
    static inline InstanceSlot<AdManager> instance;
    // Rewards earned since the app started (missions read it).
    static inline SavedCounter<&SessionCounters::rewardsWatched, &keys::kWatchedRewardedPerSession>
        watchedRewardedPerSession;
    // Seconds from smallTime to bigTime; play scenes change it for later pacing clocks.
    static inline ContextField<&GameContext::shared, &SharedState::adTimeToLoad> timeToLoad;

    bool isLoaded = false;
    bool bigTime = false;
    bool smallTime = false;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;
    bool bannerCreated = false;
    bool isInitialized = false;
    bool rewardedInShowing = false;
    bool interstitialInShowing = false;
    bool isRewardedReady = false;
    // Where the advertising identifier is kept; empty: it is not asked for.
    std::filesystem::path dataFolder;

    // (ad unit, reward label, reward amount, ad information): once per earned reward, whoever asked.
    rt::Event<const std::string&, const std::string&, int, const rt::AdInfo&> RewardReceived;
    // (ad unit, ad information): an interstitial starts to show.
    rt::Event<const std::string&, const rt::AdInfo&> InterstitialDisplayed;

    AdManager();
    ~AdManager() override;

    void Awake() override;
    void OnDestroy() override;

    void ShowInterInLevel();
    void ShowInter();
    void ShowInterInEndless();
    void ExtraInterstitial();
    void ShowReward();
    bool CheckRewardedReady() const { return isInitialized && isRewardedReady; }
    void DestroyBanner();
    void LoadInterstitial();
    void LoadRewarded();
    void LoadBanner();
    void StartLoadingAds();
    void TryCheckInitalized();
    void SetPrivacy();
    // The consent screen calls this after a switch changed.
    void ApplyConsent() {
        if (isInitialized) SetPrivacy();
    }
    // Consent is given unless a stored consent switch ("SlidingToogle" + id) is 1 (off).
    static bool ConsentGiven();

    // Every rewarded offer goes through here. With a video ready, `pay` runs once when that video's
    // reward is earned; a press without a video leaves nothing pending, and a video closed (or failed)
    // before its reward drops the offer. True when a video was asked for.
    static bool OfferReward(const std::string& offer, std::function<void()> pay);
    bool offerPending() const { return pendingOffer_.has_value(); }

    // Handlers of the network's events.
    void OnSdkInitialized();
    void OnInterstitialLoadedEvent(const rt::AdInfo& info);
    void OnInterstitialFailedEvent(const rt::AdInfo& info);
    void InterstitialFailedToDisplayEvent(const rt::AdInfo& info);
    void OnInterstitialShownEvent(const rt::AdInfo& info);
    void OnInterstitialDisplayedEvent(const rt::AdInfo& info);
    void OnRewardedAdLoadedEvent(const rt::AdInfo& info);
    void OnRewardedAdLoadFailedEvent(const rt::AdInfo& info);
    void OnRewardedAdFailedToDisplayEvent(const rt::AdInfo& info);
    void OnRewardedAdDisplayedEvent(const rt::AdInfo& info);
    void OnRewardedAdHiddenEvent(const rt::AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const rt::AdInfo& info, const rt::AdReward& reward);
    void OnBannerAdLoadFailedEvent(const rt::AdInfo& info);

private:
    static bool NoAds();
    void RequestAdvertisingId();
    void AfterInitialized(); // loading: rewarded, then interstitial, banner and the pacing clock
    void StartTimer(int seconds);
    rt::Routine Timer(int seconds);
    rt::Routine InterstitialLoadIEnum();
    rt::Routine RewardedLoadIEnum();
    bool InterstitialReady() const;
    void ShowInterstitialNow();
    void DropPendingOffer();
    void SubscribeNetworkEvents();
    void UnsubscribeNetworkEvents();

    std::optional<rt::HandlerId> pendingOffer_;
    std::unique_ptr<rt::AdvertisingIdRequest> advertisingId_;
};

} // namespace game
