#pragma once
namespace rt {
class Registry;
}

namespace game {
// Registers the component types of the coin balance and the economy controllers.
void RegisterGameEconomyTypes(rt::Registry& registry);
} // namespace game
