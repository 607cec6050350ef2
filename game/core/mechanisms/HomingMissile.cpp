/*
 * Steers a body by setting its spin and velocity in each physics step, while two timers begun in
 * Start end the homing and then the missile itself. A hit on a tagged collider ends it sooner
 * through the same DestroyRocket. The target, the body and the offset are the state that
 * FixedUpdate reads.
 */
#include "game/core/mechanisms/HomingMissile.h"

#include "game/core/mechanisms/ExplosionTrigger.h"
#include "game/economy/EndlessManager.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Rigidbody2D.h"

namespace game {

void HomingMissile::Start() {
    rb = GetComponent<rt::Rigidbody2D>();
    if (!rb) rt::Log::Warning("HomingMissile on '" + object().Path() + "': no Rigidbody2D to steer");
    Invoke("DisableTargeting", kTargetingTime, [this] { DisableTargeting(); });
    // With 5 seconds of homing and 6 of life, the missile has one second to turn away before it
    // blows up.
    Invoke("DestroyRocket", kLifeTime, [this] { DestroyRocket(); });
    if (EndlessManager::instance)
        EndlessManager::instance->EnableAlarm();
    else
        rt::Log::Warning("HomingMissile on '" + object().Path() + "': no EndlessManager to show the alarm");
}

void HomingMissile::FixedUpdate() {
    // Without a target the body keeps the velocity and spin it was last given.
    if (!target || !rb) return;
    // For a target 10 units straight above, the late offset of -100 turns (0, 10) into (0, -90),
    // so the missile aims down.
    rt::Vec2 d = (target->transform().position().xy() - rb->position()) + offset;
    const float len = d.Length();
    // On top of the aim point there is no direction; a zero vector gives zero spin and avoids
    // dividing by zero.
    d = len > 1e-5f ? d / len : rt::Vec2{0, 0};
    const rt::Vec2 up = transform().up().xy();
    // The cross product of two unit vectors is the sine of the angle between them, so the turn
    // eases off as the nose lines up. With d = (1, 0) and up = (0, 1) it is 1, giving a spin of
    // -200, clockwise towards the target.
    rb->SetAngularVelocity(-rotateSpeed * rt::Vec2::Cross(d, up));
    rb->SetVelocity(up * speed);
}

void HomingMissile::DisableTargeting() {
    offset = {0, -100};
}

void HomingMissile::DestroyRocket() {
    if (object().IsDestroying()) return; // hit and timed out in the same frame: one blast
    ExplosionTrigger::Blast(*this, explosionEffect, "explosionEffect");
}

void HomingMissile::OnTriggerEnter2D(rt::Collider2D& other) {
    if (inTrigger || other.object().tag != "Player") return;
    // Set before the push and the blast, so a second collider entering in the same step adds
    // neither.
    inTrigger = true;
    if (auto* body = other.attachedRigidbody())
        body->AddForce(ExplosionTrigger::RandomPush(force), rt::ForceMode2D::Force);
    DestroyRocket();
}

RT_REGISTER_COMPONENT(HomingMissile, "HomingMissile") {
    t.Field("target", &HomingMissile::target);
    t.Field("explosionEffect", &HomingMissile::explosionEffect);
    t.Field("speed", &HomingMissile::speed);
    t.Field("rotateSpeed", &HomingMissile::rotateSpeed);
    t.Field("force", &HomingMissile::force);
    t.Field("rb", &HomingMissile::rb);
    t.Field("inTrigger", &HomingMissile::inTrigger);
    t.Field("offset", &HomingMissile::offset);
    t.Method("DisableTargeting", &HomingMissile::DisableTargeting);
    t.Method("DestroyRocket", &HomingMissile::DestroyRocket);
}

} // namespace game
