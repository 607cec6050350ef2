#include "runtime/window/detail/SdlSession.h"

#include <SDL.h>

namespace rt::detail {

namespace {
int g_users = 0;
bool g_videoUp = false;
} // namespace

bool AcquireSdl(bool video, std::string& error) {
    if (g_users++ == 0 && SDL_Init(0) != 0) {
        error = SDL_GetError();
        --g_users;
        return false;
    }
    if (video && !g_videoUp) {
        // Touches arrive as touches only: rt::Input makes the first finger the mouse pointer itself,
        // so SDL's mouse events made from touches would press twice (and its touches made from the
        // mouse would too).
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            ReleaseSdl();
            return false;
        }
        g_videoUp = true;
    }
    return true;
}

void ReleaseSdl() {
    if (--g_users > 0) return;
    SDL_Quit();
    g_videoUp = false;
}

} // namespace rt::detail
