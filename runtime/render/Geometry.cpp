#include "runtime/render/Geometry.h"

#include <cmath>

namespace rt {

void Mesh2D::Append(const Mesh2D& other) {
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    // Grown by doubling: reserving exactly what one more piece needs moved the whole batch on every
    // append (a frame of 20,000 pieces spent most of its time copying).
    const std::size_t needed = indices.size() + other.indices.size();
    if (needed > indices.capacity()) indices.reserve(std::max(needed, 2 * indices.capacity()));
    for (int i : other.indices)
        indices.push_back(base + i);
}

int ArcSegments(float radiusPixels, float angle) {
    angle = std::fabs(angle);
    if (angle < 1e-4f) return 0;
    if (radiusPixels <= 0.5f) return 1;
    float step = 2.0f * std::acos(std::max(-1.0f, 1.0f - 0.25f / radiusPixels));
    // Clamped before converting: an angle from content may be far beyond int's range (or NaN).
    const float n = std::ceil(angle / std::max(step, 1e-3f));
    return n >= 1 ? (n < 96 ? static_cast<int>(n) : 96) : 1;
}

namespace {

Vec2 Dir(float a) {
    return {std::cos(a), std::sin(a)};
}

Vec2 Rotate(Vec2 v, float a) {
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A rounded piece: a fan from `hub` over the arc of `radius` around `centre`, turning from unit
// vector `from` by `sweep` radians (either sign) to `to`. The hub is a corner the neighbouring piece
// also has, and the arc's ends are computed exactly as that piece computes its corners, so the two
// meet edge to edge: a hub in the middle of a neighbour's edge leaves hairline gaps when rasterised.
void Fan(Mesh2D& out, int hub, Vec2 centre, float radius, Vec2 from, Vec2 to, float sweep, Color c,
         float ppu) {
    int n = ArcSegments(radius * ppu, sweep);
    if (n == 0 || radius <= 0) return;
    int prev = out.Add(centre + from * radius, c);
    for (int i = 1; i <= n; ++i) {
        Vec2 rim =
            i == n ? centre + to * radius
                   : centre + Rotate(from, sweep * static_cast<float>(i) / static_cast<float>(n)) * radius;
        int cur = out.Add(rim, c);
        out.Triangle(hub, prev, cur);
        prev = cur;
    }
}

} // namespace

void AppendDisc(Mesh2D& out, Vec2 centre, float radius, Color color, float pixelsPerUnit) {
    if (radius <= 0) return;
    // A disc of a few pixels still needs enough sides not to read as a square.
    float r = std::max(radius * pixelsPerUnit, 3.0f);
    int hub = out.Add(centre, color);
    Fan(out, hub, centre, radius, {1, 0}, {1, 0}, 2 * kPi, color, r / radius);
}

void AppendPolyline(Mesh2D& out, std::span<const Vec2> points, float startWidth, float endWidth,
                    Color startColor, Color endColor, float ppu) {
    if (points.empty()) return;
    // Repeated points carry no direction: drop them.
    std::vector<Vec2> pts;
    pts.reserve(points.size());
    for (Vec2 p : points)
        if (pts.empty() || (p - pts.back()).SqrLength() > 1e-12f) pts.push_back(p);
    if (pts.size() == 1) {
        AppendDisc(out, pts[0], std::max(startWidth, endWidth) * 0.5f, startColor, ppu);
        return;
    }
    std::vector<float> along(pts.size(), 0.0f);
    for (std::size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + Vec2::Distance(pts[i - 1], pts[i]);
    const float total = along.back();
    auto radiusAt = [&](std::size_t i) { return 0.5f * Mathf::Lerp(startWidth, endWidth, along[i] / total); };
    auto colorAt = [&](std::size_t i) { return Color::Lerp(startColor, endColor, along[i] / total); };

    const std::size_t segs = pts.size() - 1;
    struct Piece {
        Vec2 delta, d, n;
        float len;
        int cuts;
    };
    std::vector<Piece> piece(segs);
    for (std::size_t i = 0; i < segs; ++i) {
        Piece& p = piece[i];
        p.delta = pts[i + 1] - pts[i];
        p.len = p.delta.Length();
        p.d = p.delta / p.len;
        p.n = {-p.d.y, p.d.x};
        // A long slanted piece is cut shorter: software rasterisers walk each triangle's bounding
        // box, which for a thin diagonal is mostly empty.
        float widthPx = std::max((radiusAt(i) + radiusAt(i + 1)) * ppu, 2.0f);
        float slantPx = p.len * ppu * std::min(std::fabs(p.d.x), std::fabs(p.d.y));
        // Clamped before converting: a piece from content may be far longer than int counts (or NaN).
        const float cuts = std::ceil(slantPx / widthPx);
        p.cuts = cuts >= 1 ? (cuts < 32 ? static_cast<int>(cuts) : 32) : 1;
    }

    // At each turn the pieces end where their inner edges cross, so nothing is covered twice and
    // see-through lines keep one even colour. Where the crossing falls outside the pieces (short
    // pieces, sharp turns) they overlap instead.
    struct Turn {
        float side = 0;   // +1: turning left (inner edge on the left), -1: right, 0: straight
        bool met = false; // the inner edges cross inside both pieces
        Vec2 inner;       // the crossing
        float along = 0;  // where it lies along the next piece's inner edge (0..1)
        int vertex = -1;
    };
    std::vector<Turn> turn(pts.size());
    for (std::size_t j = 1; j < segs; ++j) {
        const Piece& a = piece[j - 1];
        const Piece& b = piece[j];
        float cross = Vec2::Cross(a.d, b.d);
        if (std::fabs(cross) < 1e-6f && Vec2::Dot(a.d, b.d) > 0) continue;
        Turn& t = turn[j];
        t.side = cross > 0 ? 1.0f : -1.0f;
        Vec2 a0 = pts[j - 1] + a.n * (t.side * radiusAt(j - 1)), a1 = pts[j] + a.n * (t.side * radiusAt(j));
        Vec2 b0 = pts[j] + b.n * (t.side * radiusAt(j)), b1 = pts[j + 1] + b.n * (t.side * radiusAt(j + 1));
        Vec2 ea = a1 - a0, eb = b1 - b0;
        float den = Vec2::Cross(ea, eb);
        if (std::fabs(den) < 1e-12f) continue;
        float ta = Vec2::Cross(b0 - a0, eb) / den;
        float tb = Vec2::Cross(b0 - a0, ea) / den;
        float minA = static_cast<float>(a.cuts - 1) / static_cast<float>(a.cuts);
        float maxB = 1.0f / static_cast<float>(b.cuts);
        // A one-cut piece must also end after the previous turn's crossing on the same edge.
        if (a.cuts == 1 && turn[j - 1].met && turn[j - 1].side == t.side)
            minA = std::max(minA, turn[j - 1].along);
        if (ta <= minA + 1e-4f || ta > 1.0f || tb < 0.0f || tb >= maxB - 1e-4f) continue;
        t.met = true;
        t.inner = a0 + ea * ta;
        t.along = tb;
    }
    auto innerVertex = [&](std::size_t j) {
        if (turn[j].vertex < 0) turn[j].vertex = out.Add(turn[j].inner, colorAt(j));
        return turn[j].vertex;
    };

    int startLeft = -1, endRight = -1;
    for (std::size_t i = 0; i < segs; ++i) {
        const Piece& pc = piece[i];
        const int cuts = pc.cuts;
        int left = -1, right = -1;
        for (int k = 0; k <= cuts; ++k) {
            float f = static_cast<float>(k) / static_cast<float>(cuts);
            Vec2 p = k == 0 ? pts[i] : k == cuts ? pts[i + 1] : pts[i] + pc.delta * f;
            float t = (along[i] + pc.len * f) / total;
            float r = 0.5f * Mathf::Lerp(startWidth, endWidth, t);
            Color c = Color::Lerp(startColor, endColor, t);
            const Turn* at = k == 0 ? &turn[i] : k == cuts ? &turn[i + 1] : nullptr;
            bool clipped = at && at->met;
            int l = clipped && at->side > 0 ? innerVertex(k == 0 ? i : i + 1) : out.Add(p + pc.n * r, c);
            int rr = clipped && at->side < 0 ? innerVertex(k == 0 ? i : i + 1) : out.Add(p - pc.n * r, c);
            if (k > 0) {
                out.Triangle(left, right, rr);
                out.Triangle(left, rr, l);
            } else if (i == 0) {
                startLeft = l;
            }
            left = l;
            right = rr;
        }
        endRight = right;
        if (i + 1 < segs && turn[i + 1].side != 0) {
            // Round join: the wedge on the outer side of the turn, fanned from the inner crossing
            // (or from this piece's inner corner where the pieces overlap).
            const Turn& t = turn[i + 1];
            const Piece& next = piece[i + 1];
            Vec2 from = pc.n * -t.side;
            Vec2 to = next.n * -t.side;
            float sweep = std::atan2(Vec2::Cross(from, to), Vec2::Dot(from, to));
            int hub = t.met ? t.vertex : (t.side > 0 ? left : right);
            Fan(out, hub, pts[i + 1], radiusAt(i + 1), from, to, sweep, colorAt(i + 1), ppu);
        }
    }
    // Round caps: half discs from the left corner round the back of each end to the right one.
    Fan(out, startLeft, pts[0], radiusAt(0), piece[0].n, -piece[0].n, kPi, colorAt(0), ppu);
    Fan(out, endRight, pts[segs], radiusAt(segs), -piece[segs - 1].n, piece[segs - 1].n, kPi, colorAt(segs),
        ppu);
}

std::vector<Vec2> CircleOutline(float rx, float ry, float ppu) {
    int n = std::max(8, ArcSegments(std::max(rx, ry) * ppu, 2 * kPi));
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Vec2 d = Dir(2 * kPi * static_cast<float>(i) / static_cast<float>(n));
        pts.push_back({d.x * rx, d.y * ry});
    }
    return pts;
}

std::vector<Vec2> RoundedRectOutline(Vec2 half, float radius, float ppu) {
    half = {std::fabs(half.x), std::fabs(half.y)};
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    if (radius <= 0) return {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    int n = std::max(1, ArcSegments(radius * ppu, kPi / 2));
    const Vec2 centres[4] = {{half.x - radius, -half.y + radius},
                             {half.x - radius, half.y - radius},
                             {-half.x + radius, half.y - radius},
                             {-half.x + radius, -half.y + radius}};
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(4 * (n + 1)));
    for (int q = 0; q < 4; ++q) {
        float a0 = -kPi / 2 + static_cast<float>(q) * kPi / 2;
        for (int i = 0; i <= n; ++i)
            pts.push_back(centres[q] +
                          Dir(a0 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(n)) * radius);
    }
    return pts;
}

std::vector<int> TriangulatePolygon(std::span<const Vec2> outline) {
    std::vector<int> idx;
    for (int i = 0; i < static_cast<int>(outline.size()); ++i) {
        if (!idx.empty() &&
            (outline[static_cast<std::size_t>(i)] - outline[static_cast<std::size_t>(idx.back())])
                    .SqrLength() < 1e-12f)
            continue;
        idx.push_back(i);
    }
    if (idx.size() > 1 &&
        (outline[static_cast<std::size_t>(idx.front())] - outline[static_cast<std::size_t>(idx.back())])
                .SqrLength() < 1e-12f)
        idx.pop_back();
    std::vector<int> tris;
    if (idx.size() < 3) return tris;
    auto P = [&](int i) { return outline[static_cast<std::size_t>(i)]; };
    float area = 0;
    for (std::size_t i = 0; i < idx.size(); ++i)
        area += Vec2::Cross(P(idx[i]), P(idx[(i + 1) % idx.size()]));
    if (area < 0) std::reverse(idx.begin(), idx.end()); // work counter-clockwise
    auto inside = [](Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
        return Vec2::Cross(b - a, p - a) >= 0 && Vec2::Cross(c - b, p - b) >= 0 &&
               Vec2::Cross(a - c, p - c) >= 0;
    };
    std::size_t guard = idx.size() * idx.size() + 8;
    std::size_t i = 0;
    while (idx.size() > 3 && guard-- > 0) {
        std::size_t n = idx.size();
        int ia = idx[(i + n - 1) % n], ib = idx[i % n], ic = idx[(i + 1) % n];
        Vec2 a = P(ia), b = P(ib), c = P(ic);
        bool ear = Vec2::Cross(b - a, c - b) > 1e-12f;
        for (std::size_t k = 0; ear && k < n; ++k) {
            int ik = idx[k];
            if (ik == ia || ik == ib || ik == ic) continue;
            if (inside(P(ik), a, b, c)) ear = false;
        }
        if (ear) {
            tris.insert(tris.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i % n));
            i = i % idx.size();
        } else {
            i = (i + 1) % n;
        }
    }
    if (idx.size() == 3) tris.insert(tris.end(), {idx[0], idx[1], idx[2]});
    return tris;
}

} // namespace rt
