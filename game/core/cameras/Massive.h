#pragma once
// Smoothed zoom: the main camera's size eases towards a target size.
#include "runtime/core/Component.h"

namespace game {

class Massive : public rt::Component {
public:
    static constexpr float kMinSize = 2;
    static constexpr float kMaxSize = 40;
    static constexpr float kSmoothTime = 3; // seconds

    float targetValue = 1;
    float smoothedValue = 0;
    float speed = 0; // the smoothing's velocity

    void Update() override;
    // The sandbox's undo of the last stroke; nothing outside the sandbox.
    void DestroyLastLine();
    // Kept for the sandbox's clear and map load, which call it; it holds nothing to refresh.
    void LineUpdate() {}

    // One step of critically damped spring smoothing from `current` towards `goal` (no speed limit);
    // `velocity` is the spring's state.
    static float SmoothStep(float current, float goal, float& velocity, float smoothTime, float dt);
};

} // namespace game
