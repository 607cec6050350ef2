#pragma once
// Immediate-mode screen drawing from OnGUI hooks (screen fades, debug marks). Calls are recorded
// during the GUI hooks and drawn after the world and the overlays, before the frame is shown.
#include "runtime/core/Math.h"
#include "runtime/render/RenderContext.h"

namespace rt {

// Screen pixels, origin bottom-left.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
};

class GUI {
public:
    // Draw calls made while depth is higher are drawn first (further back). Back to 0 every frame.
    static inline int depth = 0;

    // The texture stretched over `rect`, tinted by `color`; texture 0 fills with the plain colour.
    // Ignored when no render system is drawing.
    static void DrawTexture(ScreenRect rect, TextureId texture, Color color = Color::White());
};

} // namespace rt
