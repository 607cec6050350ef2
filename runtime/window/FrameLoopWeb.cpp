// The browser's twin of FrameLoop.cpp: each frame is one of the browser's animation frames.
#include "runtime/window/FrameLoop.h"

#include <emscripten/emscripten.h>

namespace rt {

namespace {

std::function<FrameStep(float)>& Current() {
    static std::function<FrameStep(float)> frame;
    return frame;
}

double& LastMs() {
    static double last = 0;
    return last;
}

void OneFrame() {
    double now = emscripten_get_now();
    // A hidden tab gets no animation frames: a long gap is time away, not one long frame.
    float dt = static_cast<float>((now - LastMs()) / 1000.0);
    if (dt > 0.25f) dt = 1.0f / 60.0f;
    FrameStep step = Current()(dt);
    if (step == FrameStep::Shown) {
        LastMs() = now;
        // The page hides its loading bar at the first frame and counts frames for tests.
        EM_ASM({
            if (Module.quillrunFrame) Module.quillrunFrame();
        });
    } else {
        LastMs() = emscripten_get_now();
    }
    if (step == FrameStep::Stop) emscripten_cancel_main_loop();
}

} // namespace

void RunFrameLoop(std::function<FrameStep(float dt)> frame) {
    Current() = std::move(frame);
    LastMs() = emscripten_get_now();
    // Frames at the display's rate; the call does not return (the page keeps the caller's stack).
    emscripten_set_main_loop(OneFrame, 0, 1);
}

bool FrameLoopReturns() {
    return false;
}

} // namespace rt
