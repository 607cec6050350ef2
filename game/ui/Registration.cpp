/*
 * Adds this folder's component types to the registry the caller passes in. Each type takes two
 * entries: a declaration of its RegisterComponent_ function, which RT_REGISTER_COMPONENT defines
 * beside the type's code, and a call to it.
 */
#include "game/ui/Registration.h"

#include "runtime/content/Registry.h"

namespace game {

RT_DECLARE_COMPONENT_REGISTRATION(Id);
RT_DECLARE_COMPONENT_REGISTRATION(enableAnim);
RT_DECLARE_COMPONENT_REGISTRATION(PlayAnimation);
RT_DECLARE_COMPONENT_REGISTRATION(ButtonWithText);
RT_DECLARE_COMPONENT_REGISTRATION(ParticlesFromTo);
RT_DECLARE_COMPONENT_REGISTRATION(OpenRandomObject);
RT_DECLARE_COMPONENT_REGISTRATION(SnapScrolling);
RT_DECLARE_COMPONENT_REGISTRATION(IndependenceScrolling);
RT_DECLARE_COMPONENT_REGISTRATION(ObjectSwitch);
RT_DECLARE_COMPONENT_REGISTRATION(VirtualJoystick);
RT_DECLARE_COMPONENT_REGISTRATION(CameraMove);
RT_DECLARE_COMPONENT_REGISTRATION(PlayerMovement);
RT_DECLARE_COMPONENT_REGISTRATION(MoveMouse);
RT_DECLARE_COMPONENT_REGISTRATION(HoldButton);

// The two lists must stay in step: a call without its declaration does not compile, while a
// declaration without its call compiles but leaves the type unregistered here.
// IndependenceScrolling has its own entry although it derives from SnapScrolling.
void RegisterGameUiTypes(rt::Registry& registry) {
    RegisterComponent_Id(registry);
    RegisterComponent_enableAnim(registry);
    RegisterComponent_PlayAnimation(registry);
    RegisterComponent_ButtonWithText(registry);
    RegisterComponent_ParticlesFromTo(registry);
    RegisterComponent_OpenRandomObject(registry);
    RegisterComponent_SnapScrolling(registry);
    RegisterComponent_IndependenceScrolling(registry);
    RegisterComponent_ObjectSwitch(registry);
    RegisterComponent_VirtualJoystick(registry);
    RegisterComponent_CameraMove(registry);
    RegisterComponent_PlayerMovement(registry);
    RegisterComponent_MoveMouse(registry);
    RegisterComponent_HoldButton(registry);
}

} // namespace game
