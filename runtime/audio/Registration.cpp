/*
 * Forwards the registry to the AudioSource registration function that the macro declares above it.
 */
#include "runtime/audio/Registration.h"

#include "runtime/content/Registry.h"

namespace rt {
RT_DECLARE_COMPONENT_REGISTRATION(AudioSource);
} // namespace rt

namespace rt {

void RegisterAudioTypes(Registry& registry) {
    RegisterComponent_AudioSource(registry);
}

} // namespace rt
