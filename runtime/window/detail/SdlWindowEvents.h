#pragma once
// SDL's events about the window and the app (closing, the background, focus, a new size) as
// WindowEvents calls and the runtime's screen size. Private to the runtime; kept apart from the window
// so it can be checked with made-up events and no display.
#include "runtime/window/Window.h"

#include <SDL.h>

#include <functional>

namespace rt::detail {

struct SdlWindowState {
    bool minimized = false;
    int reportedW = 0, reportedH = 0; // the size the program last heard of (0: none yet)
};

// The drawable size in pixels now (a resize event counts in points, which differ on dense displays).
using SdlDrawableSize = std::function<void(int& w, int& h)>;

// Sets rt::Screen's size from the drawable size, so every layout measures against it from the next
// frame; false (keeping the last size) when it has none, as a minimised window reports.
bool RefreshScreenSize(const SdlDrawableSize& drawable, int& pixelW, int& pixelH);

// Tells `events.resize` about a size the program has not heard of yet (the first one it takes silently:
// the program measures once at start anyway).
void ReportSize(SdlWindowState& state, int pixelW, int pixelH, const WindowEvents& events);

// Handles a quit, background, focus, minimise/restore or size event; false for every other event.
bool HandleSdlWindowEvent(const SDL_Event& e, const WindowEvents& events, SdlWindowState& state,
                          const SdlDrawableSize& drawable, int& pixelW, int& pixelH);

} // namespace rt::detail
