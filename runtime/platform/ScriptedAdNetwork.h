#pragma once
// An ad network for tests: nothing happens by itself. Every call is recorded, and the test plays the
// network's side step by step (finish initialising, fill or fail a load, display, earn, close); the
// resulting events go through the same main-thread queue as a real network's.
#include "runtime/platform/AdNetwork.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace rt {

class ScriptedAdNetwork : public AdNetwork {
public:
    void Initialize(const AdConsent& consent) override;
    void SetConsent(const AdConsent& consent) override;
    AdConsent consent() const override;
    bool IsInitialized() const override { return initialized_; }
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewarded(const std::string& adUnitId) override;
    bool IsRewardedReady(const std::string& adUnitId) const override;
    void ShowRewarded(const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;

    // ---- the network's side (any thread)
    void FinishInitialize();
    void FillInterstitial(const std::string& unit);
    void FailInterstitialLoad(const std::string& unit, const std::string& error = "no fill");
    void FillRewarded(const std::string& unit);
    void FailRewardedLoad(const std::string& unit, const std::string& error = "no fill");
    // Of the ad on screen: displayed (or failed to display), reward earned, closed.
    void DisplayShown();
    void FailDisplay(const std::string& error = "display failed");
    void EarnReward(const std::string& label = "Reward", int amount = 1);
    void CloseShown();
    void FailBannerLoad(const std::string& unit);

    // ---- what the game asked for
    std::vector<std::string> calls() const;          // e.g. "LoadRewarded ABCD..."
    int CountCalls(const std::string& prefix) const; // calls starting with prefix
    void ClearCalls();
    // Back to a network that was never used.
    void Reset();
    // The format of the ad shown and not yet closed ("" when none).
    std::string showing() const;
    bool bannerVisible(const std::string& unit) const;

private:
    void Record(std::string call);
    mutable std::mutex m_;
    std::vector<std::string> calls_;
    AdConsent consent_;
    bool initialized_ = false;
    std::set<std::string> interstitialReady_, rewardedReady_, banners_, visibleBanners_;
    std::string showingFormat_, showingUnit_;
};

} // namespace rt
