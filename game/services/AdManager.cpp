/*
 * Drives the ad network from start-up to reward through a loop of requests and events. Awake
 * subscribes to the network's initialized event and starts the network; the answer subscribes the
 * other handlers, starts the loads and starts the pacing clock. The handlers keep the flags that
 * the show methods test, and closing an ad starts the clock and the next load. NoAds stops
 * interstitials and the banner but leaves rewarded videos, while the remote flag stops new loads
 * and shows of all three. Rewarded offers are paid through RewardReceived, with at most one offer
 * pending.
 */
#include "game/services/AdManager.h"

#include "game/base/PlayHost.h"
#include "game/base/PrefKeys.h"
#include "game/services/RemoteFlags.h"
#include "game/services/SoundController.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/platform/AdvertisingId.h"
#include "runtime/storage/PrefStore.h"

#include <string_view>

namespace game {

namespace {
constexpr float kRetrySeconds = 3;
constexpr float kLoadPollSeconds = 0.25f;
constexpr double kSmallTimeSeconds = 10;

// Can be null, so callers test it before use.
rt::AdNetwork* Network() {
    return GameContext::Current().platform.adNetwork;
}
bool AdsEnabled() {
    return RemoteConfigManager::enableAds;
}

// The current play screen's restarts since the last interstitial; 0 outside play.
int RestartsOfPlay() {
    auto* host = PlayHost::Current();
    return host ? host->RestartCount() : 0;
}
void ResetRestartsOfPlay() {
    if (auto* host = PlayHost::Current()) host->RestartCount() = 0;
}
} // namespace

// Defined here and not in the header, because the unique_ptr member needs the full
// AdvertisingIdRequest type, which the header only declares.
AdManager::AdManager() = default;
AdManager::~AdManager() = default;

// Read from the store on each call, so a change counts from the next load or show. Only the exact
// text "true" turns the ads off.
bool AdManager::NoAds() {
    return Prefs().GetString(keys::kNoAds) == "true";
}

bool AdManager::ConsentGiven() {
    // The stored keys are scanned because each switch has its own id after the prefix. The bare
    // prefix is skipped, and a single switch at 1 withdraws consent for the whole app; with no
    // switch stored the answer is true.
    constexpr std::string_view kSwitch = keys::kSlidingToogle;
    for (const auto& [key, value] : Prefs().All())
        if (key.size() > kSwitch.size() && key.compare(0, kSwitch.size(), kSwitch) == 0 &&
            value.kind == rt::PrefKind::Int && value.i == 1)
            return false;
    return true;
}

void AdManager::Awake() {
    // Made from content, the service learns its units and data folder from the platform.
    const PlatformServices& platform = GameContext::Current().platform;
    // Values set in content win; the platform fills only the empty ones.
    if (interstitialAdUnitId.empty()) interstitialAdUnitId = platform.interstitialUnit;
    if (rewardedAdUnitId.empty()) rewardedAdUnitId = platform.rewardedUnit;
    if (bannerAdUnitId.empty()) bannerAdUnitId = platform.bannerUnit;
    if (dataFolder.empty()) dataFolder = platform.dataFolder;
    auto& events = rt::AdNetwork::Events();
    // Subscribed before Initialize below, so an answer that comes during that call is not missed.
    events.initialized.Subscribe(rt::HandlerId::Of(this, &AdManager::OnSdkInitialized),
                                 [this] { OnSdkInitialized(); });
    if (auto* net = Network()) {
        bool consent = ConsentGiven();
        net->Initialize({consent, !consent});
    }
    instance = this;
}

void AdManager::RequestAdvertisingId() {
    // Asked once per run, when the network is ready to use it: the identifier does not change while
    // the app runs.
    if (dataFolder.empty() || advertisingId_) return;
    // The answer can arrive after this component is gone, so the callback goes through a handle
    // and checks it first.
    rt::Handle<AdManager> self(this);
    advertisingId_ =
        std::make_unique<rt::AdvertisingIdRequest>(dataFolder, [self](const rt::AdvertisingIdAnswer& a) {
            if (!self.get()) return;
            rt::Log::Info("advertisingId " + rt::MaskIdentifier(a.id) + " " +
                          (a.trackingEnabled ? "True" : "False") + " " + a.error);
        });
}

void AdManager::OnDestroy() {
    // Handlers are registered under this object, so one call per event removes them; one left
    // behind would run on a destroyed manager.
    rt::AdNetwork::Events().initialized.UnsubscribeAll(this);
    UnsubscribeNetworkEvents();
    // Cleared only if it still points here, so a manager that has since taken the slot keeps it.
    if (instance == this) instance = nullptr;
}

void AdManager::SetPrivacy() {
    bool consent = ConsentGiven();
    if (auto* net = Network()) net->SetConsent({consent, !consent});
}

void AdManager::OnSdkInitialized() {
    // A repeated event would subscribe the handlers again and start a second round of loads.
    if (isInitialized) return;
    // Set before AfterInitialized, because RewardedLoadIEnum asks for nothing while this is false.
    // Consent is sent next, ahead of the first load.
    isInitialized = true;
    SetPrivacy();
    SubscribeNetworkEvents();
    AfterInitialized();
    RequestAdvertisingId();
}

void AdManager::AfterInitialized() {
    // Outside the NoAds test, since rewarded videos are offered to players without other ads too.
    LoadRewarded();
    if (!NoAds() && AdsEnabled()) {
        LoadInterstitial();
        LoadBanner();
        StartTimer(timeToLoad);
    }
}

void AdManager::SubscribeNetworkEvents() {
    auto& e = rt::AdNetwork::Events();
    e.interstitialLoaded.Subscribe(this, &AdManager::OnInterstitialLoadedEvent);
    e.interstitialLoadFailed.Subscribe(this, &AdManager::OnInterstitialFailedEvent);
    e.interstitialDisplayFailed.Subscribe(this, &AdManager::InterstitialFailedToDisplayEvent);
    e.interstitialHidden.Subscribe(this, &AdManager::OnInterstitialShownEvent);
    e.interstitialDisplayed.Subscribe(this, &AdManager::OnInterstitialDisplayedEvent);
    e.rewardedLoaded.Subscribe(this, &AdManager::OnRewardedAdLoadedEvent);
    e.rewardedLoadFailed.Subscribe(this, &AdManager::OnRewardedAdLoadFailedEvent);
    e.rewardedDisplayFailed.Subscribe(this, &AdManager::OnRewardedAdFailedToDisplayEvent);
    e.rewardedDisplayed.Subscribe(this, &AdManager::OnRewardedAdDisplayedEvent);
    e.rewardedHidden.Subscribe(this, &AdManager::OnRewardedAdHiddenEvent);
    e.rewardedReceivedReward.Subscribe(this, &AdManager::OnRewardedAdReceivedRewardEvent);
    e.bannerLoadFailed.Subscribe(this, &AdManager::OnBannerAdLoadFailedEvent);
}

void AdManager::UnsubscribeNetworkEvents() {
    auto& e = rt::AdNetwork::Events();
    // These events share one handler type and fit in one list. The reward event also carries an
    // AdReward, so it is handled separately below. An event added to SubscribeNetworkEvents needs
    // its counterpart here.
    for (auto* ev :
         {&e.interstitialLoaded, &e.interstitialLoadFailed, &e.interstitialDisplayFailed,
          &e.interstitialHidden, &e.interstitialDisplayed, &e.rewardedLoaded, &e.rewardedLoadFailed,
          &e.rewardedDisplayFailed, &e.rewardedDisplayed, &e.rewardedHidden, &e.bannerLoadFailed})
        ev->UnsubscribeAll(this);
    e.rewardedReceivedReward.UnsubscribeAll(this);
}

void AdManager::StartLoadingAds() {
    if (!isInitialized) {
        // Checks once more after three seconds and then gives up; if the network answers later,
        // OnSdkInitialized starts the loading itself.
        Invoke("TryCheckInitalized", kRetrySeconds, [this] { TryCheckInitalized(); });
        return;
    }
    AfterInitialized();
}

void AdManager::TryCheckInitalized() {
    if (isInitialized) AfterInitialized();
}

// ---------------------------------------------------------------- pacing clock

void AdManager::StartTimer(int seconds) {
    StartRoutine(Timer(seconds));
}

rt::Routine AdManager::Timer(int seconds) {
    rt::Log::Info("Start timer");
    // Both flags drop at once, so the waiting starts over from here. With seconds at 45, smallTime
    // comes after 10 seconds and bigTime after 55, because the second wait begins when the first
    // ends. The log texts are fixed and do not follow the argument.
    bigTime = false;
    smallTime = false;
    co_await rt::RealSeconds(kSmallTimeSeconds);
    smallTime = true;
    rt::Log::Info("10 second was left");
    co_await rt::RealSeconds(seconds);
    bigTime = true;
    rt::Log::Info("45 second was left");
}

// ---------------------------------------------------------------- loading

void AdManager::LoadInterstitial() {
    // A loaded interstitial is kept until it is shown, so another request would be pointless.
    if (NoAds() || !AdsEnabled() || isLoaded) return;
    StartRoutine(InterstitialLoadIEnum());
}

rt::Routine AdManager::InterstitialLoadIEnum() {
    while (interstitialInShowing)
        co_await rt::Seconds(kLoadPollSeconds);
    // Tested again because a load may have finished during the wait above.
    if (!isLoaded)
        if (auto* net = Network()) net->LoadInterstitial(interstitialAdUnitId);
}

void AdManager::LoadRewarded() {
    if (!AdsEnabled()) return;
    StartRoutine(RewardedLoadIEnum());
}

rt::Routine AdManager::RewardedLoadIEnum() {
    // The next video is requested only once the current one has left the screen.
    while (rewardedInShowing)
        co_await rt::Seconds(kLoadPollSeconds);
    if (isInitialized)
        if (auto* net = Network()) net->LoadRewarded(rewardedAdUnitId);
}

void AdManager::LoadBanner() {
    if (NoAds() || !AdsEnabled()) return;
    bannerCreated = true;
    if (auto* net = Network()) {
        net->CreateBanner(bannerAdUnitId, rt::BannerPosition::BottomCenter);
        net->ShowBanner(bannerAdUnitId);
    }
}

void AdManager::DestroyBanner() {
    // A second call does nothing until LoadBanner has run again, as the flag is cleared at the
    // end.
    if (!bannerCreated || !isInitialized) return;
    auto* net = Network();
    if (net) net->DestroyBanner(bannerAdUnitId);
    if (NoAds() || !AdsEnabled()) {
        rt::Log::Info("Destroy banner");
        if (net) net->HideBanner(bannerAdUnitId);
    }
    bannerCreated = false;
}

// ---------------------------------------------------------------- interstitial rules

bool AdManager::InterstitialReady() const {
    auto* net = Network();
    // Asks the network itself, since isLoaded only reflects the last event received.
    return net && net->IsInterstitialReady(interstitialAdUnitId);
}

void AdManager::ShowInterstitialNow() {
    if (auto* net = Network()) net->ShowInterstitial(interstitialAdUnitId);
    // Cleared at the show and not at the close, so checks on isLoaded fail until a new load is
    // reported.
    isLoaded = false;
}

void AdManager::ShowInterInLevel() {
    if (NoAds() || !AdsEnabled() || !isInitialized || !isLoaded) return;
    // Six restarts or more shorten the wait. With timeToLoad at 45, a sixth restart 20 seconds
    // into the clock allows an ad, while five restarts wait for second 55.
    bool manyReloads = RestartsOfPlay() > 5;
    if (!(bigTime || (smallTime && manyReloads)) || !InterstitialReady()) return;
    rt::Log::Info("Show interstitial");
    // An ad earned by time alone leaves the count, so four restarts still count towards the next
    // one.
    if (manyReloads) ResetRestartsOfPlay();
    ShowInterstitialNow();
}

void AdManager::ShowInter() {
    // The strictest rule: the full wait and at least four restarts are both needed. Outside play
    // the count is 0, so nothing shows.
    if (NoAds() || !AdsEnabled() || !isLoaded || !bigTime || RestartsOfPlay() <= 3 || !isInitialized ||
        !InterstitialReady())
        return;
    rt::Log::Info("Show intestitial");
    ResetRestartsOfPlay();
    ShowInterstitialNow();
}

void AdManager::ShowInterInEndless() {
    if (NoAds() || !AdsEnabled() || !isInitialized) return;
    bool manyReloads = RestartsOfPlay() > 2;
    // Three restarts are enough here once smallTime is set. That branch does not look at isLoaded
    // and relies on the network's own answer.
    if (!((isLoaded && bigTime) || (manyReloads && smallTime)) || !InterstitialReady()) return;
    rt::Log::Info("Show intestitial");
    if (manyReloads) ResetRestartsOfPlay();
    ShowInterstitialNow();
}

void AdManager::ExtraInterstitial() {
    // No clock and no restart count: this shows whenever an interstitial is ready, and leaves the
    // count as it was.
    if (NoAds() || !AdsEnabled() || !isInitialized || !isLoaded || !InterstitialReady()) return;
    ShowInterstitialNow();
    rt::Log::Info("Show extra intestitial");
}

// ---------------------------------------------------------------- rewarded

void AdManager::ShowReward() {
    if (!AdsEnabled()) return;
    auto* net = Network();
    // Showing pays nothing by itself; the reward arrives later through
    // OnRewardedAdReceivedRewardEvent.
    if (isInitialized && net && net->IsRewardedReady(rewardedAdUnitId)) net->ShowRewarded(rewardedAdUnitId);
    rt::Log::Info("ShowRewarded");
}

bool AdManager::OfferReward(const std::string& offer, std::function<void()> pay) {
    AdManager* ads = instance;
    if (!ads || !ads->isInitialized) return false;
    auto* net = Network();
    bool ready =
        AdsEnabled() && net && net->IsRewardedReady(ads->rewardedAdUnitId) && !ads->rewardedInShowing;
    if (!ready) {
        ads->ShowReward(); // logs the press; nothing stays subscribed
        return false;
    }
    // One video at a time: an offer still waiting (its video never reported back) gives way.
    ads->DropPendingOffer();
    // The id joins this manager with the offer's name, so this one handler can be removed without
    // touching other listeners of RewardReceived.
    rt::HandlerId id{ads, "offer:" + offer};
    ads->pendingOffer_ = id;
    // Subscribed before the video is asked for, so the reward cannot arrive ahead of its handler.
    ads->RewardReceived.Subscribe(
        id, [ads, id, pay = std::move(pay)](const std::string&, const std::string&, int, const rt::AdInfo&) {
            ads->RewardReceived.Unsubscribe(id);
            // Cleared before pay runs, so an offer that pay itself makes is not wiped afterwards.
            ads->pendingOffer_.reset();
            pay();
        });
    ads->ShowReward();
    return true;
}

void AdManager::DropPendingOffer() {
    if (!pendingOffer_) return;
    RewardReceived.Unsubscribe(*pendingOffer_);
    pendingOffer_.reset();
}

// ---------------------------------------------------------------- network events

void AdManager::OnInterstitialLoadedEvent(const rt::AdInfo&) {
    isLoaded = true;
}

void AdManager::OnInterstitialFailedEvent(const rt::AdInfo&) {
    isLoaded = false;
    // The delay keeps a failing network from being asked in a tight loop; LoadInterstitial tests
    // the ad switches again when it runs.
    Invoke("LoadInterstitial", kRetrySeconds, [this] { LoadInterstitial(); });
}

void AdManager::InterstitialFailedToDisplayEvent(const rt::AdInfo&) {
    // Must be cleared, or InterstitialLoadIEnum would go on waiting for an ad that never appeared.
    interstitialInShowing = false;
    isLoaded = false;
    Invoke("LoadInterstitial", kRetrySeconds, [this] { LoadInterstitial(); });
}

// Runs on the hidden event, when the ad closes. Both flags are cleared before LoadInterstitial,
// which returns early while isLoaded is set. The clock starts here, so time spent watching does
// not count towards the next ad.
void AdManager::OnInterstitialShownEvent(const rt::AdInfo&) {
    interstitialInShowing = false;
    isLoaded = false;
    StartTimer(timeToLoad);
    LoadInterstitial();
    if (SoundController::instance) SoundController::instance->UnPause();
}

void AdManager::OnInterstitialDisplayedEvent(const rt::AdInfo& info) {
    interstitialInShowing = true;
    // Paired with the UnPause in the hidden handler.
    if (SoundController::instance) SoundController::instance->Pause();
    InterstitialDisplayed.Raise(info.adUnitId, info);
}

void AdManager::OnRewardedAdLoadedEvent(const rt::AdInfo&) {
    isRewardedReady = true;
}

void AdManager::OnRewardedAdLoadFailedEvent(const rt::AdInfo&) {
    isRewardedReady = false;
    Invoke("LoadRewarded", kRetrySeconds, [this] { LoadRewarded(); });
}

void AdManager::OnRewardedAdFailedToDisplayEvent(const rt::AdInfo&) {
    rewardedInShowing = false;
    isRewardedReady = false;
    // No reward can come from a video that did not show, so a later video must not pay this offer.
    DropPendingOffer();
    LoadRewarded();
}

void AdManager::OnRewardedAdDisplayedEvent(const rt::AdInfo&) {
    if (SoundController::instance) SoundController::instance->Pause();
    rewardedInShowing = true;
}

void AdManager::OnRewardedAdHiddenEvent(const rt::AdInfo&) {
    if (SoundController::instance) SoundController::instance->UnPause();
    isRewardedReady = false;
    rewardedInShowing = false;
    // Closed before its reward: the offer that asked for this video pays nothing, now or later.
    DropPendingOffer();
    // A watched video also pushes back the next interstitial, as both use the same clock.
    StartTimer(timeToLoad);
    LoadRewarded();
}

void AdManager::OnRewardedAdReceivedRewardEvent(const rt::AdInfo& info, const rt::AdReward& reward) {
    // Counted before the event is raised, so listeners already see the new total. It counts
    // rewards even when no offer is pending.
    watchedRewardedPerSession += 1;
    RewardReceived.Raise(info.adUnitId, reward.label, reward.amount, info);
}

void AdManager::OnBannerAdLoadFailedEvent(const rt::AdInfo&) {
    Invoke("LoadBanner", kRetrySeconds, [this] { LoadBanner(); });
}

// The unit ids can be set in content, which is why Awake tests them for empty. The data folder is
// not a field here, so a manager made from content takes it from the platform. The inspected
// values are read only for display.
RT_REGISTER_COMPONENT(AdManager, "AdManager") {
    t.Field("interstitialAdUnitId", &AdManager::interstitialAdUnitId);
    t.Field("rewardedAdUnitId", &AdManager::rewardedAdUnitId);
    t.Field("bannerAdUnitId", &AdManager::bannerAdUnitId);
    t.Method("ShowInterInLevel", &AdManager::ShowInterInLevel);
    t.Method("ShowInter", &AdManager::ShowInter);
    t.Method("ShowInterInEndless", &AdManager::ShowInterInEndless);
    t.Method("ExtraInterstitial", &AdManager::ExtraInterstitial);
    t.Method("ShowReward", &AdManager::ShowReward);
    t.Method("DestroyBanner", &AdManager::DestroyBanner);
    t.Method("StartLoadingAds", &AdManager::StartLoadingAds);
    t.Method("ApplyConsent", &AdManager::ApplyConsent);
    t.Inspect([](const AdManager& a, rt::Json& out) {
        out["isInitialized"] = a.isInitialized;
        out["isLoaded"] = a.isLoaded;
        out["isRewardedReady"] = a.isRewardedReady;
        out["smallTime"] = a.smallTime;
        out["bigTime"] = a.bigTime;
        out["bannerCreated"] = a.bannerCreated;
        out["rewardedInShowing"] = a.rewardedInShowing;
        out["interstitialInShowing"] = a.interstitialInShowing;
        out["watchedRewardedPerSession"] = AdManager::watchedRewardedPerSession.get();
    });
}

} // namespace game
