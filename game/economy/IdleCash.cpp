/*
 * Mirrors the coin balance into a label on request. EndlessManager calls UpdateText after SetCoins
 * through the instance slot, which Awake fills and OnDestroy empties. Between calls the copy in
 * coins can lag behind the wallet, for example after AddCoins.
 */
#include "game/economy/IdleCash.h"

#include "game/economy/EndlessManager.h"
#include "runtime/anim/Animation.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"

#include <string>

namespace game {

IdleCash::IdleCash() = default;
IdleCash::~IdleCash() = default;

void IdleCash::Awake() {
    instance = this;
}

void IdleCash::OnDestroy() {
    // Leaves the slot alone if another chest has registered since.
    if (instance == this) instance = nullptr;
}

void IdleCash::UpdateText() {
    // Copied before the label check, so the field is up to date even when no label is set.
    coins = EndlessManager::coins;
    auto* label = coinsText.get();
    if (!label) {
        rt::Log::Warning("IdleCash on '" + object().Path() + "': no coinsText set");
        return;
    }
    label->text = std::to_string(coins);
}

RT_REGISTER_COMPONENT(IdleCash, "IdleCash") {
    t.Field("isFullCapacity", &IdleCash::isFullCapacity);
    t.Field("addCoinsButton", &IdleCash::addCoinsButton);
    t.Field("idleCashPanel", &IdleCash::idleCashPanel);
    t.Field("coinsText", &IdleCash::coinsText);
    t.Field("idleChest", &IdleCash::idleChest);
    t.Method("UpdateText", &IdleCash::UpdateText);
}

} // namespace game
