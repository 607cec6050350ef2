/*
 * Turns a sprite's shape, size and transform into world-space triangles with texture coordinates,
 * and reports its bounds, texture and a stamp for change detection. Outline supplies the local
 * corners and the box the picture is stretched over; BuildMesh triangulates those corners and maps
 * them through Affine, while GetBounds maps only the box. DrawnStamp and Texture each keep the
 * inputs of their last result in the object and redo the work only when these differ.
 */
#include "runtime/render/SpriteRenderer.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"

namespace rt {

RT_REGISTER_COMPONENT(SpriteRenderer, "SpriteRenderer") {
    t.Field("sprite", &SpriteRenderer::sprite);
    t.Field("shape", &SpriteRenderer::shape);
    t.Field("size", &SpriteRenderer::size);
    t.Field("cornerRadius", &SpriteRenderer::cornerRadius);
    t.Field("points", &SpriteRenderer::points);
    t.Field("color", &SpriteRenderer::color);
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
    t.Property<int>(
        "sortingOrder", [](const SpriteRenderer& s) { return s.sortingOrder(); },
        [](SpriteRenderer& s, int order) { s.SetSortingOrder(order); });
    t.Inspect([](const SpriteRenderer& s, Json& out) {
        out["color"] = Codec<Color>::Write(s.color);
        out["visible"] = s.isVisible();
    });
}

namespace {

// The object's local-to-world map is affine: three points of it give the whole map.
struct Affine {
    Vec2 origin, ax, ay;
    explicit Affine(const Transform& t) {
        origin = t.TransformPoint({0, 0, 0}).xy();
        ax = t.TransformPoint({1, 0, 0}).xy() - origin;
        ay = t.TransformPoint({0, 1, 0}).xy() - origin;
    }
    Vec2 operator()(Vec2 p) const { return origin + ax * p.x + ay * p.y; }
    // Geometric mean of the two axis lengths: axes of 2 and 8 give 4. The floor keeps the result
    // at 1e-6 or more when an axis collapses to zero.
    float scale() const { return std::sqrt(std::max(ax.Length() * ay.Length(), 1e-12f)); }
};

} // namespace

std::vector<Vec2> SpriteRenderer::Outline(float localPpu, Vec2& boxMin, Vec2& boxMax) const {
    Vec2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    boxMin = -half;
    boxMax = half;
    switch (shape) {
    case SpriteShape::Circle:
        return CircleOutline(half.x, half.y, localPpu);
    case SpriteShape::RoundedRectangle:
        return RoundedRectOutline(half, cornerRadius, localPpu);
    case SpriteShape::Polygon: {
        if (points.empty()) return {};
        Bounds2D b;
        for (Vec2 p : points)
            b.Encapsulate(p);
        // A polygon's box comes from its points, so `size` has no effect on it.
        boxMin = b.min;
        boxMax = b.max;
        return points;
    }
    case SpriteShape::Rectangle:
    default:
        return {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    }
}

bool SpriteRenderer::GetBounds(Bounds2D& out) const {
    Vec2 lo, hi;
    if (shape == SpriteShape::Polygon) {
        if (points.size() < 3) return false;
        // Called only for the box; a polygon's outline ignores the pixel density, so 1 will do.
        Outline(1, lo, hi);
    } else {
        if (size.x == 0 || size.y == 0) return false;
        lo = {-std::fabs(size.x) * 0.5f, -std::fabs(size.y) * 0.5f};
        hi = -lo;
    }
    Affine m(transform());
    out = {};
    // All four corners are needed once the object is rotated: for a unit square turned 45 degrees,
    // lo and hi alone land on the same x and give a box of no width.
    out.Encapsulate(m(lo));
    out.Encapsulate(m(hi));
    out.Encapsulate(m({lo.x, hi.y}));
    out.Encapsulate(m({hi.x, lo.y}));
    return true;
}

void SpriteRenderer::BuildMesh(Mesh2D& out, float pixelsPerUnit) {
    Affine m(transform());
    Vec2 lo, hi;
    std::vector<Vec2> outline = Outline(pixelsPerUnit * m.scale(), lo, hi);
    std::vector<int> tris = TriangulatePolygon(outline);
    if (tris.empty()) return;
    Vec2 span{std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};
    // `out` may already hold other vertices, so the triangle indices, which count from 0 within
    // this outline, are shifted by that number.
    int base = static_cast<int>(out.vertices.size());
    for (Vec2 p : outline) {
        // Texture rows run top-down: v = 0 at the top of the box.
        float u = (p.x - lo.x) / span.x, v = (hi.y - p.y) / span.y;
        // Flipping mirrors the picture inside the box (u 0.25 becomes 0.75) and leaves the outline
        // where it is.
        if (flipX) u = 1 - u;
        if (flipY) v = 1 - v;
        out.Add(m(p), color, {u, v});
    }
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        out.Triangle(base + tris[i], base + tris[i + 1], base + tris[i + 2]);
}

uint64_t SpriteRenderer::DrawnStamp() {
    const Affine m(transform());
    // Compared in place: most sprites stay as they were from one frame to the next.
    const bool same = stamp_ != 0 && stampKey_.sprite == sprite.path && stampKey_.shape == shape &&
                      stampKey_.size == size && stampKey_.origin == m.origin && stampKey_.ax == m.ax &&
                      stampKey_.ay == m.ay && stampKey_.cornerRadius == cornerRadius &&
                      stampKey_.points == points && stampKey_.color == color && stampKey_.flipX == flipX &&
                      stampKey_.flipY == flipY;
    if (!same) {
        // Filled by position, so the order must match StampKey's fields. Anything new that
        // BuildMesh reads belongs here and in the comparison above, or a change to it would keep
        // the old stamp.
        stampKey_ = {sprite.path,  shape,  size,  m.origin, m.ax, m.ay,
                     cornerRadius, points, color, flipX,    flipY};
        stamp_ = NewStamp();
    }
    return stamp_;
}

TextureId SpriteRenderer::Texture(RenderContext& ctx) {
    if (sprite.empty()) return 0;
    // Whatever LoadTexture returned is kept until the path or the context's serial changes.
    if (textureCtx_ != ctx.serial() || texturePath_ != sprite.path) {
        textureCtx_ = ctx.serial();
        texturePath_ = sprite.path;
        texture_ = ctx.LoadTexture(sprite.path); // the context caches by path and owns the texture
    }
    return texture_;
}

} // namespace rt
