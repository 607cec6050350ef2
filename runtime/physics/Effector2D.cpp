/*
 * Adds a ConstantForce2D to the current physics world in Awake, if there is one and it has none
 * yet, removes it on destruction, and registers the editable fields of both effector components.
 */
#include "runtime/physics/Effector2D.h"

#include "runtime/content/Registry.h"
#include "runtime/physics/detail/WorldImpl.h"

namespace rt {

ConstantForce2D::~ConstantForce2D() {
    if (world_) world_->impl().Remove(this);
}

void ConstantForce2D::Awake() {
    if (auto* w = PhysicsWorld::CurrentOrNull(); w && !world_) w->impl().Add(this);
}

RT_REGISTER_COMPONENT(SurfaceEffector2D, "SurfaceEffector2D") {
    t.Field("speed", &SurfaceEffector2D::speed);
}

RT_REGISTER_COMPONENT(ConstantForce2D, "ConstantForce2D") {
    t.Field("force", &ConstantForce2D::force);
    t.Field("relativeForce", &ConstantForce2D::relativeForce);
    t.Field("torque", &ConstantForce2D::torque);
}

} // namespace rt
