/*
 * Ties joint components to the physics world and reads results back from their Box2D joints. Awake
 * only registers the component; the world builds joint_ during a later sync, so the getters return
 * zero before that and again once the joint is gone. The registrations list the settings and leave
 * out run state such as joint_ and configured_.
 */
#include "runtime/physics/Joint2D.h"

#include "runtime/content/Registry.h"
#include "runtime/physics/detail/WorldImpl.h"

namespace rt {

// A world that is destroyed first clears world_, so no call goes into a freed world.
Joint2D::~Joint2D() {
    if (world_) world_->impl().Remove(this);
}

// The world_ test keeps a joint the world has already adopted from being listed twice.
void Joint2D::Awake() {
    if (auto* w = PhysicsWorld::CurrentOrNull(); w && !world_) w->impl().Add(this);
}

Vec2 Joint2D::reactionForce() const {
    if (!joint_ || !world_) return {};
    // Box2D reports the force on the connected body; this body feels the opposite.
    return -physics_detail::FromB2(joint_->GetReactionForce(world_->impl().lastInvDt));
}

float HingeJoint2D::jointAngle() const {
    // Box2D measures the connected body against this one: turning this body 30 degrees ccw beside
    // a still partner reads -30 there and 30 here.
    return joint_ ? -static_cast<b2RevoluteJoint*>(joint_)->GetJointAngle() * kRad2Deg : 0.0f;
}
float HingeJoint2D::jointSpeed() const {
    return joint_ ? -static_cast<b2RevoluteJoint*>(joint_)->GetJointSpeed() * kRad2Deg : 0.0f;
}

namespace {
template <class T> void JointFields(TypeBuilder<T>& t) {
    t.Field("anchor", &Joint2D::anchor);
    t.Field("connectedAnchor", &Joint2D::connectedAnchor);
    t.Field("autoConfigureConnectedAnchor", &Joint2D::autoConfigureConnectedAnchor);
    t.Field("connectedBody", &Joint2D::connectedBody);
    t.Field("enableCollision", &Joint2D::enableCollision);
}
} // namespace

RT_REGISTER_COMPONENT(HingeJoint2D, "HingeJoint2D") {
    JointFields(t);
    t.Field("useMotor", &HingeJoint2D::useMotor);
    t.Field("motorSpeed", &HingeJoint2D::motorSpeed);
    t.Field("maxMotorTorque", &HingeJoint2D::maxMotorTorque);
    t.Field("useLimits", &HingeJoint2D::useLimits);
    t.Field("lowerAngle", &HingeJoint2D::lowerAngle);
    t.Field("upperAngle", &HingeJoint2D::upperAngle);
}

RT_REGISTER_COMPONENT(DistanceJoint2D, "DistanceJoint2D") {
    JointFields(t);
    t.Field("distance", &DistanceJoint2D::distance);
    t.Field("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance);
    t.Field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly);
}

RT_REGISTER_COMPONENT(FixedJoint2D, "FixedJoint2D") {
    JointFields(t);
}

} // namespace rt
