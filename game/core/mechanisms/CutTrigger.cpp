/*
 * Resolves a collision to the piece that was hit and, if that piece is tagged Player, plays the
 * saw sound, pushes its body upwards and destroys a joint on it.
 */
#include "game/core/mechanisms/CutTrigger.h"

#include "game/services/SoundEffects.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Joint2D.h"
#include "runtime/physics/Rigidbody2D.h"

namespace game {

void CutTrigger::OnCollisionEnter2D(const rt::Collision2D& collision) {
    // The piece is the body's object; a collider without a body stands for itself.
    rt::Object* piece = collision.rigidbody ? &collision.rigidbody->object()
                                            : (collision.collider ? &collision.collider->object() : nullptr);
    if (!piece || piece->tag != "Player") return;
    SoundEffects::Effect("saw");
    if (auto* rb = piece->GetComponent<rt::Rigidbody2D>()) rb->AddForce({0, kLift}, rt::ForceMode2D::Force);
    // One joint goes per collision, so a piece held by several joints needs several hits to come
    // loose.
    if (auto* joint = piece->GetComponent<rt::Joint2D>()) engine().Destroy(joint);
}

RT_REGISTER_COMPONENT(CutTrigger, "CutTrigger") {}

} // namespace game
