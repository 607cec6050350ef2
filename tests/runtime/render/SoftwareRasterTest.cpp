// The off-screen triangle rasteriser on a plain pixel buffer: which pixels a triangle covers (centres,
// top-left rule), triangles sharing edges, the clip, colour interpolation and source-over blending;
// textured triangles: which texel a pixel takes, colour modulation and blending as SDL's software
// renderer does them (expected values worked out from SDL's arithmetic by hand).
#include "runtime/render/SoftwareRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using rt::RasterVertex;
using rt::SoftwareRaster;

constexpr uint32_t kBackground = 0xff000000u;

struct Surface {
    int w, h;
    std::vector<uint32_t> px;
    SoftwareRaster raster;
    Surface(int width, int height, uint32_t fill = kBackground)
        : w(width), h(height), px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill),
          raster(px.data(), width, height, width) {}
    uint32_t At(int x, int y) const {
        return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    }
};

uint32_t Channel(uint32_t c, int shift) {
    return (c >> shift) & 0xffu;
}

// How a case is drawn: each takes its own path through the rasteriser (32-bit opaque fill, blended
// fill, interpolated colours), and all must cover the same pixels.
enum class Mode { Opaque, Translucent, Gouraud };
const char* Name(Mode m) {
    return m == Mode::Opaque ? "opaque" : m == Mode::Translucent ? "translucent" : "gouraud";
}

void DrawTri(Surface& s, Mode mode, float x0, float y0, float x1, float y1, float x2, float y2) {
    uint32_t c[3] = {0xffffffffu, 0xffffffffu, 0xffffffffu};
    if (mode == Mode::Translucent) c[0] = c[1] = c[2] = 0x80ffffffu;
    if (mode == Mode::Gouraud) {
        c[0] = 0xffff4040u;
        c[1] = 0xff40ff40u;
        c[2] = 0xff4040ffu;
    }
    s.raster.DrawTriangle({x0, y0, c[0]}, {x1, y1, c[1]}, {x2, y2, c[2]});
}

std::string Missing(const Surface& s, const std::function<bool(int, int)>& expected) {
    std::string out;
    int shown = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (expected(x, y) != (s.At(x, y) != kBackground) && shown++ < 8)
                out += " (" + std::to_string(x) + "," + std::to_string(y) +
                       (expected(x, y) ? " missing)" : " extra)");
    return out;
}

// Expected sets written from the geometry: a pixel is covered when its centre (x + 0.5, y + 0.5) lies
// inside, or on a top or left edge.
struct CoverageCase {
    const char* name;
    int w, h;
    float v[6];
    std::function<bool(int, int)> covered;
};

TEST(SoftwareRaster, CoversExactlyThePixelsWhoseCentresAreInside) {
    const std::vector<CoverageCase> cases = {
        // Centres on the hypotenuse x + y = 4 (a right-hand side) are left out.
        {"right triangle", 6, 6, {0, 0, 4, 0, 0, 4}, [](int x, int y) { return x + y <= 2; }},
        // A rectangle on half pixels: every centre of its left column and top row is on an edge.
        {"half-pixel rectangle (top-left of two)",
         5,
         4,
         {0.5f, 0.5f, 3.5f, 0.5f, 0.5f, 2.5f},
         [](int x, int y) { return 2 * x + 3 * y < 6; }},
        {"too small to hold a centre",
         3,
         3,
         {0.1f, 0.1f, 0.4f, 0.1f, 0.1f, 0.4f},
         [](int, int) { return false; }},
        {"thin sliver between centres", 8, 3, {0, 0.6f, 8, 0.6f, 8, 1.4f}, [](int, int) { return false; }},
        // Mostly outside the surface: the same pixels as the right triangle.
        {"reaching past the surface", 6, 6, {-2, -2, 6, -2, -2, 6}, [](int x, int y) { return x + y <= 2; }},
        // Wider than 64 pixels: rows are worked out per edge instead of walked.
        {"large", 256, 128, {0, 0, 200, 0, 0, 100}, [](int x, int y) { return x + 2 * y <= 198; }},
        {"large reaching past the surface",
         64,
         64,
         {-100, -100, 200, -100, -100, 200},
         [](int x, int y) { return x + y <= 98; }},
        // Its flat bottom runs through the centres of row 2 and its long side is a right-hand one.
        {"large with edges through centres",
         128,
         4,
         {0.5f, 0.5f, 100.5f, 2.5f, 0.5f, 2.5f},
         [](int x, int y) { return y == 1 && x <= 49; }},
        {"zero area", 6, 6, {0, 0, 2, 2, 4, 4}, [](int, int) { return false; }},
    };
    for (const auto& c : cases) {
        for (Mode mode : {Mode::Opaque, Mode::Translucent, Mode::Gouraud}) {
            for (bool flip : {false, true}) {
                Surface s(c.w, c.h);
                if (!flip)
                    DrawTri(s, mode, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]);
                else // the other winding
                    DrawTri(s, mode, c.v[0], c.v[1], c.v[4], c.v[5], c.v[2], c.v[3]);
                EXPECT_EQ(Missing(s, c.covered), "")
                    << c.name << ", " << Name(mode) << (flip ? ", flipped" : "");
            }
        }
    }
}

// The half-pixel rectangle case above in full: its own two triangles cover columns 0..2 and rows 0..1.
TEST(SoftwareRaster, RectangleOnHalfPixelsCoversItsLeftAndTopCentresOnly) {
    for (Mode mode : {Mode::Opaque, Mode::Translucent, Mode::Gouraud}) {
        Surface s(5, 4);
        DrawTri(s, mode, 0.5f, 0.5f, 3.5f, 0.5f, 3.5f, 2.5f);
        DrawTri(s, mode, 0.5f, 0.5f, 3.5f, 2.5f, 0.5f, 2.5f);
        EXPECT_EQ(Missing(s, [](int x, int y) { return x <= 2 && y <= 1; }), "") << Name(mode);
    }
}

// A mesh over a rectangle, its inner vertices moved off the pixel grid, drawn with a translucent
// colour: a pixel blended twice or never shows. Cells of both sizes take both scan paths.
TEST(SoftwareRaster, TrianglesSharingEdgesCoverEachPixelOnce) {
    struct MeshCase {
        const char* name;
        int cols, rows;
        float cell;
    };
    for (const MeshCase& m : {MeshCase{"small cells", 12, 9, 5.3f}, MeshCase{"large cells", 3, 2, 70.0f}}) {
        const float left = 3, top = 2;
        const int w = static_cast<int>(left + m.cell * static_cast<float>(m.cols)) + 4;
        const int h = static_cast<int>(top + m.cell * static_cast<float>(m.rows)) + 4;
        Surface s(w, h, 0);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> jitter(-0.3f * m.cell, 0.3f * m.cell);
        std::vector<RasterVertex> verts;
        for (int j = 0; j <= m.rows; ++j)
            for (int i = 0; i <= m.cols; ++i) {
                bool inner = i > 0 && j > 0 && i < m.cols && j < m.rows;
                verts.push_back({left + m.cell * static_cast<float>(i) + (inner ? jitter(rng) : 0),
                                 top + m.cell * static_cast<float>(j) + (inner ? jitter(rng) : 0),
                                 0x80ffffffu});
            }
        std::vector<int> idx;
        const int stride = m.cols + 1;
        for (int j = 0; j < m.rows; ++j)
            for (int i = 0; i < m.cols; ++i) {
                int a = j * stride + i, b = a + 1, c = a + stride, d = c + 1;
                if ((i + j) % 2) // both diagonals and both windings
                    idx.insert(idx.end(), {a, b, d, a, d, c});
                else
                    idx.insert(idx.end(), {a, c, b, b, c, d});
            }
        s.raster.DrawTriangles(verts, idx);
        const uint32_t once = SoftwareRaster::Blend(0, 0x80ffffffu);
        const float right = left + m.cell * static_cast<float>(m.cols),
                    bottom = top + m.cell * static_cast<float>(m.rows);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                const bool inside = cx >= left && cx < right && cy >= top && cy < bottom;
                const uint32_t want = inside ? once : 0u;
                if (s.At(x, y) != want && wrong++ < 5)
                    ADD_FAILURE() << m.name << ": pixel (" << x << "," << y << ") is " << std::hex
                                  << s.At(x, y) << ", want " << want;
            }
        EXPECT_EQ(wrong, 0) << m.name;
    }
}

// The fast opaque fill and the general blended scan must agree on every triangle, including ones
// cut by the surface's right side and the clip.
TEST(SoftwareRaster, OpaqueAndBlendedDrawsCoverTheSamePixels) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-8, 72), size(-20, 20);
    int mismatches = 0;
    for (int t = 0; t < 400; ++t) {
        const float x = pos(rng), y = pos(rng), k = t % 4 == 1 ? 5.0f : 1.0f; // some too big for 32 bits
        float v[6] = {x, y, x + k * size(rng), y + k * size(rng), x + k * size(rng), y + k * size(rng)};
        Surface opaque(67, 61), blended(67, 61);
        if (t % 3 == 0) {
            opaque.raster.SetClip(rt::RasterRect{5, 7, 40, 30});
            blended.raster.SetClip(rt::RasterRect{5, 7, 40, 30});
        }
        DrawTri(opaque, Mode::Opaque, v[0], v[1], v[2], v[3], v[4], v[5]);
        DrawTri(blended, Mode::Translucent, v[0], v[1], v[2], v[3], v[4], v[5]);
        for (std::size_t i = 0; i < opaque.px.size(); ++i)
            if ((opaque.px[i] != kBackground) != (blended.px[i] != kBackground) && mismatches++ < 5)
                ADD_FAILURE() << "triangle " << t << " differs at pixel " << i;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(SoftwareRaster, DrawsOnlyInsideTheClip) {
    struct ClipCase {
        const char* name;
        std::optional<rt::RasterRect> clip;
        std::function<bool(int, int)> covered;
    };
    const std::vector<ClipCase> cases = {
        {"inside", rt::RasterRect{2, 3, 4, 2},
         [](int x, int y) { return x >= 2 && x < 6 && y >= 3 && y < 5; }},
        {"past the surface", rt::RasterRect{-5, 6, 100, 100}, [](int, int y) { return y >= 6; }},
        {"empty", rt::RasterRect{3, 3, 0, 5}, [](int, int) { return false; }},
        {"lifted", std::nullopt, [](int, int) { return true; }},
    };
    for (const auto& c : cases) {
        for (Mode mode : {Mode::Opaque, Mode::Translucent, Mode::Gouraud}) {
            Surface s(10, 8);
            s.raster.SetClip(rt::RasterRect{0, 0, 1, 1}); // replaced, not intersected
            s.raster.SetClip(c.clip);
            DrawTri(s, mode, -1, -1, 11, -1, 11, 9);
            DrawTri(s, mode, -1, -1, 11, 9, -1, 9);
            EXPECT_EQ(Missing(s, c.covered), "") << c.name << ", " << Name(mode);
        }
    }
}

TEST(SoftwareRaster, InterpolatesVertexColours) {
    // The pixel holding the centroid of a red-green-blue triangle is an even mix.
    Surface s(31, 31);
    s.raster.DrawTriangle({0.5f, 0.5f, 0xffff0000u}, {30.5f, 0.5f, 0xff00ff00u}, {0.5f, 30.5f, 0xff0000ffu});
    const uint32_t mid = s.At(10, 10); // centre (10.5, 10.5) is the centroid
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(static_cast<int>(Channel(mid, shift)), 85, 1) << std::hex << mid;
    EXPECT_EQ(Channel(mid, 24), 255u);
    // Near a vertex, that vertex's colour.
    EXPECT_GE(Channel(s.At(0, 0), 16), 240u);
    EXPECT_GE(Channel(s.At(28, 0), 8), 230u);

    // A ramp from black to white (two triangles; a wide one and a narrow one take different scan
    // paths): each column is the colour at its centre.
    for (int width : {256, 40}) {
        Surface ramp(width, 4);
        const float fw = static_cast<float>(width);
        const uint32_t black = 0xff000000u, white = 0xffffffffu;
        std::vector<RasterVertex> v = {{0, 0, black}, {fw, 0, white}, {fw, 4, white}, {0, 4, black}};
        ramp.raster.DrawTriangles(v, std::vector<int>{0, 1, 2, 0, 2, 3});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width; x += 3)
                EXPECT_NEAR(static_cast<double>(Channel(ramp.At(x, y), 8)), (x + 0.5) * 255.0 / width, 1.0)
                    << "width " << width << " column " << x << " row " << y;
    }
}

TEST(SoftwareRaster, TranslucentAlphaIsInterpolatedAndBlended) {
    // Alpha from 0 to 255 over a white background: the result darkens along the ramp.
    Surface s(100, 2, 0xffffffffu);
    std::vector<RasterVertex> v = {
        {0, 0, 0x00000000u}, {100, 0, 0xff000000u}, {100, 2, 0xff000000u}, {0, 2, 0x00000000u}};
    s.raster.DrawTriangles(v, std::vector<int>{0, 1, 2, 0, 2, 3});
    for (int x = 0; x < 100; x += 9) {
        const double a = (x + 0.5) / 100.0;
        EXPECT_NEAR(static_cast<double>(Channel(s.At(x, 0), 16)), 255.0 * (1 - a), 2.5) << "column " << x;
    }
}

TEST(SoftwareRaster, BlendIsSourceOverLikeSdl) {
    // colour = src * a + dst * (1 - a), alpha = a + dstA * (1 - a), within SDL's 8-bit truncation (two
    // products shifted by 8 instead of divided by 255: up to 3 under, never over).
    int checked = 0;
    for (uint32_t a = 0; a <= 255; a += 15)
        for (uint32_t sc = 0; sc <= 255; sc += 51)
            for (uint32_t dc = 0; dc <= 255; dc += 17)
                for (uint32_t da : {0u, 100u, 255u}) {
                    const uint32_t src = a << 24 | sc << 16 | (255 - sc) << 8 | sc / 2;
                    const uint32_t dst = da << 24 | dc << 16 | (255 - dc) << 8 | dc / 3;
                    const uint32_t out = SoftwareRaster::Blend(dst, src);
                    const double fa = a / 255.0;
                    auto colour = [&](int shift) {
                        return Channel(src, shift) * fa + Channel(dst, shift) * (1 - fa);
                    };
                    for (int shift : {16, 8, 0}) {
                        const double want = colour(shift), got = Channel(out, shift);
                        EXPECT_TRUE(got <= want + 0.01 && got >= want - 3.0)
                            << "a " << a << " src " << Channel(src, shift) << " dst " << Channel(dst, shift)
                            << " got " << got << " want " << want;
                    }
                    const double wantA = a + da * (1 - fa), gotA = Channel(out, 24);
                    EXPECT_TRUE(gotA <= wantA + 0.01 && gotA >= wantA - 3.0)
                        << "a " << a << " dstA " << da << " got " << gotA << " want " << wantA;
                    ++checked;
                }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(SoftwareRaster::Blend(0x80123456u, 0x00abcdefu), 0x80123456u) << "transparent keeps";
    EXPECT_EQ(SoftwareRaster::Blend(0x80123456u, 0xffabcdefu), 0xffabcdefu) << "opaque replaces";
    // Known values of SDL's arithmetic (one unit under the exact result where it truncates).
    EXPECT_EQ(SoftwareRaster::Blend(0xff000000u, 0x80ffffffu), 0xfd7f7f7fu) << "opaque dst loses a little";
    EXPECT_EQ(SoftwareRaster::Blend(0x00000000u, 0x80ffffffu), 0x7f7f7f7fu);

    // A translucent triangle writes exactly Blend(dst, src) where it covers.
    Surface s(8, 8, 0xff204060u);
    s.raster.DrawTriangle({0, 0, 0x99c08040u}, {8, 0, 0x99c08040u}, {0, 8, 0x99c08040u});
    EXPECT_EQ(s.At(1, 1), SoftwareRaster::Blend(0xff204060u, 0x99c08040u));
    EXPECT_EQ(s.At(7, 7), 0xff204060u);
}

TEST(SoftwareRaster, SkipsWhatCannotBeDrawn) {
    Surface s(8, 8);
    const float nan = std::nanf("");
    std::vector<RasterVertex> v = {{0, 0, 0xffffffffu},
                                   {8, 0, 0xffffffffu},
                                   {0, 8, 0xffffffffu},
                                   {nan, 0, 0xffffffffu},
                                   {1e9f, 1e9f, 0xffffffffu}};
    // Bad indices, NaN and huge positions, and a trailing partial triangle draw nothing.
    s.raster.DrawTriangles(v, std::vector<int>{0, 1, 9, -1, 1, 2, 3, 1, 2, 4, 0, 1, 0, 1});
    EXPECT_EQ(Missing(s, [](int, int) { return false; }), "");
    // A good triangle among them still draws.
    s.raster.DrawTriangles(v, std::vector<int>{3, 1, 2, 0, 1, 2});
    EXPECT_EQ(Missing(s, [](int x, int y) { return x + y <= 6; }), "");
    // No surface at all: nothing happens.
    SoftwareRaster none;
    none.DrawTriangles(v, std::vector<int>{0, 1, 2});
}

// ---- Textured ----------------------------------------------------------------------------------

using rt::RasterTexture;
using rt::RasterTexVertex;

// Texels that name their own position: red = 20 + 40 * column, green = 20 + 40 * row.
struct Texture {
    int w, h;
    std::vector<uint32_t> px;
    Texture(int width, int height) : w(width), h(height) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px.push_back(0xff000000u | static_cast<uint32_t>(20 + 40 * x) << 16 |
                             static_cast<uint32_t>(20 + 40 * y) << 8);
    }
    RasterTexture View(bool argbLayout = true) const { return {px.data(), w, h, argbLayout}; }
};

// The texel a pixel shows, or -1, -1 for the background.
std::pair<int, int> TexelAt(const Surface& s, int x, int y) {
    const uint32_t c = s.At(x, y);
    if (c == kBackground) return {-1, -1};
    return {(static_cast<int>(Channel(c, 16)) - 20) / 40, (static_cast<int>(Channel(c, 8)) - 20) / 40};
}

// A rectangle as the UI sends it: corners top-left, top-right, bottom-right, bottom-left.
std::vector<RasterTexVertex> Quad(float x, float y, float w, float h, uint32_t argb = 0xffffffffu,
                                  float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    return {{x, y, u0, v0, argb},
            {x + w, y, u1, v0, argb},
            {x + w, y + h, u1, v1, argb},
            {x, y + h, u0, v1, argb}};
}
const std::vector<int> kQuadIndices = {0, 1, 2, 0, 2, 3};

TEST(SoftwareRasterTextured, PixelCentresPickTexelsAsSdlDoes) {
    struct MapCase {
        const char* name;
        int texW, texH;
        std::vector<RasterTexVertex> v;
        std::vector<int> indices;
        std::function<std::pair<int, int>(int, int)> texel; // {-1, -1}: not drawn
    };
    auto in = [](int x, int y, int x0, int y0, int x1, int y1) {
        return x >= x0 && x < x1 && y >= y0 && y < y1;
    };
    const std::pair<int, int> none{-1, -1};
    const std::vector<MapCase> cases = {
        {"one texel a pixel", 4, 4, Quad(2, 1, 4, 4), kQuadIndices,
         [&](int x, int y) {
             return in(x, y, 2, 1, 6, 5) ? std::pair{x - 2, y - 1} : none;
         }},
        {"magnified twice", 2, 2, Quad(0, 0, 4, 4), kQuadIndices,
         [&](int x, int y) {
             return in(x, y, 0, 0, 4, 4) ? std::pair{x / 2, y / 2} : none;
         }},
        // Texel centres: 2 texels a pixel from half a step in take the second of each pair.
        {"shrunk to half", 4, 4, Quad(0, 0, 2, 2), kQuadIndices,
         [&](int x, int y) {
             return in(x, y, 0, 0, 2, 2) ? std::pair{2 * x + 1, 2 * y + 1} : none;
         }},
        // Corners cut to whole pixels (1.7 -> 1, 0.9 -> 0), the size too (4.6 -> 4).
        {"fractional corners", 4, 4, Quad(1.7f, 0.9f, 4.6f, 4.0f), kQuadIndices,
         [&](int x, int y) {
             return in(x, y, 1, 0, 5, 4) ? std::pair{x - 1, y} : none;
         }},
        // Half the texture's texels (u 0.5..1 of 4 columns is columns 2 and 3) on one pixel each.
        {"sub-rectangle", 4, 4, Quad(0, 0, 2, 4, 0xffffffffu, 0.5f, 0, 1, 1), kQuadIndices,
         [&](int x, int y) {
             return in(x, y, 0, 0, 2, 4) ? std::pair{x + 2, y} : none;
         }},
        // A lone triangle interpolates whole texel coordinates with the far ones pulled in (4 -> 3):
        // column floor(3 * (x + 0.5) / 4), and covers centres with x + y <= 2 (the hypotenuse is a
        // right-hand edge).
        {"triangle",
         4,
         4,
         {{0, 0, 0, 0, 0xffffffffu}, {4, 0, 1, 0, 0xffffffffu}, {0, 4, 0, 1, 0xffffffffu}},
         {0, 1, 2},
         [&](int x, int y) {
             return x + y <= 2 ? std::pair{3 * (2 * x + 1) / 8, 3 * (2 * y + 1) / 8} : none;
         }},
        // Two triangles that share a diagonal but not a colour are not a rectangle: the right column
        // shows texel column 2, not 3. (Blue differs; the texels have none, so the colours match.)
        {"rectangle of two colours",
         4,
         4,
         {{0, 0, 0, 0, 0xffffffffu},
          {4, 0, 1, 0, 0xffffff00u},
          {4, 4, 1, 1, 0xffffffffu},
          {0, 4, 0, 1, 0xffffffffu}},
         kQuadIndices,
         [&](int x, int y) {
             return in(x, y, 0, 0, 4, 4) ? std::pair{3 * (2 * x + 1) / 8, 3 * (2 * y + 1) / 8} : none;
         }},
    };
    for (const auto& c : cases) {
        Surface s(8, 6);
        const Texture t(c.texW, c.texH);
        ASSERT_TRUE(s.raster.DrawTexturedTriangles(t.View(), c.v, c.indices)) << c.name;
        std::string wrong;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                if (TexelAt(s, x, y) != c.texel(x, y) && wrong.size() < 200)
                    wrong += " (" + std::to_string(x) + "," + std::to_string(y) + ": " +
                             std::to_string(TexelAt(s, x, y).first) + "," +
                             std::to_string(TexelAt(s, x, y).second) + ")";
        EXPECT_EQ(wrong, "") << c.name;
    }
}

TEST(SoftwareRasterTextured, VertexColourMultipliesAndBlendsLikeSdl) {
    struct BlendCase {
        const char* name;
        uint32_t texel, colour, dst;
        bool argbLayout;
        float size; // of the quad on a 1x1 texture: 1 copies, more scales
        uint32_t want;
    };
    const std::vector<BlendCase> cases = {
        // c * t / 255 per channel: 128 * 128 / 255 = 64, 255 * 128 / 255 = 128.
        {"colour multiplies", 0xff8080ffu, 0xff808080u, 0xff000000u, true, 1, 0xff404080u},
        // alpha 255 * 128 / 255 = 128, colour premultiplied to 128, over black 128 + 127 * 0 / 255.
        {"alpha multiplies", 0xffffffffu, 0x80ffffffu, 0xff000000u, true, 1, 0xff808080u},
        // Plain copies of ARGB textures: SDL's 8-bit shortcut, (s * a >> 8) + (d * (255 - a) >> 8).
        {"plain copy, ARGB", 0x80ff0000u, 0xffffffffu, 0xff0000ffu, true, 1, 0xfd7f007eu},
        // Of RGBA textures: d + ((s - d) * a >> 8) (toward minus infinity), alpha a + (dA * (255 - a) >> 8).
        {"plain copy, RGBA", 0x80ff0000u, 0xffffffffu, 0xff0000ffu, false, 1, 0xfe7f007fu},
        // Scaled: exact /255, 255 * 128 / 255 = 128 and 127 * 255 / 255 = 127.
        {"scaled", 0x80ff0000u, 0xffffffffu, 0xff0000ffu, true, 3, 0xff80007fu},
        {"transparent texel keeps", 0x00ff0000u, 0xffffffffu, 0x80123456u, true, 1, 0x80123456u},
        {"opaque texel replaces", 0xffabcdefu, 0xffffffffu, 0x80123456u, false, 1, 0xffabcdefu},
    };
    for (const auto& c : cases) {
        Surface s(4, 4, c.dst);
        const std::vector<uint32_t> texel = {c.texel};
        ASSERT_TRUE(s.raster.DrawTexturedTriangles({texel.data(), 1, 1, c.argbLayout},
                                                   Quad(0, 0, c.size, c.size, c.colour), kQuadIndices));
        EXPECT_EQ(s.At(0, 0), c.want) << c.name << std::hex << " got " << s.At(0, 0) << " want " << c.want;
        EXPECT_EQ(s.At(3, 3), c.dst) << c.name;
    }
    // Triangles blend the exact way too, with colours interpolated: alpha 128 at every vertex.
    Surface s(4, 4, 0xff0000ffu);
    const std::vector<uint32_t> red = {0xffff0000u};
    ASSERT_TRUE(s.raster.DrawTexturedTriangles({red.data(), 1, 1, true},
                                               std::vector<RasterTexVertex>{{0, 0, 0, 0, 0x80ffffffu},
                                                                            {4, 0, 1, 0, 0x80ffffffu},
                                                                            {0, 4, 0, 1, 0x80ffffffu}},
                                               std::vector<int>{0, 1, 2}));
    EXPECT_EQ(s.At(0, 0), 0xff80007fu);
}

TEST(SoftwareRasterTextured, ClipCutsRectanglesAsSdlDoes) {
    // Quad [1, 5) x [1, 5) under the clip [3, 6) x [2, 6): pixels [3, 5) x [2, 5) are drawn.
    auto inside = [](int x, int y) { return x >= 3 && x < 5 && y >= 2 && y < 5; };
    for (bool scaled : {false, true}) {
        Surface s(8, 8);
        s.raster.SetClip(rt::RasterRect{3, 2, 3, 4});
        const Texture t(scaled ? 2 : 4, scaled ? 2 : 4);
        ASSERT_TRUE(s.raster.DrawTexturedTriangles(t.View(), Quad(1, 1, 4, 4), kQuadIndices));
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                // A copy keeps its texels in place. A scaled rectangle is cut to the clip first and
                // its texels rounded to whole ones: 2 clipped pixels are 1 texel on the left
                // (column 1 from 0), 1 pixel half a texel at the top (row 0.5 rounds to 1), leaving
                // texel (1, 1) over the three rows.
                const std::pair<int, int> want = !inside(x, y) ? std::pair{-1, -1}
                                                 : scaled      ? std::pair{1, 1}
                                                               : std::pair{x - 1, y - 1};
                EXPECT_EQ(TexelAt(s, x, y), want)
                    << (scaled ? "scaled" : "copied") << " at " << x << "," << y;
            }
    }
    // Past the surface's side the texels stay in place (SDL scales into a scratch surface first).
    Surface s(4, 4);
    const Texture t(2, 2);
    ASSERT_TRUE(s.raster.DrawTexturedTriangles(t.View(), Quad(-2, -2, 4, 4), kQuadIndices));
    EXPECT_EQ(Missing(s, [](int x, int y) { return x < 2 && y < 2; }), "");
    EXPECT_EQ(TexelAt(s, 0, 0), (std::pair{1, 1}));
    EXPECT_EQ(TexelAt(s, 1, 1), (std::pair{1, 1}));
}

TEST(SoftwareRasterTextured, TrianglesStayInsideTheClip) {
    // A triangle past every side of a clipped surface stays inside the clip.
    Surface s(8, 8);
    s.raster.SetClip(rt::RasterRect{2, 2, 2, 2});
    const Texture t(2, 2);
    ASSERT_TRUE(s.raster.DrawTexturedTriangles(t.View(),
                                               std::vector<RasterTexVertex>{{-20, -20, 0, 0, 0xffffffffu},
                                                                            {40, -20, 1, 0, 0xffffffffu},
                                                                            {-20, 40, 0, 1, 0xffffffffu}},
                                               std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Missing(s, [](int x, int y) { return x >= 2 && x < 4 && y >= 2 && y < 4; }), "");
}

TEST(SoftwareRasterTextured, HandsBackWhatOnlySdlDraws) {
    const Texture t(4, 4);
    struct Refused {
        const char* name;
        std::vector<RasterTexVertex> v;
        std::vector<int> indices;
    };
    const std::vector<Refused> cases = {
        {"mirrored", Quad(0, 0, 4, 4, 0xffffffffu, 1, 0, 0, 1), kQuadIndices},
        {"no texel wide", Quad(0, 0, 4, 4, 0xffffffffu, 0.5f, 0, 0.55f, 1), kQuadIndices},
        {"index out of range", Quad(0, 0, 4, 4), {0, 1, 2, 0, 2, 7}},
    };
    for (const auto& c : cases) {
        Surface s(6, 6);
        // A good triangle first: nothing of the batch may be drawn when it is handed back.
        std::vector<RasterTexVertex> v = c.v;
        std::vector<int> indices = {0, 1, 3};
        indices.insert(indices.end(), c.indices.begin(), c.indices.end());
        EXPECT_FALSE(s.raster.DrawTexturedTriangles(t.View(), v, indices)) << c.name;
        EXPECT_EQ(Missing(s, [](int, int) { return false; }), "") << c.name;
    }
}

} // namespace
