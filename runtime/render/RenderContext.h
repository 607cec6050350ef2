#pragma once
// The drawing surface every renderer and the UI draw on: a window's accelerated renderer, or an
// off-screen software surface for headless runs, screenshots and tests. The same calls draw on both.
// Coordinates are screen pixels with the origin at the bottom-left (as pointer input), y up.
// The window itself, and the input it receives, belong to rt::Window.
#include "runtime/core/Math.h"
#include "runtime/window/Window.h"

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

class RenderContext {
public:
    virtual ~RenderContext();

    // An off-screen software surface of w x h pixels.
    static std::unique_ptr<RenderContext> CreateOffscreen(int w, int h);
    // Drawing in `window`, which the context keeps; nullptr with `error` set when it cannot be had.
    static std::unique_ptr<RenderContext> CreateForWindow(std::unique_ptr<Window> window, std::string& error);
    // A resizable window (rt::Window::Create) and drawing in it; nullptr with `error` set when no
    // display is available.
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

    // The window this context draws in; nullptr off-screen.
    virtual Window* window() const { return nullptr; }
    // The window's own calls (see rt::Window), for callers that hold only the context. Nothing
    // happens off-screen.
    void PollEvents(const WindowEvents& events) {
        if (Window* w = window()) w->PollEvents(events);
    }
    void SetFullscreen(bool on) {
        if (Window* w = window()) w->SetFullscreen(on);
    }
    bool fullscreen() const {
        const Window* w = window();
        return w && w->fullscreen();
    }

    // Unique for the life of the process: texture ids kept by components are only good for the
    // context with this serial (another context may later sit at the same address).
    uint64_t serial() const { return serial_; }

    // Keeps the pixels drawn so far this frame, so that a later frame can start from them rather than
    // draw the same things again (the render system's unchanged world). Returns an id for
    // RestoreRetainedFrame; 0 where the surface cannot keep pixels. One frame is kept at a time.
    virtual uint64_t RetainFrame() { return 0; }
    // Replaces the frame's pixels with the kept ones if they are still those of `id` (no texture has
    // changed since); false, with nothing changed, otherwise.
    virtual bool RestoreRetainedFrame(uint64_t /*id*/) { return false; }

    // Draw calls that reached the surface since the frame began (tests and benchmarks).
    int drawCalls() const { return drawCalls_; }

protected:
    void CountDrawCall() { ++drawCalls_; }
    void ResetDrawCalls() { drawCalls_ = 0; }

private:
    int drawCalls_ = 0;
    static uint64_t NextSerial();
    uint64_t serial_ = NextSerial();
};

} // namespace rt
