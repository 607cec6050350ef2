/*
 * Gathers the component types of the services folder behind one call, which hands the given
 * registry to one registration function per type. The macro lines declare those functions. Their
 * bodies come from RT_REGISTER_COMPONENT blocks such as the ones in SoundController.cpp, which
 * describe a type's fields, methods and inspector output. Both lists hold the same types in the
 * same order, so they can be compared line by line.
 */
#include "game/services/Registration.h"

#include "runtime/content/Registry.h"

namespace game {

// No component header is included here, so these declarations are all this file knows of the
// types, and a change inside a component class does not reach it.
RT_DECLARE_COMPONENT_REGISTRATION(AdManager);
RT_DECLARE_COMPONENT_REGISTRATION(RewardedAdButton);
RT_DECLARE_COMPONENT_REGISTRATION(SoundController);
RT_DECLARE_COMPONENT_REGISTRATION(DisableSound);
RT_DECLARE_COMPONENT_REGISTRATION(SoundEffects);
RT_DECLARE_COMPONENT_REGISTRATION(RemoteConfigLoader);
RT_DECLARE_COMPONENT_REGISTRATION(MobileNotificationManager);
RT_DECLARE_COMPONENT_REGISTRATION(NotificationManager);
RT_DECLARE_COMPONENT_REGISTRATION(NotificationRegisterPopup);
RT_DECLARE_COMPONENT_REGISTRATION(WheelScreenView);
RT_DECLARE_COMPONENT_REGISTRATION(OpenWheelButton);
RT_DECLARE_COMPONENT_REGISTRATION(WheelArrowView);
RT_DECLARE_COMPONENT_REGISTRATION(SlidingToggle);
RT_DECLARE_COMPONENT_REGISTRATION(GDRPController);
RT_DECLARE_COMPONENT_REGISTRATION(OpenCardGame);
RT_DECLARE_COMPONENT_REGISTRATION(CardGameController);
RT_DECLARE_COMPONENT_REGISTRATION(PlayOnCanvas);
RT_DECLARE_COMPONENT_REGISTRATION(CrossAdsController);
RT_DECLARE_COMPONENT_REGISTRATION(Url);
RT_DECLARE_COMPONENT_REGISTRATION(OpenURL);
RT_DECLARE_COMPONENT_REGISTRATION(RateGame);

// A new component needs a declaration above and a call here; the declaration alone registers
// nothing.
void RegisterGameServicesTypes(rt::Registry& registry) {
    RegisterComponent_AdManager(registry);
    RegisterComponent_RewardedAdButton(registry);
    RegisterComponent_SoundController(registry);
    RegisterComponent_DisableSound(registry);
    RegisterComponent_SoundEffects(registry);
    RegisterComponent_RemoteConfigLoader(registry);
    RegisterComponent_MobileNotificationManager(registry);
    RegisterComponent_NotificationManager(registry);
    RegisterComponent_NotificationRegisterPopup(registry);
    RegisterComponent_WheelScreenView(registry);
    RegisterComponent_OpenWheelButton(registry);
    RegisterComponent_WheelArrowView(registry);
    RegisterComponent_SlidingToggle(registry);
    RegisterComponent_GDRPController(registry);
    RegisterComponent_OpenCardGame(registry);
    RegisterComponent_CardGameController(registry);
    RegisterComponent_PlayOnCanvas(registry);
    RegisterComponent_CrossAdsController(registry);
    RegisterComponent_Url(registry);
    RegisterComponent_OpenURL(registry);
    RegisterComponent_RateGame(registry);
}

} // namespace game
