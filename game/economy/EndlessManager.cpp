/*
 * Gives the rest of the game one way to the coin balance, which lives in the context's wallet
 * rather than in this component. The static calls therefore work without an instance, while the
 * count of coins collected in a run belongs to the instance. Changing the balance and showing it
 * are separate steps for this component's own label.
 */
#include "game/economy/EndlessManager.h"

#include "game/economy/IdleCash.h"
#include "game/economy/MultiplyVariables.h"
#include "game/economy/PerksController.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Rounding.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Text.h"

#include <cstdlib>
#include <string>

namespace game {

EndlessManager::EndlessManager() = default;
EndlessManager::~EndlessManager() = default;

void EndlessManager::Awake() {
    instance = this;
}

void EndlessManager::OnDestroy() {
    // A newer manager may already hold the slot, and it must not be cleared then.
    if (instance == this) instance = nullptr;
}

void EndlessManager::SetCoins(int32_t n) {
    GameContext::Current().wallet.Change(n);
    // Refreshes the chest panel's label if there is one; coinsText of this class waits for
    // UpdateCoins.
    if (IdleCash::instance) IdleCash::instance->UpdateText();
}

void EndlessManager::LoadCoins() {
    GameContext::Current().wallet.Load();
}

void EndlessManager::AddCoins() {
    // The run's count and the wallet rise together, but no label is refreshed here.
    ++currentCoins;
    GameContext::Current().wallet.AddOne();
}

void EndlessManager::UpdateCoins() {
    auto* label = coinsText.get();
    if (!label) {
        rt::Log::Warning("EndlessManager on '" + object().Path() + "': no coinsText set");
        return;
    }
    // Shows the whole balance, not the coins of this run.
    label->text = std::to_string(coins.get());
}

// The endless run brings the missile alarm; until then there is nothing to show.
void EndlessManager::EnableAlarm() {}

RT_REGISTER_COMPONENT(EndlessManager, "EndlessManager") {
    t.Field("coinsText", &EndlessManager::coinsText);
    t.Field("currentCoins", &EndlessManager::currentCoins);
    t.Method("AddCoins", &EndlessManager::AddCoins);
    t.Method("UpdateCoins", &EndlessManager::UpdateCoins);
    t.Method("EnableAlarm", &EndlessManager::EnableAlarm);
    t.Inspect([](const EndlessManager& m, rt::Json& out) {
        // The balance is static and shared, while currentCoins is read from the inspected
        // instance.
        out["coins"] = EndlessManager::coins.get();
        out["currentCoins"] = m.currentCoins;
    });
}

} // namespace game
