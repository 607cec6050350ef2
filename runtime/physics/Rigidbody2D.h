#pragma once
// A simulated body. Its colliders are those on its object and on children without a body of their own.
// The plain fields may be changed at any time; they take effect at the next physics step.
#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

class b2Body;

namespace rt {

namespace physics_detail {
struct WorldImpl;
}
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    // Changing the type keeps the velocity (a static body stops) and, back to dynamic, the mass field.
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 1;
    float gravityScale = 1;
    float drag = 0; // linear damping
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    bool simulated = true;
    // Continuous collision against other moving bodies (fast, small bodies).
    bool bullet = false;
    // Centre of mass in the body's local space; used only when useCenterOfMass is set.
    bool useCenterOfMass = false;
    Vec2 centerOfMassOverride{};

    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool on) { bodyType = on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const; // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);
    Vec2 position() const;  // world position of the body origin
    float rotation() const; // degrees
    Vec2 worldCenterOfMass() const;
    Vec2 centerOfMass() const; // local
    float inertia() const;
    bool IsSleeping() const;
    void WakeUp();

    void SetCenterOfMass(Vec2 local) {
        useCenterOfMass = true;
        centerOfMassOverride = local;
    }
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    Vec2 GetPointVelocity(Vec2 worldPoint) const;

    void Awake() override;

private:
    friend struct physics_detail::WorldImpl;
    struct Applied {
        RigidbodyType2D bodyType{};
        float mass = -1, gravityScale = 0, drag = 0, angularDrag = 0;
        bool freezeRotation = false, simulated = false, bullet = false, useCenterOfMass = false;
        Vec2 centerOfMassOverride{};
        bool enabled = false;
    };
    b2Body* EnsureBody();

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    Applied applied_;
    Vec2 pendingVelocity_{};
    float pendingAngularVelocity_ = 0; // radians per second
};

} // namespace rt
