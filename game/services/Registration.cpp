#include "game/services/Registration.h"

#include "runtime/content/Registry.h"

namespace game {

RT_DECLARE_COMPONENT_REGISTRATION(AdManager);
RT_DECLARE_COMPONENT_REGISTRATION(RewardedAdButton);
RT_DECLARE_COMPONENT_REGISTRATION(SoundController);
RT_DECLARE_COMPONENT_REGISTRATION(DisableSound);
RT_DECLARE_COMPONENT_REGISTRATION(SoundEffects);

void RegisterGameServicesTypes(rt::Registry& registry) {
    RegisterComponent_AdManager(registry);
    RegisterComponent_RewardedAdButton(registry);
    RegisterComponent_SoundController(registry);
    RegisterComponent_DisableSound(registry);
    RegisterComponent_SoundEffects(registry);
}

} // namespace game
