/*
 * Runs the free-coins panel: tab switching, the balance label, and coins for a watched video.
 * While the panel is enabled, a routine keeps asking the ad service whether a video is ready and
 * sets the video buttons to match. A click goes through GetFreeCoins to the ad offer, and the
 * reward callback ends in Pay, which adds the coins and refreshes the labels. The
 * enableRewardChecked and polling_ flags together keep the routine to a single loop.
 */
#include "game/economy/shop/StoreBundleController.h"

#include "game/base/PrefKeys.h"
#include "game/economy/EndlessManager.h"
#include "game/economy/MultiplyVariables.h"
#include "game/economy/shop/ShopItems.h"
#include "game/economy/shop/VehicleBackgroundChanger.h"
#include "game/services/AdManager.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/CultureDateTime.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Text.h"

#include <string>

namespace game {

namespace {
// A profit booster runs until the moment stored under "startCollectBooster".
bool BoosterRunning() {
    auto& prefs = Prefs();
    if (!prefs.HasKey(keys::kStartCollectBooster)) return false;
    auto end = rt::Culture::Current().Parse(prefs.GetString(keys::kStartCollectBooster));
    // A stored text that does not parse gives no end moment and counts as not running, as does an
    // end that is exactly now.
    return end && end->SecondsSince(rt::Clock::Now()) > 0;
}

// Looks on the page itself first, then on its direct children in order; a scroll view nested
// deeper is not found.
rt::ui::ScrollRect* ScrollIn(rt::Object& page) {
    if (auto* s = page.GetComponent<rt::ui::ScrollRect>()) return s;
    for (int i = 0; i < page.childCount(); ++i)
        if (rt::Object* c = page.GetChild(i))
            if (auto* s = c->GetComponent<rt::ui::ScrollRect>()) return s;
    return nullptr;
}
} // namespace

void StoreBundleController::Awake() {
    instance = this;
    // Opening the panel must not end a running booster's boost: it is reset only when none runs.
    if (checkOnStart && !BoosterRunning()) MultiplyVariables::Load();
}

void StoreBundleController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void StoreBundleController::Start() {
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
        if (auto& b = buttons[static_cast<std::size_t>(i)])
            b->onClick.AddListener([this, i] { EnableTable(i); });
    UpdateCoins();
}

void StoreBundleController::Update() {
    UpdateCoins();
}

void StoreBundleController::OnEnable() {
    enableRewardChecked = true;
    // polling_ stays true until the loop leaves by itself. If the panel closes and reopens within
    // one wait, the old loop finds enableRewardChecked true again and carries on, so no second one
    // is started.
    if (!polling_) StartRoutine(ReadyPoll());
}

void StoreBundleController::OnDisable() {
    enableRewardChecked = false;
}

rt::Routine StoreBundleController::ReadyPoll() {
    polling_ = true;
    while (enableRewardChecked) {
        CheckReady();
        co_await rt::RealSeconds{kReadyPoll};
    }
    polling_ = false;
}

void StoreBundleController::CheckReady() {
    auto* ads = AdManager::instance.get();
    // Without an ad service the buttons keep the state they had.
    if (!ads) return;
    const bool ready = ads->CheckRewardedReady();
    for (auto& b : freeCoinsButtons)
        if (b) b->SetInteractable(ready);
}

void StoreBundleController::EnableTable(int index) {
    // The buttons set the range, and a button without a matching table is still tinted. An index
    // outside the list matches nothing, so each page is hidden and each tab gets the inactive
    // colour.
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        const bool on = i == index;
        if (i < static_cast<int>(tables.size()))
            if (rt::Object* page = tables[static_cast<std::size_t>(i)].get()) {
                page->SetActive(on);
                if (on)
                    if (auto* scroll = ScrollIn(*page)) scroll->SetVerticalNormalizedPosition(1);
            }
        if (auto& b = buttons[static_cast<std::size_t>(i)])
            if (auto* g = b->GetComponent<rt::ui::Image>()) g->color = on ? activeColor : deactiveColor;
    }
}

void StoreBundleController::GetFreeCoins() {
    auto* ads = AdManager::instance.get();
    if (!ads || !ads->isInitialized) return;
    // The last payment's effect goes before the next video.
    shop::Show(purchaseEffect.get(), false);
    // The reward arrives later, when this panel may be gone. The callback therefore holds a handle
    // and not a bare this, and pays only if the handle still resolves.
    rt::Handle<StoreBundleController> self(this);
    AdManager::OfferReward("storeCoins", [self] {
        if (auto* me = self.get()) me->Pay();
    });
}

void StoreBundleController::Pay() {
    // The coins are added first because the label updates below read the balance.
    EndlessManager::SetCoins(kVideoCoins);
    if (auto* endless = EndlessManager::instance.get()) endless->UpdateCoins();
    if (auto* shopPanel = VehicleBackgroundChanger::instance.get()) shopPanel->UpdateCoins();
    // Counts payments, not coins: after two videos paid() is 2.
    ++paid_;
    rt::Log::Info("Free coins paid: " + std::to_string(kVideoCoins));
    shop::Show(purchaseEffect.get(), true);
    UpdateCoins();
}

void StoreBundleController::UpdateCoins() {
    shop::ShowBalance(coinsText.get());
}

RT_REGISTER_COMPONENT(StoreBundleController, "StoreBundleController") {
    t.Field("activeColor", &StoreBundleController::activeColor);
    t.Field("deactiveColor", &StoreBundleController::deactiveColor);
    t.Field("coinsText", &StoreBundleController::coinsText);
    t.Field("buttons", &StoreBundleController::buttons);
    t.Field("tables", &StoreBundleController::tables);
    t.Field("freeCoinsButtons", &StoreBundleController::freeCoinsButtons);
    t.Field("purchaseEffect", &StoreBundleController::purchaseEffect);
    t.Field("checkOnStart", &StoreBundleController::checkOnStart);
    t.Method("GetFreeCoins", &StoreBundleController::GetFreeCoins);
    t.Method("EnableTable", &StoreBundleController::EnableTable);
    t.Method("UpdateCoins", &StoreBundleController::UpdateCoins);
    t.Inspect([](const StoreBundleController& s, rt::Json& out) { out["paid"] = s.paid(); });
}

} // namespace game
