/*
 * Registers the economy components with the runtime's registry through one call. The function
 * behind each name is defined by RT_REGISTER_COMPONENT next to the component's own code, and is
 * declared here so that no component header is needed.
 */
#include "game/economy/Registration.h"

#include "runtime/content/Registry.h"

namespace game {

// A new component needs a line in both lists: a call without its declaration does not compile, and
// a declaration without its call leaves the type unregistered with no error from the compiler.
RT_DECLARE_COMPONENT_REGISTRATION(EndlessManager);
RT_DECLARE_COMPONENT_REGISTRATION(IdleCash);
RT_DECLARE_COMPONENT_REGISTRATION(PerksController);
RT_DECLARE_COMPONENT_REGISTRATION(DailyCalendar);
RT_DECLARE_COMPONENT_REGISTRATION(DailyRewardChecker);
RT_DECLARE_COMPONENT_REGISTRATION(IdleCashController);
RT_DECLARE_COMPONENT_REGISTRATION(IdleCashEnabler);
RT_DECLARE_COMPONENT_REGISTRATION(TaskController);
RT_DECLARE_COMPONENT_REGISTRATION(TaskManager);
RT_DECLARE_COMPONENT_REGISTRATION(VehicleManager);
RT_DECLARE_COMPONENT_REGISTRATION(VehicleBackgroundChanger);
RT_DECLARE_COMPONENT_REGISTRATION(BackgroundController);
RT_DECLARE_COMPONENT_REGISTRATION(PencilController);
RT_DECLARE_COMPONENT_REGISTRATION(StoreBundleController);
RT_DECLARE_COMPONENT_REGISTRATION(CoinBalanceText);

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
    RegisterComponent_VehicleManager(registry);
    RegisterComponent_VehicleBackgroundChanger(registry);
    RegisterComponent_BackgroundController(registry);
    RegisterComponent_PencilController(registry);
    RegisterComponent_StoreBundleController(registry);
    RegisterComponent_CoinBalanceText(registry);
}

} // namespace game
