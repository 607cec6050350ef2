/*
 * Moves the camera toward its target in each physics step, faster the farther away it is. The goal
 * is kept in shared state through targetPos, and it is clamped before the offset is added.
 */
#include "game/core/cameras/SmoothCamera.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"

namespace game {

void SmoothCamera::FixedUpdate() {
    if (!target) return;
    const rt::Vec3 c = transform().position();
    const rt::Vec3 t = target->transform().position();
    const rt::Vec3 dir{t.x - c.x, t.y - c.y, 0}; // depth stays the camera's
    const float len = dir.Length();
    interpVelocity = len * static_cast<float>(sens);
    const rt::Vec3 n = len > 1e-5f ? dir / len : rt::Vec3{0, 0, 0};
    rt::Vec3& goal = targetPos.Ref();
    // With sens 5 and a step of 0.02 the goal lies 10% of the way; the final 0.25 moves the camera
    // 2.5%, plus a quarter of the offset.
    goal = c + n * interpVelocity * rt::Time::deltaTime();
    if (isClamp) goal.y = rt::Mathf::Clamp(goal.y, minY, maxY);
    transform().SetPosition(c + (goal + offset - c) * 0.25f);
}

RT_REGISTER_COMPONENT(SmoothCamera, "SmoothCamera") {
    t.Field("target", &SmoothCamera::target);
    t.Field("offset", &SmoothCamera::offset);
    t.Field("sens", &SmoothCamera::sens);
    t.Field("isClamp", &SmoothCamera::isClamp);
    t.Field("minY", &SmoothCamera::minY);
    t.Field("maxY", &SmoothCamera::maxY);
    t.Field("interpVelocity", &SmoothCamera::interpVelocity);
}

} // namespace game
