#pragma once
// A picture (PNG under content/) or a flat vector shape, centred on its object and following the
// object's position, rotation and scale.
#include "runtime/content/Assets.h"
#include "runtime/core/Colorable.h"
#include "runtime/render/Renderer.h"

#include <vector>

namespace rt {

enum class SpriteShape { Rectangle = 0, RoundedRectangle = 1, Circle = 2, Polygon = 3 };

class SpriteRenderer : public Renderer, public Colorable {
public:
    AssetPath sprite; // optional: the picture is mapped across the shape's box
    SpriteShape shape = SpriteShape::Rectangle;
    Vec2 size{1, 1};              // world units (before the object's scale)
    float cornerRadius = 0.1f;    // rounded rectangles, world units
    std::vector<Vec2> points;     // polygon corners in the object's local units
    Color color = Color::White(); // tint, multiplied with the picture
    bool flipX = false, flipY = false;

    bool GetBounds(Bounds2D& out) const override;
    void BuildMesh(Mesh2D& out, float pixelsPerUnit) override;
    TextureId Texture(RenderContext& ctx) override;
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    uint64_t DrawnStamp() override;

private:
    // The shape's outline in local units, and the local box the picture is stretched over.
    std::vector<Vec2> Outline(float localPixelsPerUnit, Vec2& boxMin, Vec2& boxMax) const;

    // Everything BuildMesh and Texture read, as of the last stamp.
    struct StampKey {
        std::string sprite;
        SpriteShape shape = SpriteShape::Rectangle;
        Vec2 size, origin, ax, ay;
        float cornerRadius = 0;
        std::vector<Vec2> points;
        Color color;
        bool flipX = false, flipY = false;
        bool operator==(const StampKey&) const = default;
    };
    StampKey stampKey_;
    uint64_t stamp_ = 0;

    uint64_t textureCtx_ = 0; // serial of the context the texture belongs to
    std::string texturePath_;
    TextureId texture_ = 0;
};

} // namespace rt
