/*
 * Adds the AdOverlay component type to the registry that the caller passes in.
 */
#include "runtime/platform/Registration.h"

#include "runtime/content/Registry.h"

namespace rt {
RT_DECLARE_COMPONENT_REGISTRATION(AdOverlay);
} // namespace rt

namespace rt {

void RegisterPlatformTypes(Registry& registry) {
    RegisterComponent_AdOverlay(registry);
}

} // namespace rt
