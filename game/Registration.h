#pragma once
// Registers every component type of the game with a registry (see runtime/content/Registry.h).
namespace rt {
class Registry;
}

namespace game {
void RegisterGameTypes(rt::Registry& registry);
}
