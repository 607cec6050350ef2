// Drawing in a window: SDL's accelerated renderer (or its software one where there is none) on the
// window's SDL surface. The frame is drawn into a target texture and copied to the window, so it can
// still be read back after it was shown. Pixels the render system keeps (its unchanged world) are
// copied into a second target texture and copied back at the start of a later frame: one textured
// quad instead of every triangle of the drawing sent to the GPU again.
#include "runtime/render/detail/SdlRenderContext.h"
#include "runtime/window/detail/SdlWindow.h"

namespace rt {

namespace {

class WindowRenderContext final : public detail::SdlRenderContext {
public:
    explicit WindowRenderContext(std::unique_ptr<Window> window) : window_(std::move(window)) {}

    ~WindowRenderContext() override {
        if (kept_) SDL_DestroyTexture(kept_);
        if (target_) SDL_DestroyTexture(target_);
        ReleaseRenderer(); // before the window it draws in
    }

    bool Init(std::string& error) {
        sdlWindow_ = window_ ? detail::SdlWindowOf(*window_) : nullptr;
        if (!sdlWindow_) {
            error = "the window is not one SDL can draw in";
            return false;
        }
        if (!AcquireLibraries(error)) return false;
        renderer_ = SDL_CreateRenderer(sdlWindow_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(sdlWindow_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return Fail(error);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        RefreshSize();
        return true;
    }

    bool windowed() const override { return true; }
    Window* window() const override { return window_.get(); }

    void EndFrame() override {
        ClearIfDue();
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

    uint64_t RetainFrame() override {
        ClearIfDue();
        retainedId_ = 0;
        if (!target_) return 0;
        if (kept_ && (keptW_ != w_ || keptH_ != h_)) {
            SDL_DestroyTexture(kept_);
            kept_ = nullptr;
        }
        if (!kept_) {
            kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_);
            if (!kept_) return 0;
            SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
            keptW_ = w_;
            keptH_ = h_;
        }
        if (!CopyWhole(target_, kept_)) return 0;
        return retainedId_ = ++lastRetainedId_;
    }

    bool RestoreRetainedFrame(uint64_t id) override {
        if (id == 0 || id != retainedId_ || !kept_ || !target_) return false;
        if (!CopyWhole(kept_, target_)) {
            retainedId_ = 0;
            return false;
        }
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
    void OnBeginFrame() override { RefreshSize(); }

private:
    // Every pixel of `from` replaces those of `to` (no blending), then drawing goes on into the frame's
    // target with the clip it had.
    bool CopyWhole(SDL_Texture* from, SDL_Texture* to) {
        SDL_Rect clip{};
        const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
        if (clipped) SDL_RenderGetClipRect(renderer_, &clip);
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetTextureBlendMode(from, &mode);
        SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
        bool ok = true;
        if (to != target_) ok = SDL_SetRenderTarget(renderer_, to) == 0;
        if (ok) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            ok = SDL_RenderCopy(renderer_, from, nullptr, nullptr) == 0;
        }
        if (to != target_) ok = SDL_SetRenderTarget(renderer_, target_) == 0 && ok;
        SDL_SetTextureBlendMode(from, mode);
        SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
        return ok;
    }

    void RefreshSize() {
        // The window's pixels, not the renderer's output size: that one is the target texture's.
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(sdlWindow_, &w, &h);
        if (w <= 0 || h <= 0) return;
        if (w == w_ && h == h_ && (target_ || targetFailed_)) return;
        w_ = w;
        h_ = h;
        retainedId_ = 0; // kept pixels of the old size
        SDL_SetRenderTarget(renderer_, nullptr);
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_);
        if (!target_ || SDL_SetRenderTarget(renderer_, target_) != 0) {
            // Renderers without target textures draw straight to the window.
            if (target_) SDL_DestroyTexture(target_);
            target_ = nullptr;
            targetFailed_ = true;
        }
    }

    std::unique_ptr<Window> window_;
    SDL_Window* sdlWindow_ = nullptr;
    SDL_Texture* target_ = nullptr;
    bool targetFailed_ = false;
    SDL_Texture* kept_ = nullptr; // the kept pixels, same size as the target
    int keptW_ = 0, keptH_ = 0;
    uint64_t retainedId_ = 0, lastRetainedId_ = 0;
};

} // namespace

std::unique_ptr<RenderContext> RenderContext::CreateForWindow(std::unique_ptr<Window> window,
                                                              std::string& error) {
    auto ctx = std::make_unique<WindowRenderContext>(std::move(window));
    if (!ctx->Init(error)) return nullptr;
    return ctx;
}

std::unique_ptr<RenderContext> RenderContext::CreateWindowed(const std::string& title, int w, int h,
                                                             std::string& error) {
    auto window = Window::Create(title, w, h, error);
    if (!window) return nullptr;
    return CreateForWindow(std::move(window), error);
}

} // namespace rt
