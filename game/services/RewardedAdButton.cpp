/*
 * Keeps a UI button pressable only while the ad service reports a rewarded ad ready, and counts
 * the rewards paid. Start hooks up the press and checks at once, Update repeats the check on
 * unscaled time, and a press hands the service a callback that raises the count.
 */
#include "game/services/RewardedAdButton.h"

#include "game/services/AdManager.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/ui/Button.h"

namespace game {

rt::ui::Button* RewardedAdButton::button() const {
    return GetComponent<rt::ui::Button>();
}

void RewardedAdButton::Start() {
    if (auto* b = button()) b->onClick.AddListener(this, &RewardedAdButton::Press);
    Check();
}

void RewardedAdButton::Update() {
    if (engine().time().unscaledTime >= nextCheck_) Check();
}

void RewardedAdButton::Check() {
    nextCheck_ = engine().time().unscaledTime + checkInterval;
    bool ready = AdManager::instance && AdManager::instance->CheckRewardedReady();
    if (auto* b = button()) b->SetInteractable(ready);
}

void RewardedAdButton::Press() {
    // The callback holds a handle instead of a raw pointer and looks it up when the reward
    // arrives, so a component destroyed by then is skipped.
    rt::Handle<RewardedAdButton> self(this);
    AdManager::OfferReward(offer, [self] {
        auto* me = self.get();
        if (!me) return;
        ++me->paid;
        rt::Log::Info("Reward paid: " + me->offer);
    });
}

RT_REGISTER_COMPONENT(RewardedAdButton, "RewardedAdButton") {
    t.Field("offer", &RewardedAdButton::offer);
    t.Field("checkInterval", &RewardedAdButton::checkInterval);
    t.Method("Press", &RewardedAdButton::Press);
    t.Inspect([](const RewardedAdButton& b, rt::Json& out) { out["paid"] = b.paid; });
}

} // namespace game
