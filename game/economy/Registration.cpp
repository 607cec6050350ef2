#include "game/economy/Registration.h"

#include "runtime/content/Registry.h"

namespace game {

RT_DECLARE_COMPONENT_REGISTRATION(EndlessManager);
RT_DECLARE_COMPONENT_REGISTRATION(IdleCash);
RT_DECLARE_COMPONENT_REGISTRATION(PerksController);

void RegisterGameEconomyTypes(rt::Registry& registry) {
    RegisterComponent_EndlessManager(registry);
    RegisterComponent_IdleCash(registry);
    RegisterComponent_PerksController(registry);
}

} // namespace game
