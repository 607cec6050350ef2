#include "runtime/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace rt {

namespace {

constexpr int kSubBits = 8;
constexpr int64_t kSub = int64_t{1} << kSubBits;
constexpr int64_t kHalf = kSub / 2;

// Rounds to the nearest 1/256 pixel (halves up); inline arithmetic, lrintf is a library call here.
// kMaxCoordinate * 256 = 2^28 fits 32 bits.
bool ToFixed(float v, int32_t& out) {
    if (!(std::fabs(v) < SoftwareRaster::kMaxCoordinate)) return false;
    const float t = v * static_cast<float>(kSub) + 0.5f;
    const int32_t i = static_cast<int32_t>(t); // toward zero, so one too many below zero
    out = i - (static_cast<float>(i) > t ? 1 : 0);
    return true;
}

// The edge function of a -> b, in 1/256-pixel units squared: >= 0 inside (after the bias), stepping
// pixel by pixel instead of being evaluated anew. Positions are fixed point; the triangle is wound so
// that its inside is on the non-negative side of all three edges.
struct Edge {
    int64_t value = 0; // at the current pixel centre, top-left bias included
    int64_t raw = 0;   // the same without the bias (weights for colours)
    int64_t stepX = 0; // one pixel to the right
    int64_t stepY = 0; // one row down
};

Edge MakeEdge(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py) {
    const int64_t dx = bx - ax, dy = by - ay;
    // With y down and this winding, a top edge runs horizontally to the right and a left edge runs up.
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    const int64_t v = dx * (py - ay) - dy * (px - ax);
    return {topLeft ? v : v - 1, v, -dy * kSub, dx * kSub};
}

struct Channels {
    uint32_t a, r, g, b;
};

Channels Split(uint32_t c) {
    return {c >> 24, (c >> 16) & 0xffu, (c >> 8) & 0xffu, c & 0xffu};
}

uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// One translucent source colour with its share of the blend worked out once.
struct BlendSource {
    uint32_t keep; // 255 - a: the destination's weight
    uint32_t a, r, g, b;
    explicit BlendSource(uint32_t src) {
        Channels s = Split(src);
        keep = 255 - s.a;
        // SDL's blitter weighs the alpha lane by 255, the colour lanes by a.
        a = (s.a * 255) >> 8;
        r = (s.r * s.a) >> 8;
        g = (s.g * s.a) >> 8;
        b = (s.b * s.a) >> 8;
    }
    uint32_t Over(uint32_t dst) const {
        Channels d = Split(dst);
        return Pack(a + ((d.a * keep) >> 8), r + ((d.r * keep) >> 8), g + ((d.g * keep) >> 8),
                    b + ((d.b * keep) >> 8));
    }
};

struct Box {
    int x0, y0, x1, y1; // inclusive pixel bounds
};

// A colour channel over the triangle as a plane, 16.16 fixed point at pixel centres relative to the
// box's first pixel.
struct Plane {
    int64_t origin = 0; // at the box's first pixel, plus one half for rounding
    int64_t stepX = 0, stepY = 0;

    Plane() = default;
    Plane(const Edge& e0, const Edge& e1, const Edge& e2, double c0, double c1, double c2, double area) {
        auto fixed = [](double v) { return static_cast<int64_t>(std::llround(v * 65536.0)); };
        origin = fixed((static_cast<double>(e0.raw) * c0 + static_cast<double>(e1.raw) * c1 +
                        static_cast<double>(e2.raw) * c2) /
                       area) +
                 32768;
        stepX = fixed((static_cast<double>(e0.stepX) * c0 + static_cast<double>(e1.stepX) * c1 +
                       static_cast<double>(e2.stepX) * c2) /
                      area);
        stepY = fixed((static_cast<double>(e0.stepY) * c0 + static_cast<double>(e1.stepY) * c1 +
                       static_cast<double>(e2.stepY) * c2) /
                      area);
    }
    int64_t Value(int dx, int dy) const { return origin + stepX * dx + stepY * dy; }
    static uint32_t Byte(int64_t value) { return static_cast<uint32_t>(std::clamp<int64_t>(value >> 16, 0, 255)); }
};

// What covered pixels become: Run(row, x0, x1, y) writes the box-relative columns [x0, x1) of row y,
// `row` pointing at the box's first column.
struct OpaqueFill {
    uint32_t colour;
    void Run(uint32_t* row, int x0, int x1, int) const {
        for (int x = x0; x < x1; ++x) // a plain loop: the compiler vectorises it, std::fill it leaves scalar
            row[x] = colour;
    }
};

struct UniformBlend {
    BlendSource src;
    void Run(uint32_t* row, int x0, int x1, int) const {
        for (int x = x0; x < x1; ++x)
            row[x] = src.Over(row[x]);
    }
};

struct GouraudFill {
    Plane a, r, g, b;
    void Run(uint32_t* row, int x0, int x1, int y) const {
        // Stepped along the run rather than evaluated per pixel.
        int64_t va = a.Value(x0, y), vr = r.Value(x0, y), vg = g.Value(x0, y), vb = b.Value(x0, y);
        for (int x = x0; x < x1; ++x, va += a.stepX, vr += r.stepX, vg += g.stepX, vb += b.stepX)
            row[x] = SoftwareRaster::Blend(row[x], Pack(Plane::Byte(va), Plane::Byte(vr), Plane::Byte(vg),
                                                        Plane::Byte(vb)));
    }
};

// Triangles at most this many pixels across keep their edge functions in 32 bits: |value| stays below
// 2 * (64 * 256) * (65 * 256) < 2^31 over the box.
constexpr int64_t kSmallExtent = 64 * kSub;

// Small triangles other than plain opaque ones (FillSmall takes those): each row is walked from the
// box's left side to its run, and the run handed over whole, so colours are worked out only where
// they land. A row of a convex shape is one run, so the walk ends where the run does.
template <class Write>
void ScanSmall(uint32_t* pixels, int pitch, const Box& box, const Edge& e0, const Edge& e1, const Edge& e2,
               const Write& write) {
    auto i32 = [](int64_t v) { return static_cast<int32_t>(v); };
    int32_t r0 = i32(e0.value), r1 = i32(e1.value), r2 = i32(e2.value);
    const int32_t a0 = i32(e0.stepX), a1 = i32(e1.stepX), a2 = i32(e2.stepX);
    const int32_t b0 = i32(e0.stepY), b1 = i32(e1.stepY), b2 = i32(e2.stepY);
    const int w = box.x1 - box.x0 + 1, h = box.y1 - box.y0 + 1;
    uint32_t* row = pixels + static_cast<std::ptrdiff_t>(box.y0) * pitch + box.x0;
    for (int y = 0; y < h; ++y, row += pitch, r0 += b0, r1 += b1, r2 += b2) {
        int32_t w0 = r0, w1 = r1, w2 = r2;
        int x = 0;
        while (x < w && (w0 | w1 | w2) < 0) {
            ++x;
            w0 += a0;
            w1 += a1;
            w2 += a2;
        }
        const int first = x;
        while (x < w && (w0 | w1 | w2) >= 0) {
            ++x;
            w0 += a0;
            w1 += a1;
            w2 += a2;
        }
        if (x > first) write.Run(row, first, x, y);
    }
}

int64_t FloorDiv(int64_t n, int64_t d) { // d > 0
    const int64_t q = n / d;
    return q - ((n % d) < 0 ? 1 : 0);
}

// One edge's bound on a row's run, followed from row to row without dividing: for an edge with
// stepX a > 0 the run starts at ceil(-v / a), for a < 0 it ends at floor(v / -a), v being the edge
// function at the box's first column. `bound` is that quotient and `rem` what it leaves over, kept
// in [0, |a|) as v moves by stepY each row.
struct EdgeBound {
    int64_t bound = 0, rem = 0;
    int64_t stepQ = 0, stepR = 0; // stepY divided by |a|: quotient and remainder
    int64_t div = 1;              // |a|

    EdgeBound() = default;
    explicit EdgeBound(const Edge& e) {
        div = e.stepX > 0 ? e.stepX : -e.stepX;
        if (e.stepX > 0) {
            // -v = div * bound - rem
            bound = -FloorDiv(e.value, div);
            rem = bound * div + e.value;
        } else {
            // v = div * bound + rem
            bound = FloorDiv(e.value, div);
            rem = e.value - bound * div;
        }
        const int64_t q = FloorDiv(e.stepY, div);
        stepQ = q;
        stepR = e.stepY - q * div;
    }
    // A start bound moves against stepY, an end bound with it.
    void NextStart() {
        // -v' = -v - stepY = div * (bound - stepQ) - (rem + stepR)
        bound -= stepQ;
        rem += stepR;
        if (rem >= div) {
            rem -= div;
            bound -= 1;
        }
    }
    void NextEnd() {
        // v' = v + stepY = div * (bound + stepQ) + rem + stepR
        bound += stepQ;
        rem += stepR;
        if (rem >= div) {
            rem -= div;
            bound += 1;
        }
    }
};

// Large triangles: each row's run comes from the edges' bounds, so the pixels outside the triangle
// but inside its box cost nothing.
template <class Write>
void ScanLarge(uint32_t* pixels, int pitch, const Box& box, const Edge& e0, const Edge& e1, const Edge& e2,
               const Write& write) {
    const Edge* edges[3] = {&e0, &e1, &e2};
    EdgeBound starts[3], ends[3];
    int64_t flat[3] = {0, 0, 0}, flatStep[3] = {0, 0, 0}; // edges with stepX == 0: the row is in or out
    int nStarts = 0, nEnds = 0, nFlat = 0;
    for (const Edge* e : edges) {
        if (e->stepX > 0)
            starts[nStarts++] = EdgeBound(*e);
        else if (e->stepX < 0)
            ends[nEnds++] = EdgeBound(*e);
        else {
            flat[nFlat] = e->value;
            flatStep[nFlat++] = e->stepY;
        }
    }
    const int w = box.x1 - box.x0 + 1, h = box.y1 - box.y0 + 1;
    uint32_t* row = pixels + static_cast<std::ptrdiff_t>(box.y0) * pitch + box.x0;
    for (int y = 0; y < h; ++y, row += pitch) {
        int64_t first = 0, last = w - 1;
        for (int k = 0; k < nStarts; ++k) {
            first = std::max(first, starts[k].bound);
            starts[k].NextStart();
        }
        for (int k = 0; k < nEnds; ++k) {
            last = std::min(last, ends[k].bound);
            ends[k].NextEnd();
        }
        for (int k = 0; k < nFlat; ++k) {
            if (flat[k] < 0) last = -1;
            flat[k] += flatStep[k];
        }
        if (first <= last) write.Run(row, static_cast<int>(first), static_cast<int>(last) + 1, y);
    }
}

// Four pixels at a time (SSE2 / NEON through the compiler's vector types) for opaque small
// triangles, the bulk of a drawing. Lanes past the box keep their pixels, so the box may end anywhere;
// the caller makes sure the last group of four still lies within the surface's row.
using Lanes = int32_t __attribute__((vector_size(16)));
using Pixels4 = uint32_t __attribute__((vector_size(16)));

// An edge function of a small triangle, which fits 32 bits (see kSmallExtent).
struct Edge32 {
    int32_t value, stepX, stepY;
};

Edge32 MakeEdge32(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t px, int32_t py) {
    const int32_t dx = bx - ax, dy = by - ay;
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0; // as in MakeEdge
    const int32_t v = dx * (py - ay) - dy * (px - ax);
    return {topLeft ? v : v - 1, -dy * static_cast<int32_t>(kSub), dx * static_cast<int32_t>(kSub)};
}

// `Groups` groups of four pixels a row (0: as many as the box needs). A fixed count lets the compiler
// unroll the row, so tiny triangles cost no mispredicted branch per row.
template <int Groups>
void FillSmall4(uint32_t* pixels, int pitch, const Box& box, const Edge32& e0, const Edge32& e1,
                const Edge32& e2, uint32_t colour) {
    const Lanes lane = {0, 1, 2, 3};
    Lanes r0 = e0.value + lane * e0.stepX, r1 = e1.value + lane * e1.stepX, r2 = e2.value + lane * e2.stepX;
    const int32_t s0 = e0.stepX * 4, s1 = e1.stepX * 4, s2 = e2.stepX * 4;
    const int w = box.x1 - box.x0 + 1, h = box.y1 - box.y0 + 1;
    const int groups = Groups > 0 ? Groups : (w + 3) / 4;
    const Pixels4 fill = {colour, colour, colour, colour};
    uint32_t* row = pixels + static_cast<std::ptrdiff_t>(box.y0) * pitch + box.x0;
    for (int y = 0; y < h; ++y, row += pitch, r0 += e0.stepY, r1 += e1.stepY, r2 += e2.stepY) {
        Lanes w0 = r0, w1 = r1, w2 = r2;
        for (int g = 0; g < groups; ++g, w0 += s0, w1 += s1, w2 += s2) {
            const Lanes beyond = (lane + 4 * g) >= w; // all ones past the box
            const Pixels4 keep = reinterpret_cast<Pixels4>(((w0 | w1 | w2) >> 31) | beyond);
            Pixels4 d;
            std::memcpy(&d, row + 4 * g, sizeof d);
            d = (d & keep) | (fill & ~keep);
            std::memcpy(row + 4 * g, &d, sizeof d);
        }
    }
}

void FillSmall(uint32_t* pixels, int pitch, const Box& box, const Edge32& e0, const Edge32& e1,
               const Edge32& e2, uint32_t colour) {
    switch ((box.x1 - box.x0 + 4) / 4) {
    case 1:
        return FillSmall4<1>(pixels, pitch, box, e0, e1, e2, colour);
    case 2:
        return FillSmall4<2>(pixels, pitch, box, e0, e1, e2, colour);
    case 3:
        return FillSmall4<3>(pixels, pitch, box, e0, e1, e2, colour);
    case 4:
        return FillSmall4<4>(pixels, pitch, box, e0, e1, e2, colour);
    default:
        return FillSmall4<0>(pixels, pitch, box, e0, e1, e2, colour);
    }
}

template <class Write>
void ScanTriangle(bool small, uint32_t* pixels, int pitch, const Box& box, const Edge& e0, const Edge& e1,
                  const Edge& e2, const Write& write) {
    if (small)
        ScanSmall(pixels, pitch, box, e0, e1, e2, write);
    else
        ScanLarge(pixels, pitch, box, e0, e1, e2, write);
}

} // namespace

SoftwareRaster::SoftwareRaster(uint32_t* pixels, int width, int height, int pitch)
    : pixels_(pixels), width_(std::max(0, width)), height_(std::max(0, height)),
      pitch_(std::max(pitch, width)) {
    SetClip(std::nullopt);
}

void SoftwareRaster::SetClip(std::optional<RasterRect> rect) {
    clipX0_ = 0;
    clipY0_ = 0;
    clipX1_ = width_;
    clipY1_ = height_;
    if (!rect) return;
    clipX0_ = std::clamp(rect->x, 0, width_);
    clipY0_ = std::clamp(rect->y, 0, height_);
    // Widened so that a rectangle reaching past the int range still ends at the surface's edge.
    clipX1_ = static_cast<int>(
        std::clamp<int64_t>(int64_t{rect->x} + std::max(0, rect->w), clipX0_, width_));
    clipY1_ = static_cast<int>(
        std::clamp<int64_t>(int64_t{rect->y} + std::max(0, rect->h), clipY0_, height_));
}

void SoftwareRaster::DrawTriangles(std::span<const RasterVertex> vertices, std::span<const int> indices) {
    // Vertices are shared by several triangles: snap each once.
    fixed_.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        Fixed& f = fixed_[i];
        f.argb = vertices[i].argb;
        f.valid = ToFixed(vertices[i].x, f.x) && ToFixed(vertices[i].y, f.y);
    }
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n ||
            static_cast<std::size_t>(c) >= n)
            continue;
        Draw(fixed_[static_cast<std::size_t>(a)], fixed_[static_cast<std::size_t>(b)],
             fixed_[static_cast<std::size_t>(c)]);
    }
}

void SoftwareRaster::DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    Fixed f[3];
    const RasterVertex* v[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        f[i].argb = v[i]->argb;
        f[i].valid = ToFixed(v[i]->x, f[i].x) && ToFixed(v[i]->y, f[i].y);
    }
    Draw(f[0], f[1], f[2]);
}

void SoftwareRaster::Draw(const Fixed& va, const Fixed& vb, const Fixed& vc) {
    if (!pixels_ || clipX0_ >= clipX1_ || clipY0_ >= clipY1_ || !va.valid || !vb.valid || !vc.valid) return;
    if (va.argb == vb.argb && vb.argb == vc.argb && (va.argb >> 24) == 255 && DrawSmallOpaque(va, vb, vc))
        return;

    int64_t x0 = va.x, y0 = va.y, x1 = vb.x, y1 = vb.y, x2 = vc.x, y2 = vc.y;
    uint32_t c0 = va.argb, c1 = vb.argb, c2 = vc.argb;
    int64_t area = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
    if (area == 0) return;
    if (area < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(c1, c2);
        area = -area;
    }

    // Pixels whose centres can lie inside, within the clip.
    const int64_t minX = std::min(x0, std::min(x1, x2)), maxX = std::max(x0, std::max(x1, x2));
    const int64_t minY = std::min(y0, std::min(y1, y2)), maxY = std::max(y0, std::max(y1, y2));
    Box box{static_cast<int>(std::max<int64_t>(clipX0_, (minX - kHalf + kSub - 1) >> kSubBits)),
            static_cast<int>(std::max<int64_t>(clipY0_, (minY - kHalf + kSub - 1) >> kSubBits)),
            static_cast<int>(std::min<int64_t>(clipX1_ - 1, (maxX - kHalf) >> kSubBits)),
            static_cast<int>(std::min<int64_t>(clipY1_ - 1, (maxY - kHalf) >> kSubBits))};
    if (box.x0 > box.x1 || box.y0 > box.y1) return;

    const int64_t px = int64_t{box.x0} * kSub + kHalf, py = int64_t{box.y0} * kSub + kHalf;
    // Edge k faces vertex k: its value over the area is vertex k's weight.
    const Edge e0 = MakeEdge(x1, y1, x2, y2, px, py);
    const Edge e1 = MakeEdge(x2, y2, x0, y0, px, py);
    const Edge e2 = MakeEdge(x0, y0, x1, y1, px, py);

    const bool small = maxX - minX <= kSmallExtent && maxY - minY <= kSmallExtent;
    if (c0 == c1 && c1 == c2) {
        const uint32_t alpha = c0 >> 24;
        if (alpha == 255)
            ScanTriangle(small, pixels_, pitch_, box, e0, e1, e2, OpaqueFill{c0});
        else if (alpha != 0)
            ScanTriangle(small, pixels_, pitch_, box, e0, e1, e2, UniformBlend{BlendSource(c0)});
        return;
    }

    const Channels k0 = Split(c0), k1 = Split(c1), k2 = Split(c2);
    const double fa = static_cast<double>(area);
    ScanTriangle(small, pixels_, pitch_, box, e0, e1, e2,
                 GouraudFill{Plane(e0, e1, e2, k0.a, k1.a, k2.a, fa), Plane(e0, e1, e2, k0.r, k1.r, k2.r, fa),
                             Plane(e0, e1, e2, k0.g, k1.g, k2.g, fa), Plane(e0, e1, e2, k0.b, k1.b, k2.b, fa)});
}

// The same triangle as Draw's, in 32-bit arithmetic and four pixels at a time: the common case of a
// drawing. False when the triangle is not small or its last group of four would pass the surface's
// right side; Draw takes it then.
bool SoftwareRaster::DrawSmallOpaque(const Fixed& va, const Fixed& vb, const Fixed& vc) {
    const int32_t minX = std::min(va.x, std::min(vb.x, vc.x)), maxX = std::max(va.x, std::max(vb.x, vc.x));
    const int32_t minY = std::min(va.y, std::min(vb.y, vc.y)), maxY = std::max(va.y, std::max(vb.y, vc.y));
    if (maxX - minX > kSmallExtent || maxY - minY > kSmallExtent) return false;
    const int32_t half = static_cast<int32_t>(kHalf);
    const Box box{std::max(clipX0_, (minX - half + static_cast<int32_t>(kSub) - 1) >> kSubBits),
                  std::max(clipY0_, (minY - half + static_cast<int32_t>(kSub) - 1) >> kSubBits),
                  std::min(clipX1_ - 1, (maxX - half) >> kSubBits), std::min(clipY1_ - 1, (maxY - half) >> kSubBits)};
    if (box.x0 > box.x1 || box.y0 > box.y1) return true;
    if (box.x0 + ((box.x1 - box.x0 + 4) & ~3) > width_) return false;

    const Fixed* v1 = &vb;
    const Fixed* v2 = &vc;
    const int32_t area = (vb.x - va.x) * (vc.y - va.y) - (vb.y - va.y) * (vc.x - va.x);
    if (area == 0) return true;
    if (area < 0) std::swap(v1, v2);
    const int32_t px = box.x0 * static_cast<int32_t>(kSub) + half, py = box.y0 * static_cast<int32_t>(kSub) + half;
    FillSmall(pixels_, pitch_, box, MakeEdge32(v1->x, v1->y, v2->x, v2->y, px, py),
              MakeEdge32(v2->x, v2->y, va.x, va.y, px, py), MakeEdge32(va.x, va.y, v1->x, v1->y, px, py), va.argb);
    return true;
}

uint32_t SoftwareRaster::Blend(uint32_t dst, uint32_t src) {
    const uint32_t a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    return BlendSource(src).Over(dst);
}

} // namespace rt
