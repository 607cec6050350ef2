/*
 * Adds the game's component types to a type registry, one explicit call per type. The declarations
 * bring each type's registration function into scope, and RegisterGameTypes calls them in turn on
 * the registry the caller passes in. An initialiser at the end runs the runtime's registration and
 * then this one on the shared registry, before any caller asks for it.
 */
#include "game/Registration.h"

#include "runtime/Registration.h"
#include "runtime/content/Registry.h"

namespace game {

// Each line supplies the RegisterComponent_ function called below under the same name, so Pila
// here pairs with RegisterComponent_Pila. The spelling, odd capitals included, has to match in
// both places. A new component needs a line in both lists: with only the declaration the code
// still builds, but the type is not registered here.
RT_DECLARE_COMPONENT_REGISTRATION(AdManager);
RT_DECLARE_COMPONENT_REGISTRATION(CameraHandler);
RT_DECLARE_COMPONENT_REGISTRATION(centerOfmass);
RT_DECLARE_COMPONENT_REGISTRATION(CoinTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(CutTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(DisableSound);
RT_DECLARE_COMPONENT_REGISTRATION(enableAnim);
RT_DECLARE_COMPONENT_REGISTRATION(EnableRigidbody);
RT_DECLARE_COMPONENT_REGISTRATION(EndlessManager);
RT_DECLARE_COMPONENT_REGISTRATION(ExplosionForAllTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(ExplosionTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(FinishTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(HomingMissile);
RT_DECLARE_COMPONENT_REGISTRATION(Id);
RT_DECLARE_COMPONENT_REGISTRATION(IdleCash);
RT_DECLARE_COMPONENT_REGISTRATION(LengthOfLine);
RT_DECLARE_COMPONENT_REGISTRATION(Level_manager);
RT_DECLARE_COMPONENT_REGISTRATION(LevelTableController);
RT_DECLARE_COMPONENT_REGISTRATION(Line);
RT_DECLARE_COMPONENT_REGISTRATION(LineCreator);
RT_DECLARE_COMPONENT_REGISTRATION(Massive);
RT_DECLARE_COMPONENT_REGISTRATION(MoveCamera);
RT_DECLARE_COMPONENT_REGISTRATION(PerksController);
RT_DECLARE_COMPONENT_REGISTRATION(Pila);
RT_DECLARE_COMPONENT_REGISTRATION(Player);
RT_DECLARE_COMPONENT_REGISTRATION(ReloadlLevelTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(RepeatButton);
RT_DECLARE_COMPONENT_REGISTRATION(RewardedAdButton);
RT_DECLARE_COMPONENT_REGISTRATION(Rope);
RT_DECLARE_COMPONENT_REGISTRATION(SmoothCamera);
RT_DECLARE_COMPONENT_REGISTRATION(SoundController);
RT_DECLARE_COMPONENT_REGISTRATION(Thruster2D);
RT_DECLARE_COMPONENT_REGISTRATION(UIManager);
RT_DECLARE_COMPONENT_REGISTRATION(VFXController);
RT_DECLARE_COMPONENT_REGISTRATION(Zoom);

// Calling every function by name also makes the linker keep the code that defines it, which a
// static library could otherwise drop when nothing else refers to it.
void RegisterGameTypes(rt::Registry& registry) {
    RegisterComponent_AdManager(registry);
    RegisterComponent_CameraHandler(registry);
    RegisterComponent_centerOfmass(registry);
    RegisterComponent_CoinTrigger(registry);
    RegisterComponent_CutTrigger(registry);
    RegisterComponent_DisableSound(registry);
    RegisterComponent_enableAnim(registry);
    RegisterComponent_EnableRigidbody(registry);
    RegisterComponent_EndlessManager(registry);
    RegisterComponent_ExplosionForAllTrigger(registry);
    RegisterComponent_ExplosionTrigger(registry);
    RegisterComponent_FinishTrigger(registry);
    RegisterComponent_HomingMissile(registry);
    RegisterComponent_Id(registry);
    RegisterComponent_IdleCash(registry);
    RegisterComponent_LengthOfLine(registry);
    RegisterComponent_Level_manager(registry);
    RegisterComponent_LevelTableController(registry);
    RegisterComponent_Line(registry);
    RegisterComponent_LineCreator(registry);
    RegisterComponent_Massive(registry);
    RegisterComponent_MoveCamera(registry);
    RegisterComponent_PerksController(registry);
    RegisterComponent_Pila(registry);
    RegisterComponent_Player(registry);
    RegisterComponent_ReloadlLevelTrigger(registry);
    RegisterComponent_RepeatButton(registry);
    RegisterComponent_RewardedAdButton(registry);
    RegisterComponent_Rope(registry);
    RegisterComponent_SmoothCamera(registry);
    RegisterComponent_SoundController(registry);
    RegisterComponent_Thruster2D(registry);
    RegisterComponent_UIManager(registry);
    RegisterComponent_VFXController(registry);
    RegisterComponent_Zoom(registry);
}

namespace {
// Temporary: the game's tests and tools still expect every type to be there without asking, so the
// library (linked whole) registers the runtime's types and its own at start-up.
[[maybe_unused]] const bool kRegisteredAtStartUp = [] {
    // Runs during static initialisation, where C++ leaves the order between source files open, so
    // nothing reached from here may rely on another file's globals being ready. A program that
    // also registers explicitly, as the scene benchmark's shell does, repeats both calls on the
    // same registry, so registration has to tolerate repeats.
    rt::RegisterRuntimeTypes(rt::Registry::Get());
    RegisterGameTypes(rt::Registry::Get());
    return true;
}();
} // namespace

} // namespace game
