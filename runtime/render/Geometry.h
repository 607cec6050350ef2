#pragma once
// World-space triangle building shared by the renderers: thick round polylines, discs, rounded
// rectangles and simple polygons.
#include "runtime/core/Math.h"
#include "runtime/render/RenderContext.h"

#include <span>
#include <vector>

namespace rt {

// An axis-aligned box in world units.
struct Bounds2D {
    Vec2 min{1e30f, 1e30f};
    Vec2 max{-1e30f, -1e30f};
    bool empty() const { return min.x > max.x || min.y > max.y; }
    void Encapsulate(Vec2 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    void Expand(float by) {
        min -= Vec2{by, by};
        max += Vec2{by, by};
    }
    bool Overlaps(const Bounds2D& o) const {
        return !empty() && !o.empty() && min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y &&
               o.min.y <= max.y;
    }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Triangles with their vertices; positions in world units until the render system maps them to pixels.
struct Mesh2D {
    std::vector<Vertex2D> vertices;
    std::vector<int> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    int Add(Vec2 p, Color c, Vec2 uv = {}) {
        vertices.push_back({p, c, uv});
        return static_cast<int>(vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    void Append(const Mesh2D& other);
};

// How many straight pieces an arc of `radiusPixels` over `angle` radians needs to look round
// (the chord stays within a quarter pixel of the circle).
int ArcSegments(float radiusPixels, float angle);

// A thick polyline with round joins and round caps; width and colour run from start to end along
// the line's length. One point (or points all in one place) gives a disc.
void AppendPolyline(Mesh2D& out, std::span<const Vec2> points, float startWidth, float endWidth,
                    Color startColor, Color endColor, float pixelsPerUnit);

// A filled disc as a fan around its centre.
void AppendDisc(Mesh2D& out, Vec2 centre, float radius, Color color, float pixelsPerUnit);

// The outline (counter-clockwise) of a rectangle of half-size `half` centred on the origin whose
// corners are rounded by `radius` (clamped to fit).
std::vector<Vec2> RoundedRectOutline(Vec2 half, float radius, float pixelsPerUnit);
std::vector<Vec2> CircleOutline(float radiusX, float radiusY, float pixelsPerUnit);

// Triangle indices for a simple polygon (either winding, convex or not) by ear clipping; empty when
// the outline has fewer than three distinct corners.
std::vector<int> TriangulatePolygon(std::span<const Vec2> outline);

} // namespace rt
