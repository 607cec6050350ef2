/*
 * Hands one registry to the registration functions of five economy components; each function is
 * defined where its component uses RT_REGISTER_COMPONENT, as PerksController does, so a new
 * component needs a declaration and a call here.
 */
#include "game/economy/Registration.h"

#include "runtime/content/Registry.h"

namespace game {

RT_DECLARE_COMPONENT_REGISTRATION(EndlessManager);
RT_DECLARE_COMPONENT_REGISTRATION(IdleCash);
RT_DECLARE_COMPONENT_REGISTRATION(PerksController);
RT_DECLARE_COMPONENT_REGISTRATION(DailyCalendar);
RT_DECLARE_COMPONENT_REGISTRATION(DailyRewardChecker);

void RegisterGameEconomyTypes(rt::Registry& registry) {
    RegisterComponent_EndlessManager(registry);
    RegisterComponent_IdleCash(registry);
    RegisterComponent_PerksController(registry);
    RegisterComponent_DailyCalendar(registry);
    RegisterComponent_DailyRewardChecker(registry);
}

} // namespace game
