#pragma once
// Draws a frame: the world renderers through the main camera (sorted by sorting order), then the
// screen overlays (UI canvases, immediate-mode GUI) by their order.
#include "runtime/core/System.h"
#include "runtime/render/Geometry.h"
#include "runtime/render/RenderContext.h"

#include <functional>
#include <vector>

namespace rt {

class Renderer;
class Camera;

class RenderSystem : public System {
public:
    explicit RenderSystem(RenderContext* ctx);
    ~RenderSystem() override;

    static RenderSystem* Current();

    // Screen-space drawing after the world; lower order first. Returns an id for RemoveOverlay.
    int AddOverlay(int order, std::function<void(RenderContext&)> draw);
    void RemoveOverlay(int id);

    RenderContext* context() const { return ctx_; }

    // Recorded by GUI::DrawTexture during the GUI hooks; drawn in Present, higher depth first.
    void QueueGUI(int depth, float x, float y, float w, float h, TextureId texture, Color color);

    // What the last frame drew (for tests and tools).
    int renderersDrawn() const { return renderersDrawn_; }
    int drawCalls() const { return ctx_ ? ctx_->drawCalls() : 0; } // world, overlays and GUI

    void FrameBegin(float unscaledDt) override;
    void Render() override;
    void Present() override;

private:
    struct Overlay {
        int id, order;
        std::function<void(RenderContext&)> draw;
    };
    struct GuiCommand {
        int depth;
        float x, y, w, h;
        TextureId texture;
        Color color;
    };
    struct Item {
        Renderer* renderer;
        int order;
    };
    void Flush(TextureId texture);

    RenderContext* ctx_;
    std::vector<Overlay> overlays_;
    int nextId_ = 1;
    std::vector<GuiCommand> gui_;
    std::vector<Item> items_;
    Mesh2D batch_;
    int renderersDrawn_ = 0;
    RenderSystem* previous_ = nullptr;
};

} // namespace rt
