/*
 * Reports a collider tagged "Player" to the current host; several vehicle parts may enter, and
 * Level_manager::Finish ignores repeats within an attempt.
 */
#include "game/core/level/FinishTrigger.h"

#include "game/base/PlayHost.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"

namespace game {

void FinishTrigger::OnTriggerEnter2D(rt::Collider2D& other) {
    if (other.object().tag != "Player") return;
    if (auto* host = PlayHost::Current()) host->Finish();
}

RT_REGISTER_COMPONENT(FinishTrigger, "FinishTrigger") {}

} // namespace game
