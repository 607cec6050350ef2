/*
 * Runs a fuse from Start and a trigger entry side by side, both ending in the blast code of
 * ExplosionTrigger. Whichever comes first marks the object for destruction, and the other then
 * returns early.
 */
#include "game/core/mechanisms/ExplosionForAllTrigger.h"

#include "game/core/mechanisms/ExplosionTrigger.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"

namespace game {

void ExplosionForAllTrigger::Start() {
    Invoke("Explode", kFuse, [this] { Explode(); });
}

void ExplosionForAllTrigger::Explode() {
    if (object().IsDestroying()) return; // already set off this frame
    ExplosionTrigger::Blast(*this, explosion, "explosion");
}

void ExplosionForAllTrigger::OnTriggerEnter2D(rt::Collider2D& other) {
    // Explode leaves inTrigger false, so this check is what stops an entry in the same frame as
    // the fuse from causing a second blast.
    if (object().IsDestroying()) return;
    ExplosionTrigger::Detonate(*this, inTrigger, explosion, other, kPush);
}

RT_REGISTER_COMPONENT(ExplosionForAllTrigger, "ExplosionForAllTrigger") {
    t.Field("explosion", &ExplosionForAllTrigger::explosion);
    t.Field("inTrigger", &ExplosionForAllTrigger::inTrigger);
    t.Method("Explode", &ExplosionForAllTrigger::Explode);
}

} // namespace game
