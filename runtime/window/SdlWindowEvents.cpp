/*
 * Turns SDL's quit, background, focus and size events into WindowEvents callbacks. A new size goes
 * first through RefreshScreenSize, which updates the pixel size and Screen, then through
 * ReportSize, which compares it with the size kept in the shared state and stays silent on a
 * repeat.
 */
#include "runtime/window/detail/SdlWindowEvents.h"

#include "runtime/input/Input.h"

namespace rt::detail {

bool RefreshScreenSize(const SdlDrawableSize& drawable, int& pixelW, int& pixelH) {
    int w = 0, h = 0;
    if (drawable) drawable(w, h);
    if (w <= 0 || h <= 0) return false;
    pixelW = w;
    pixelH = h;
    Screen::SetSize(w, h);
    return true;
}

void ReportSize(SdlWindowState& state, int pixelW, int pixelH, const WindowEvents& events) {
    if (pixelW == state.reportedW && pixelH == state.reportedH) return;
    const bool first = state.reportedW == 0;
    // Recorded before the callback, so a handler that leads back here with the same size is not
    // called again.
    state.reportedW = pixelW;
    state.reportedH = pixelH;
    if (!first && events.resize) events.resize(pixelW, pixelH);
}

bool HandleSdlWindowEvent(const SDL_Event& e, const WindowEvents& ev, SdlWindowState& state,
                          const SdlDrawableSize& drawable, int& pixelW, int& pixelH) {
    // Callbacks are optional, and calling an empty std::function throws.
    auto call = [](const auto& fn, auto... args) {
        if (fn) fn(args...);
    };
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        call(ev.quit);
        return true;
    case SDL_APP_WILLENTERBACKGROUND:
        call(ev.pause, true);
        return true;
    case SDL_APP_DIDENTERFOREGROUND:
        call(ev.pause, false);
        return true;
    case SDL_WINDOWEVENT:
        break;
    default:
        return false;
    }
    switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        call(ev.focus, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        call(ev.focus, false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        state.minimized = true;
        call(ev.pause, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // SDL also sends this when a maximised window returns to normal, which must not resume a
        // program that was never paused.
        if (state.minimized) call(ev.pause, false);
        state.minimized = false;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (RefreshScreenSize(drawable, pixelW, pixelH)) ReportSize(state, pixelW, pixelH, ev);
        break;
    default:
        break;
    }
    return true;
}

} // namespace rt::detail
