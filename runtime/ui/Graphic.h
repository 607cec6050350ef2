#pragma once
// Things a canvas draws. A graphic turns its rectangle into a mesh in screen pixels; an Outline on the
// same object draws that mesh again, shifted and recoloured, behind it.
#include "runtime/content/Assets.h"
#include "runtime/core/Component.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Geometry.h"

namespace rt::ui {

class RectTransform;

class Graphic : public Component, public IUiDrawable {
public:
    Color color = Color::White();
    // Whether pointers can hit it (a purely decorative image lets them through).
    bool raycastTarget = true;

    // Multiplies `color`; set at run time by selectables (button tint states), never authored.
    Color tint = Color::White();
    Color drawColor() const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }

    RectTransform* rectTransform() const;
    // Screen pixels per local unit of the canvas this graphic is on (1 without a canvas).
    float canvasScale() const;

    // The graphic's own triangles in screen pixels. `ctx` gives textures and text; without one only
    // untextured geometry comes out.
    virtual void BuildMesh(RenderContext* ctx, Mesh& out) = 0;
    // What is drawn: outlines (if any) first, then the graphic.
    Mesh BuildFullMesh(RenderContext* ctx);
    void DrawUi(RenderContext& ctx) override;
    // Whether a screen point is on this graphic (its rectangle, with scale and rotation).
    virtual bool HitTest(Vec2 screen) const;
};

enum class ImageType { Simple = 0, Filled = 1 };

class Image : public Graphic {
public:
    AssetPath sprite; // empty: a plain colour rectangle
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    // Keeps the sprite's width:height, centred in the rectangle.
    bool preserveAspect = false;

    void BuildMesh(RenderContext* ctx, Mesh& out) override;

private:
    TextureId Texture(RenderContext* ctx);
    RenderContext* loadedFor_ = nullptr;
    std::string loadedPath_;
    TextureId texture_ = 0;
};

// A texture drawn as is: one made in code (`texture`) or a file under content/.
class RawImage : public Graphic {
public:
    TextureId texture = 0;
    AssetPath textureAsset;
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};

    void BuildMesh(RenderContext* ctx, Mesh& out) override;

private:
    RenderContext* loadedFor_ = nullptr;
    std::string loadedPath_;
    TextureId loaded_ = 0;
};

// Draws the graphic on the same object four more times, offset diagonally by effectDistance canvas
// units, in effectColor, behind the graphic.
class Outline : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
};

} // namespace rt::ui
