/*
 * Pays a single coin through EndlessManager when an object tagged Player enters the trigger, then
 * refreshes the balance label and removes the coin object.
 */
#include "game/core/mechanisms/CoinTrigger.h"

#include "game/economy/EndlessManager.h"
#include "game/services/SoundEffects.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"

namespace game {

void CoinTrigger::OnTriggerEnter2D(rt::Collider2D& other) {
    if (collected_ || other.object().tag != "Player") return;
    // This check comes before the flag is set, so a coin touched while no manager exists stays
    // uncollected.
    if (!EndlessManager::instance) {
        rt::Log::Warning("CoinTrigger on '" + object().Path() + "': no EndlessManager to pay the coin");
        return;
    }
    collected_ = true;
    SoundEffects::Effect("coin");
    EndlessManager::instance->AddCoins();
    EndlessManager::instance->UpdateCoins();
    engine().Destroy(&object());
}

RT_REGISTER_COMPONENT(CoinTrigger, "CoinTrigger") {}

} // namespace game
