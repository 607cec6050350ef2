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
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rt {

struct RasterVertex {
    float x = 0, y = 0; // surface pixels, origin at the top-left corner, y down
    uint32_t argb = 0;  // 0xAARRGGBB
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
        bool valid = false;   // within kMaxCoordinate
    };
    void Draw(const Fixed& a, const Fixed& b, const Fixed& c);
    bool DrawSmallOpaque(const Fixed& a, const Fixed& b, const Fixed& c);

    std::vector<Fixed> fixed_;
    uint32_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0; // half-open [x0, x1) x [y0, y1)
};

} // namespace rt
