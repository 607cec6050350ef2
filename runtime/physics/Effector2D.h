#pragma once
// Surface conveyors and steady forces.
#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

namespace rt {

// Moves whatever touches this object's colliders marked usedByEffector along the surface at `speed`
// (units per second along the object's right direction; negative goes left).
class SurfaceEffector2D : public Component {
public:
    float speed = 1;
};

namespace physics_detail {
struct WorldImpl;
}
class PhysicsWorld;

// Pushes the Rigidbody2D on this object every physics step while enabled.
class ConstantForce2D : public Component {
public:
    Vec2 force{};         // world space
    Vec2 relativeForce{}; // body space
    float torque = 0;

    ~ConstantForce2D() override;
    void Awake() override;

private:
    friend struct physics_detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
};

} // namespace rt
