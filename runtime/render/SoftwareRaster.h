#pragma once
// Scan conversion of plain-colour triangles straight into a 32-bit ARGB pixel buffer (0xAARRGGBB words,
// top row first). The off-screen surface uses it for untextured geometry: SDL's software renderer
// spends most of a frame on set-up and scratch surfaces when a drawing is thousands of tiny triangles.
// It knows nothing of SDL, so it can be checked on a plain buffer.
//
// Rules: vertex positions are snapped to 1/256 pixel; a pixel is covered when its centre (x + 0.5,
// y + 0.5) is inside the triangle, and a centre exactly on an edge belongs to the triangle only when
// that edge is a top or a left edge. Triangles sharing an edge therefore cover each pixel once.
// Colours are interpolated from the vertices; translucent pixels blend source-over with the same
// integer arithmetic as SDL's blend mode, so plain and textured draws compose alike.
//
// Textured triangles follow SDL 2.26's software renderer instead, so that a frame looks the same
// whichever of the two drew it (see DrawTexturedTriangles).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rt {

struct RasterVertex {
    float x = 0, y = 0; // surface pixels, origin at the top-left corner, y down
    uint32_t argb = 0;  // 0xAARRGGBB
};

struct RasterTexVertex {
    float x = 0, y = 0;         // surface pixels, origin at the top-left corner, y down
    float u = 0, v = 0;         // 0..1 across the texture, v down
    uint32_t argb = 0xffffffff; // 0xAARRGGBB, multiplies the texel
};

// A texture's pixels as 0xAARRGGBB words, top row first, `width` words a row.
struct RasterTexture {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    // SDL keeps the texture as ARGB8888 (a PNG or text surface) rather than in another layout (RGBA
    // bytes): its plain copies then blend with a different rounding.
    bool argbLayout = true;
};

struct RasterRect {
    int x = 0, y = 0, w = 0, h = 0; // surface pixels, origin at the top-left corner, y down
};

class SoftwareRaster {
public:
    SoftwareRaster() = default;
    // `pitch` is the distance between rows in pixels (>= width).
    SoftwareRaster(uint32_t* pixels, int width, int height, int pitch);

    // Limits drawing to `rect` (intersected with the surface); nullopt draws on the whole surface.
    void SetClip(std::optional<RasterRect> rect);

    // Triangles of three indices each; a trailing partial triangle and triangles naming vertices that
    // do not exist are skipped.
    void DrawTriangles(std::span<const RasterVertex> vertices, std::span<const int> indices);
    void DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);

    // Textured triangles, drawn as SDL's software renderer draws them with nearest sampling and
    // blending: two consecutive triangles sharing two vertices that make an axis-aligned rectangle of
    // one colour are copied as a rectangle (whole-pixel corners, texel centres stepped in 16.16),
    // other triangles are filled with whole-pixel corners and their texel picked by interpolating
    // whole texel coordinates. The vertex colour multiplies the texel (c * t / 255) and the result
    // blends source-over. False, with nothing drawn, for what only SDL does as SDL does it (a
    // mirrored rectangle, a texture-less one, an index out of range).
    bool DrawTexturedTriangles(const RasterTexture& texture, std::span<const RasterTexVertex> vertices,
                               std::span<const int> indices);

    // src over dst: colour = src * a + dst * (1 - a), alpha = a + dstA * (1 - a), in SDL's 8-bit
    // arithmetic (products shifted by 8); a = 0 keeps dst, a = 255 replaces it.
    static uint32_t Blend(uint32_t dst, uint32_t src);

    // A triangle with a coordinate this many pixels from the origin or more, or a NaN one, is not
    // drawn: its fixed-point edge functions could overflow.
    static constexpr float kMaxCoordinate = 1 << 20;

private:
    struct Fixed {
        int32_t x = 0, y = 0; // 1/256 pixel
        uint32_t argb = 0;
        bool valid = false; // within kMaxCoordinate
    };
    void Draw(const Fixed& a, const Fixed& b, const Fixed& c);
    // One draw of a textured batch, in SDL's order: a rectangle copy or a triangle.
    struct TexturedStep {
        bool rect = false;
        int a = 0, b = 0, c = 0;            // a triangle's vertices
        int sx = 0, sy = 0, sw = 0, sh = 0; // a rectangle's texels
        int dx = 0, dy = 0, dw = 0, dh = 0; // and pixels
        uint32_t argb = 0;                  // and colour
    };
    bool PlanTextured(const RasterTexture& texture, std::span<const RasterTexVertex> vertices,
                      std::span<const int> indices);
    void CopyRect(const RasterTexture& texture, const TexturedStep& step);
    void FillTextured(const RasterTexture& texture, const RasterTexVertex& a, const RasterTexVertex& b,
                      const RasterTexVertex& c);
    bool DrawSmallOpaque(const Fixed& a, const Fixed& b, const Fixed& c);

    std::vector<Fixed> fixed_;
    std::vector<TexturedStep> steps_;
    uint32_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0; // half-open [x0, x1) x [y0, y1)
};

} // namespace rt
