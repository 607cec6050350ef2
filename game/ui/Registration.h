#pragma once
namespace rt {
class Registry;
}

namespace game {
// Registers the component types of the small UI behaviours.
void RegisterGameUiTypes(rt::Registry& registry);
} // namespace game
