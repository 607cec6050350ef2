#pragma once
// Every component type of the game, for the app and the fixtures that load game content.
#include "game/core/Registration.h"
#include "game/economy/Registration.h"
#include "game/modes/Registration.h"
#include "game/services/Registration.h"
#include "game/ui/Registration.h"

namespace game {

inline void RegisterGameTypes(rt::Registry& registry) {
    RegisterGameUiTypes(registry);
    RegisterGameServicesTypes(registry);
    RegisterGameEconomyTypes(registry);
    RegisterGameCoreTypes(registry);
    RegisterGameModesTypes(registry);
}

} // namespace game
