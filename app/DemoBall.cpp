/*
 * Moves a ball by its own arithmetic in each fixed step and bounces it off a floor height; a
 * bounce starts a routine that logs it a frame later. A second component counts ticks through a
 * repeating call. Both register their tunable fields by name and show their counters through an
 * inspect hook.
 */
#include "app/DemoBall.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"

#include <cstdio>

namespace app {

RT_REGISTER_COMPONENT(DemoBall, "DemoBall") {
    t.Field("gravity", &DemoBall::gravity);
    t.Field("floorY", &DemoBall::floorY);
    t.Field("bounciness", &DemoBall::bounciness);
    t.Method("Kick", &DemoBall::Kick);
    t.Inspect([](const DemoBall& b, rt::Json& out) { out["bounces"] = b.bounces; });
}

RT_REGISTER_COMPONENT(DemoClock, "DemoClock") {
    t.Field("interval", &DemoClock::interval);
    t.Inspect([](const DemoClock& c, rt::Json& out) { out["ticks"] = c.ticks; });
}

void DemoBall::Start() {
    rt::Log::Info("Demo ball '" + object().name + "' starts");
}

void DemoBall::FixedUpdate() {
    float dt = rt::Time::fixedDeltaTime();
    velocity += gravity * dt;
    rt::Vec3 p = transform().position();
    p.y += velocity * dt;
    // The velocity test keeps a rising ball from bouncing again. At bounciness 0.8, a fall at -5
    // rebounds at 4.
    if (p.y < floorY && velocity < 0) {
        p.y = floorY;
        velocity = -velocity * bounciness;
        ++bounces;
        StartRoutine(AnnounceBounce(bounces));
    }
    transform().SetPosition(p);
}

rt::Routine DemoBall::AnnounceBounce(int n) {
    // One frame later, so the log shows the position after the bounce has been applied.
    co_await rt::NextFrame{};
    // n belongs to this bounce, but velocity is read now, after the wait.
    char line[96];
    std::snprintf(line, sizeof line, "Bounce %d at t=%.2f s, rebound speed %.2f", n, rt::Time::time(),
                  velocity);
    rt::Log::Info(line);
}

void DemoClock::Start() {
    InvokeRepeating("Tick", interval, interval, [this] { ++ticks; });
}

} // namespace app
