/*
 * Detonates a bomb when a Player piece enters it, and provides the static steps that other
 * exploding objects reuse. The entry handler filters by tag, Detonate makes the reaction happen
 * once, and Blast does the sound, the effect and the removal. The push is applied last, to the
 * body that entered.
 */
#include "game/core/mechanisms/ExplosionTrigger.h"

#include "game/services/SoundEffects.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Rigidbody2D.h"

namespace game {

rt::Vec2 ExplosionTrigger::RandomPush(float force) {
    // The integer range leaves out its upper bound, so each draw gives -1 or 0. With force 3500,
    // draws of -1 and 0 push by (-3500, 0).
    const int a = rt::Random::Range(-1, 1);
    const int b = rt::Random::Range(-1, 1);
    return {static_cast<float>(a) * force, static_cast<float>(b) * force};
}

void ExplosionTrigger::Blast(rt::Component& self, const rt::TemplateRef& effect, const char* field) {
    SoundEffects::Effect("bomb");
    // A missing template costs only the effect: the warning names the field, and the object is
    // still removed.
    if (effect.empty())
        rt::Log::Warning(self.TypeName() + " on '" + self.object().Path() + "': no " + field +
                         " template set");
    else
        rt::Instantiate(effect, self.transform().position(), rt::Quat::Identity());
    self.engine().Destroy(&self.object());
}

void ExplosionTrigger::Detonate(rt::Component& self, bool& inTrigger, const rt::TemplateRef& effect,
                                rt::Collider2D& other, float force) {
    // Several bodies can enter in one step, before the removal takes effect: only the first counts.
    if (inTrigger) return;
    // The flag belongs to the caller and is passed by reference, so each bomb remembers its own
    // detonation.
    inTrigger = true;
    Blast(self, effect, "explosion");
    if (auto* rb = other.attachedRigidbody()) rb->AddForce(RandomPush(force), rt::ForceMode2D::Force);
}

void ExplosionTrigger::OnTriggerEnter2D(rt::Collider2D& other) {
    if (other.object().tag != "Player") return;
    Detonate(*this, inTrigger, explosion, other, kPush);
}

RT_REGISTER_COMPONENT(ExplosionTrigger, "ExplosionTrigger") {
    t.Field("explosion", &ExplosionTrigger::explosion);
    t.Field("inTrigger", &ExplosionTrigger::inTrigger);
}

} // namespace game
