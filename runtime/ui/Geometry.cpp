#include "runtime/ui/Geometry.h"

#include <algorithm>
#include <cmath>

namespace rt::ui {

Affine2 Affine2::Rotate(float degrees) {
    float r = degrees * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

namespace {
Vertex2D MakeVertex(const Affine2& m, Rect local, Vec2 p, Color color, Vec2 uvMin, Vec2 uvMax) {
    // Position inside the rect picks the uv; image v runs downward while local y runs up.
    float u = local.w != 0 ? (p.x - local.x) / local.w : 0;
    float v = local.h != 0 ? (p.y - local.y) / local.h : 0;
    Vec2 uv{uvMin.x + (uvMax.x - uvMin.x) * u, uvMax.y - (uvMax.y - uvMin.y) * v};
    return {m.Apply(p), color, uv};
}

void AddSubRect(Mesh& mesh, const Affine2& m, Rect local, Rect piece, Color color, Vec2 uvMin, Vec2 uvMax) {
    if (piece.w <= 0 || piece.h <= 0) return;
    int base = static_cast<int>(mesh.vertices.size());
    Vec2 corners[4] = {piece.min(), {piece.x + piece.w, piece.y}, piece.max(), {piece.x, piece.y + piece.h}};
    for (Vec2 p : corners)
        mesh.vertices.push_back(MakeVertex(m, local, p, color, uvMin, uvMax));
    for (int i : {0, 1, 2, 0, 2, 3})
        mesh.indices.push_back(base + i);
}

// Where a ray from the centre of the square [-1,1]^2 at `angle` (radians) leaves it.
Vec2 SquareEdgePoint(float angle) {
    float cs = std::cos(angle), sn = std::sin(angle);
    float m = std::max(std::fabs(cs), std::fabs(sn));
    return {cs / m, sn / m};
}
} // namespace

void Mesh::AddQuad(const Affine2& toScreen, Rect local, Color color, Vec2 uvMin, Vec2 uvMax) {
    AddSubRect(*this, toScreen, local, local, color, uvMin, uvMax);
}

void Mesh::Append(const Mesh& other) {
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int i : other.indices)
        indices.push_back(base + i);
}

Mesh Mesh::Shifted(Vec2 offset, Color color) const {
    Mesh m = *this;
    for (auto& v : m.vertices) {
        v.pos += offset;
        v.color = {color.r, color.g, color.b, color.a * v.color.a};
    }
    return m;
}

void AddFilledRect(Mesh& mesh, const Affine2& m, Rect local, Color color, const FillParams& fill, Vec2 uvMin,
                   Vec2 uvMax) {
    float amount = Mathf::Clamp01(fill.amount);
    if (amount <= 0) return;
    switch (fill.method) {
    case FillMethod::Horizontal: {
        float w = local.w * amount;
        float x = fill.origin == 1 ? local.x + local.w - w : local.x;
        AddSubRect(mesh, m, local, {x, local.y, w, local.h}, color, uvMin, uvMax);
        return;
    }
    case FillMethod::Vertical: {
        float h = local.h * amount;
        float y = fill.origin == 1 ? local.y + local.h - h : local.y;
        AddSubRect(mesh, m, local, {local.x, y, local.w, h}, color, uvMin, uvMax);
        return;
    }
    case FillMethod::Radial360:
        break;
    }
    if (amount >= 1) {
        AddSubRect(mesh, m, local, local, color, uvMin, uvMax);
        return;
    }
    // A fan from the centre, swept in the unit square so an eighth of a turn reaches a corner at any
    // width:height; between sweep ends the boundary points are the corners, so each triangle is exact.
    static constexpr float kOriginAngle[4] = {-kPi / 2, 0, kPi / 2, kPi};
    float start = kOriginAngle[std::clamp(fill.origin, 0, 3)];
    float dir = fill.clockwise ? -1.0f : 1.0f;
    float sweep = amount * 2 * kPi;
    std::vector<float> steps{0};
    for (int k = 0; k < 4; ++k) {
        float corner = kPi / 4 + static_cast<float>(k) * kPi / 2; // corner angles, counter-clockwise
        // Distance from start to the corner along the sweep direction, in [0, 2pi).
        float t = std::fmod(dir * (corner - start) + 4 * kPi, 2 * kPi);
        if (t > 1e-6f && t < sweep - 1e-6f) steps.push_back(t);
    }
    steps.push_back(sweep);
    std::sort(steps.begin(), steps.end());
    auto toLocal = [&](Vec2 sq) {
        return Vec2{local.x + (sq.x + 1) * 0.5f * local.w, local.y + (sq.y + 1) * 0.5f * local.h};
    };
    int centre = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back(MakeVertex(m, local, local.center(), color, uvMin, uvMax));
    for (float t : steps)
        mesh.vertices.push_back(
            MakeVertex(m, local, toLocal(SquareEdgePoint(start + dir * t)), color, uvMin, uvMax));
    for (std::size_t i = 1; i + 1 < steps.size() + 1; ++i) {
        mesh.indices.push_back(centre);
        mesh.indices.push_back(centre + static_cast<int>(i));
        mesh.indices.push_back(centre + static_cast<int>(i) + 1);
    }
}

PixelRect Intersect(const PixelRect& p, const PixelRect& q) {
    int x0 = std::max(p.x, q.x), y0 = std::max(p.y, q.y);
    int x1 = std::min(p.x + p.w, q.x + q.w), y1 = std::min(p.y + p.h, q.y + q.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {
// Layout comes from content and screen sizes: a rectangle may lie far beyond any screen or be NaN.
// Pixels are kept within +-2^29, so the int conversion is defined and sums of two stay in range.
int ClampToPixel(float v) {
    constexpr float kLimit = 536870912.0f; // 2^29
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}
} // namespace

PixelRect ToPixelRect(const Rect& r) {
    int x0 = ClampToPixel(std::floor(r.x)), y0 = ClampToPixel(std::floor(r.y));
    int x1 = ClampToPixel(std::ceil(r.x + r.w)), y1 = ClampToPixel(std::ceil(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace rt::ui
