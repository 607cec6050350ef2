#include "game/economy/Registration.h"

#include "runtime/content/Registry.h"

namespace game {

RT_DECLARE_COMPONENT_REGISTRATION(EndlessManager);
RT_DECLARE_COMPONENT_REGISTRATION(IdleCash);
RT_DECLARE_COMPONENT_REGISTRATION(PerksController);
RT_DECLARE_COMPONENT_REGISTRATION(DailyCalendar);
RT_DECLARE_COMPONENT_REGISTRATION(DailyRewardChecker);
RT_DECLARE_COMPONENT_REGISTRATION(IdleCashController);
RT_DECLARE_COMPONENT_REGISTRATION(IdleCashEnabler);
RT_DECLARE_COMPONENT_REGISTRATION(TaskController);
RT_DECLARE_COMPONENT_REGISTRATION(TaskManager);

void RegisterGameEconomyTypes(rt::Registry& registry) {
    RegisterComponent_EndlessManager(registry);
    RegisterComponent_IdleCash(registry);
    RegisterComponent_PerksController(registry);
    RegisterComponent_DailyCalendar(registry);
    RegisterComponent_DailyRewardChecker(registry);
    RegisterComponent_IdleCashController(registry);
    RegisterComponent_IdleCashEnabler(registry);
    RegisterComponent_TaskController(registry);
    RegisterComponent_TaskManager(registry);
}

} // namespace game
