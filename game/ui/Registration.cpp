#include "game/ui/Registration.h"

#include "runtime/content/Registry.h"

namespace game {

RT_DECLARE_COMPONENT_REGISTRATION(Id);
RT_DECLARE_COMPONENT_REGISTRATION(enableAnim);

void RegisterGameUiTypes(rt::Registry& registry) {
    RegisterComponent_Id(registry);
    RegisterComponent_enableAnim(registry);
}

} // namespace game
