#pragma once
namespace rt {
class Registry;
}

namespace game {
// Registers the component types of the modes and the level table.
void RegisterGameModesTypes(rt::Registry& registry);
} // namespace game
