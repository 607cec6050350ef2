/*
 * Plays the part of an ad network inside the game, with timers in place of requests and UI objects
 * in place of served ads. A load rolls its outcome, waits in the timer list until FrameBegin fires
 * it, then marks the unit ready and posts the result. Showing a ready unit spends it and builds an
 * overlay, which counts its own time and calls back when the reward is earned or the ad is closed.
 * Nothing loads before Initialize has completed. Banners take a separate path, where the wish to
 * show and the finished load may come in either order.
 */
#include "runtime/platform/LocalAdNetwork.h"

#include "runtime/content/Assets.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace rt {

namespace {

// The format is part of the key, so one unit id used for two formats keeps separate loading and
// ready states.
std::string Key(const std::string& format, const std::string& unit) {
    return format + " " + unit;
}

// Equal anchors give an element of fixed `size` at `pos`; anchors {0,0} to {1,1} with a zero size
// make it fill its parent, as the backdrop does.
ui::RectTransform* Element(Engine& engine, const std::string& name, Object& parent, Vec2 anchorMin,
                           Vec2 anchorMax, Vec2 size, Vec2 pos, Vec2 pivot = {0.5f, 0.5f}) {
    Object* o = engine.CreateObject(name, &parent.transform());
    auto* r = o->AddComponent<ui::RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->sizeDelta = size;
    r->anchoredPosition = pos;
    r->pivot = pivot;
    return r;
}

ui::Text* Label(Engine& engine, const std::string& name, Object& parent, const std::string& text, int size,
                Vec2 anchorMin, Vec2 anchorMax, Vec2 box, Vec2 pos) {
    auto* r = Element(engine, name, parent, anchorMin, anchorMax, box, pos);
    auto* t = r->object().AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->color = Color{1, 1, 1, 1};
    return t;
}

} // namespace

// ---------------------------------------------------------------- overlay

bool AdOverlay::closable() const {
    // A rewarded ad may be closed early, at the price of the reward; an interstitial must run its
    // full time. The small tolerance keeps rounding in the summed frame times from costing an
    // extra frame.
    return format == "rewarded" || elapsed + 1e-9 >= duration;
}

void AdOverlay::Update() {
    if (closed_) return;
    // Unscaled time, so the ad still counts down while the game is paused through its time scale.
    elapsed += engine().time().unscaledDeltaTime;
    if (format == "rewarded" && !earned && elapsed + 1e-9 >= duration) {
        // Set before the call, so the reward is reported once per overlay.
        earned = true;
        if (auto* n = dynamic_cast<LocalAdNetwork*>(AdNetwork::Current())) n->OverlayEarned(*this);
    }
    Refresh();
}

void AdOverlay::Refresh() {
    double left = std::max(0.0, duration - elapsed);
    // Rounds up, so 3.8 s left reads 4 and 0 appears only at the end; the subtraction keeps a
    // rounding excess such as 3.0000000001 from reading 4.
    int secs = static_cast<int>(std::ceil(left - 1e-9));
    if (auto* t = countdown_.get()) {
        if (format == "rewarded")
            t->text = earned ? "Reward earned" : "Reward in " + std::to_string(secs) + " s";
        else
            t->text = closable() ? "" : "Close in " + std::to_string(secs) + " s";
    }
    if (auto* b = close_.get()) b->SetInteractable(closable());
}

void AdOverlay::Close() {
    if (closed_ || !closable()) return;
    // From here on Update and a second Close do nothing, so the hidden event is posted once. The
    // network is told before Destroy because it reads this overlay's fields.
    closed_ = true;
    if (auto* n = dynamic_cast<LocalAdNetwork*>(AdNetwork::Current())) n->OverlayClosed(*this);
    engine().Destroy(&object());
}

RT_REGISTER_COMPONENT(AdOverlay, "AdOverlay") {
    t.Field("format", &AdOverlay::format);
    t.Field("adUnitId", &AdOverlay::adUnitId);
    t.Field("duration", &AdOverlay::duration);
    t.Method("Close", &AdOverlay::Close);
    // Elapsed time and the earned flag are reported here but are not registered as fields.
    t.Inspect([](const AdOverlay& o, Json& out) {
        out["format"] = o.format;
        out["elapsed"] = o.elapsed;
        out["earned"] = o.earned;
        out["closable"] = o.closable();
    });
}

// ---------------------------------------------------------------- network

LocalAdNetwork::LocalAdNetwork(Engine& engine, LocalAdSettings settings)
    : engine_(engine), settings_(std::move(settings)) {
    std::error_code ec;
    auto dir = ContentRoot() / "ads";
    if (std::filesystem::is_directory(dir, ec)) {
        for (auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().extension() == ".png") creatives_.push_back("ads/" + e.path().filename().string());
        // Directory order is unspecified; sorting makes the rotation the same on each run.
        std::sort(creatives_.begin(), creatives_.end());
    }
}

LocalAdNetwork::~LocalAdNetwork() {
    // Only if still current: a network installed later must not be cleared by the old one's
    // destruction. Pending callbacks capture `this`, but they sit in timers_ and go with it.
    if (AdNetwork::Current() == this) AdNetwork::SetCurrent(nullptr);
}

void LocalAdNetwork::After(double seconds, std::function<void()> fn) {
    // Stored as an absolute time: 0.5 s asked for at 10.0 fires in the first frame at or after
    // 10.5.
    timers_.push_back({engine_.time().unscaledTime + seconds, std::move(fn)});
}

void LocalAdNetwork::FrameBegin(float) {
    double now = engine_.time().unscaledTime;
    // Timers added by a firing timer wait for the next frame.
    std::vector<Timer> due;
    // Due timers are moved out before any runs, since a callback may call After and grow timers_
    // during the walk. Those due in the same frame run in the order they were added, not by due
    // time.
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& t : due)
        t.fn();
}

void LocalAdNetwork::Initialize(const AdConsent& consent) {
    // Taken even on a repeated call, which otherwise starts no second timer and posts no second
    // event.
    consent_ = consent;
    if (initialized_ || initializing_) return;
    initializing_ = true;
    After(settings_.init, [this] {
        initialized_ = true;
        initializing_ = false;
        Post(AdEventKind::Initialized, {});
    });
}

bool LocalAdNetwork::KnownUnit(const std::string& unit, const std::string& format) const {
    if (format == "interstitial") return unit == settings_.interstitialUnit;
    if (format == "rewarded") return unit == settings_.rewardedUnit;
    // Any other format is treated as a banner.
    return unit == settings_.bannerUnit;
}

void LocalAdNetwork::LoadInterstitial(const std::string& unit) {
    Load(unit, "interstitial", AdEventKind::InterstitialLoaded, AdEventKind::InterstitialLoadFailed);
}

void LocalAdNetwork::LoadRewarded(const std::string& unit) {
    Load(unit, "rewarded", AdEventKind::RewardedLoaded, AdEventKind::RewardedLoadFailed);
}

// A load takes the configured time and succeeds with the fill rate; an unknown unit never fills.
void LocalAdNetwork::Load(const std::string& unit, const std::string& format, AdEventKind loaded,
                          AdEventKind failed) {
    std::string key = Key(format, unit);
    // Returns without an event when not initialized, already loading or already filled, so a
    // caller must not wait for an answer in these cases.
    if (!initialized_ || loading_.count(key) || ready_.count(key)) return;
    bool known = KnownUnit(unit, format);
    // The outcome is settled now and only reported later. An unknown unit skips the dice.
    bool filled = known && Chance(settings_.fill);
    loading_.insert(key);
    After(settings_.load, [this, key, unit, format, filled, known, loaded, failed] {
        // Released before the result is posted, so a listener told of a failure can load again at
        // once.
        loading_.erase(key);
        if (filled) {
            ready_.insert(key);
            Post(loaded, {unit, format, "", ""});
        } else {
            Post(failed, {unit, format, "", known ? "no fill" : "unknown ad unit"});
        }
    });
}

bool LocalAdNetwork::IsInterstitialReady(const std::string& unit) const {
    return ready_.count(Key("interstitial", unit)) > 0;
}
bool LocalAdNetwork::IsRewardedReady(const std::string& unit) const {
    return ready_.count(Key("rewarded", unit)) > 0;
}

void LocalAdNetwork::ShowInterstitial(const std::string& unit) {
    Show(unit, "interstitial");
}
void LocalAdNetwork::ShowRewarded(const std::string& unit) {
    Show(unit, "rewarded");
}

void LocalAdNetwork::Show(const std::string& unit, const std::string& format) {
    bool inter = format == "interstitial";
    std::string key = Key(format, unit);
    if (!ready_.count(key)) return;
    // Checked before the ready mark is erased: an ad refused because another is on screen stays
    // ready for a later Show.
    if (overlay_.get()) {
        Post(inter ? AdEventKind::InterstitialDisplayFailed : AdEventKind::RewardedDisplayFailed,
             {unit, format, "", "another ad is on screen"});
        return;
    }
    // Spent from here on, even if the display fails below; the unit then needs a new load.
    ready_.erase(key);
    if (Chance(settings_.fail)) {
        Post(inter ? AdEventKind::InterstitialDisplayFailed : AdEventKind::RewardedDisplayFailed,
             {unit, format, "", "display failed"});
        return;
    }
    // Must come before BuildOverlay, which advances the rotation; asked afterwards, it would name
    // the next card instead of the one shown.
    std::string creative = NextCreative();
    BuildOverlay(unit, format, inter ? settings_.interstitial : settings_.rewarded);
    Post(inter ? AdEventKind::InterstitialDisplayed : AdEventKind::RewardedDisplayed,
         {unit, format, creative, ""});
}

bool LocalAdNetwork::Chance(double p) {
    // The ends are decided without drawing, so 0 and 1 are exact. Otherwise the draw lies in [0,
    // 1), and p = 0.25 succeeds for a quarter of it.
    if (p <= 0) return false;
    if (p >= 1) return true;
    return std::uniform_real_distribution<double>(0.0, 1.0)(dice_) < p;
}

std::string LocalAdNetwork::NextCreative() {
    if (creatives_.empty()) return "";
    // Peeks without advancing: with three cards and a counter of 4 this is index 1, the card
    // BuildOverlay then takes before moving on to 5.
    return creatives_[nextCreative_ % creatives_.size()];
}

Object* LocalAdNetwork::BuildOverlay(const std::string& unit, const std::string& format, double duration) {
    Engine& e = engine_;
    Object* root = e.CreateObject("AdNetworkOverlay");
    root->SetDontDestroyOnLoad();
    auto* canvas = root->AddComponent<ui::Canvas>();
    // Above the banner's 29000, so an overlay covers it.
    canvas->SetSortingOrder(30000);
    // A full-screen backdrop that takes every pointer, so the game below cannot be played through the ad.
    auto* back = Element(e, "Backdrop", *root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    back->object().AddComponent<ui::Image>()->color = Color{0.06f, 0.07f, 0.12f, 0.96f};
    if (!creatives_.empty()) {
        auto* card = Element(e, "Creative", *root, {0.5f, 0.5f}, {0.5f, 0.5f}, {1280, 720}, {0, 40});
        auto* img = card->object().AddComponent<ui::Image>();
        img->sprite = AssetPath{creatives_[nextCreative_++ % creatives_.size()]};
        img->preserveAspect = true;
        // Leaves pointers to the backdrop behind the card.
        img->raycastTarget = false;
    }
    Label(e, "Title", *root, format == "rewarded" ? "Sponsored video" : "Sponsored", 40, {0.5f, 1}, {0.5f, 1},
          {900, 60}, {0, -50});
    auto* countdown = Label(e, "Countdown", *root, "", 44, {0.5f, 0}, {0.5f, 0}, {900, 70}, {0, 70});
    // Anchored to the top right corner by its centre: 200 by 90 at (-130, -65) leaves 30 to the
    // right edge and 20 to the top.
    auto* closeRect = Element(e, "Close", *root, {1, 1}, {1, 1}, {200, 90}, {-130, -65});
    auto* closeImage = closeRect->object().AddComponent<ui::Image>();
    closeImage->color = Color{0.92f, 0.37f, 0.55f, 1};
    auto* close = closeRect->object().AddComponent<ui::Button>();
    Label(e, "Label", closeRect->object(), "Close", 36, {0, 0}, {1, 1}, {0, 0}, {0, 0});

    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->format = format;
    overlay->adUnitId = unit;
    overlay->duration = duration;
    overlay->close_ = Handle<ui::Button>(close);
    overlay->countdown_ = Handle<ui::Text>(countdown);
    // Holds a handle rather than the pointer, so a click arriving after the overlay is gone does
    // nothing.
    close->onClick.AddListener([h = Handle<AdOverlay>(overlay)] {
        if (auto* o = h.get()) o->Close();
    });
    // Sets the text and the button before the first Update; a 5 s interstitial starts with "Close
    // in 5 s" and a disabled button.
    overlay->Refresh();
    overlay_ = Handle<AdOverlay>(overlay);
    return root;
}

void LocalAdNetwork::OverlayEarned(AdOverlay& o) {
    Post(AdEventKind::RewardEarned, {o.adUnitId, o.format, "", ""}, {"Reward", 1});
}

void LocalAdNetwork::OverlayClosed(AdOverlay& o) {
    bool inter = o.format == "interstitial";
    Post(inter ? AdEventKind::InterstitialHidden : AdEventKind::RewardedHidden,
         {o.adUnitId, o.format, "", ""});
    // Cleared now rather than left to the object's destruction, so the next Show is not refused
    // because of an ad already closed.
    overlay_ = {};
}

Object* LocalAdNetwork::BuildBanner() {
    Engine& e = engine_;
    Object* root = e.CreateObject("AdNetworkBanner");
    root->SetDontDestroyOnLoad();
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->SetSortingOrder(29000);
    // Anchor and pivot are both at bottom centre, which rests the strip on the lower screen edge.
    auto* strip = Element(e, "Strip", *root, {0.5f, 0}, {0.5f, 0}, {728, 90}, {0, 0}, {0.5f, 0});
    strip->object().AddComponent<ui::Image>()->color = Color{0.16f, 0.2f, 0.33f, 1};
    Label(e, "Label", strip->object(), "Quillrun: draw the road, ride to the finish", 30, {0, 0}, {1, 1},
          {0, 0}, {0, 0});
    // Stays hidden until the load has finished and ShowBanner has been called.
    root->SetActive(false);
    return root;
}

void LocalAdNetwork::CreateBanner(const std::string& unit, BannerPosition) {
    // One banner at a time: a second call is ignored, with no event, until the first is destroyed
    // or fails to load.
    if (!initialized_ || banner_.get()) return;
    bool known = KnownUnit(unit, "banner");
    bool filled = known && Chance(settings_.fill);
    banner_ = Handle<Object>(BuildBanner());
    bannerLoaded_ = false;
    // Remembers which banner this load belongs to. If it is destroyed and another created before
    // the timer fires, the handles differ and the old timer leaves the new banner alone.
    Handle<Object> made = banner_;
    After(settings_.load, [this, unit, filled, known, made] {
        if (made.get() != banner_.get() || !made.get()) return; // destroyed meanwhile
        if (!filled) {
            engine_.Destroy(banner_.get());
            // Emptied before the failure is posted, so a listener can create a banner again.
            banner_ = {};
            Post(AdEventKind::BannerLoadFailed, {unit, "banner", "", known ? "no fill" : "unknown ad unit"});
            return;
        }
        bannerLoaded_ = true;
        // Honours a ShowBanner that came before the load finished.
        if (bannerWanted_) banner_->SetActive(true);
        Post(AdEventKind::BannerLoaded, {unit, "banner", "", ""});
    });
}

void LocalAdNetwork::ShowBanner(const std::string& unit) {
    if (!KnownUnit(unit, "banner")) return;
    bannerWanted_ = true;
    if (auto* b = banner_.get(); b && bannerLoaded_) b->SetActive(true);
}

void LocalAdNetwork::HideBanner(const std::string& unit) {
    if (!KnownUnit(unit, "banner")) return;
    // Also withdraws a wish made during loading, so the banner then loads without appearing.
    bannerWanted_ = false;
    if (auto* b = banner_.get()) b->SetActive(false);
}

void LocalAdNetwork::DestroyBanner(const std::string& unit) {
    if (!KnownUnit(unit, "banner")) return;
    bannerWanted_ = false;
    bannerLoaded_ = false;
    if (auto* b = banner_.get()) engine_.Destroy(b);
    // Makes a load still pending find no banner and end without an event.
    banner_ = {};
}

} // namespace rt
