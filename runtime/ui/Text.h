#pragma once
// A string drawn in a TTF font inside the element's rectangle.
#include "runtime/ui/Graphic.h"

#include <string>

namespace rt::ui {

// The font used when none is given (package fonts-dejavu-core).
inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    std::string text;
    AssetPath font;    // a TTF under content/; empty for the default font
    int fontSize = 32; // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true; // wrap at the rectangle's width

    // Labels let pointers through by default: a caption must not make the field around it "UI".
    Text() { raycastTarget = false; }

    std::string FontPath() const { return font.empty() ? std::string(kDefaultFont) : font.path; }
    // Font size in screen pixels for the current canvas scale (at least 1).
    int PixelSize() const;
    // Where the laid-out block of w x h screen pixels sits, in local units of the rectangle.
    Rect BlockRect(int pixelW, int pixelH) const;

    void BuildMesh(RenderContext* ctx, Mesh& out) override;
};

} // namespace rt::ui
