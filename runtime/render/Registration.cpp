/*
 * Passes the registry to the registration function of each component declared here. A new type
 * needs both a declaration and a call, since a declaration alone registers nothing.
 */
#include "runtime/render/Registration.h"

#include "runtime/content/Registry.h"

namespace rt {
RT_DECLARE_COMPONENT_REGISTRATION(Camera);
RT_DECLARE_COMPONENT_REGISTRATION(SpriteRenderer);
RT_DECLARE_COMPONENT_REGISTRATION(ParticleSystem);
RT_DECLARE_COMPONENT_REGISTRATION(LineRenderer);
} // namespace rt

namespace rt {

void RegisterRenderTypes(Registry& registry) {
    RegisterComponent_Camera(registry);
    RegisterComponent_SpriteRenderer(registry);
    RegisterComponent_ParticleSystem(registry);
    RegisterComponent_LineRenderer(registry);
}

} // namespace rt
