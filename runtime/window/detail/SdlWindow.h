#pragma once
// The SDL window under an rt::Window, for the renderer that draws into it. Private to the runtime.
#include "runtime/window/Window.h"

#include <SDL.h>

namespace rt::detail {

// nullptr when the window is not an SDL window.
SDL_Window* SdlWindowOf(Window& window);

} // namespace rt::detail
