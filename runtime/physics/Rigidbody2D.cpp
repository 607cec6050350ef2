/*
 * Gives game code access to a Box2D body that may not exist yet. While body_ is null, getters
 * answer from the pending velocities, the transform or plain fields, and the velocity setters only
 * store their value; once it is set, both work on the body. Forces have no pending store, so they
 * ask for the body to be built at once. Public angles are in degrees, while Box2D and the pending
 * spin use radians.
 */
#include "runtime/physics/Rigidbody2D.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/physics/detail/WorldImpl.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace rt {

using physics_detail::FromB2;
using physics_detail::ToB2;

namespace {
// A NaN or infinite velocity, force or point spreads through every body it touches; points far
// beyond any world lose all precision. Such input is dropped with one log line.
constexpr float kMaxPoint = 1e6f;
// Stops at the first bad value, so one call logs at most one line. With the default limit just NaN
// and infinities fail; with kMaxPoint, 1e6 passes and 2e6 is dropped.
bool Finite(const Rigidbody2D& r, const char* what, std::initializer_list<float> values,
            float limit = INFINITY) {
    for (float v : values)
        if (!std::isfinite(v) || std::fabs(v) > limit) {
            Log::Warning("Rigidbody2D on '" + r.object().name + "': " + what +
                         " dropped: " + std::to_string(v) + " is not a finite number in range");
            return false;
        }
    return true;
}
} // namespace

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->impl().Remove(this);
}

// Without a current world this does nothing, and PhysicsWorld::AdoptExisting can take the
// component in later. The world_ test keeps one that already has a world from being added again.
void Rigidbody2D::Awake() {
    if (auto* w = PhysicsWorld::CurrentOrNull(); w && !world_) w->impl().Add(this);
}

// Returns null when there is no world or the component is inactive or disabled, so callers must
// test the result.
b2Body* Rigidbody2D::EnsureBody() {
    // Forces before the first step still need the body (built from the fields as set now).
    if (!body_ && world_ && isActiveAndEnabled()) world_->impl().BuildBody(*this);
    return body_;
}

Vec2 Rigidbody2D::velocity() const {
    return body_ ? FromB2(body_->GetLinearVelocity()) : pendingVelocity_;
}
void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!Finite(*this, "velocity", {v.x, v.y})) return;
    pendingVelocity_ = v;
    if (body_) body_->SetLinearVelocity(ToB2(v));
}
float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : pendingAngularVelocity_) * kRad2Deg;
}
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!Finite(*this, "angular velocity", {degreesPerSecond})) return;
    // Stored in radians: 180 degrees per second becomes about 3.14, and the getter converts it
    // back.
    pendingAngularVelocity_ = degreesPerSecond * kDeg2Rad;
    if (body_) body_->SetAngularVelocity(pendingAngularVelocity_);
}
Vec2 Rigidbody2D::position() const {
    return body_ ? FromB2(body_->GetPosition()) : transform().position().xy();
}
float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * kRad2Deg : transform().eulerZ();
}
Vec2 Rigidbody2D::worldCenterOfMass() const {
    return body_ ? FromB2(body_->GetWorldCenter()) : position();
}
Vec2 Rigidbody2D::centerOfMass() const {
    return body_ ? FromB2(body_->GetLocalCenter()) : centerOfMassOverride;
}
float Rigidbody2D::inertia() const {
    return body_ ? body_->GetInertia() : 0.0f;
}
bool Rigidbody2D::IsSleeping() const {
    return body_ && !body_->IsAwake();
}
void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!Finite(*this, "force", {force.x, force.y})) return;
    b2Body* b = EnsureBody();
    if (!b) return;
    // An impulse changes velocity at once: 6 on a mass of 2 adds 3. A force acts over the next
    // step: 6 for 0.5 s adds 1.5. The true argument wakes a sleeping body.
    if (mode == ForceMode2D::Impulse)
        b->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        b->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    // A point off the centre of mass also adds spin, so its distance is limited as well as checked
    // for being finite.
    if (!Finite(*this, "force", {force.x, force.y}) ||
        !Finite(*this, "force position", {worldPoint.x, worldPoint.y}, kMaxPoint))
        return;
    b2Body* b = EnsureBody();
    if (!b) return;
    if (mode == ForceMode2D::Impulse)
        b->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    else
        b->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!Finite(*this, "torque", {torque})) return;
    b2Body* b = EnsureBody();
    if (!b) return;
    if (mode == ForceMode2D::Impulse)
        b->ApplyAngularImpulse(torque, true);
    else
        b->ApplyTorque(torque, true);
}

Vec2 Rigidbody2D::GetPointVelocity(Vec2 worldPoint) const {
    // Includes spin: moving at (1, 0) and turning at 2 radians per second, a point one unit right
    // of the centre of mass moves at (1, 2). Without a body, spin is left out.
    return body_ ? FromB2(body_->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : pendingVelocity_;
}

RT_REGISTER_COMPONENT(Rigidbody2D, "Rigidbody2D") {
    t.Field("bodyType", &Rigidbody2D::bodyType);
    t.Field("mass", &Rigidbody2D::mass);
    t.Field("gravityScale", &Rigidbody2D::gravityScale);
    t.Field("drag", &Rigidbody2D::drag);
    t.Field("angularDrag", &Rigidbody2D::angularDrag);
    t.Field("freezeRotation", &Rigidbody2D::freezeRotation);
    t.Field("simulated", &Rigidbody2D::simulated);
    t.Field("bullet", &Rigidbody2D::bullet);
    t.Field("useCenterOfMass", &Rigidbody2D::useCenterOfMass);
    t.Field("centerOfMass", &Rigidbody2D::centerOfMassOverride);
    // Velocities go through their setters, so registry writes get the finite check and reach a
    // live body.
    t.Property<Vec2>(
        "velocity", [](const Rigidbody2D& r) { return r.velocity(); },
        [](Rigidbody2D& r, Vec2 v) { r.SetVelocity(v); });
    t.Property<float>(
        "angularVelocity", [](const Rigidbody2D& r) { return r.angularVelocity(); },
        [](Rigidbody2D& r, float v) { r.SetAngularVelocity(v); });
    // Shares its storage with bodyType; writing false selects Dynamic, even on a static body.
    t.Property<bool>(
        "isKinematic", [](const Rigidbody2D& r) { return r.isKinematic(); },
        [](Rigidbody2D& r, bool v) { r.SetIsKinematic(v); });
    t.Method("WakeUp", &Rigidbody2D::WakeUp);
}

} // namespace rt
