/*
 * Reloads the level through its live controller when an object tagged "Player" enters the zone.
 */
#include "game/core/ReloadlLevelTrigger.h"

#include "game/core/Level_manager.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"

namespace game {

void ReloadlLevelTrigger::OnTriggerEnter2D(rt::Collider2D& other) {
    if (other.object().tag != "Player") return;
    // Checked after the tag, so other objects that fall in do not fill the log with this warning.
    if (!Level_manager::instance) {
        rt::Log::Warning("ReloadlLevelTrigger on '" + object().Path() + "': no level controller to reload");
        return;
    }
    Level_manager::instance->Reload();
}

RT_REGISTER_COMPONENT(ReloadlLevelTrigger, "ReloadlLevelTrigger") {}

} // namespace game
