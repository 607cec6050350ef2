#pragma once
// The program's window on the desktop (or the screen of a phone) and its events: the platform's
// input becomes rt::Input events (keys, mouse, wheel, fingers, typed text), and what concerns the
// program as a whole (closing, going to the background, focus, a new size) comes back through WindowEvents.
// Drawing is not done here: a renderer draws into the window (see rt::RenderContext).
#include <functional>
#include <memory>
#include <string>

namespace rt {

// What a window reports besides input (input goes straight into rt::Input).
struct WindowEvents {
    std::function<void()> quit;              // the window was closed / the app asked to end
    std::function<void(bool paused)> pause;  // minimised or sent to the background, and back
    std::function<void(bool focused)> focus; // keyboard focus gained or lost
    // The drawable area changed size (a resize, full screen on or off, a rotation); rt::Screen has the
    // new size already, so layouts measure against it in the next frame.
    std::function<void(int pixelW, int pixelH)> resize;
};

class Window {
public:
    virtual ~Window() = default;

    // A resizable window of w x h points; nullptr with `error` set when no display is available.
    static std::unique_ptr<Window> Create(const std::string& title, int w, int h, std::string& error);

    // The drawable size in pixels (larger than the size in points on high-density displays).
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;

    // Drains the platform's events into rt::Input and the given callbacks, and handles the
    // full-screen toggle keys (F11, alt+enter).
    virtual void PollEvents(const WindowEvents& events) = 0;
    virtual void SetFullscreen(bool on) = 0;
    virtual bool fullscreen() const = 0;
};

} // namespace rt
