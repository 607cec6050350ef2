/*
 * Registers the Animation, Animator and VideoPlayer components with the given registry. A further
 * component needs both a declaration and a call here.
 */
#include "runtime/anim/Registration.h"

#include "runtime/content/Registry.h"

namespace rt {
RT_DECLARE_COMPONENT_REGISTRATION(Animation);
RT_DECLARE_COMPONENT_REGISTRATION(Animator);
RT_DECLARE_COMPONENT_REGISTRATION(VideoPlayer);
} // namespace rt

namespace rt {

void RegisterAnimTypes(Registry& registry) {
    RegisterComponent_Animation(registry);
    RegisterComponent_Animator(registry);
    RegisterComponent_VideoPlayer(registry);
}

} // namespace rt
