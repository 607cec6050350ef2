#pragma once
// What both SDL-backed drawing surfaces share: an SDL_Renderer with its textures, fonts and laid-out
// text, clipping and reading the frame back. The window's surface and the off-screen one derive from
// it and decide how triangles reach the pixels. Private to the render library.
#include "runtime/render/RenderContext.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace rt::detail {

Uint8 ToByte(float v);

class SdlRenderContext : public RenderContext {
public:
    ~SdlRenderContext() override;

    int width() const override { return w_; }
    int height() const override { return h_; }

    void BeginFrame(Color clear) override;
    void DrawTriangles(std::span<const Vertex2D> vertices, std::span<const int> indices,
                       TextureId texture) override;
    void SetClip(std::optional<PixelRect> rect) override;

    TextureId LoadTexture(std::string_view assetPath) override;
    TextureId CreateTexture(int w, int h, const uint8_t* rgba) override;
    void UpdateTexture(TextureId id, const uint8_t* rgba) override;
    void DestroyTexture(TextureId id) override;
    bool TextureSize(TextureId id, int& w, int& h) const override;
    TextLayout LayoutText(std::string_view fontAsset, int pixelSize, std::string_view text,
                          int wrapWidth) override;

    bool ReadPixels(std::vector<uint8_t>& rgba) const override;
    Color ReadPixel(int x, int yFromBottom) const override;
    bool SavePng(const std::string& path, std::string& error) const override;

protected:
    struct Tex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::string cacheKey; // path or text key when the texture lives in a cache
        // Off-screen only: the texels as 0xAARRGGBB for the rasteriser, empty when it cannot draw
        // this texture as SDL would (then SDL draws it).
        std::vector<uint32_t> argb;
        bool argbLayout = true; // SDL holds the texture as ARGB8888
    };

    // SDL with its image and font libraries, held until the destructor. False with `error` set.
    bool AcquireLibraries(std::string& error);
    // Destroys the textures, fonts and renderer; derived surfaces call it before freeing what the
    // renderer draws on. Safe to call twice.
    void ReleaseRenderer();
    bool Fail(std::string& error);

    // The frame's clear waits for the first thing drawn, kept or read: a frame that starts from kept
    // pixels skips it (they replace every pixel), a full-surface fill saved.
    void ClearIfDue() const;
    void SkipClear() { clearDue_ = false; }

    // Triangles through SDL_RenderGeometry, y flipped to SDL's top-left origin.
    void DrawWithSdl(std::span<const Vertex2D> vertices, std::span<const int> indices, SDL_Texture* tex);
    const Tex* FindTexture(TextureId id) const;

    // Hooks for a surface that draws some triangles itself.
    virtual void OnBeginFrame() {}
    // Fills every pixel with the frame's clear colour itself; false leaves the clear to SDL.
    virtual bool ClearPixels(Color /*clear*/) const { return false; }
    virtual void OnClip(const SDL_Rect* /*rect*/) {}
    // The image as the surface wants it textured from (the default keeps it).
    virtual SDL_Surface* PrepareImage(SDL_Surface* loaded) { return loaded; }
    // Whether the surface keeps a texture's texels beside SDL's copy (see Tex::argb).
    virtual bool KeepsTexels(const Tex& /*t*/) const { return false; }

    SDL_Renderer* renderer_ = nullptr;
    int w_ = 0, h_ = 0;
    uint64_t frame_ = 0;

private:
    struct CachedText {
        TextLayout layout;
        uint64_t lastUsed = 0;
    };
    // Text that changes every frame (timers, scores) would otherwise pile up textures.
    static constexpr std::size_t kTextCacheSoftLimit = 512;
    static constexpr uint64_t kTextUnusedFrames = 120;
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    TextureId Adopt(SDL_Texture* tex, int w, int h);
    void KeepPixels(Tex& t, SDL_Surface* s);
    TTF_Font* Font(std::string_view fontAsset, int pixelSize);
    void EvictStaleText();

    mutable bool clearDue_ = false;
    Color clear_;
    bool librariesHeld_ = false;
    bool geometryErrorLogged_ = false;
    SDL_BlendMode drawBlend_ = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> sdlVerts_;
    std::unordered_map<TextureId, Tex> textures_;
    TextureId nextTexture_ = 1;
    std::unordered_map<std::string, TextureId> pathCache_;
    std::unordered_map<std::string, CachedText> textCache_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

} // namespace rt::detail
