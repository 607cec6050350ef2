/*
 * Pushes a body along its own up axis with a force that grows as a raycast hit gets closer, and
 * drives a flame to match. Awake finds the body and the flame, Start schedules Hovering after a
 * short delay, and Hovering sets the flag that FixedUpdate waits for.
 */
#include "game/core/mechanisms/Thruster2D.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Joint2D.h"
#include "runtime/physics/Physics2D.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/render/ParticleSystem.h"

namespace game {

void Thruster2D::Awake() {
    hover = false;
    rb_ = GetComponent<rt::Rigidbody2D>();
    if (rb_)
        mass = rb_->mass;
    else
        rt::Log::Warning("Thruster2D on '" + object().Path() + "': no Rigidbody2D to push");
    // The flame is taken from the first child, which replaces whatever was set in the particle
    // field.
    rt::Object* first = object().GetChild(0);
    particle = first ? first->GetComponent<rt::ParticleSystem>() : nullptr;
    if (!particle)
        rt::Log::Warning("Thruster2D on '" + object().Path() + "': first child has no ParticleSystem");
}

void Thruster2D::Start() {
    Invoke("Hovering", kArmDelay, [this] { Hovering(); });
}

// The joint is looked for at the moment of the call, so a part fixed later stays unarmed until
// Hovering is called again.
void Thruster2D::Hovering() {
    if (GetComponent<rt::FixedJoint2D>()) {
        hover = true;
    } else if (particle) {
        particle->startSpeed = 0.5f;
    }
}

void Thruster2D::FixedUpdate() {
    if (!hover) return;
    const rt::Vec2 pos = transform().position().xy();
    const rt::Vec2 up = transform().up().xy();
    rt::RaycastHit2D hit = rt::Physics2D::Raycast(pos, up, thrusterDistance, layer);
    if (!hit) {
        if (particle) particle->startSpeed = 5;
        return;
    }
    // Runs from 1 at the thruster down to 0 at full range: with thrusterDistance 10, a hit at 2.5
    // gives 0.75.
    const float closeness = 1 - hit.distance / thrusterDistance;
    // Multiplying by the mass makes the acceleration the same for light and heavy bodies. The mass
    // was read in Awake, so later changes to the body are not followed.
    const rt::Vec2 push = (up * thrusterStrength) * closeness * rt::Time::deltaTime() * mass;
    if (rb_) rb_->AddForceAtPosition(push, pos, rt::ForceMode2D::Force);
    if (particle) {
        particle->startSpeed = (pos.y - hit.point.y) * 5;
        // The flame blows along the ray, toward the ground it pushes against. (A turn of 90 degrees
        // about x left the 2D emitter's up with no x or y, so it fell back to world up: flames rose.)
        particle->transform().SetRotation(transform().rotation());
    }
}

RT_REGISTER_COMPONENT(Thruster2D, "Thruster2D") {
    t.Field("thrusterStrength", &Thruster2D::thrusterStrength);
    t.Field("thrusterDistance", &Thruster2D::thrusterDistance);
    t.Field("layer", &Thruster2D::layer);
    t.Field("particle", &Thruster2D::particle);
    t.Field("mass", &Thruster2D::mass);
    t.Field("hover", &Thruster2D::hover);
    t.Method("Hovering", &Thruster2D::Hovering);
}

} // namespace game
