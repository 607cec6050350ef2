#pragma once
// Registers every component type of the ui library with a registry (see runtime/content/Registry.h).
namespace rt {
class Registry;
void RegisterUiTypes(Registry& registry);
} // namespace rt
