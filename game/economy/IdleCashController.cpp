/*
 * Links the idle chest to the end of a session and to the scene being shown. On quit the wall
 * clock is written to the prefs as text, the start of the time the chest is later paid for. On
 * scene start the enabler pushes its flags onto the shared chest, then shows or hides it.
 */
#include "game/economy/IdleCashController.h"

#include "game/base/PrefKeys.h"
#include "game/economy/IdleCash.h"
#include "runtime/anim/Animation.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/CultureDateTime.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Text.h"

namespace game {

void IdleCashController::OnApplicationQuit() {
    // The text follows the current culture's format, so code reading the stamp has to parse it by
    // that format.
    const std::string now = rt::Culture::Current().Format(rt::Clock::Now());
    Prefs().SetString(keys::kLastTimeCach, now);
    rt::Log::Info("Last time: " + now);
}

void IdleCashEnabler::Start() {
    IdleCash* chest = IdleCash::instance;
    if (!chest) return;
    if (auto* b = chest->addCoinsButton.get()) b->SetActive(enableAddCoinsButton);
    if (auto* t = chest->coinsText.get()) t->object().SetActive(enableCoinsText);
    // Reaching the capacity counts as full: at a capacity of 600, 600 coins open the panel and 599
    // do not.
    if (checkFullOnStart && chest->currentValue >= chest->capacity) chest->OpenCollectPanel("OFFLINE PROFIT");
    if (enable) {
        if (chest->isFullCapacity)
            if (auto* a = chest->idleChest.get()) a->Play("fullChest");
        if (auto* p = chest->idleCashPanel.get()) p->SetActive(true);
    } else {
        if (auto* p = chest->idleCashPanel.get()) p->SetActive(false);
        // A collect panel left open belongs to the screen that opened it.
        chest->Close();
    }
    chest->UpdateCoinsText();
}

RT_REGISTER_COMPONENT(IdleCashController, "IdleCashController") {}

RT_REGISTER_COMPONENT(IdleCashEnabler, "IdleCashEnabler") {
    t.Field("enable", &IdleCashEnabler::enable);
    t.Field("enableCoinsText", &IdleCashEnabler::enableCoinsText);
    t.Field("enableAddCoinsButton", &IdleCashEnabler::enableAddCoinsButton);
    t.Field("checkFullOnStart", &IdleCashEnabler::checkFullOnStart);
}

} // namespace game
