#pragma once
// The headless demo's ball: falls, bounces on the floor, and reports each bounce.
#include "runtime/core/Component.h"

namespace app {

class DemoBall : public rt::Component {
public:
    float gravity = -9.81f;
    float floorY = 0.0f;
    float bounciness = 0.8f;
    int bounces = 0;
    float velocity = 0.0f;

    void Start() override;
    void FixedUpdate() override;
    void Kick(float speed) { velocity = speed; }

private:
    rt::Routine AnnounceBounce(int n);
};

// Counts seconds with a repeating delayed call, so the demo shows scaled time at work.
class DemoClock : public rt::Component {
public:
    int ticks = 0;
    float interval = 1.0f;
    void Start() override;
};

} // namespace app
