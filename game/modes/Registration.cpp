#include "game/modes/Registration.h"

#include "runtime/content/Registry.h"

namespace game {

RT_DECLARE_COMPONENT_REGISTRATION(LevelTableController);

void RegisterGameModesTypes(rt::Registry& registry) {
    RegisterComponent_LevelTableController(registry);
}

} // namespace game
