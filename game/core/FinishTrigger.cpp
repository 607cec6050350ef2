/*
 * Tells the live level controller that the level is finished when an object tagged "Player"
 * enters; other objects are ignored, and so is a missing controller, without a log line.
 */
#include "game/core/FinishTrigger.h"

#include "game/core/Level_manager.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"

namespace game {

void FinishTrigger::OnTriggerEnter2D(rt::Collider2D& other) {
    if (other.object().tag != "Player") return;
    if (Level_manager::instance) Level_manager::instance->Finish();
}

RT_REGISTER_COMPONENT(FinishTrigger, "FinishTrigger") {}

} // namespace game
