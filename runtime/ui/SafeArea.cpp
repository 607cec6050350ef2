/*
 * Keeps one set of insets for the whole process and works out the remaining rectangle on each
 * request, so nothing needs refreshing after a resize.
 */
#include "runtime/ui/SafeArea.h"

#include "runtime/ui/Canvas.h"

#include <algorithm>

namespace rt {
namespace {
SafeAreaInsets g_insets;
}

ui::Rect SafeArea::For(float w, float h) {
    const SafeAreaInsets& i = g_insets;
    // Negative insets count as 0, and one wider than the screen leaves width 0. std::clamp
    // requires w and h not to be negative.
    float x = std::clamp(i.left, 0.0f, w);
    float y = std::clamp(i.bottom, 0.0f, h);
    return {x, y, std::max(0.0f, w - x - std::max(0.0f, i.right)),
            std::max(0.0f, h - y - std::max(0.0f, i.top))};
}

ui::Rect SafeArea::Get() {
    Vec2 s = ui::Canvas::ScreenSize();
    return For(s.x, s.y);
}

void SafeArea::SetInsets(SafeAreaInsets insets) {
    g_insets = insets;
}

SafeAreaInsets SafeArea::insets() {
    return g_insets;
}

} // namespace rt
