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
    static uint32_t Byte(int64_t value) {
        return static_cast<uint32_t>(std::clamp<int64_t>(value >> 16, 0, 255));
    }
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
            row[x] = SoftwareRaster::Blend(
                row[x], Pack(Plane::Byte(va), Plane::Byte(vr), Plane::Byte(vg), Plane::Byte(vb)));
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
    clipX1_ = static_cast<int>(std::clamp<int64_t>(int64_t{rect->x} + std::max(0, rect->w), clipX0_, width_));
    clipY1_ =
        static_cast<int>(std::clamp<int64_t>(int64_t{rect->y} + std::max(0, rect->h), clipY0_, height_));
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
                             Plane(e0, e1, e2, k0.g, k1.g, k2.g, fa),
                             Plane(e0, e1, e2, k0.b, k1.b, k2.b, fa)});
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
                  std::min(clipX1_ - 1, (maxX - half) >> kSubBits),
                  std::min(clipY1_ - 1, (maxY - half) >> kSubBits)};
    if (box.x0 > box.x1 || box.y0 > box.y1) return true;
    if (box.x0 + ((box.x1 - box.x0 + 4) & ~3) > width_) return false;

    const Fixed* v1 = &vb;
    const Fixed* v2 = &vc;
    const int32_t area = (vb.x - va.x) * (vc.y - va.y) - (vb.y - va.y) * (vc.x - va.x);
    if (area == 0) return true;
    if (area < 0) std::swap(v1, v2);
    const int32_t px = box.x0 * static_cast<int32_t>(kSub) + half,
                  py = box.y0 * static_cast<int32_t>(kSub) + half;
    FillSmall(pixels_, pitch_, box, MakeEdge32(v1->x, v1->y, v2->x, v2->y, px, py),
              MakeEdge32(v2->x, v2->y, va.x, va.y, px, py), MakeEdge32(va.x, va.y, v1->x, v1->y, px, py),
              va.argb);
    return true;
}

uint32_t SoftwareRaster::Blend(uint32_t dst, uint32_t src) {
    const uint32_t a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    return BlendSource(src).Over(dst);
}

} // namespace rt

// ---- Textured triangles ----------------------------------------------------------------------------
//
// Everything here copies the arithmetic of SDL 2.26's software renderer (nearest sampling, blend mode
// BLEND) rather than being the "best" way: screenshots drawn either way must stay alike.

namespace rt {

namespace {

// How a texel lands on the surface. SDL picks a different blitter depending on the path:
// plain copies of ARGB textures use its 8-bit shortcut (Blend), plain copies of other layouts another
// one (BlendStepped), everything modulated, scaled or triangular exact /255 arithmetic.
enum class TexelBlend { Shortcut, Stepped, Exact };

struct Modulation {
    uint32_t a = 255, r = 255, g = 255, b = 255;
    bool colour = false, alpha = false;
};

Modulation MakeModulation(uint32_t argb) {
    Modulation m;
    const Channels c = Split(argb);
    m.a = c.a;
    m.r = c.r;
    m.g = c.g;
    m.b = c.b;
    m.colour = (c.r & c.g & c.b) != 255;
    m.alpha = c.a != 255;
    return m;
}

// x / 255 for x in [0, 255 * 255], without dividing.
uint32_t Div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

[[gnu::always_inline]] inline uint32_t BlendExact(uint32_t dst, uint32_t texel, const Modulation& m) {
    Channels s = Split(texel);
    if (m.alpha) s.a = Div255(s.a * m.a);
    if (s.a == 0) return dst; // every channel is 0 + 255 * d / 255
    if (m.colour) {
        s.r = Div255(s.r * m.r);
        s.g = Div255(s.g * m.g);
        s.b = Div255(s.b * m.b);
    }
    if (s.a == 255) return Pack(255, s.r, s.g, s.b); // the destination's weight is 0
    s.r = Div255(s.r * s.a);
    s.g = Div255(s.g * s.a);
    s.b = Div255(s.b * s.a);
    const Channels d = Split(dst);
    const uint32_t keep = 255 - s.a;
    return Pack(s.a + Div255(keep * d.a), s.r + Div255(keep * d.r), s.g + Div255(keep * d.g),
                s.b + Div255(keep * d.b));
}

// dst + (src - dst) * a / 256, the difference's product shifted down (toward minus infinity).
uint32_t StepChannel(uint32_t s, uint32_t d, uint32_t a) {
    const int32_t dd = static_cast<int32_t>(d);
    return static_cast<uint32_t>(dd + (((static_cast<int32_t>(s) - dd) * static_cast<int32_t>(a)) >> 8));
}

uint32_t BlendStepped(uint32_t dst, uint32_t texel) {
    const Channels s = Split(texel), d = Split(dst);
    if (s.a == 0) return dst;
    if (s.a == 255) return texel;
    return Pack(s.a + ((d.a * (255 - s.a)) >> 8), StepChannel(s.r, d.r, s.a), StepChannel(s.g, d.g, s.a),
                StepChannel(s.b, d.b, s.a));
}

uint32_t BlendTexel(TexelBlend how, uint32_t dst, uint32_t texel, const Modulation& m) {
    switch (how) {
    case TexelBlend::Shortcut:
        return SoftwareRaster::Blend(dst, texel);
    case TexelBlend::Stepped:
        return BlendStepped(dst, texel);
    case TexelBlend::Exact:
        break;
    }
    return BlendExact(dst, texel, m);
}

// C's float-to-int conversion (toward zero), refused where it would not be defined.
bool Truncate(float v, int& out) {
    if (!(std::fabs(v) < SoftwareRaster::kMaxCoordinate)) return false;
    out = static_cast<int>(v);
    return true;
}

struct IntRect {
    int x0, y0, x1, y1; // half-open
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// n / den for n stepping by a constant: quotient q and remainder r in [0, den).
struct Quotient {
    int64_t q = 0, r = 0, dq = 0, dr = 0, den = 1;
    void Next() {
        q += dq;
        r += dr;
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
};

IntRect Intersect(IntRect a, IntRect b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

} // namespace

bool SoftwareRaster::DrawTexturedTriangles(const RasterTexture& texture,
                                           std::span<const RasterTexVertex> vertices,
                                           std::span<const int> indices) {
    if (!PlanTextured(texture, vertices, indices)) return false;
    if (!pixels_ || !texture.pixels || texture.width <= 0 || texture.height <= 0) return true;
    for (const TexturedStep& step : steps_) {
        if (step.rect)
            CopyRect(texture, step);
        else
            FillTextured(texture, vertices[static_cast<std::size_t>(step.a)],
                         vertices[static_cast<std::size_t>(step.b)],
                         vertices[static_cast<std::size_t>(step.c)]);
    }
    return true;
}

// SDL's software renderer turns pairs of triangles into rectangle copies where it can: the second
// triangle shares exactly two vertices with the first, both are right triangles on the same
// top-left and bottom-right corners, and all four corners have one colour.
bool SoftwareRaster::PlanTextured(const RasterTexture& texture, std::span<const RasterTexVertex> vertices,
                                  std::span<const int> indices) {
    steps_.clear();
    const std::size_t count = indices.size() - indices.size() % 3;
    for (std::size_t i = 0; i < count; ++i)
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size()) return false;
    auto at = [&](int k) -> const RasterTexVertex& { return vertices[static_cast<std::size_t>(k)]; };
    int prev[3] = {-1, -1, -1};
    auto flushPrev = [&] {
        if (prev[0] != -1) {
            TexturedStep t;
            t.a = prev[0];
            t.b = prev[1];
            t.c = prev[2];
            steps_.push_back(t);
        }
    };
    for (std::size_t i = 0; i < count; i += 3) {
        const int k0 = indices[i], k1 = indices[i + 1], k2 = indices[i + 2];
        int shared = 0;
        for (int k : prev)
            if (k == k0 || k == k1 || k == k2) ++shared;
        bool quad = shared == 2;
        int A = -1, B = -1, C = -1, C2 = -1;
        if (quad) {
            const float x0 = at(k0).x, y0 = at(k0).y, x1 = at(k1).x, y1 = at(k1).y, x2 = at(k2).x,
                        y2 = at(k2).y;
            if (x0 <= x1 && y0 <= y1)
                A = (x0 <= x2 && y0 <= y2) ? k0 : k2;
            else
                A = (x1 <= x2 && y1 <= y2) ? k1 : k2;
            if (x0 >= x1 && y0 >= y1)
                B = (x0 >= x2 && y0 >= y2) ? k0 : k2;
            else
                B = (x1 >= x2 && y1 >= y2) ? k1 : k2;
            C = (k0 != A && k0 != B) ? k0 : (k1 != A && k1 != B) ? k1 : k2;
            C2 = (prev[0] != A && prev[0] != B && prev[0] != C)   ? prev[0]
                 : (prev[1] != A && prev[1] != B && prev[1] != C) ? prev[1]
                                                                  : prev[2];
            const RasterTexVertex &a = at(A), &b = at(B), &c = at(C), &c2 = at(C2);
            if (!((a.x == c.x && b.y == c.y) || (a.y == c.y && b.x == c.x))) quad = false;
            if (!((a.x == c2.x && b.y == c2.y) || (a.y == c2.y && b.x == c2.x))) quad = false;
            if (a.argb != b.argb || a.argb != c.argb || a.argb != c2.argb) quad = false;
        }
        if (!quad) {
            flushPrev();
            prev[0] = k0;
            prev[1] = k1;
            prev[2] = k2;
            continue;
        }
        const RasterTexVertex &a = at(A), &b = at(B);
        const float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
        int sx = 0, sy = 0, sw = 0, sh = 0, dx = 0, dy = 0, dw = 0, dh = 0;
        if (!Truncate(a.u * tw, sx) || !Truncate(a.v * th, sy) ||
            !Truncate(b.u * tw - static_cast<float>(sx), sw) ||
            !Truncate(b.v * th - static_cast<float>(sy), sh) || !Truncate(a.x, dx) || !Truncate(a.y, dy) ||
            !Truncate(b.x - a.x, dw) || !Truncate(b.y - a.y, dh))
            return false;
        if (sw == 0 || sh == 0) {
            if (b.x - a.x != 0.0f && b.y - a.y != 0.0f) return false; // SDL fills it with the colour
        } else if (sw < 0 || sh < 0) {
            return false; // mirrored: SDL rotates it through a scratch surface
        } else {
            // The texels are cut to the texture, the pixels stay as they are.
            const IntRect s = Intersect({sx, sy, sx + sw, sy + sh}, {0, 0, texture.width, texture.height});
            if (!s.empty()) {
                TexturedStep t;
                t.rect = true;
                t.sx = s.x0;
                t.sy = s.y0;
                t.sw = s.x1 - s.x0;
                t.sh = s.y1 - s.y0;
                t.dx = dx;
                t.dy = dy;
                t.dw = dw;
                t.dh = dh;
                t.argb = at(k0).argb;
                steps_.push_back(t);
            }
        }
        prev[0] = prev[1] = prev[2] = -1;
    }
    flushPrev();
    return true;
}

void SoftwareRaster::CopyRect(const RasterTexture& texture, const TexturedStep& step) {
    if (step.dw <= 0 || step.dh <= 0) return;
    const Modulation mod = MakeModulation(step.argb);
    const TexelBlend plain = mod.colour || mod.alpha ? TexelBlend::Exact
                             : texture.argbLayout    ? TexelBlend::Shortcut
                                                     : TexelBlend::Stepped;
    const IntRect clip{clipX0_, clipY0_, clipX1_, clipY1_};
    const uint32_t* tex = texture.pixels;
    const std::ptrdiff_t tpitch = texture.width;

    if (step.sw == step.dw && step.sh == step.dh) {
        // One texel a pixel: the rectangle is cut to the clip, the texels follow.
        const IntRect d = Intersect({step.dx, step.dy, step.dx + step.dw, step.dy + step.dh}, clip);
        if (d.empty()) return;
        for (int y = d.y0; y < d.y1; ++y) {
            uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_;
            const uint32_t* src =
                tex + static_cast<std::ptrdiff_t>(step.sy + y - step.dy) * tpitch + step.sx - step.dx;
            for (int x = d.x0; x < d.x1; ++x)
                row[x] = BlendTexel(plain, row[x], src[x], mod);
        }
        return;
    }

    // Scaled: texel centres stepped in 16.16 from half a step in.
    auto stretch = [&](const IntRect& s, const IntRect& d, const IntRect& drawn, TexelBlend how) {
        const int64_t incx = (int64_t{s.x1 - s.x0} << 16) / (d.x1 - d.x0);
        const int64_t incy = (int64_t{s.y1 - s.y0} << 16) / (d.y1 - d.y0);
        for (int y = drawn.y0; y < drawn.y1; ++y) {
            const int64_t ty = s.y0 + ((incy / 2 + incy * (y - d.y0)) >> 16);
            uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_;
            const uint32_t* src =
                tex + static_cast<std::ptrdiff_t>(std::min<int64_t>(ty, texture.height - 1)) * tpitch;
            for (int x = drawn.x0; x < drawn.x1; ++x) {
                const int64_t tx = s.x0 + ((incx / 2 + incx * (x - d.x0)) >> 16);
                row[x] = BlendTexel(how, row[x], src[std::min<int64_t>(tx, texture.width - 1)], mod);
            }
        }
    };
    const IntRect src{step.sx, step.sy, step.sx + step.sw, step.sy + step.sh};
    const IntRect dst{step.dx, step.dy, step.dx + step.dw, step.dy + step.dh};
    if (dst.x0 < 0 || dst.y0 < 0 || dst.x1 > width_ || dst.y1 > height_) {
        // Past the surface's side SDL scales into a scratch surface first, then copies that plainly.
        const IntRect drawn = Intersect(dst, clip);
        if (!drawn.empty()) stretch(src, dst, drawn, plain);
        return;
    }
    // Cut to the clip in floating point, then rounded back to whole texels and pixels.
    const double scaleW = static_cast<double>(step.dw) / step.sw,
                 scaleH = static_cast<double>(step.dh) / step.sh;
    double sx0 = src.x0, sy0 = src.y0, sx1 = src.x1, sy1 = src.y1;
    double dx0 = dst.x0 - clip.x0, dy0 = dst.y0 - clip.y0, dx1 = dst.x1 - clip.x0, dy1 = dst.y1 - clip.y0;
    const double cw = clip.x1 - clip.x0, ch = clip.y1 - clip.y0;
    if (dx0 < 0) {
        sx0 -= dx0 / scaleW;
        dx0 = 0;
    }
    if (dx1 > cw) {
        sx1 -= (dx1 - cw) / scaleW;
        dx1 = cw;
    }
    if (dy0 < 0) {
        sy0 -= dy0 / scaleH;
        dy0 = 0;
    }
    if (dy1 > ch) {
        sy1 -= (dy1 - ch) / scaleH;
        dy1 = ch;
    }
    dx0 += clip.x0;
    dx1 += clip.x0;
    dy0 += clip.y0;
    dy1 += clip.y0;
    auto round = [](double v) { return static_cast<int>(std::round(v)); };
    const int fsx = round(sx0), fsy = round(sy0), fdx = round(dx0), fdy = round(dy0);
    IntRect fs{fsx, fsy, fsx + round(sx1 - sx0), fsy + round(sy1 - sy0)};
    IntRect fd{fdx, fdy, fdx + round(dx1 - dx0), fdy + round(dy1 - dy0)};
    fs = Intersect(fs, {0, 0, texture.width, texture.height});
    fd = Intersect(fd, clip);
    if (fd.empty() || fs.empty()) return;
    stretch(fs, fd, fd, TexelBlend::Exact);
}

// A triangle as SDL fills one: corners cut to whole pixels, pixel centres inside by the top-left
// rule, the texel from whole texel coordinates interpolated at the centre (the far texel row and
// column pulled in by one) and truncated.
void SoftwareRaster::FillTextured(const RasterTexture& texture, const RasterTexVertex& va,
                                  const RasterTexVertex& vb, const RasterTexVertex& vc) {
    struct P {
        int64_t x, y;
    };
    const RasterTexVertex* v[3] = {&va, &vb, &vc};
    P d[3], s[3];
    const float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
    for (int i = 0; i < 3; ++i) {
        int x = 0, y = 0, u = 0, t = 0;
        if (!Truncate(v[i]->x, x) || !Truncate(v[i]->y, y) || !Truncate(v[i]->u * tw, u) ||
            !Truncate(v[i]->v * th, t))
            return;
        d[i] = {int64_t{x} * 2, int64_t{y} * 2}; // half pixels
        s[i] = {u, t};
    }
    auto cross = [](const P& a, const P& b, int64_t cx, int64_t cy) {
        return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
    };
    int64_t area = cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return;

    const int64_t minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int64_t minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    const int64_t bx = minX >> 1, by = minY >> 1;
    const IntRect box = Intersect(
        Intersect({static_cast<int>(bx), static_cast<int>(by), static_cast<int>(bx + ((maxX - minX) >> 1)),
                   static_cast<int>(by + ((maxY - minY) >> 1))},
                  {0, 0, width_, height_}),
        {clipX0_, clipY0_, clipX1_, clipY1_});
    if (box.empty()) return;

    {
        const int64_t sMaxX = std::max({s[0].x, s[1].x, s[2].x}), sMinX = std::min({s[0].x, s[1].x, s[2].x});
        const int64_t sMaxY = std::max({s[0].y, s[1].y, s[2].y}), sMinY = std::min({s[0].y, s[1].y, s[2].y});
        for (P& p : s) {
            if (sMaxX > sMinX && p.x == sMaxX) --p.x;
            if (sMaxY > sMinY && p.y == sMaxY) --p.y;
        }
    }

    const bool clockwise = area > 0;
    const int64_t sign = clockwise ? 1 : -1;
    area = area < 0 ? -area : area;
    auto topLeft = [clockwise](const P& a, const P& b) {
        if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
        return (a.y == b.y && b.x < a.x) || a.y < b.y;
    };
    const int64_t bias0 = topLeft(d[1], d[2]) ? 0 : -1;
    const int64_t bias1 = topLeft(d[2], d[0]) ? 0 : -1;
    const int64_t bias2 = topLeft(d[0], d[1]) ? 0 : -1;
    const int64_t step0x = sign * (d[1].y - d[2].y) * 2, step1x = sign * (d[2].y - d[0].y) * 2,
                  step2x = sign * (d[0].y - d[1].y) * 2;
    const int64_t step0y = sign * (d[2].x - d[1].x) * 2, step1y = sign * (d[0].x - d[2].x) * 2,
                  step2y = sign * (d[1].x - d[0].x) * 2;
    const int64_t px = int64_t{box.x0} * 2 + 1, py = int64_t{box.y0} * 2 + 1;
    int64_t row0 = sign * cross(d[1], d[2], px, py), row1 = sign * cross(d[2], d[0], px, py),
            row2 = sign * cross(d[0], d[1], px, py);

    const int64_t s20x = s[0].x - s[2].x, s21x = s[1].x - s[2].x, s20y = s[0].y - s[2].y,
                  s21y = s[1].y - s[2].y;
    const int64_t s2ax = s[2].x * area, s2ay = s[2].y * area;
    const Channels c0 = Split(va.argb), c1 = Split(vb.argb), c2 = Split(vc.argb);
    const bool uniform = va.argb == vb.argb && vb.argb == vc.argb;
    Modulation mod = MakeModulation(va.argb);
    mod.colour = (c0.r & c0.g & c0.b & c1.r & c1.g & c1.b & c2.r & c2.g & c2.b) != 255;
    mod.alpha = (c0.a & c1.a & c2.a) != 255;

    // Along a row the interpolated values are n(x) / area with n linear in x, followed instead of
    // divided anew. SDL's division truncates; n >= 0 inside but for texel coordinates left of or
    // above the texture, which the clamp takes to 0 whichever way they round.
    auto quotient = [area](int64_t numerator, int64_t step) {
        Quotient q;
        q.den = area;
        q.q = FloorDiv(numerator, area);
        q.r = numerator - q.q * area;
        q.dq = FloorDiv(step, area);
        q.dr = step - q.dq * area;
        return q;
    };
    const int64_t du = step0x * s20x + step1x * s21x, dv = step0x * s20y + step1x * s21y;
    auto channelStep = [&](uint32_t k0, uint32_t k1, uint32_t k2) {
        return step0x * k0 + step1x * k1 + step2x * k2;
    };
    const int64_t da = channelStep(c0.a, c1.a, c2.a), dr = channelStep(c0.r, c1.r, c2.r),
                  dg = channelStep(c0.g, c1.g, c2.g), db = channelStep(c0.b, c1.b, c2.b);
    const uint32_t* tex = texture.pixels;
    const int64_t lastX = texture.width - 1, lastY = texture.height - 1;

    for (int y = box.y0; y < box.y1; ++y, row0 += step0y, row1 += step1y, row2 += step2y) {
        uint32_t* row = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_;
        int64_t w0 = row0, w1 = row1, w2 = row2;
        int x = box.x0;
        while (x < box.x1 && (w0 + bias0 < 0 || w1 + bias1 < 0 || w2 + bias2 < 0)) {
            ++x;
            w0 += step0x;
            w1 += step1x;
            w2 += step2x;
        }
        if (x >= box.x1) continue;
        Quotient qu = quotient(w0 * s20x + w1 * s21x + s2ax, du),
                 qv = quotient(w0 * s20y + w1 * s21y + s2ay, dv);
        Quotient qa, qr, qg, qb;
        if (!uniform) {
            auto lerp = [&](uint32_t k0, uint32_t k1, uint32_t k2, int64_t step) {
                return quotient(w0 * k0 + w1 * k1 + w2 * k2, step);
            };
            qa = lerp(c0.a, c1.a, c2.a, da);
            qr = lerp(c0.r, c1.r, c2.r, dr);
            qg = lerp(c0.g, c1.g, c2.g, dg);
            qb = lerp(c0.b, c1.b, c2.b, db);
        }
        // A row of a convex shape is one run.
        for (; x < box.x1 && w0 + bias0 >= 0 && w1 + bias1 >= 0 && w2 + bias2 >= 0;
             ++x, w0 += step0x, w1 += step1x, w2 += step2x) {
            const int64_t tx = std::clamp<int64_t>(qu.q, 0, lastX), ty = std::clamp<int64_t>(qv.q, 0, lastY);
            if (!uniform) {
                mod.a = static_cast<uint32_t>(qa.q);
                mod.r = static_cast<uint32_t>(qr.q);
                mod.g = static_cast<uint32_t>(qg.q);
                mod.b = static_cast<uint32_t>(qb.q);
                qa.Next();
                qr.Next();
                qg.Next();
                qb.Next();
            }
            row[x] = BlendExact(row[x], tex[ty * texture.width + tx], mod);
            qu.Next();
            qv.Next();
        }
    }
}

} // namespace rt
