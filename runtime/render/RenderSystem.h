#pragma once
// Draws a frame: the world renderers through the main camera (sorted by sorting order), then the
// screen overlays (UI canvases, immediate-mode GUI) by their order.
#include "runtime/core/System.h"
#include "runtime/render/RenderContext.h"

#include <functional>
#include <vector>

namespace rt {

class RenderSystem : public System {
public:
    explicit RenderSystem(RenderContext* ctx);
    ~RenderSystem() override;

    static RenderSystem* Current();

    // Screen-space drawing after the world; lower order first. Returns an id for RemoveOverlay.
    int AddOverlay(int order, std::function<void(RenderContext&)> draw);
    void RemoveOverlay(int id);

    RenderContext* context() const { return ctx_; }

    void Render() override;
    void Present() override;

private:
    struct Overlay {
        int id, order;
        std::function<void(RenderContext&)> draw;
    };
    RenderContext* ctx_;
    std::vector<Overlay> overlays_;
    int nextId_ = 1;
};

} // namespace rt
