#pragma once
// Every component type of the runtime's libraries. Call before loading content that names them;
// calling again is harmless.
#include "runtime/anim/Registration.h"
#include "runtime/audio/Registration.h"
#include "runtime/physics/Registration.h"
#include "runtime/platform/Registration.h"
#include "runtime/render/Registration.h"
#include "runtime/ui/Registration.h"

namespace rt {

inline void RegisterRuntimeTypes(Registry& registry) {
    RegisterPhysicsTypes(registry);
    RegisterRenderTypes(registry);
    RegisterUiTypes(registry);
    RegisterAudioTypes(registry);
    RegisterAnimTypes(registry);
    RegisterPlatformTypes(registry);
}

} // namespace rt
