/*
 * Turns a string into one textured quad. The font size and wrap width are scaled to screen pixels,
 * the render context lays the text out into a texture, and BlockRect brings the resulting size
 * back to local units and aligns it in the rectangle.
 */
#include "runtime/ui/Text.h"

#include "runtime/content/Registry.h"
#include "runtime/ui/RectTransform.h"

#include <cmath>

namespace rt::ui {

namespace {
// Sizes come from content and the screen: held to [lo, hi] (NaN to lo) before converting to int.
int ClampedPixels(float v, int lo, int hi) {
    // Negated because NaN fails every comparison; a plain v < lo would let it through.
    if (!(v >= static_cast<float>(lo))) return lo;
    return v < static_cast<float>(hi) ? static_cast<int>(v) : hi;
}
constexpr int kMaxFontPixels = 1024;
constexpr int kMaxWrapPixels = 1 << 20;
} // namespace

int Text::PixelSize() const {
    return ClampedPixels(std::round(static_cast<float>(fontSize) * canvasScale()), 1, kMaxFontPixels);
}

Rect Text::BlockRect(int pixelW, int pixelH) const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    float s = canvasScale();
    float w = static_cast<float>(pixelW) / s, h = static_cast<float>(pixelH) / s;
    // The enum counts row by row, three to a row: MiddleRight is 5, so column 2 and row 1, taking
    // all the spare width and half the spare height.
    int a = static_cast<int>(alignment);
    int col = a % 3, row = a / 3; // row 0 is the top
    float x = r.x + (r.w - w) * 0.5f * static_cast<float>(col);
    float y = r.y + (r.h - h) * (1.0f - 0.5f * static_cast<float>(row));
    return {x, y, w, h};
}

void Text::BuildMesh(RenderContext* ctx, Mesh& out) {
    RectTransform* rt = rectTransform();
    if (!ctx || !rt || text.empty()) return;
    // Unwrapped text passes 0, so a wrapped one keeps at least 1.
    int wrapWidth = wrap ? ClampedPixels(rt->rect().w * canvasScale(), 1, kMaxWrapPixels) : 0;
    TextLayout layout = ctx->LayoutText(FontPath(), PixelSize(), text, wrapWidth);
    if (!layout.texture) return;
    out.texture = layout.texture;
    out.AddQuad(rt->LocalToScreen(), BlockRect(layout.width, layout.height), drawColor());
}

RT_REGISTER_COMPONENT(Text, "Text") {
    t.Field("text", &Text::text);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("color", &Text::color);
    t.Field("raycastTarget", &Text::raycastTarget);
    t.Inspect([](const Text& x, Json& out) {
        out["text"] = x.text;
        Color c = x.drawColor();
        out["color"] = Json::array({c.r, c.g, c.b, c.a});
    });
}

} // namespace rt::ui
