/*
 * Copies the coin count into the label on its own object, writing only when the number changes.
 */
#include "game/economy/shop/CoinBalance.h"

#include "game/economy/EndlessManager.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"

#include <string>

namespace game {

void CoinBalanceText::Start() {
    Update();
}

void CoinBalanceText::Update() {
    const int32_t coins = EndlessManager::coins;
    if (coins == shown_) return;
    // shown_ moves only when a label was written, so a missing label is tried again on the next
    // update.
    if (auto* label = GetComponent<rt::ui::Text>()) {
        label->text = std::to_string(coins);
        shown_ = coins;
    }
}

RT_REGISTER_COMPONENT(CoinBalanceText, "CoinBalanceText") {}

} // namespace game
