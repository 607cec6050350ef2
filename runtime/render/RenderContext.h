#pragma once
// The drawing surface every renderer and the UI draw on: a window's accelerated renderer, or an
// off-screen software surface for headless runs, screenshots and tests. The same calls draw on both.
// Coordinates are screen pixels with the origin at the bottom-left (as pointer input), y up.
#include "runtime/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct Vertex2D {
    Vec2 pos; // screen pixels, bottom-left origin
    Color color;
    Vec2 uv; // texture coordinates 0..1 (top-left of the image is (0, 0))
};

using TextureId = uint32_t; // 0 = no texture (plain colour)

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0; // bottom-left origin
};

struct TextLayout {
    TextureId texture = 0;
    int width = 0, height = 0; // pixels of the rendered text block
};

// What a window reports besides input (input goes straight into rt::Input).
struct WindowEvents {
    std::function<void()> quit;              // the window was closed / the app asked to end
    std::function<void(bool paused)> pause;  // minimised or sent to the background, and back
    std::function<void(bool focused)> focus; // keyboard focus gained or lost
};

class RenderContext {
public:
    virtual ~RenderContext() = default;

    // An off-screen software surface of w x h pixels.
    static std::unique_ptr<RenderContext> CreateOffscreen(int w, int h);
    // A resizable window; nullptr with `error` set when no display is available.
    static std::unique_ptr<RenderContext> CreateWindowed(const std::string& title, int w, int h,
                                                         std::string& error);

    // The context renderers draw on during the frame; nullptr while there is none (pure logic tests).
    static RenderContext* Current();
    static void SetCurrent(RenderContext* ctx);

    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool windowed() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    // Triangles (3 indices each) with an optional texture modulated by the vertex colours.
    virtual void DrawTriangles(std::span<const Vertex2D> vertices, std::span<const int> indices,
                               TextureId texture = 0) = 0;
    void FillRect(float x, float y, float w, float h, Color c);
    // Restricts drawing to a rectangle (scroll views); nullopt lifts it.
    virtual void SetClip(std::optional<PixelRect> rect) = 0;
    virtual void EndFrame() = 0; // shows the frame in a window; nothing off-screen

    // Textures: PNG files under content/ (cached by path), or pixels made in code (RGBA8, top row first).
    virtual TextureId LoadTexture(std::string_view assetPath) = 0; // 0 (with a log line) when it fails
    virtual TextureId CreateTexture(int w, int h, const uint8_t* rgba) = 0;
    virtual void UpdateTexture(TextureId id, const uint8_t* rgba) = 0;
    virtual void DestroyTexture(TextureId id) = 0;
    virtual bool TextureSize(TextureId id, int& w, int& h) const = 0;

    // Text in a TTF font under content/ (or a system font path), wrapped at wrapWidth pixels when > 0.
    // Results are cached by (font, size, text, wrap); the texture is white, tinted by vertex colour.
    virtual TextLayout LayoutText(std::string_view fontAsset, int pixelSize, std::string_view text,
                                  int wrapWidth) = 0;

    // The current frame's pixels (RGBA8, top row first) and PNG output.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba) const = 0;
    Color PixelAt(int x, int yFromBottom) const { return ReadPixel(x, yFromBottom); }
    virtual bool SavePng(const std::string& path, std::string& error) const = 0;

    // One pixel of the current frame (clear outside the surface). The default reads the whole frame.
    virtual Color ReadPixel(int x, int yFromBottom) const;

    // Windows only: drains the platform's events into rt::Input and the given callbacks, and
    // handles the full-screen toggle keys (F11, alt+enter). Nothing happens off-screen.
    virtual void PollEvents(const WindowEvents& /*events*/) {}
    virtual void SetFullscreen(bool /*on*/) {}
    virtual bool fullscreen() const { return false; }

    // Unique for the life of the process: texture ids kept by components are only good for the
    // context with this serial (another context may later sit at the same address).
    uint64_t serial() const { return serial_; }

private:
    static uint64_t NextSerial();
    uint64_t serial_ = NextSerial();
};

} // namespace rt
