#pragma once
// The game's own ad network: house ads from content/ads/ shown full screen as a UI overlay, and a
// banner at the bottom centre. Latency (initialising, loading) runs on the engine's real-time clock,
// checked once per frame; outcomes are posted as process-wide events like any network's.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/System.h"
#include "runtime/platform/AdNetwork.h"
#include "runtime/platform/LocalAdSettings.h"

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace rt {

class Engine;
class Object;
namespace ui {
class Button;
class Text;
} // namespace ui

class LocalAdNetwork;

// The full-screen ad on screen: root "AdNetworkOverlay" with a "Close" button.
class AdOverlay : public Component {
public:
    std::string format; // "interstitial" or "rewarded"
    std::string adUnitId;
    double duration = 0; // interstitial: wait before it can be closed; rewarded: countdown to the reward
    double elapsed = 0;  // real seconds on screen
    bool earned = false;

    void Update() override;
    void Close();
    bool closable() const;

private:
    friend class LocalAdNetwork;
    void Refresh();
    Handle<ui::Button> close_;
    Handle<ui::Text> countdown_;
    bool closed_ = false;
};

class LocalAdNetwork : public AdNetwork, public System {
public:
    LocalAdNetwork(Engine& engine, LocalAdSettings settings);
    ~LocalAdNetwork() override;

    const LocalAdSettings& settings() const { return settings_; }

    void Initialize(const AdConsent& consent) override;
    void SetConsent(const AdConsent& consent) override { consent_ = consent; }
    AdConsent consent() const override { return consent_; }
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

    // System: fires the timers that are due.
    void FrameBegin(float unscaledDt) override;

    // The overlay's side.
    void OverlayEarned(AdOverlay& overlay);
    void OverlayClosed(AdOverlay& overlay);
    bool overlayShown() const { return overlay_.get() != nullptr; }

private:
    struct Timer {
        double due;
        std::function<void()> fn;
    };
    void After(double seconds, std::function<void()> fn);
    bool KnownUnit(const std::string& unit, const std::string& format) const;
    void Load(const std::string& unit, const std::string& format, AdEventKind loaded, AdEventKind failed);
    void Show(const std::string& unit, const std::string& format);
    std::string NextCreative();
    // True with probability p (0 never, 1 always).
    bool Chance(double p);
    Object* BuildOverlay(const std::string& unit, const std::string& format, double duration);
    Object* BuildBanner();

    Engine& engine_;
    LocalAdSettings settings_;
    AdConsent consent_;
    bool initialized_ = false, initializing_ = false;
    double clock_ = 0;
    std::vector<Timer> timers_;
    std::set<std::string> loading_, ready_; // "format unit"
    Handle<AdOverlay> overlay_;
    Handle<Object> banner_;
    bool bannerWanted_ = false, bannerLoaded_ = false;
    std::vector<std::string> creatives_;
    std::size_t nextCreative_ = 0;
    // Its own dice, so ads never shift the game's seeded random sequence.
    std::mt19937 dice_{std::random_device{}()};
};

} // namespace rt
