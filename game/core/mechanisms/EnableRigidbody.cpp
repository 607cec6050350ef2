/*
 * Turns this object's own body from kinematic to simulated when a tagged collider hits it. A
 * further touch sets the same value again, so no flag is kept.
 */
#include "game/core/mechanisms/EnableRigidbody.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Rigidbody2D.h"

namespace game {

void EnableRigidbody::OnCollisionEnter2D(const rt::Collision2D& collision) {
    // The tag is read from the collider's own object, not from the body it belongs to.
    if (!collision.collider || collision.collider->object().tag != "Player") return;
    auto* rb = GetComponent<rt::Rigidbody2D>();
    if (!rb) {
        rt::Log::Warning("EnableRigidbody on '" + object().Path() + "': no Rigidbody2D to release");
        return;
    }
    rb->SetIsKinematic(false);
}

RT_REGISTER_COMPONENT(EnableRigidbody, "EnableRigidbody") {}

} // namespace game
