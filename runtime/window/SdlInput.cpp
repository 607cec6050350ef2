/*
 * Translates SDL input events into calls on rt::Input's queues. QueueSdlInput chooses by event
 * type, takes key names and pointer ids from the two local helpers, and has SdlInputSpace turn
 * positions into pixels counted from the bottom left. Its result says whether the event was of an
 * input type, not whether something was queued: key repeats, unnamed keys and mouse events made
 * from touches are dropped and still return true.
 */
#include "runtime/window/detail/SdlInput.h"

#include "runtime/input/Input.h"

#include <algorithm>
#include <string>

namespace rt::detail {

namespace {

// An empty name means the key is not passed on. Android's back button counts as escape, and both
// enter keys as return.
std::string KeyName(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('a' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return "escape";
    case SDLK_SPACE:
        return "space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "return";
    case SDLK_BACKSPACE:
        return "backspace";
    case SDLK_TAB:
        return "tab";
    case SDLK_LEFT:
        return "left";
    case SDLK_RIGHT:
        return "right";
    case SDLK_UP:
        return "up";
    case SDLK_DOWN:
        return "down";
    default:
        return {};
    }
}

// Left is pointer 0; the other buttons are -button, as rt::Input reads them.
int MouseButtonPointer(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return -1;
    case SDL_BUTTON_MIDDLE:
        return -2;
    default:
        // SDL numbers the side buttons from 4, so they become -4, -5 and so on, clear of the ids
        // above.
        return -static_cast<int>(button);
    }
}

} // namespace

// In a window of 800 x 600 points with 1600 x 1200 pixels, (100, 50) becomes (200, 1100). The max
// keeps a window without size from dividing by zero.
Vec2 SdlInputSpace::FromWindow(float x, float y) const {
    const float sx = static_cast<float>(pixelW) / static_cast<float>(std::max(1, windowW));
    const float sy = static_cast<float>(pixelH) / static_cast<float>(std::max(1, windowH));
    return {x * sx, static_cast<float>(pixelH) - y * sy};
}

Vec2 SdlInputSpace::FromNormalised(float x, float y) const {
    return {x * static_cast<float>(pixelW), (1.0f - y) * static_cast<float>(pixelH)};
}

bool IsFullscreenToggle(const SDL_Event& e) {
    // Without the repeat check, holding the key would flip the mode back and forth.
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    const SDL_Keycode k = e.key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

bool QueueSdlInput(const SDL_Event& e, const SdlInputSpace& space) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        Input::QueuePointer(MouseButtonPointer(e.button.button),
                            e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                            space.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        // Motion belongs to pointer 0 whichever buttons are held.
        Input::QueuePointer(0, PointerPhase::Move,
                            space.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        return true;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
        Input::QueueScroll(e.wheel.preciseY);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
        const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                   : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                            : PointerPhase::Move;
        Input::QueueFinger(static_cast<int64_t>(e.tfinger.fingerId), phase,
                           space.FromNormalised(e.tfinger.x, e.tfinger.y));
        return true;
    }
    case SDL_TEXTINPUT:
        Input::QueueText(e.text.text);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.type == SDL_KEYDOWN && e.key.repeat) return true;
        std::string name = KeyName(e.key.keysym.sym);
        if (!name.empty()) Input::QueueKey(std::move(name), e.type == SDL_KEYDOWN);
        return true;
    }
    default:
        return false;
    }
}

} // namespace rt::detail
