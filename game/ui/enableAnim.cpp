/*
 * Starts a named clip on the object's Animation component when the object is enabled, either
 * directly or through a delayed call.
 */
#include "game/ui/enableAnim.h"

#include "runtime/anim/Animation.h"
#include "runtime/content/Registry.h"

namespace game {

void enableAnim::OnEnable() {
    if (delay) {
        // Whoever hides the object cancels this call by its name.
        Invoke("Animation", delayTime, [this] { Animation(); });
        return;
    }
    auto* animation = GetComponent<rt::Animation>();
    // Play logs a warning for an unknown name, so the check keeps an object without this clip
    // quiet.
    if (animation && animation->HasClip(anim)) animation->Play(anim);
}

void enableAnim::Animation() {
    if (auto* animation = GetComponent<rt::Animation>()) animation->Play(anim);
}

RT_REGISTER_COMPONENT(enableAnim, "enableAnim") {
    t.Field("anim", &enableAnim::anim);
    t.Field("delay", &enableAnim::delay);
    t.Field("delayTime", &enableAnim::delayTime);
    t.Method("Animation", &enableAnim::Animation);
}

} // namespace game
