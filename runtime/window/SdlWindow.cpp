// The window over SDL: created with SDL's video subsystem, its events drained once a frame.
#include "runtime/window/Window.h"

#include "runtime/input/Input.h"
#include "runtime/window/detail/SdlInput.h"
#include "runtime/window/detail/SdlSession.h"
#include "runtime/window/detail/SdlWindow.h"
#include "runtime/window/detail/SdlWindowEvents.h"

#include <cstdlib>
#include <cstring>

namespace rt {

namespace {

class SdlWindow final : public Window {
public:
    ~SdlWindow() override {
        if (window_) SDL_DestroyWindow(window_);
        if (sdlHeld_) detail::ReleaseSdl();
    }

    bool Init(const std::string& title, int w, int h, std::string& error) {
#if defined(__linux__) && !defined(__ANDROID__)
        // Probing the video drivers without a display only prints library noise.
        auto set = [](const char* name) {
            const char* v = std::getenv(name);
            return v && *v;
        };
        if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
            error = "DISPLAY and WAYLAND_DISPLAY are not set";
            return false;
        }
#endif
        if (!detail::AcquireSdl(true, error)) return false;
        sdlHeld_ = true;
        // SDL falls back to drivers that show nothing; a window nobody can see is no window.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
            std::strcmp(driver, "evdev") == 0) {
            error = std::string("only the '") + (driver ? driver : "none") + "' video driver is available";
            return false;
        }
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        RefreshSize();
        return true;
    }

    SDL_Window* sdl() const {
        return window_;
    }

    int pixelWidth() const override {
        return pixelW_;
    }
    int pixelHeight() const override {
        return pixelH_;
    }

    void PollEvents(const WindowEvents& events) override {
        // Read every frame, as the renderer reads its size, so input and drawing agree on it even
        // before SDL reports the resize (or when a full-screen toggle changed it between frames).
        RefreshSize();
        detail::ReportSize(state_, pixelW_, pixelH_, events);
        SDL_Event e;
        while (SDL_PollEvent(&e))
            HandleEvent(e, events);
    }

    void SetFullscreen(bool on) override {
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        RefreshSize();
    }

    bool fullscreen() const override {
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

private:
    // Input is given in the window's pixels, which is also the screen size the game lays out for.
    void RefreshSize() {
        detail::RefreshScreenSize(DrawableSize(), pixelW_, pixelH_);
    }
    detail::SdlDrawableSize DrawableSize() const {
        return [w = window_](int& pw, int& ph) { SDL_GetWindowSizeInPixels(w, &pw, &ph); };
    }

    detail::SdlInputSpace InputSpace() const {
        detail::SdlInputSpace space;
        SDL_GetWindowSize(window_, &space.windowW, &space.windowH);
        space.pixelW = pixelW_;
        space.pixelH = pixelH_;
        return space;
    }

    void HandleEvent(const SDL_Event& e, const WindowEvents& ev) {
        if (detail::HandleSdlWindowEvent(e, ev, state_, DrawableSize(), pixelW_, pixelH_)) return;
        if (detail::IsFullscreenToggle(e)) {
            SetFullscreen(!fullscreen());
            return;
        }
        detail::QueueSdlInput(e, InputSpace());
    }

    SDL_Window* window_ = nullptr;
    bool sdlHeld_ = false;
    detail::SdlWindowState state_;
    int pixelW_ = 1, pixelH_ = 1;
};

} // namespace

std::unique_ptr<Window> Window::Create(const std::string& title, int w, int h, std::string& error) {
    auto window = std::make_unique<SdlWindow>();
    if (!window->Init(title, w, h, error)) return nullptr;
    return window;
}

SDL_Window* detail::SdlWindowOf(Window& window) {
    auto* sdl = dynamic_cast<SdlWindow*>(&window);
    return sdl ? sdl->sdl() : nullptr;
}

} // namespace rt
