/*
 * Reads and sets the time state of the current engine, looked up anew on each call. While
 * inFixedStep is set, deltaTime and time answer with the fixed-step values instead.
 */
#include "runtime/core/Time.h"

#include "runtime/core/Engine.h"

#include <algorithm>

namespace rt {

namespace {
TimeState& T() {
    return Engine::Current().time();
}
} // namespace

float Time::deltaTime() {
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, and so does NaN, because std::max keeps its first argument when
    // the comparison is false.
    T().timeScale = std::max(0.0f, scale);
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN lengths are ignored and the previous step stays.
    if (seconds > 0) T().fixedDeltaTime = seconds;
}
float Time::maximumDeltaTime() {
    return T().maximumDeltaTime;
}
double Time::time() {
    return T().inFixedStep ? T().fixedTime : T().time;
}
double Time::unscaledTime() {
    return T().unscaledTime;
}
double Time::realtimeSinceStartup() {
    return T().unscaledTime;
}
int64_t Time::frameCount() {
    return T().frameCount;
}
int Time::targetFrameRate() {
    return T().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    T().targetFrameRate = fps;
}

} // namespace rt
