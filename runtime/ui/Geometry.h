#pragma once
// Plain geometry the UI is built from: 2D affine maps, rectangles and the triangle meshes graphics
// hand to the drawing surface. Kept free of components so fills and layouts can be checked directly.
#include "runtime/core/Math.h"
#include "runtime/render/RenderContext.h"

#include <vector>

namespace rt::ui {

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 Rotate(float degrees);
    // this after o: (A * B)(p) = A(B(p))
    Affine2 operator*(const Affine2& o) const;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Identity when the map is degenerate (a zero scale), so callers never divide by zero.
    Affine2 Inverse() const;
    float Determinant() const { return a * d - b * c; }
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0; // bottom-left corner and size
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + w, y + h}; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    Vec2 size() const { return {w, h}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
    static Rect MinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    bool operator==(const Rect&) const = default;
};

// Triangles for one DrawTriangles call.
struct Mesh {
    std::vector<Vertex2D> vertices;
    std::vector<int> indices;
    TextureId texture = 0;

    bool empty() const { return indices.empty(); }
    // A quad over a local rect, each corner mapped through `toScreen`; uv over [uvMin, uvMax] with
    // uv (0,0) at the top-left of the image.
    void AddQuad(const Affine2& toScreen, Rect local, Color color, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});
    void Append(const Mesh& other);
    // Every vertex moved by `offset` pixels and recoloured (alpha multiplied), for outlines and shadows.
    Mesh Shifted(Vec2 offset, Color color) const;
};

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
struct FillParams {
    FillMethod method = FillMethod::Horizontal;
    int origin = 0;
    float amount = 1;
    bool clockwise = true; // radial only
};

// The area of `local` covered by a fill, as triangles with uvs that keep the image in place.
void AddFilledRect(Mesh& mesh, const Affine2& toScreen, Rect local, Color color, const FillParams& fill,
                   Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});

// Intersection of two pixel rectangles (empty ones have w or h of 0).
PixelRect Intersect(const PixelRect& p, const PixelRect& q);
// The smallest pixel rectangle around a float rectangle.
PixelRect ToPixelRect(const Rect& r);

} // namespace rt::ui
