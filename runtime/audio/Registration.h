#pragma once
// Registers every component type of the audio library with a registry (see runtime/content/Registry.h).
namespace rt {
class Registry;
void RegisterAudioTypes(Registry& registry);
} // namespace rt
