/*
 * Pays a touched coin through the live EndlessManager, then removes the coin's whole object.
 * Without a manager the coin logs a warning and stays in place, so a later touch tries again.
 */
#include "game/core/CoinTrigger.h"

#include "game/economy/EndlessManager.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"

namespace game {

void CoinTrigger::OnTriggerEnter2D(rt::Collider2D&) {
    if (!EndlessManager::instance) {
        rt::Log::Warning("CoinTrigger on '" + object().Path() + "': no EndlessManager to pay the coin");
        return;
    }
    EndlessManager::instance->AddCoins();
    EndlessManager::instance->UpdateCoins();
    engine().Destroy(&object());
}

RT_REGISTER_COMPONENT(CoinTrigger, "CoinTrigger") {}

} // namespace game
