#pragma once
// SDL's input events as rt::Input events. Private to the runtime; kept apart from the window so the
// translation can be checked with made-up events and no display.
#include "runtime/core/Math.h"

#include <SDL.h>

namespace rt::detail {

// Where window coordinates land in rt::Input's screen pixels (origin bottom-left, y up).
struct SdlInputSpace {
    int windowW = 1, windowH = 1; // the window in points, as mouse events count
    int pixelW = 1, pixelH = 1;   // and in pixels, as input is given
    Vec2 FromWindow(float x, float y) const;
    Vec2 FromNormalised(float x, float y) const; // finger events: 0..1 across the window
};

// Queues a key, mouse button, motion, wheel, finger or typed-text event in rt::Input. False for
// every other event. Mouse events SDL makes from touches are dropped (and touches it makes from the
// mouse): a finger reaches the mouse pointer through rt::Input's finger rules alone.
bool QueueSdlInput(const SDL_Event& e, const SdlInputSpace& space);

// The full-screen toggle: F11, or enter with alt held (a first press, not a repeat).
bool IsFullscreenToggle(const SDL_Event& e);

} // namespace rt::detail
