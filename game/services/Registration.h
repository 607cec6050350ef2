#pragma once
namespace rt {
class Registry;
}

namespace game {
// Registers the component types of the ad service and the sound.
void RegisterGameServicesTypes(rt::Registry& registry);
} // namespace game
