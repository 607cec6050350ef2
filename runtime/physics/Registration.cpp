/*
 * Connects the physics components to the content registry through one registration function per
 * type, each declared here and then called with the same registry.
 */
#include "runtime/physics/Registration.h"

#include "runtime/content/Registry.h"

namespace rt {
// Each type needs two entries in step: its declaration here and its call in RegisterPhysicsTypes.
// A declaration without the call still builds, but this function then leaves that type
// unregistered.
RT_DECLARE_COMPONENT_REGISTRATION(Rigidbody2D);
RT_DECLARE_COMPONENT_REGISTRATION(SurfaceEffector2D);
RT_DECLARE_COMPONENT_REGISTRATION(ConstantForce2D);
RT_DECLARE_COMPONENT_REGISTRATION(BoxCollider2D);
RT_DECLARE_COMPONENT_REGISTRATION(CircleCollider2D);
RT_DECLARE_COMPONENT_REGISTRATION(PolygonCollider2D);
RT_DECLARE_COMPONENT_REGISTRATION(EdgeCollider2D);
RT_DECLARE_COMPONENT_REGISTRATION(HingeJoint2D);
RT_DECLARE_COMPONENT_REGISTRATION(DistanceJoint2D);
RT_DECLARE_COMPONENT_REGISTRATION(FixedJoint2D);
} // namespace rt

namespace rt {

void RegisterPhysicsTypes(Registry& registry) {
    RegisterComponent_Rigidbody2D(registry);
    RegisterComponent_SurfaceEffector2D(registry);
    RegisterComponent_ConstantForce2D(registry);
    RegisterComponent_BoxCollider2D(registry);
    RegisterComponent_CircleCollider2D(registry);
    RegisterComponent_PolygonCollider2D(registry);
    RegisterComponent_EdgeCollider2D(registry);
    RegisterComponent_HingeJoint2D(registry);
    RegisterComponent_DistanceJoint2D(registry);
    RegisterComponent_FixedJoint2D(registry);
}

} // namespace rt
