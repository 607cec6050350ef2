#pragma once
namespace rt {
class Registry;
}

namespace game {
// Registers the component types of level play: level, drawing, mechanisms, cameras.
void RegisterGameCoreTypes(rt::Registry& registry);
} // namespace game
