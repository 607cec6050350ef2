#pragma once
// Who owns the frame: a loop of our own on desktop, the browser's animation frames in a page (there a
// blocking loop would freeze the page, so RunFrameLoop hands the frame function over and the caller's
// code after it does not run).
#include <functional>

namespace rt {

enum class FrameStep {
    Shown,  // a frame was drawn
    Asleep, // nothing to draw (minimised); the time away must not count as one long frame
    Stop,   // the loop ends
};

// Calls `frame` with the real time since the previous shown frame until it answers Stop.
void RunFrameLoop(std::function<FrameStep(float dt)> frame);

// True where RunFrameLoop returns only when the loop stops (false in a browser page).
bool FrameLoopReturns();

} // namespace rt
