/*
 * Restarts the current play screen when a Player piece enters the zone, going through PlayHost so
 * that the zone does not depend on a particular screen.
 */
#include "game/core/mechanisms/ReloadlLevelTrigger.h"

#include "game/base/PlayHost.h"
#include "game/services/SoundEffects.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"

namespace game {

void ReloadlLevelTrigger::OnTriggerEnter2D(rt::Collider2D& other) {
    if (other.object().tag != "Player") return;
    auto* host = PlayHost::Current();
    if (!host) {
        rt::Log::Warning("ReloadlLevelTrigger on '" + object().Path() + "': no play screen to restart");
        return;
    }
    // Reached only with a host present, so the fall sound is not heard without a restart.
    SoundEffects::Effect("fall");
    host->Restart();
}

RT_REGISTER_COMPONENT(ReloadlLevelTrigger, "ReloadlLevelTrigger") {}

} // namespace game
