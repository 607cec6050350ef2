/*
 * Runs a chest that fills with coins over time, including the time the game was closed, and pays
 * them into the balance. Start restores the stored amount, adds the offline profit and starts the
 * accrual routine, which adds addValue per interval until capacity is reached. Collecting goes
 * through Payout, which stops accrual, empties the chest, credits the wallet and starts a label
 * animation that restarts accrual at its end. The flags accrualRunning_, payingOut_ and polling_
 * keep these routines from overlapping. The component also listens to ad events and hands out a
 * reward for them.
 */
#include "game/economy/IdleCash.h"

#include "game/economy/EndlessManager.h"
#include "game/economy/MultiplyVariables.h"
#include "game/economy/PerksController.h"
#include "game/services/AdManager.h"
#include "runtime/anim/Animation.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Rounding.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/CultureDateTime.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace game {

namespace {
// Sums are made in 64 bits and limited to this before they are narrowed to the 32-bit coin fields.
constexpr int64_t kMaxCoins = std::numeric_limits<int32_t>::max();
constexpr const char* kOfflineProfit = "OFFLINE PROFIT";

void Show(rt::Object* o, bool on) {
    if (o) o->SetActive(on);
}
void SetText(rt::ui::Text* t, int64_t v) {
    if (t) t->text = std::to_string(v);
}
std::string Decimal(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
} // namespace

IdleCash::IdleCash() = default;
IdleCash::~IdleCash() = default;

void IdleCash::Awake() {
    instance = this;
    // The balance itself is loaded by the app at start, before any scene shows or pays a coin.
}

// AddCoins in EndlessManager changes the balance without touching this label, so it is read again
// on enabling.
void IdleCash::OnEnable() {
    UpdateText();
}

void IdleCash::OnDestroy() {
    // The ad handlers capture this directly, so they have to be removed before the component goes.
    // The flag is false if the ad manager was not ready in time and nothing was subscribed.
    if (subscribed_ && AdManager::instance) {
        AdManager::instance->InterstitialDisplayed.Unsubscribe(rt::HandlerId{this, "chest:interstitial"});
        AdManager::instance->RewardReceived.Unsubscribe(rt::HandlerId{this, "chest:reward"});
    }
    if (instance == this) instance = nullptr;
}

// The order matters: the permanent bonus changes addValue and capacity, which the offline profit
// uses, and the profit is added to the stored amount and time. Accrual starts once all of these
// are settled. Negative stored numbers are read as 0.
void IdleCash::Start() {
    SetPermanentMultiply();
    currentValue = std::max(0, Prefs().GetInt(keys::kCurrentIdleCache, 0));
    totalTime = std::max(0.0f, Prefs().GetFloat(keys::kTotalCashTime, 0.0f));
    OfflineAccrual();
    UpdateCoinsText();
    // The click handlers hold a handle and check it on each click instead of relying on this.
    rt::Handle<IdleCash> self(this);
    if (auto* b = getButton.get())
        b->onClick.AddListener([self] {
            if (auto* me = self.get()) {
                me->CollectCoins();
                Show(me->collectPanel.get(), false);
            }
        });
    if (auto* b = collectButton.get())
        b->onClick.AddListener([self] {
            if (auto* me = self.get()) {
                me->CollectMultiplier();
                Show(me->collectPanel.get(), false);
            }
        });
    StartAccrual();
    SetText(coinsCashText.get(), currentValue);
    // The integer half is the threshold: with capacity 101, the panel opens from 50 coins. The
    // second test keeps an empty chest from opening it when capacity is 0 or 1.
    if (currentValue >= capacity / 2 && currentValue > 0) OpenCollectPanel(kOfflineProfit);
    StartRoutine(AdListener());
}

void IdleCash::Update() {
#ifndef NDEBUG
    // Free coins from the keyboard are a developer's shortcut only.
    if (rt::Input::GetKeyDown("f")) GetAdsReward();
#endif
}

// Raises both fields in place, so it must run once per instance; a second call would add the bonus
// on top of the bonus. With 20 percent, addValue 10 becomes 12 and capacity 100 becomes 120.
void IdleCash::SetPermanentMultiply() {
    const float b = MultiplyVariables::permanentPercentage;
    const int add = rt::RoundHalfEven(b * static_cast<float>(addValue) * 0.01f);
    addValue += add;
    capacity += rt::RoundHalfEven(b * static_cast<float>(capacity) * 0.01f);
    rt::Log::Info("Add value: " + std::to_string(add) + " " + Decimal(b));
}

void IdleCash::OfflineAccrual() {
    auto& prefs = Prefs();
    const std::string stamp = prefs.GetString(keys::kLastTimeCach);
    if (stamp.empty()) return;
    // Counted once, whatever it held.
    prefs.SetString(keys::kLastTimeCach, "");
    const auto quit = rt::Culture::Current().Parse(stamp);
    if (!quit) {
        rt::Log::Warning("IdleCash: the quit time \"" + stamp + "\" cannot be read; no offline profit");
        return;
    }
    const double elapsed = rt::Clock::Now().SecondsSince(*quit);
    // Written as negated comparisons so that a value that is not a number is also turned away. A
    // zero interval would otherwise be a divisor below.
    if (!(elapsed > 0) || !(timeToGetValue > 0)) {
        // A clock set back adds nothing and takes nothing away.
        rt::Log::Info("Total coins offline claiming: 0 (the clock reads " + Decimal(elapsed) +
                      " s since the quit)");
        return;
    }
    // Whole steps only; the rest of the time counts towards the next step.
    const double steps = std::floor(elapsed / timeToGetValue);
    // With an interval of 10 s, addValue 5 and 47 s away, there are 4 steps, 20 coins earned and 7
    // s left over.
    const double leftover = elapsed - steps * timeToGetValue;
    // The limit is applied while the value is still a double, because converting one beyond the
    // 64-bit range is undefined.
    const int64_t earned = static_cast<int64_t>(std::min(steps * static_cast<double>(addValue), 1e15));
    // The remainder joins the progress stored before the quit. If the sum exceeds one interval,
    // the accrual loop pays that step without waiting.
    totalTime = static_cast<float>(leftover) + totalTime;
    rt::Log::Info("Total coins offline claiming: " + std::to_string(earned) +
                  " fill difference: " + Decimal(leftover) + " difference multiplier: " + Decimal(steps) +
                  " difference in seconds: " + Decimal(elapsed));
    const int64_t filled = std::min<int64_t>(int64_t{currentValue} + earned, capacity);
    // Offline profit stops at capacity, but a chest already above it is not cut back. With
    // capacity 100, 95 plus 20 gives 100, while 104 stays 104.
    currentValue = static_cast<int32_t>(std::max<int64_t>(currentValue, filled));
    // Stored at once: a quit before the next step must not lose the time away.
    prefs.SetInt(keys::kCurrentIdleCache, currentValue);
    prefs.SetFloat(keys::kTotalCashTime, totalTime);
}

void IdleCash::UpdateText() {
    // The copy is updated even during a payout; only the label is held back.
    coins = EndlessManager::coins;
    if (payingOut_) return; // the payout counts the label up itself
    if (auto* label = coinsText.get()) label->text = std::to_string(coins);
}

void IdleCash::UpdateCoinsText() {
    UpdateText();
}

void IdleCash::Enable() {
    Show(idleCashPanel.get(), true);
    UpdateCoinsText();
}

void IdleCash::Disable() {
    Show(collectEffect.get(), false);
    Show(idleCashPanel.get(), false);
    if (auto* a = idleChest.get()) a->Stop();
    // Puts the chest upright again in case the animation was halted partway through a swing.
    if (auto* a = idleChest.get()) a->object().transform().SetLocalRotation({});
}

// Chooses what a tap on the chest does: true opens the collect panel, false collects at once. The
// old listeners are removed first, otherwise one tap would run both actions.
void IdleCash::BindTap(bool panel) {
    auto* body = buttonIdleCashBody.get();
    if (!body) return;
    body->onClick.RemoveAllListeners();
    rt::Handle<IdleCash> self(this);
    if (panel)
        body->onClick.AddListener([self] {
            if (auto* me = self.get()) me->OpenCollectPanel(kOfflineProfit);
        });
    else
        body->onClick.AddListener([self] {
            if (auto* me = self.get()) me->CollectCoins();
        });
}

void IdleCash::StartAccrual() {
    // A second routine running beside the first would fill the chest twice as fast, so a live one
    // is stopped first.
    if (accrualRunning_) StopRoutine(accrual_);
    accrual_ = StartRoutine(AddCoinsRoutine());
}

// The outer loop adds one addValue per pass and the inner loop waits out the interval in fixed
// steps. A tap on the chest collects directly below half capacity and opens the panel from half
// upwards. The checks ahead of the loop set the same state for an amount restored from the store,
// since the first pass may be a full interval away.
rt::Routine IdleCash::AddCoinsRoutine() {
    accrualRunning_ = true;
    rt::Log::Info("Add coins started");
    if (currentValue > 0 && !isCollectActive) {
        Show(collectText.get(), true);
        BindTap(false);
        isCollectActive = true;
    }
    if (currentValue >= capacity / 2 && currentValue > 0) {
        isFullCapacity = true;
        BindTap(true);
    }
    while (currentValue < capacity) {
        // The comparison includes equality, so even an interval of 0 waits one fixed step per
        // pass, because totalTime restarts at 0.
        while (totalTime <= timeToGetValue) {
            if (auto* f = fillImage.get())
                f->fillAmount = timeToGetValue > 0 ? totalTime / timeToGetValue : 1.0f;
            const float before = totalTime;
            totalTime += rt::Time::fixedDeltaTime();
            // Stored once a whole second has passed, not every step: each stored change is a write of
            // the store (and, in the browser, a copy of the data folder), and a crash loses under a second.
            if (std::floor(totalTime) != std::floor(before))
                Prefs().SetFloat(keys::kTotalCashTime, totalTime);
            co_await rt::FixedStep{};
        }
        // The last step may go past capacity: 95 plus 10 with capacity 100 gives 105, and then the
        // loop ends.
        currentValue = static_cast<int32_t>(std::min<int64_t>(int64_t{currentValue} + addValue, kMaxCoins));
        SetText(coinsCashText.get(), currentValue);
        totalTime = 0;
        if (currentValue > 0) {
            Show(collectText.get(), true);
            // The direct collect is bound once per filling. Without this flag, later passes would
            // rebind it before the half-capacity check below.
            if (!isCollectActive) {
                BindTap(false);
                isCollectActive = true;
            }
        }
        if (currentValue >= capacity / 2) {
            isFullCapacity = true;
            BindTap(true);
        }
        // The amount and the restarted time are stored together, so a restart does not count the
        // same interval again.
        Prefs().SetInt(keys::kCurrentIdleCache, currentValue);
        Prefs().SetFloat(keys::kTotalCashTime, totalTime);
        SetText(collectedCountedText.get(), currentValue);
        SetText(collectedX5Text.get(), int64_t{5} * currentValue);
    }
    // Reached straight away when the restored chest is already full. Accrual then rests until a
    // payout starts it again.
    isFullCapacity = true;
    if (auto* f = fillImage.get()) f->fillAmount = 1;
    if (auto* a = idleChest.get()) a->Play("fullChest");
    Show(fullText.get(), true);
    accrualRunning_ = false;
}

void IdleCash::ShowCollectReadiness(bool ready) {
    if (auto* bg = collectImageBackground.get())
        bg->color = ready ? activeCollectColor : disabledCollectColor;
    if (auto* b = collectButton.get()) b->SetInteractable(ready);
}

void IdleCash::OpenCollectPanel(const std::string& header) {
    const bool ready = AdManager::instance && AdManager::instance->CheckRewardedReady();
    ShowCollectReadiness(ready);
    // Polled while the panel is up: a video that loads later enables the button.
    enableRewardChecked = true;
    // The old poll may still be asleep after the panel was closed. If the panel reopens in that
    // time, the same poll sees the flag set again and carries on, so no second one is needed.
    if (!polling_) StartRoutine(ReadinessPoll());
    if (auto* h = collectPanelHeader.get()) h->text = header;
    Show(collectPanel.get(), true);
    SetText(collectedCountedText.get(), currentValue);
    SetText(collectedX5Text.get(), int64_t{5} * currentValue);
    // The plain collect button is hidden for 5 seconds on each opening. Cancelling the earlier
    // timer keeps a quick reopening from showing it too soon.
    if (auto* g = getButton.get()) g->object().SetActive(false);
    CancelInvoke("EnableGetButton");
    Invoke("EnableGetButton", 5.0f, [this] { EnableGetButton(); });
}

void IdleCash::EnableGetButton() {
    if (auto* g = getButton.get()) g->object().SetActive(true);
}

// Clearing enableRewardChecked ends the loop at its next wake-up, up to 2.5 seconds later;
// polling_ stays true until then.
rt::Routine IdleCash::ReadinessPoll() {
    polling_ = true;
    while (enableRewardChecked) {
        if (AdManager::instance) ShowCollectReadiness(AdManager::instance->CheckRewardedReady());
        co_await rt::RealSeconds{2.5f};
    }
    polling_ = false;
}

void IdleCash::Close() {
    enableRewardChecked = false;
    CancelInvoke("EnableGetButton");
    Show(collectPanel.get(), false);
}

void IdleCash::CollectCoins() {
    // A chest that is empty or still being paid out ignores the tap, so the collect effect is not
    // started for nothing.
    if (payingOut_ || currentValue <= 0) return;
    rt::Log::Info("Collect coins");
    enableRewardChecked = false;
    Show(collectEffect.get(), true);
    Payout(currentValue);
}

void IdleCash::CollectMultiplier() {
    if (payingOut_ || currentValue <= 0) return;
    rt::Handle<IdleCash> self(this);
    AdManager::OfferReward("collectX5", [self] {
        auto* me = self.get();
        // Time passes between the offer and the reward, so the component and the payout state are
        // checked again. A tap on the chest may have begun a payout in between.
        if (!me || me->payingOut_) return;
        me->enableRewardChecked = false;
        Show(me->collectEffect.get(), true);
        // The content when the reward arrives.
        me->Payout(int64_t{5} * me->currentValue);
    });
}

// Empties the chest in memory, on screen and in the store. It leaves the accrual routine alone, so
// Payout stops that first. Clearing isCollectActive lets the next accrual bind the tap again once
// there are coins.
void IdleCash::ResetCash() {
    if (auto* a = idleChest.get()) {
        a->Stop();
        a->object().transform().SetLocalRotation({});
    }
    totalTime = 0;
    if (auto* f = fillImage.get()) f->fillAmount = 0;
    currentValue = 0;
    isCollectActive = false;
    if (auto* body = buttonIdleCashBody.get()) body->onClick.RemoveAllListeners();
    Show(collectText.get(), false);
    isFullCapacity = false;
    Show(fullText.get(), false);
    SetText(coinsCashText.get(), 0);
    Prefs().SetInt(keys::kCurrentIdleCache, 0);
    Prefs().SetFloat(keys::kTotalCashTime, 0);
}

void IdleCash::Payout(int64_t amount) {
    if (accrualRunning_) StopRoutine(accrual_);
    accrualRunning_ = false;
    // Read before the credit so that the label can count up from the old balance.
    const int32_t before = EndlessManager::coins;
    // The chest is emptied and the balance credited in the same step, so a quit at any moment of the
    // payout loses nothing; only the label counts up in instalments.
    ResetCash();
    // Set before SetCoins, which calls UpdateText on this component; otherwise the label would
    // jump to the final balance at once.
    payingOut_ = true;
    // Five times the content can exceed 32 bits: 500,000,000 coins would give 2,500,000,000, which
    // is cut to 2,147,483,647.
    EndlessManager::SetCoins(static_cast<int32_t>(std::clamp<int64_t>(amount, 0, kMaxCoins)));
    collectedPerSession += 1;
    // The animation runs to the balance actually reached, not to before plus amount, because
    // SetCoins may add bonuses.
    StartRoutine(PayoutDisplay(before, EndlessManager::coins));
}

rt::Routine IdleCash::PayoutDisplay(int32_t from, int32_t to) {
    if (auto* label = coinsText.get()) label->text = std::to_string(from);
    co_await rt::RealSeconds{1};
    // Between 1 and 40 instalments of 0.125 s, so the count takes at most 5 seconds after the
    // first pause.
    const int steps = std::clamp<int>(addValue, 1, 40);
    for (int i = 1; i <= steps; ++i) {
        // From 100 to 150 in 10 steps, the third shows 115. The last step lands exactly on the
        // target, whatever the division drops before it.
        const int64_t shown = int64_t{from} + (int64_t{to} - from) * i / steps;
        if (auto* label = coinsText.get()) label->text = std::to_string(shown);
        co_await rt::RealSeconds{0.125f};
    }
    // Cleared before the refresh below, which would otherwise leave the label alone.
    payingOut_ = false;
    Show(collectEffect.get(), false);
    UpdateCoinsText();
    StartAccrual();
}

// The first call pays nothing: it shows the tutorial panel and stores a flag. Later calls find the
// flag, pay the configured coins and raise the count of viewed ads.
void IdleCash::GetAdsReward() {
    Show(adsRewardPanel.get(), true);
    // A toast: it goes by itself.
    CancelInvoke("HideAdsReward");
    Invoke("HideAdsReward", 2.5f, [this] { Show(adsRewardPanel.get(), false); });
    auto& prefs = Prefs();
    if (prefs.GetInt(keys::kRewardedForAds, 0) != 0) {
        const int amount = PerksController::rewardedForAdsCoins;
        EndlessManager::SetCoins(amount);
        prefs.SetInt(keys::kViewedAdsCount, std::max(0, prefs.GetInt(keys::kViewedAdsCount, 0)) + 1);
        if (auto* t = getCoinsEffect.get()) {
            t->text = "+" + std::to_string(amount);
            t->object().SetActive(true);
            if (auto* a = t->GetComponent<rt::Animation>()) a->Play("getCoin");
        }
    } else {
        Show(tutorialRewardPanel.get(), true);
        prefs.SetInt(keys::kRewardedForAds, 1);
    }
}

// Must be called with an ad manager present, which AdListener makes sure of. The interstitial
// handler stays for the component's life, while the reward handler removes itself at the first
// reward.
void IdleCash::SubscribeAds() {
    AdManager* ads = AdManager::instance;
    subscribed_ = true;
    ads->InterstitialDisplayed.Subscribe(rt::HandlerId{this, "chest:interstitial"},
                                         [this](const std::string&, const rt::AdInfo&) { GetAdsReward(); });
    ads->RewardReceived.Subscribe(
        rt::HandlerId{this, "chest:reward"},
        [this, ads](const std::string&, const std::string&, int, const rt::AdInfo&) {
            ads->RewardReceived.Unsubscribe(rt::HandlerId{this, "chest:reward"});
            GetAdsReward();
        });
}

rt::Routine IdleCash::AdListener() {
    co_await rt::Seconds{1};
    // The manager may appear or finish its setup after this component starts, so both conditions
    // are checked again every second.
    while (!AdManager::instance || !AdManager::instance->isInitialized)
        co_await rt::Seconds{1};
    SubscribeAds();
}

RT_REGISTER_COMPONENT(IdleCash, "IdleCash") {
    t.Field("timeToGetValue", &IdleCash::timeToGetValue);
    t.Field("addValue", &IdleCash::addValue);
    t.Field("capacity", &IdleCash::capacity);
    t.Field("isFullCapacity", &IdleCash::isFullCapacity);
    t.Field("idleCashPanel", &IdleCash::idleCashPanel);
    t.Field("buttonIdleCashBody", &IdleCash::buttonIdleCashBody);
    t.Field("coinsText", &IdleCash::coinsText);
    t.Field("coinsCashText", &IdleCash::coinsCashText);
    t.Field("fillImage", &IdleCash::fillImage);
    t.Field("fullText", &IdleCash::fullText);
    t.Field("collectText", &IdleCash::collectText);
    t.Field("collectEffect", &IdleCash::collectEffect);
    t.Field("idleChest", &IdleCash::idleChest);
    t.Field("collectPanel", &IdleCash::collectPanel);
    t.Field("collectPanelHeader", &IdleCash::collectPanelHeader);
    t.Field("getButton", &IdleCash::getButton);
    t.Field("collectButton", &IdleCash::collectButton);
    t.Field("collectedCountedText", &IdleCash::collectedCountedText);
    t.Field("collectedX5Text", &IdleCash::collectedX5Text);
    t.Field("collectImageBackground", &IdleCash::collectImageBackground);
    t.Field("activeCollectColor", &IdleCash::activeCollectColor);
    t.Field("disabledCollectColor", &IdleCash::disabledCollectColor);
    t.Field("adsRewardPanel", &IdleCash::adsRewardPanel);
    t.Field("tutorialRewardPanel", &IdleCash::tutorialRewardPanel);
    t.Field("getCoinsEffect", &IdleCash::getCoinsEffect);
    t.Field("addCoinsButton", &IdleCash::addCoinsButton);
    t.Method("UpdateText", &IdleCash::UpdateText);
    t.Method("Enable", &IdleCash::Enable);
    t.Method("Disable", &IdleCash::Disable);
    t.Method("OpenCollectPanel", &IdleCash::OpenCollectPanel);
    t.Method("CollectCoins", &IdleCash::CollectCoins);
    t.Method("CollectMultiplier", &IdleCash::CollectMultiplier);
    t.Method("Close", &IdleCash::Close);
    t.Method("GetAdsReward", &IdleCash::GetAdsReward);
    // The amount and the accrued time are not registered as fields, since Start reads them from
    // the store; they are reported here instead.
    t.Inspect([](const IdleCash& c, rt::Json& out) {
        out["currentValue"] = c.currentValue;
        out["totalTime"] = c.totalTime;
        out["capacity"] = c.capacity;
        out["addValue"] = c.addValue;
        out["isFullCapacity"] = c.isFullCapacity;
        out["payingOut"] = c.payingOut();
        out["coins"] = EndlessManager::coins.get();
    });
}

} // namespace game
