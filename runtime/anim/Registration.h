#pragma once
// Registers every component type of the anim library with a registry (see runtime/content/Registry.h).
namespace rt {
class Registry;
void RegisterAnimTypes(Registry& registry);
} // namespace rt
