// Drawing in a window: SDL's accelerated renderer (or its software one where there is none) on the
// window's SDL surface. The frame is drawn into a target texture and copied to the window, so it can
// still be read back after it was shown.
#include "runtime/render/detail/SdlRenderContext.h"
#include "runtime/window/detail/SdlWindow.h"

namespace rt {

namespace {

class WindowRenderContext final : public detail::SdlRenderContext {
public:
    explicit WindowRenderContext(std::unique_ptr<Window> window) : window_(std::move(window)) {}

    ~WindowRenderContext() override {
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

protected:
    void OnBeginFrame() override { RefreshSize(); }

private:
    void RefreshSize() {
        // The window's pixels, not the renderer's output size: that one is the target texture's.
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(sdlWindow_, &w, &h);
        if (w <= 0 || h <= 0) return;
        if (w == w_ && h == h_ && (target_ || targetFailed_)) return;
        w_ = w;
        h_ = h;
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
