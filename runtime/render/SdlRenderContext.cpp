// The SDL_Renderer side both drawing surfaces share: textures from PNG files and from code, text laid
// out with SDL_ttf, clipping, and the frame read back for screenshots and tests.
#include "runtime/render/detail/SdlRenderContext.h"

#include "runtime/content/Assets.h"
#include "runtime/core/Log.h"
#include "runtime/render/ImageHeader.h"
#include "runtime/window/detail/SdlSession.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace rt::detail {

namespace {

// SDL's image and font libraries start with the first surface and stop with the last one.
int g_libraryUsers = 0;

// Undoes one successful AcquireLibraries. Only the last user shuts anything down, and SDL goes
// last because the font and image libraries are built on it.
void ReleaseLibraries() {
    if (--g_libraryUsers > 0) return;
    TTF_Quit();
    IMG_Quit();
    ReleaseSdl();
}

} // namespace

// Clamps to 0..1, then adds a half so that the cast rounds to nearest: 0.5 gives 127.5 + 0.5 =
// 128, and 1 gives 255.5, cut to 255.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}

// Textures and fonts have to go while their libraries still run, so the renderer is released
// first. librariesHeld_ stays false when acquiring failed, which keeps the shared count balanced.
SdlRenderContext::~SdlRenderContext() {
    ReleaseRenderer();
    if (librariesHeld_) ReleaseLibraries();
}

// The first user starts the libraries, later ones just raise the count. The count rises after
// everything required has started, so a failure leaves nothing held. Call it once per context: the
// destructor gives back a single use.
bool SdlRenderContext::AcquireLibraries(std::string& error) {
    if (g_libraryUsers == 0) {
        if (!AcquireSdl(false, error)) return false;
        if (TTF_Init() != 0) {
            error = TTF_GetError();
            ReleaseSdl();
            return false;
        }
        // Missing PNG support is a warning rather than a failure, since plain triangles and text
        // do not need it.
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
            Log::Warning(std::string("PNG support: ") + IMG_GetError());
    }
    ++g_libraryUsers;
    librariesHeld_ = true;
    return true;
}

// Destroying an SDL renderer also frees its textures, so they are destroyed before it, and the
// caches that hold their ids are emptied with them. A second call finds empty maps and a null
// renderer and does nothing.
void SdlRenderContext::ReleaseRenderer() {
    for (auto& [id, t] : textures_)
        SDL_DestroyTexture(t.tex);
    textures_.clear();
    pathCache_.clear();
    textCache_.clear();
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

bool SdlRenderContext::Fail(std::string& error) {
    error = SDL_GetError();
    return false;
}

// The clear is only noted here; ClearIfDue carries it out at the first draw or read. The frame
// number rises first because text ages are measured against it.
void SdlRenderContext::BeginFrame(Color clear) {
    ++frame_;
    ResetDrawCalls();
    OnBeginFrame();
    // Texts not drawn for a while go however few they are: a count that changes now and then (a coin
    // balance) would otherwise keep a texture for every value it showed until the soft limit.
    if (textCache_.size() > kTextCacheSoftLimit || frame_ % kTextUnusedFrames == 0) EvictStaleText();
    SDL_RenderSetClipRect(renderer_, nullptr);
    OnClip(nullptr);
    clear_ = clear;
    clearDue_ = true;
}

// Runs the pending clear at most once per frame. It is const because the reading methods need it
// too. ClearPixels returning true means the clear is already done and SDL is not asked.
void SdlRenderContext::ClearIfDue() const {
    if (!clearDue_) return;
    clearDue_ = false;
    if (ClearPixels(clear_)) return;
    // The whole surface, whatever clip the frame has reached.
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    if (clipped) {
        SDL_RenderGetClipRect(renderer_, &clip);
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    SDL_SetRenderDrawColor(renderer_, ToByte(clear_.r), ToByte(clear_.g), ToByte(clear_.b), ToByte(clear_.a));
    SDL_RenderClear(renderer_);
    // A clip set before the first draw of the frame must still hold for that draw.
    if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
}

// Without vertices or a full triangle it returns before the pending clear. With an unknown texture
// id the clear still happens, but nothing is drawn or counted.
void SdlRenderContext::DrawTriangles(std::span<const Vertex2D> vertices, std::span<const int> indices,
                                     TextureId texture) {
    if (vertices.empty() || indices.size() < 3) return;
    ClearIfDue();
    SDL_Texture* tex = nullptr;
    if (texture != 0) {
        const Tex* t = FindTexture(texture);
        if (!t) return;
        tex = t->tex;
    }
    CountDrawCall();
    DrawWithSdl(vertices, indices, tex);
}

void SdlRenderContext::DrawWithSdl(std::span<const Vertex2D> vertices, std::span<const int> indices,
                                   SDL_Texture* tex) {
    sdlVerts_.resize(vertices.size());
    const float h = static_cast<float>(h_);
    bool opaque = true;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex2D& v = vertices[i];
        SDL_Vertex& s = sdlVerts_[i];
        // SDL's y runs down from the top: on a surface 600 high, y = 0 becomes 600 and y = 600
        // becomes 0. Texture coordinates already start at the top left and pass unchanged.
        s.position = {v.pos.x, h - v.pos.y};
        s.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
        s.tex_coord = {v.uv.x, v.uv.y};
        opaque = opaque && s.color.a == 255;
    }
    // Plain opaque triangles need no blending; the software renderer blends each triangle
    // through a scratch surface, which costs many times the plain fill.
    SDL_BlendMode mode = opaque && !tex ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // drawBlend_ mirrors the renderer's draw blend mode to skip repeated calls, so code that sets
    // the mode elsewhere must update it too.
    if (mode != drawBlend_) {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
        drawBlend_ = mode;
    }
    // SDL_RenderGeometry refuses an index count that is not a multiple of three, so leftovers are
    // dropped: 8 indices draw as 6.
    int count = static_cast<int>(indices.size() - indices.size() % 3);
    if (SDL_RenderGeometry(renderer_, tex, sdlVerts_.data(), static_cast<int>(sdlVerts_.size()),
                           indices.data(), count) != 0 &&
        !geometryErrorLogged_) {
        // Logged once per context; a lasting failure would otherwise add a line for every draw
        // call.
        geometryErrorLogged_ = true;
        Log::Error(std::string("drawing triangles failed: ") + SDL_GetError());
    }
}

const SdlRenderContext::Tex* SdlRenderContext::FindTexture(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second;
}

void SdlRenderContext::SetClip(std::optional<PixelRect> rect) {
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        OnClip(nullptr);
        return;
    }
    // SDL wants the top edge measured from the top: with a height of 600, a rectangle at y = 100
    // and 50 high starts at 600 - 100 - 50 = 450.
    SDL_Rect r{rect->x, h_ - rect->y - rect->h, std::max(0, rect->w), std::max(0, rect->h)};
    SDL_RenderSetClipRect(renderer_, &r);
    OnClip(&r);
}

// Resolves the path, checks the size, decodes, then hands the texture to Adopt. A remembered
// failure returns 0 without another try until ReleaseRenderer empties the cache.
TextureId SdlRenderContext::LoadTexture(std::string_view assetPath) {
    std::string key(assetPath);
    if (auto it = pathCache_.find(key); it != pathCache_.end()) return it->second;
    TextureId id = 0;
    std::string why;
    if (auto file = ResolveAsset(assetPath, &why)) {
        if (!ImageSizeAllowed(*file, &why)) {
            // refused before decoding: `why` names the file and the limit
        } else if (SDL_Surface* loaded = IMG_Load(file->string().c_str())) {
            // PrepareImage may return the same surface, another one or null. The loaded surface is
            // freed here only when it was replaced, so neither is freed twice.
            SDL_Surface* img = PrepareImage(loaded);
            if (img != loaded) SDL_FreeSurface(loaded);
            if (img) {
                id = Adopt(SDL_CreateTextureFromSurface(renderer_, img), img->w, img->h);
                if (id) KeepPixels(textures_[id], img);
                SDL_FreeSurface(img);
            }
            // The key lets DestroyTexture remove the cache entry; without it the cache would go on
            // handing out the id of a destroyed texture.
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

TextureId SdlRenderContext::CreateTexture(int w, int h, const uint8_t* rgba) {
    if (w <= 0 || h <= 0) return 0;
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    TextureId id = Adopt(tex, w, h);
    if (id) UpdateTexture(id, rgba);
    return id;
}

// `rgba` must hold width * height * 4 bytes with no padding between rows; null makes the texture
// fully transparent.
void SdlRenderContext::UpdateTexture(TextureId id, const uint8_t* rgba) {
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
    if (!KeepsTexels(t)) return;
    t.argb.resize(n);
    // Packs RGBA bytes into ARGB words: 11 22 33 FF (hex) becomes FF112233.
    for (std::size_t i = 0; i < n; ++i)
        t.argb[i] = rgba ? static_cast<uint32_t>(rgba[i * 4 + 3]) << 24 |
                               static_cast<uint32_t>(rgba[i * 4]) << 16 |
                               static_cast<uint32_t>(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2]
                         : 0;
}

void SdlRenderContext::DestroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    // The key belongs to either a file or a text; erasing it from the other cache does nothing.
    if (!it->second.cacheKey.empty()) {
        pathCache_.erase(it->second.cacheKey);
        textCache_.erase(it->second.cacheKey);
    }
    SDL_DestroyTexture(it->second.tex);
    textures_.erase(it);
}

bool SdlRenderContext::TextureSize(TextureId id, int& w, int& h) const {
    const Tex* t = FindTexture(id);
    if (!t) return false;
    w = t->w;
    h = t->h;
    return true;
}

TextLayout SdlRenderContext::LayoutText(std::string_view fontAsset, int pixelSize, std::string_view text,
                                        int wrapWidth) {
    pixelSize = std::max(1, pixelSize);
    TTF_Font* font = Font(fontAsset, pixelSize);
    if (!font) return {};
    // Empty text has no texture or width but keeps the font's height, so an empty line can still
    // take up its space.
    if (text.empty()) return {0, 0, TTF_FontHeight(font)};
    // The separators keep the numbers apart: size 1 with wrap 20 and size 12 with wrap 0 would
    // otherwise both read "120".
    std::string key = "text:" + std::string(fontAsset) + '\x1f' + std::to_string(pixelSize) + '\x1f' +
                      std::to_string(std::max(0, wrapWidth)) + '\x1f' + std::string(text);
    if (auto it = textCache_.find(key); it != textCache_.end()) {
        // Asking again keeps the texture alive. A caller that only holds on to the id can lose the
        // texture to EvictStaleText, so ask for the layout on each frame that draws it.
        it->second.lastUsed = frame_;
        return it->second.layout;
    }
    std::string str(text);
    // A wrap width of 0 breaks only at newlines.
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

bool SdlRenderContext::ReadPixels(std::vector<uint8_t>& rgba) const {
    // Without this, a frame in which nothing was drawn would read back the pixels from before its
    // clear.
    ClearIfDue();
    rgba.resize(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 4);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w_ * 4) == 0;
}

Color SdlRenderContext::ReadPixel(int x, int yFromBottom) const {
    if (x < 0 || yFromBottom < 0 || x >= w_ || yFromBottom >= h_) return Color::Clear();
    ClearIfDue();
    // The bottom row, y = 0, is row h_ - 1 for SDL.
    SDL_Rect r{x, h_ - 1 - yFromBottom, 1, 1};
    uint8_t p[4] = {0, 0, 0, 0};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return Color::Clear();
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool SdlRenderContext::SavePng(const std::string& path, std::string& error) const {
    std::vector<uint8_t> rgba;
    if (!ReadPixels(rgba)) {
        error = SDL_GetError();
        return false;
    }
    // The surface borrows the memory of `rgba` instead of copying it, so the vector must outlive
    // it.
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

// Takes ownership of the texture. Null gives 0, so callers can pass SDL's result straight in. Ids
// count upwards and are not handed back, so an old id does not come to mean a newer texture.
TextureId SdlRenderContext::Adopt(SDL_Texture* tex, int w, int h) {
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

// Copies only when format and size match exactly; otherwise the texture's `argb` stays as it was.
// The surface remains the caller's to free.
void SdlRenderContext::KeepPixels(Tex& t, SDL_Surface* s) {
    if (!KeepsTexels(t) || s->format->format != SDL_PIXELFORMAT_ARGB8888 || s->w != t.w || s->h != t.h)
        return;
    const bool lock = SDL_MUSTLOCK(s);
    if (lock && SDL_LockSurface(s) != 0) return;
    t.argb.resize(static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h));
    // Copied row by row because a surface may pad its rows: 3 pixels take 12 bytes, while the
    // pitch may be 16.
    for (int y = 0; y < t.h; ++y)
        std::memcpy(t.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(t.w),
                    static_cast<const uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                    static_cast<std::size_t>(t.w) * 4);
    if (lock) SDL_UnlockSurface(s);
}

// Fonts are cached by name and size. A failure is cached as null, so it is reported once and the
// file is not tried again until ReleaseRenderer.
TTF_Font* SdlRenderContext::Font(std::string_view fontAsset, int pixelSize) {
    std::string name = fontAsset.empty() ? std::string(kDefaultFont) : std::string(fontAsset);
    auto key = std::make_pair(name, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    std::filesystem::path file;
    std::string why;
    std::error_code ec;
    // An absolute path names a system font and bypasses the asset lookup.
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

// Removes by age alone, so recently used texts stay even above the soft limit. With a limit of 60
// frames, a text last used on frame 10 survives a sweep on frame 70 and goes on frame 71.
void SdlRenderContext::EvictStaleText() {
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

} // namespace rt::detail
