// The drawing surface over SDL_Renderer: an accelerated (or software) renderer in a window, or the
// software renderer on a plain surface off-screen. Both draw the same way, so tests and screenshots
// see what a window shows.
#include "runtime/render/RenderContext.h"

#include "runtime/content/Assets.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/render/SoftwareRaster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>

namespace rt {

namespace {

RenderContext* g_current = nullptr;

// SDL and its helper libraries start with the first context and stop with the last one.
int g_sdlUsers = 0;
bool g_videoUp = false;

void ReleaseSdl() {
    if (--g_sdlUsers > 0) return;
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    g_videoUp = false;
}

bool AcquireSdl(bool video, std::string& error) {
    if (g_sdlUsers++ == 0) {
        if (SDL_Init(0) != 0 || TTF_Init() != 0) {
            error = SDL_GetError();
            ReleaseSdl();
            return false;
        }
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
            Log::Warning(std::string("PNG support: ") + IMG_GetError());
    }
    if (video && !g_videoUp) {
        // Touches arrive as touches only: the mouse is pointer 0, a finger is never also the mouse.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = SDL_GetError();
            ReleaseSdl();
            return false;
        }
        g_videoUp = true;
    }
    return true;
}

Uint8 ToByte(float v) {
    return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}

std::string KeyName(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('a' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return "escape";
    case SDLK_SPACE:
        return "space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "return";
    case SDLK_BACKSPACE:
        return "backspace";
    case SDLK_TAB:
        return "tab";
    case SDLK_LEFT:
        return "left";
    case SDLK_RIGHT:
        return "right";
    case SDLK_UP:
        return "up";
    case SDLK_DOWN:
        return "down";
    default:
        return {};
    }
}

class SdlRenderContext final : public RenderContext {
public:
    ~SdlRenderContext() override {
        if (g_current == this) g_current = nullptr;
        for (auto& [id, t] : textures_)
            SDL_DestroyTexture(t.tex);
        for (auto& [key, f] : fonts_)
            if (f) TTF_CloseFont(f);
        if (target_) SDL_DestroyTexture(target_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        if (window_) SDL_DestroyWindow(window_);
        if (sdlHeld_) ReleaseSdl();
    }

    bool InitOffscreen(int w, int h, std::string& error) {
        if (!AcquireSdl(false, error)) return false;
        sdlHeld_ = true;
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

    bool InitWindowed(const std::string& title, int w, int h, std::string& error) {
#if defined(__linux__) && !defined(__ANDROID__)
        // Probing the video drivers without a display only prints library noise.
        auto set = [](const char* name) {
            const char* v = std::getenv(name);
            return v && *v;
        };
        if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
            error = "DISPLAY and WAYLAND_DISPLAY are not set";
            return false;
        }
#endif
        if (!AcquireSdl(true, error)) return false;
        sdlHeld_ = true;
        // SDL falls back to drivers that show nothing; a window nobody can see is no window.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
            std::strcmp(driver, "evdev") == 0) {
            error = std::string("only the '") + (driver ? driver : "none") + "' video driver is available";
            return false;
        }
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return Fail(error);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return Fail(error);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        RefreshWindowSize();
        return true;
    }

    int width() const override {
        return w_;
    }
    int height() const override {
        return h_;
    }
    bool windowed() const override {
        return window_ != nullptr;
    }

    void BeginFrame(Color clear) override {
        ++frame_;
        if (window_) RefreshWindowSize();
        if (textCache_.size() > kTextCacheSoftLimit) EvictStaleText();
        SDL_RenderSetClipRect(renderer_, nullptr);
        raster_.SetClip(std::nullopt);
        SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
        SDL_RenderClear(renderer_);
    }

    void DrawTriangles(std::span<const Vertex2D> vertices, std::span<const int> indices,
                       TextureId texture) override {
        if (vertices.empty() || indices.size() < 3) return;
        if (texture == 0 && surface_) {
            DrawPlain(vertices, indices);
            return;
        }
        SDL_Texture* tex = nullptr;
        if (texture != 0) {
            auto it = textures_.find(texture);
            if (it == textures_.end()) return;
            tex = it->second.tex;
            if (surface_ && DrawTextured(it->second, vertices, indices)) return;
        }
        sdlVerts_.resize(vertices.size());
        const float h = static_cast<float>(h_);
        bool opaque = true;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const Vertex2D& v = vertices[i];
            SDL_Vertex& s = sdlVerts_[i];
            s.position = {v.pos.x, h - v.pos.y};
            s.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
            s.tex_coord = {v.uv.x, v.uv.y};
            opaque = opaque && s.color.a == 255;
        }
        // Plain opaque triangles need no blending; the software renderer blends each triangle
        // through a scratch surface, which costs many times the plain fill.
        SDL_BlendMode mode = opaque && !tex ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (mode != drawBlend_) {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
            drawBlend_ = mode;
        }
        int count = static_cast<int>(indices.size() - indices.size() % 3);
        if (SDL_RenderGeometry(renderer_, tex, sdlVerts_.data(), static_cast<int>(sdlVerts_.size()),
                               indices.data(), count) != 0 &&
            !geometryErrorLogged_) {
            geometryErrorLogged_ = true;
            Log::Error(std::string("drawing triangles failed: ") + SDL_GetError());
        }
    }

    void SetClip(std::optional<PixelRect> rect) override {
        if (!rect) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            raster_.SetClip(std::nullopt);
            return;
        }
        SDL_Rect r{rect->x, h_ - rect->y - rect->h, std::max(0, rect->w), std::max(0, rect->h)};
        SDL_RenderSetClipRect(renderer_, &r);
        raster_.SetClip(RasterRect{r.x, r.y, r.w, r.h});
    }

    void EndFrame() override {
        if (!window_) {
            SDL_RenderFlush(renderer_);
            return;
        }
        if (target_) {
            // The frame stays in the target texture, so a screenshot after the frame reads what was shown.
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
            SDL_RenderPresent(renderer_);
            SDL_SetRenderTarget(renderer_, target_);
        } else {
            SDL_RenderPresent(renderer_);
        }
    }

    TextureId LoadTexture(std::string_view assetPath) override {
        std::string key(assetPath);
        if (auto it = pathCache_.find(key); it != pathCache_.end()) return it->second;
        TextureId id = 0;
        std::string why;
        if (auto file = ResolveAsset(assetPath, &why)) {
            if (SDL_Surface* loaded = IMG_Load(file->string().c_str())) {
                // Off-screen as ARGB8888, the layout images with alpha get anyway, so the pixels kept
                // for the rasteriser are the texture's own (opaque images too).
                SDL_Surface* img =
                    surface_ ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : loaded;
                if (img != loaded) SDL_FreeSurface(loaded);
                if (img) {
                    id = Adopt(SDL_CreateTextureFromSurface(renderer_, img), img->w, img->h);
                    if (id) KeepPixels(textures_[id], img);
                    SDL_FreeSurface(img);
                }
                if (id)
                    textures_[id].cacheKey = key;
                else
                    why = SDL_GetError();
            } else {
                why = IMG_GetError();
            }
        }
        if (!id) Log::Warning("texture '" + key + "' could not be loaded: " + why);
        pathCache_[key] = id; // a failure is remembered too, so it is reported once
        return id;
    }

    TextureId CreateTexture(int w, int h, const uint8_t* rgba) override {
        if (w <= 0 || h <= 0) return 0;
        SDL_Texture* tex =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        TextureId id = Adopt(tex, w, h);
        if (id) UpdateTexture(id, rgba);
        return id;
    }

    void UpdateTexture(TextureId id, const uint8_t* rgba) override {
        auto it = textures_.find(id);
        if (it == textures_.end()) return;
        Tex& t = it->second;
        const std::size_t n = static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h);
        if (rgba) {
            SDL_UpdateTexture(t.tex, nullptr, rgba, t.w * 4);
        } else {
            std::vector<uint8_t> zero(n * 4, 0);
            SDL_UpdateTexture(t.tex, nullptr, zero.data(), t.w * 4);
        }
        if (!Rasterisable(t)) return;
        t.argb.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            t.argb[i] = rgba ? static_cast<uint32_t>(rgba[i * 4 + 3]) << 24 |
                                   static_cast<uint32_t>(rgba[i * 4]) << 16 |
                                   static_cast<uint32_t>(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2]
                             : 0;
    }

    void DestroyTexture(TextureId id) override {
        auto it = textures_.find(id);
        if (it == textures_.end()) return;
        if (!it->second.cacheKey.empty()) {
            pathCache_.erase(it->second.cacheKey);
            textCache_.erase(it->second.cacheKey);
        }
        SDL_DestroyTexture(it->second.tex);
        textures_.erase(it);
    }

    bool TextureSize(TextureId id, int& w, int& h) const override {
        auto it = textures_.find(id);
        if (it == textures_.end()) return false;
        w = it->second.w;
        h = it->second.h;
        return true;
    }

    TextLayout LayoutText(std::string_view fontAsset, int pixelSize, std::string_view text,
                          int wrapWidth) override {
        pixelSize = std::max(1, pixelSize);
        TTF_Font* font = Font(fontAsset, pixelSize);
        if (!font) return {};
        if (text.empty()) return {0, 0, TTF_FontHeight(font)};
        std::string key = "text:" + std::string(fontAsset) + '\x1f' + std::to_string(pixelSize) + '\x1f' +
                          std::to_string(std::max(0, wrapWidth)) + '\x1f' + std::string(text);
        if (auto it = textCache_.find(key); it != textCache_.end()) {
            it->second.lastUsed = frame_;
            return it->second.layout;
        }
        std::string str(text);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, str.c_str(), SDL_Color{255, 255, 255, 255},
                                                        static_cast<Uint32>(std::max(0, wrapWidth)));
        if (!s) {
            Log::Warning(std::string("text could not be drawn: ") + TTF_GetError());
            return {};
        }
        TextLayout layout{Adopt(SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h), s->w, s->h};
        if (layout.texture) KeepPixels(textures_[layout.texture], s);
        SDL_FreeSurface(s);
        if (!layout.texture) return {};
        textures_[layout.texture].cacheKey = key;
        textCache_[key] = {layout, frame_};
        return layout;
    }

    bool ReadPixels(std::vector<uint8_t>& rgba) const override {
        rgba.resize(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 4);
        return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w_ * 4) == 0;
    }

    Color ReadPixel(int x, int yFromBottom) const override {
        if (x < 0 || yFromBottom < 0 || x >= w_ || yFromBottom >= h_) return Color::Clear();
        SDL_Rect r{x, h_ - 1 - yFromBottom, 1, 1};
        uint8_t p[4] = {0, 0, 0, 0};
        if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return Color::Clear();
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }

    bool SavePng(const std::string& path, std::string& error) const override {
        std::vector<uint8_t> rgba;
        if (!ReadPixels(rgba)) {
            error = SDL_GetError();
            return false;
        }
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w_, h_, 32, w_ * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s) {
            error = SDL_GetError();
            return false;
        }
        bool ok = IMG_SavePNG(s, path.c_str()) == 0;
        if (!ok) {
            error = IMG_GetError();
            if (error.find(path) == std::string::npos) error += " (" + path + ")";
        }
        SDL_FreeSurface(s);
        return ok;
    }

    void PollEvents(const WindowEvents& events) override {
        if (!window_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            HandleEvent(e, events);
    }

    void SetFullscreen(bool on) override {
        if (!window_) return;
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        RefreshWindowSize();
    }

    bool fullscreen() const override {
        return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

private:
    struct Tex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::string cacheKey; // path or text key when the texture lives in a cache
        // Off-screen only: the texels as 0xAARRGGBB for the rasteriser, empty when it cannot draw
        // this texture as SDL would (then SDL draws it).
        std::vector<uint32_t> argb;
        bool argbLayout = true; // SDL holds the texture as ARGB8888
    };
    struct CachedText {
        TextLayout layout;
        uint64_t lastUsed = 0;
    };
    // Text that changes every frame (timers, scores) would otherwise pile up textures.
    static constexpr std::size_t kTextCacheSoftLimit = 512;
    static constexpr uint64_t kTextUnusedFrames = 120;

    bool Fail(std::string& error) {
        error = SDL_GetError();
        return false;
    }

    TextureId Adopt(SDL_Texture* tex, int w, int h) {
        if (!tex) return 0;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        TextureId id = nextTexture_++;
        Tex& t = textures_[id];
        t.tex = tex;
        t.w = w;
        t.h = h;
        Uint32 format = 0;
        SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr);
        t.argbLayout = format == SDL_PIXELFORMAT_ARGB8888;
        return id;
    }

    // The off-screen rasteriser samples nearest texels of 8-bit ARGB or RGBA layouts, as verified
    // against SDL's software renderer; other textures stay with SDL.
    bool Rasterisable(const Tex& t) const {
        if (!surface_) return false;
        Uint32 format = 0;
        SDL_ScaleMode scale = SDL_ScaleModeNearest;
        if (SDL_QueryTexture(t.tex, &format, nullptr, nullptr, nullptr) != 0 ||
            SDL_GetTextureScaleMode(t.tex, &scale) != 0)
            return false;
        return scale == SDL_ScaleModeNearest &&
               (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGBA32);
    }

    void KeepPixels(Tex& t, SDL_Surface* s) {
        if (!Rasterisable(t) || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w != t.w || s->h != t.h)
            return;
        const bool lock = SDL_MUSTLOCK(s);
        if (lock && SDL_LockSurface(s) != 0) return;
        t.argb.resize(static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h));
        for (int y = 0; y < t.h; ++y)
            std::memcpy(t.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(t.w),
                        static_cast<const uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                        static_cast<std::size_t>(t.w) * 4);
        if (lock) SDL_UnlockSurface(s);
    }

    // Textured triangles on the off-screen surface, drawn as SDL would but without its per-triangle
    // set-up. False when SDL has to draw them.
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

    // Untextured triangles on the off-screen surface: written straight into its pixels, after whatever
    // SDL still has queued so the order of draws holds.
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

    static uint32_t PackArgb(Color c) {
        return static_cast<uint32_t>(ToByte(c.a)) << 24 | static_cast<uint32_t>(ToByte(c.r)) << 16 |
               static_cast<uint32_t>(ToByte(c.g)) << 8 | ToByte(c.b);
    }

    TTF_Font* Font(std::string_view fontAsset, int pixelSize) {
        std::string name = fontAsset.empty() ? std::string(kDefaultFont) : std::string(fontAsset);
        auto key = std::make_pair(name, pixelSize);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        std::filesystem::path file;
        std::string why;
        std::error_code ec;
        if (std::filesystem::path(name).is_absolute()) {
            if (std::filesystem::is_regular_file(name, ec))
                file = name;
            else
                why = "no such file";
        } else if (auto resolved = ResolveAsset(name, &why)) {
            file = *resolved;
        }
        TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.string().c_str(), pixelSize);
        if (!file.empty() && !font) why = TTF_GetError();
        if (!font) Log::Warning("font '" + name + "' could not be opened: " + why);
        fonts_[key] = font;
        return font;
    }

    void EvictStaleText() {
        for (auto it = textCache_.begin(); it != textCache_.end();) {
            if (it->second.lastUsed + kTextUnusedFrames < frame_) {
                auto tex = textures_.find(it->second.layout.texture);
                if (tex != textures_.end()) {
                    SDL_DestroyTexture(tex->second.tex);
                    textures_.erase(tex);
                }
                it = textCache_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void RefreshWindowSize() {
        // The window's pixels, not the renderer's output size: that one is the target texture's.
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        if (w <= 0 || h <= 0) return;
        if (w != w_ || h != h_ || (!target_ && !targetFailed_)) {
            w_ = w;
            h_ = h;
            SDL_SetRenderTarget(renderer_, nullptr);
            if (target_) SDL_DestroyTexture(target_);
            target_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_);
            if (!target_ || SDL_SetRenderTarget(renderer_, target_) != 0) {
                // Renderers without target textures draw straight to the window.
                if (target_) SDL_DestroyTexture(target_);
                target_ = nullptr;
                targetFailed_ = true;
            }
        }
        Screen::SetSize(w_, h_);
    }

    Vec2 WindowToScreen(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        float sx = static_cast<float>(w_) / static_cast<float>(std::max(1, ww));
        float sy = static_cast<float>(h_) / static_cast<float>(std::max(1, wh));
        return {x * sx, static_cast<float>(h_) - y * sy};
    }

    int FingerId(SDL_FingerID f, bool assign) {
        if (auto it = fingers_.find(f); it != fingers_.end()) return it->second;
        if (!assign) return -1000;
        // Pointer ids 1.. for fingers (0 is the mouse), reusing the lowest free one.
        int id = 1;
        while (
            std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& kv) { return kv.second == id; }))
            ++id;
        fingers_[f] = id;
        return id;
    }

    void HandleEvent(const SDL_Event& e, const WindowEvents& ev) {
        auto call = [](const auto& fn, auto... args) {
            if (fn) fn(args...);
        };
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            call(ev.quit);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            call(ev.pause, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            call(ev.pause, false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                call(ev.focus, true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                call(ev.focus, false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimized_ = true;
                call(ev.pause, true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                if (minimized_) call(ev.pause, false);
                minimized_ = false;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                RefreshWindowSize();
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Left is pointer 0; the other buttons are -button, as rt::Input reads them.
            int id = e.button.button == SDL_BUTTON_LEFT     ? 0
                     : e.button.button == SDL_BUTTON_RIGHT  ? -1
                     : e.button.button == SDL_BUTTON_MIDDLE ? -2
                                                            : -static_cast<int>(e.button.button);
            Input::QueuePointer(
                id, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::QueuePointer(
                0, PointerPhase::Move,
                WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL:
            Input::QueueScroll(e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id == -1000) break;
            Vec2 pos{e.tfinger.x * static_cast<float>(w_), (1.0f - e.tfinger.y) * static_cast<float>(h_)};
            PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                          : PointerPhase::Move;
            Input::QueuePointer(id, phase, pos);
            if (phase == PointerPhase::Up) fingers_.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_TEXTINPUT:
            Input::QueueText(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            SDL_Keycode k = e.key.keysym.sym;
            if (down && !e.key.repeat &&
                (k == SDLK_F11 ||
                 ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))) {
                SetFullscreen(!fullscreen());
                break;
            }
            if (down && e.key.repeat) break;
            std::string name = KeyName(k);
            if (!name.empty()) Input::QueueKey(std::move(name), down);
            break;
        }
        default:
            break;
        }
    }

    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* target_ = nullptr;
    bool targetFailed_ = false;
    bool sdlHeld_ = false;
    bool minimized_ = false;
    bool geometryErrorLogged_ = false;
    SDL_BlendMode drawBlend_ = SDL_BLENDMODE_BLEND;
    int w_ = 0, h_ = 0;
    uint64_t frame_ = 0;
    std::vector<SDL_Vertex> sdlVerts_;
    SoftwareRaster raster_;
    std::vector<RasterVertex> rasterVerts_;
    std::vector<RasterTexVertex> rasterTexVerts_;
    std::unordered_map<TextureId, Tex> textures_;
    TextureId nextTexture_ = 1;
    std::unordered_map<std::string, TextureId> pathCache_;
    std::unordered_map<std::string, CachedText> textCache_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::unordered_map<SDL_FingerID, int> fingers_;
};

} // namespace

std::unique_ptr<RenderContext> RenderContext::CreateOffscreen(int w, int h) {
    auto ctx = std::make_unique<SdlRenderContext>();
    std::string error;
    if (!ctx->InitOffscreen(w, h, error)) {
        Log::Error("off-screen surface could not be made: " + error);
        return nullptr;
    }
    return ctx;
}

std::unique_ptr<RenderContext> RenderContext::CreateWindowed(const std::string& title, int w, int h,
                                                             std::string& error) {
    auto ctx = std::make_unique<SdlRenderContext>();
    if (!ctx->InitWindowed(title, w, h, error)) return nullptr;
    return ctx;
}

uint64_t RenderContext::NextSerial() {
    static uint64_t next = 0;
    return ++next;
}

RenderContext* RenderContext::Current() {
    return g_current;
}
void RenderContext::SetCurrent(RenderContext* ctx) {
    g_current = ctx;
}

void RenderContext::FillRect(float x, float y, float w, float h, Color c) {
    const Vertex2D v[4] = {
        {{x, y}, c, {0, 1}}, {{x + w, y}, c, {1, 1}}, {{x + w, y + h}, c, {1, 0}}, {{x, y + h}, c, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(v, idx, 0);
}

Color RenderContext::ReadPixel(int x, int yFromBottom) const {
    std::vector<uint8_t> rgba;
    if (x < 0 || yFromBottom < 0 || x >= width() || yFromBottom >= height() || !ReadPixels(rgba))
        return Color::Clear();
    std::size_t i =
        (static_cast<std::size_t>(height() - 1 - yFromBottom) * static_cast<std::size_t>(width()) +
         static_cast<std::size_t>(x)) *
        4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

} // namespace rt
