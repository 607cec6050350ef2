// The off-screen surface: a plain ARGB8888 SDL surface that our rasteriser draws triangles into,
// with SDL's software renderer on the same pixels for clearing, text and image set-up, and the few
// textured draws the rasteriser leaves to it. Screenshots and tests see what a window shows.
#include "runtime/core/Log.h"
#include "runtime/render/SoftwareRaster.h"
#include "runtime/render/detail/SdlRenderContext.h"

#include <algorithm>

namespace rt {

namespace {

class OffscreenRenderContext final : public detail::SdlRenderContext {
public:
    ~OffscreenRenderContext() override {
        ReleaseRenderer(); // before the surface it draws on
        if (surface_) SDL_FreeSurface(surface_);
    }

    bool Init(int w, int h, std::string& error) {
        if (!AcquireLibraries(error)) return false;
        w_ = std::max(1, w);
        h_ = std::max(1, h);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) return Fail(error);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) return Fail(error);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        raster_ = SoftwareRaster(static_cast<uint32_t*>(surface_->pixels), w_, h_, surface_->pitch / 4);
        return true;
    }

    bool windowed() const override { return false; }

    void DrawTriangles(std::span<const Vertex2D> vertices, std::span<const int> indices,
                       TextureId texture) override {
        if (vertices.empty() || indices.size() < 3) return;
        ClearIfDue();
        if (texture == 0) {
            CountDrawCall();
            DrawPlain(vertices, indices);
            return;
        }
        const Tex* t = FindTexture(texture);
        if (!t) return;
        CountDrawCall();
        if (!DrawTextured(*t, vertices, indices)) DrawWithSdl(vertices, indices, t->tex);
    }

    void EndFrame() override {
        ClearIfDue();
        SDL_RenderFlush(renderer_);
    }

    uint64_t RetainFrame() override {
        ClearIfDue();
        SDL_RenderFlush(renderer_);
        const bool lock = SDL_MUSTLOCK(surface_);
        if (lock && SDL_LockSurface(surface_) != 0) return 0;
        const auto* px = static_cast<const uint8_t*>(surface_->pixels);
        retained_.assign(px, px + static_cast<std::size_t>(surface_->pitch) * static_cast<std::size_t>(h_));
        if (lock) SDL_UnlockSurface(surface_);
        return retainedId_ = ++lastRetainedId_;
    }

    bool RestoreRetainedFrame(uint64_t id) override {
        if (id == 0 || id != retainedId_) return false;
        SDL_RenderFlush(renderer_); // what SDL has queued (the clear) lands before, not over, the copy
        const bool lock = SDL_MUSTLOCK(surface_);
        if (lock && SDL_LockSurface(surface_) != 0) return false;
        std::copy(retained_.begin(), retained_.end(), static_cast<uint8_t*>(surface_->pixels));
        if (lock) SDL_UnlockSurface(surface_);
        SkipClear();
        return true;
    }

    // Kept pixels may show the texture's old texels.
    void UpdateTexture(TextureId id, const uint8_t* rgba) override {
        retainedId_ = 0;
        SdlRenderContext::UpdateTexture(id, rgba);
    }
    void DestroyTexture(TextureId id) override {
        retainedId_ = 0;
        SdlRenderContext::DestroyTexture(id);
    }

protected:
    void OnClip(const SDL_Rect* rect) override {
        raster_.SetClip(rect ? std::optional(RasterRect{rect->x, rect->y, rect->w, rect->h}) : std::nullopt);
    }

    // As ARGB8888, the layout images with alpha get anyway, so the pixels kept for the rasteriser are
    // the texture's own (opaque images too).
    SDL_Surface* PrepareImage(SDL_Surface* loaded) override {
        return SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    }

    // The rasteriser samples nearest texels of 8-bit ARGB or RGBA layouts, as verified against SDL's
    // software renderer; other textures stay with SDL.
    bool KeepsTexels(const Tex& t) const override {
        Uint32 format = 0;
        SDL_ScaleMode scale = SDL_ScaleModeNearest;
        if (SDL_QueryTexture(t.tex, &format, nullptr, nullptr, nullptr) != 0 ||
            SDL_GetTextureScaleMode(t.tex, &scale) != 0)
            return false;
        return scale == SDL_ScaleModeNearest &&
               (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGBA32);
    }

private:
    // Textured triangles, drawn as SDL would but without its per-triangle set-up. False when SDL has
    // to draw them.
    bool DrawTextured(const Tex& t, std::span<const Vertex2D> vertices, std::span<const int> indices) {
        if (t.argb.empty()) return false;
        SDL_RenderFlush(renderer_);
        const bool lock = SDL_MUSTLOCK(surface_);
        if (lock && SDL_LockSurface(surface_) != 0) return false;
        rasterTexVerts_.resize(vertices.size());
        const float h = static_cast<float>(h_);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const Vertex2D& v = vertices[i];
            rasterTexVerts_[i] = {v.pos.x, h - v.pos.y, v.uv.x, v.uv.y, PackArgb(v.color)};
        }
        const bool drawn =
            raster_.DrawTexturedTriangles({t.argb.data(), t.w, t.h, t.argbLayout}, rasterTexVerts_, indices);
        if (lock) SDL_UnlockSurface(surface_);
        return drawn;
    }

    // Untextured triangles: written straight into the pixels, after whatever SDL still has queued so
    // the order of draws holds.
    void DrawPlain(std::span<const Vertex2D> vertices, std::span<const int> indices) {
        SDL_RenderFlush(renderer_);
        const bool lock = SDL_MUSTLOCK(surface_);
        if (lock && SDL_LockSurface(surface_) != 0) return;
        rasterVerts_.resize(vertices.size());
        const float h = static_cast<float>(h_);
        // Neighbouring vertices mostly share a colour (a line, a panel): convert each colour once.
        Color last = vertices[0].color;
        uint32_t argb = PackArgb(last);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const Vertex2D& v = vertices[i];
            if (v.color.r != last.r || v.color.g != last.g || v.color.b != last.b || v.color.a != last.a) {
                last = v.color;
                argb = PackArgb(last);
            }
            rasterVerts_[i] = {v.pos.x, h - v.pos.y, argb};
        }
        raster_.DrawTriangles(rasterVerts_, indices);
        if (lock) SDL_UnlockSurface(surface_);
    }

    // SDL's fill writes past the caches (streaming stores), so the frame's first draws then wait on
    // memory for every pixel they blend over; a plain fill leaves the surface in cache. Same words as
    // SDL's clear: the colour mapped to ARGB8888, blending aside.
    bool ClearPixels(Color clear) const override {
        SDL_RenderFlush(renderer_);
        const bool lock = SDL_MUSTLOCK(surface_);
        if (lock && SDL_LockSurface(surface_) != 0) return false;
        const uint32_t word = PackArgb(clear);
        auto* row = static_cast<uint8_t*>(surface_->pixels);
        for (int y = 0; y < h_; ++y, row += surface_->pitch) {
            auto* px = reinterpret_cast<uint32_t*>(row);
            std::fill(px, px + w_, word);
        }
        if (lock) SDL_UnlockSurface(surface_);
        return true;
    }

    static uint32_t PackArgb(Color c) {
        using detail::ToByte;
        return static_cast<uint32_t>(ToByte(c.a)) << 24 | static_cast<uint32_t>(ToByte(c.r)) << 16 |
               static_cast<uint32_t>(ToByte(c.g)) << 8 | ToByte(c.b);
    }

    SDL_Surface* surface_ = nullptr;
    SoftwareRaster raster_;
    std::vector<RasterVertex> rasterVerts_;
    std::vector<RasterTexVertex> rasterTexVerts_;
    std::vector<uint8_t> retained_; // the surface's bytes, rows at its pitch
    uint64_t retainedId_ = 0, lastRetainedId_ = 0;
};

} // namespace

std::unique_ptr<RenderContext> RenderContext::CreateOffscreen(int w, int h) {
    auto ctx = std::make_unique<OffscreenRenderContext>();
    std::string error;
    if (!ctx->Init(w, h, error)) {
        Log::Error("off-screen surface could not be made: " + error);
        return nullptr;
    }
    return ctx;
}

} // namespace rt
