/*
 * Eases the main camera's size towards targetValue, which other components may change between
 * frames. Update carries smoothedValue and speed from frame to frame through SmoothStep, then
 * writes the size out, replacing one set elsewhere.
 */
#include "game/core/cameras/Massive.h"

#include "game/base/ContextValue.h"
#include "game/base/SandboxUndo.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Math.h"
#include "runtime/core/Time.h"
#include "runtime/render/Camera.h"

namespace game {

// The polynomial in e approximates exp(-x). From 0 to goal 10 at rest, with smoothTime 3 and dt
// 1.5, x is 1, e about 0.368 and the result about 2.63. smoothTime must not be 0.
float Massive::SmoothStep(float current, float goal, float& velocity, float smoothTime, float dt) {
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float delta = current - goal;
    const float tau = (velocity + omega * delta) * dt;
    velocity = (velocity - omega * tau) * e;
    float result = goal + (delta + tau) * e;
    // Never overshoot the goal.
    if ((goal - current > 0) == (result > goal)) {
        result = goal;
        velocity = 0;
    }
    return result;
}

void Massive::Update() {
    targetValue = rt::Mathf::Clamp(targetValue, kMinSize, kMaxSize);
    smoothedValue = SmoothStep(smoothedValue, targetValue, speed, kSmoothTime, rt::Time::deltaTime());
    // The initial 0 lies below the range, so the first frame already shows at least kMinSize.
    smoothedValue = rt::Mathf::Clamp(smoothedValue, kMinSize, kMaxSize);
    if (rt::Camera* cam = rt::Camera::main()) cam->orthographicSize = smoothedValue;
}

void Massive::DestroyLastLine() {
    if (SandboxUndo* undo = GameContext::Current().Instance<SandboxUndo>()) undo->DestroyLastLine();
}

RT_REGISTER_COMPONENT(Massive, "Massive") {
    t.Field("targetValue", &Massive::targetValue);
    t.Field("smoothedValue", &Massive::smoothedValue);
    t.Field("speed", &Massive::speed);
    t.Method("DestroyLastLine", &Massive::DestroyLastLine);
    t.Method("LineUpdate", &Massive::LineUpdate);
}

} // namespace game
