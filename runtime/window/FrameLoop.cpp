/*
 * Drives frames by calling the given function in a blocking loop until it answers Stop, timing
 * each call with a steady clock.
 */
#include "runtime/window/FrameLoop.h"

#include <chrono>
#include <thread>

namespace rt {

void RunFrameLoop(std::function<FrameStep(float dt)> frame) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (;;) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        FrameStep step = frame(dt);
        if (step == FrameStep::Stop) return;
        if (step == FrameStep::Asleep) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            last = Clock::now();
            continue;
        }
        // Taken before the frame ran, so the next dt includes this frame's work and the sleep
        // below.
        last = now;
        // Renderers without vsync would spin: keep to about 120 frames a second.
        auto spent = Clock::now() - now;
        auto floor = std::chrono::microseconds(8333);
        if (spent < floor) std::this_thread::sleep_for(floor - spent);
    }
}

bool FrameLoopReturns() {
    return true;
}

} // namespace rt
