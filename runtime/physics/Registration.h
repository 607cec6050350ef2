#pragma once
// Registers every component type of the physics library with a registry (see runtime/content/Registry.h).
namespace rt {
class Registry;
void RegisterPhysicsTypes(Registry& registry);
} // namespace rt
