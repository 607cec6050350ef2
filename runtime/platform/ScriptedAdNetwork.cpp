/*
 * Plays both sides of an ad network in memory. Calls from the game go into a log and change what
 * is requested, ready or showing, while the test's calls move that state on and post the matching
 * events. A full-screen ad goes from filled to showing to closed: a fill marks the unit ready, a
 * show uses that up, and display, reward and close act on whatever is showing. Banners are tracked
 * apart, as created and as visible. One mutex guards the log and the sets.
 */
#include "runtime/platform/ScriptedAdNetwork.h"

namespace rt {

void ScriptedAdNetwork::Record(std::string call) {
    std::lock_guard lock(m_);
    calls_.push_back(std::move(call));
}

// The inner scope ends before Record, which locks the same non-recursive mutex; holding it across
// that call would deadlock.
void ScriptedAdNetwork::Initialize(const AdConsent& c) {
    {
        std::lock_guard lock(m_);
        consent_ = c;
    }
    Record(std::string("Initialize consent=") + (c.hasUserConsent ? "1" : "0") +
           " doNotSell=" + (c.doNotSell ? "1" : "0"));
}
void ScriptedAdNetwork::SetConsent(const AdConsent& c) {
    {
        std::lock_guard lock(m_);
        consent_ = c;
    }
    Record(std::string("SetConsent consent=") + (c.hasUserConsent ? "1" : "0") +
           " doNotSell=" + (c.doNotSell ? "1" : "0"));
}
AdConsent ScriptedAdNetwork::consent() const {
    std::lock_guard lock(m_);
    return consent_;
}
void ScriptedAdNetwork::LoadInterstitial(const std::string& u) {
    Record("LoadInterstitial " + u);
}
bool ScriptedAdNetwork::IsInterstitialReady(const std::string& u) const {
    std::lock_guard lock(m_);
    return interstitialReady_.count(u) > 0;
}
// The call is logged even when nothing is ready, so a test can see a show that came too early.
// Erasing the unit uses up its fill: a second show needs another FillInterstitial.
void ScriptedAdNetwork::ShowInterstitial(const std::string& u) {
    Record("ShowInterstitial " + u);
    std::lock_guard lock(m_);
    if (!interstitialReady_.erase(u)) return;
    showingFormat_ = "interstitial";
    showingUnit_ = u;
}
void ScriptedAdNetwork::LoadRewarded(const std::string& u) {
    Record("LoadRewarded " + u);
}
bool ScriptedAdNetwork::IsRewardedReady(const std::string& u) const {
    std::lock_guard lock(m_);
    return rewardedReady_.count(u) > 0;
}
void ScriptedAdNetwork::ShowRewarded(const std::string& u) {
    Record("ShowRewarded " + u);
    std::lock_guard lock(m_);
    if (!rewardedReady_.erase(u)) return;
    showingFormat_ = "rewarded";
    showingUnit_ = u;
}
// Creating only registers the unit; it stays invisible until ShowBanner. Creating the same unit
// twice logs two calls but keeps one entry.
void ScriptedAdNetwork::CreateBanner(const std::string& u, BannerPosition p) {
    Record("CreateBanner " + u + (p == BannerPosition::BottomCenter ? " bottom-center" : " top-center"));
    std::lock_guard lock(m_);
    banners_.insert(u);
}
void ScriptedAdNetwork::ShowBanner(const std::string& u) {
    Record("ShowBanner " + u);
    std::lock_guard lock(m_);
    // A unit that was never created, or was destroyed since, is logged but does not become
    // visible.
    if (banners_.count(u)) visibleBanners_.insert(u);
}
void ScriptedAdNetwork::HideBanner(const std::string& u) {
    Record("HideBanner " + u);
    std::lock_guard lock(m_);
    visibleBanners_.erase(u);
}
// Leaves both sets, so bannerVisible turns false at once and a later ShowBanner needs a new
// CreateBanner.
void ScriptedAdNetwork::DestroyBanner(const std::string& u) {
    Record("DestroyBanner " + u);
    std::lock_guard lock(m_);
    banners_.erase(u);
    visibleBanners_.erase(u);
}

// The flag is set before the event is posted, so whoever handles the event already finds
// IsInitialized true.
void ScriptedAdNetwork::FinishInitialize() {
    {
        std::lock_guard lock(m_);
        initialized_ = true;
    }
    Post(AdEventKind::Initialized, {});
}
void ScriptedAdNetwork::FillInterstitial(const std::string& u) {
    {
        std::lock_guard lock(m_);
        interstitialReady_.insert(u);
    }
    Post(AdEventKind::InterstitialLoaded, {u, "interstitial", "", ""});
}
// Only posts the event: a fill the unit already has stays ready.
void ScriptedAdNetwork::FailInterstitialLoad(const std::string& u, const std::string& error) {
    Post(AdEventKind::InterstitialLoadFailed, {u, "interstitial", "", error});
}
void ScriptedAdNetwork::FillRewarded(const std::string& u) {
    {
        std::lock_guard lock(m_);
        rewardedReady_.insert(u);
    }
    Post(AdEventKind::RewardedLoaded, {u, "rewarded", "", ""});
}
void ScriptedAdNetwork::FailRewardedLoad(const std::string& u, const std::string& error) {
    Post(AdEventKind::RewardedLoadFailed, {u, "rewarded", "", error});
}
// The ad stays showing afterwards, so EarnReward and CloseShown can still act on it.
void ScriptedAdNetwork::DisplayShown() {
    std::lock_guard lock(m_);
    if (showingFormat_.empty()) return;
    bool inter = showingFormat_ == "interstitial";
    Post(inter ? AdEventKind::InterstitialDisplayed : AdEventKind::RewardedDisplayed,
         {showingUnit_, showingFormat_, "", ""});
}
void ScriptedAdNetwork::FailDisplay(const std::string& error) {
    std::lock_guard lock(m_);
    if (showingFormat_.empty()) return;
    bool inter = showingFormat_ == "interstitial";
    // Posted before the clearing below, because the event carries the unit and format. Once
    // cleared, a following CloseShown posts nothing.
    Post(inter ? AdEventKind::InterstitialDisplayFailed : AdEventKind::RewardedDisplayFailed,
         {showingUnit_, showingFormat_, "", error});
    showingFormat_.clear();
    showingUnit_.clear();
}
void ScriptedAdNetwork::EarnReward(const std::string& label, int amount) {
    std::lock_guard lock(m_);
    // Interstitials, and no ad at all, earn nothing. The ad is not closed by this, so each further
    // call before CloseShown posts another reward.
    if (showingFormat_ != "rewarded") return;
    Post(AdEventKind::RewardEarned, {showingUnit_, showingFormat_, "", ""}, {label, amount});
}
void ScriptedAdNetwork::CloseShown() {
    std::lock_guard lock(m_);
    if (showingFormat_.empty()) return;
    bool inter = showingFormat_ == "interstitial";
    Post(inter ? AdEventKind::InterstitialHidden : AdEventKind::RewardedHidden,
         {showingUnit_, showingFormat_, "", ""});
    showingFormat_.clear();
    showingUnit_.clear();
}
void ScriptedAdNetwork::FailBannerLoad(const std::string& u) {
    Post(AdEventKind::BannerLoadFailed, {u, "banner", "", "no fill"});
}

std::vector<std::string> ScriptedAdNetwork::calls() const {
    std::lock_guard lock(m_);
    return calls_;
}
// A plain prefix match: "Show" counts interstitial, rewarded and banner shows together,
// "LoadRewarded A" also counts a unit named "AB", and an empty prefix counts every call.
int ScriptedAdNetwork::CountCalls(const std::string& prefix) const {
    std::lock_guard lock(m_);
    int n = 0;
    for (auto& c : calls_)
        if (c.rfind(prefix, 0) == 0) ++n;
    return n;
}
void ScriptedAdNetwork::ClearCalls() {
    std::lock_guard lock(m_);
    calls_.clear();
}
// Clears this object's own state only; it does not withdraw events already posted.
void ScriptedAdNetwork::Reset() {
    std::lock_guard lock(m_);
    calls_.clear();
    consent_ = {};
    initialized_ = false;
    interstitialReady_.clear();
    rewardedReady_.clear();
    banners_.clear();
    visibleBanners_.clear();
    showingFormat_.clear();
    showingUnit_.clear();
}

std::string ScriptedAdNetwork::showing() const {
    std::lock_guard lock(m_);
    return showingFormat_;
}
bool ScriptedAdNetwork::bannerVisible(const std::string& u) const {
    std::lock_guard lock(m_);
    return visibleBanners_.count(u) > 0;
}

} // namespace rt
