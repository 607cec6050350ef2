#pragma once
// Frame time of the current engine. During FixedUpdate deltaTime is the physics step length.
#include <cstdint>

namespace rt {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale); // 0 stops scaled time and physics
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float maximumDeltaTime();
    static double time();         // scaled seconds since start
    static double unscaledTime(); // real seconds since start
    static double realtimeSinceStartup();
    static int64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.0166f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double fixedAccumulator = 0;
    int64_t frameCount = 0;
    int targetFrameRate = 60;
    int maxStepsPerFrame = 40;
    bool inFixedStep = false;
};

} // namespace rt
