#pragma once
// Registers every component type of the render library with a registry (see runtime/content/Registry.h).
namespace rt {
class Registry;
void RegisterRenderTypes(Registry& registry);
} // namespace rt
