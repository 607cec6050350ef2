/*
 * Gathers the separate component registrations behind one entry point. The macro block declares a
 * RegisterComponent_ function per type, and RegisterGameCoreTypes then calls them in the same
 * order, passing each the registry it was given. Their bodies come from RT_REGISTER_COMPONENT
 * blocks, such as the one for Massive, which name the fields and methods to expose. No state is
 * kept here, so the registry holds whatever results.
 */
#include "game/core/Registration.h"

#include "runtime/content/Registry.h"

namespace game {

// Declaring the functions here avoids including a header per component. The block has to stay
// inside namespace game, where the RT_REGISTER_COMPONENT blocks sit; at another scope the names
// would refer to different functions.
RT_DECLARE_COMPONENT_REGISTRATION(CameraHandler);
RT_DECLARE_COMPONENT_REGISTRATION(Massive);
RT_DECLARE_COMPONENT_REGISTRATION(MoveCamera);
RT_DECLARE_COMPONENT_REGISTRATION(RepeatButton);
RT_DECLARE_COMPONENT_REGISTRATION(SmoothCamera);
RT_DECLARE_COMPONENT_REGISTRATION(Zoom);
RT_DECLARE_COMPONENT_REGISTRATION(LengthOfLine);
RT_DECLARE_COMPONENT_REGISTRATION(Line);
RT_DECLARE_COMPONENT_REGISTRATION(LineCreator);
RT_DECLARE_COMPONENT_REGISTRATION(FinishTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(Level_manager);
RT_DECLARE_COMPONENT_REGISTRATION(UIManager);
RT_DECLARE_COMPONENT_REGISTRATION(VFXController);
RT_DECLARE_COMPONENT_REGISTRATION(LevelLook);
RT_DECLARE_COMPONENT_REGISTRATION(LevelFraming);
RT_DECLARE_COMPONENT_REGISTRATION(CoinTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(CutTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(EnableRigidbody);
RT_DECLARE_COMPONENT_REGISTRATION(ExplosionForAllTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(ExplosionTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(HomingMissile);
RT_DECLARE_COMPONENT_REGISTRATION(Pila);
RT_DECLARE_COMPONENT_REGISTRATION(Player);
RT_DECLARE_COMPONENT_REGISTRATION(ReloadlLevelTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(Rope);
RT_DECLARE_COMPONENT_REGISTRATION(Thruster2D);
RT_DECLARE_COMPONENT_REGISTRATION(centerOfmass);

// A new component needs a line in both lists: with the declaration alone the code still compiles,
// but this function skips the type. The spelling must match the registration macro's first
// argument exactly, as with centerOfmass.
void RegisterGameCoreTypes(rt::Registry& registry) {
    RegisterComponent_CameraHandler(registry);
    RegisterComponent_Massive(registry);
    RegisterComponent_MoveCamera(registry);
    RegisterComponent_RepeatButton(registry);
    RegisterComponent_SmoothCamera(registry);
    RegisterComponent_Zoom(registry);
    RegisterComponent_LengthOfLine(registry);
    RegisterComponent_Line(registry);
    RegisterComponent_LineCreator(registry);
    RegisterComponent_FinishTrigger(registry);
    RegisterComponent_Level_manager(registry);
    RegisterComponent_UIManager(registry);
    RegisterComponent_VFXController(registry);
    RegisterComponent_LevelLook(registry);
    RegisterComponent_LevelFraming(registry);
    RegisterComponent_CoinTrigger(registry);
    RegisterComponent_CutTrigger(registry);
    RegisterComponent_EnableRigidbody(registry);
    RegisterComponent_ExplosionForAllTrigger(registry);
    RegisterComponent_ExplosionTrigger(registry);
    RegisterComponent_HomingMissile(registry);
    RegisterComponent_Pila(registry);
    RegisterComponent_Player(registry);
    RegisterComponent_ReloadlLevelTrigger(registry);
    RegisterComponent_Rope(registry);
    RegisterComponent_Thruster2D(registry);
    RegisterComponent_centerOfmass(registry);
}

} // namespace game
