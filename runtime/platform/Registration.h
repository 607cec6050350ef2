#pragma once
// Registers every component type of the platform library with a registry (see runtime/content/Registry.h).
namespace rt {
class Registry;
void RegisterPlatformTypes(Registry& registry);
} // namespace rt
