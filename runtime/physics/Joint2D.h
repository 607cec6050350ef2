#pragma once
// Joints between the Rigidbody2D on this object and `connectedBody` (empty: the world). Anchors are
// in each body's local space; with no connected body, connectedAnchor is a world point. Removing the
// component removes the joint, and so does removing this object's body. When the connected body is
// removed the joint stays, held to the world where it held the body then (connectedBody reads empty,
// connectedAnchor becomes that world point, the distance and the hinge's angle carry on).
// Auto-configured values are taken once per connection: disabling and re-enabling the joint keeps
// them; assigning another connectedBody configures afresh.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

class b2Joint;

namespace rt {

namespace physics_detail {
struct WorldImpl;
}
class PhysicsWorld;
class Rigidbody2D;

class Joint2D : public Component {
public:
    ~Joint2D() override;

    Vec2 anchor{};
    Vec2 connectedAnchor{};
    // Set: connectedAnchor is taken from where `anchor` is when the joint is made.
    bool autoConfigureConnectedAnchor = true;
    Handle<Rigidbody2D> connectedBody;
    bool enableCollision = false;

    bool IsBuilt() const { return joint_ != nullptr; }
    // Force (N) the joint applied in the last step, on this body.
    Vec2 reactionForce() const;

    void Awake() override;

protected:
    friend struct physics_detail::WorldImpl;
    enum class Kind : uint8_t { Hinge, Distance, Fixed };
    explicit Joint2D(Kind kind) : kind_(kind) {}
    Kind kind_;
    PhysicsWorld* world_ = nullptr;
    b2Joint* joint_ = nullptr;
    Rigidbody2D* builtConnected_ = nullptr; // compared only, never followed: spots a new connectedBody
    float referenceAngle_ = 0;              // radians, connected minus own, when configured
    bool configured_ = false;
    bool dirty_ = true;
    bool broken_ = false; // a body it joined went away
};

class HingeJoint2D : public Joint2D {
public:
    HingeJoint2D() : Joint2D(Kind::Hinge) {}
    bool useMotor = false;
    float motorSpeed = 0; // degrees per second of this body relative to the connected one, ccw
    float maxMotorTorque = 10000;
    bool useLimits = false;
    float lowerAngle = 0; // degrees, this body relative to the connected one
    float upperAngle = 0;
    // Angle (degrees) of this body relative to the connected one since the joint was made.
    float jointAngle() const;
    float jointSpeed() const; // degrees per second
};

class DistanceJoint2D : public Joint2D {
public:
    DistanceJoint2D() : Joint2D(Kind::Distance) {}
    float distance = 1;
    bool autoConfigureDistance = true;
    bool maxDistanceOnly = false; // a rope: only the upper bound holds
};

class FixedJoint2D : public Joint2D {
public:
    FixedJoint2D() : Joint2D(Kind::Fixed) {}
};

} // namespace rt
