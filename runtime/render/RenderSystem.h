#pragma once
// Draws a frame: the world renderers through the main camera (sorted by sorting order), then the
// screen overlays (UI canvases, immediate-mode GUI) by their order.
#include "runtime/core/Handle.h"
#include "runtime/core/System.h"
#include "runtime/render/Geometry.h"
#include "runtime/render/RenderContext.h"

#include <functional>
#include <vector>

namespace rt {

class Renderer;
class Camera;
class Engine;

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

    // Renderers whose drawing did not change since the last frame are drawn once and their pixels
    // kept (where the surface can keep them) until the camera, the surface or any renderer drawn
    // before them changes; what changes draws over the kept pixels. The frame looks the same either
    // way. On by default.
    void SetRetainUnchanged(bool on) { retain_ = on; }

    // What the last frame drew (for tests and tools); renderersDrawn counts kept ones too.
    int renderersDrawn() const { return renderersDrawn_; }
    int renderersKept() const { return renderersKept_; }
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
        std::size_t sceneIndex; // equal orders draw in scene order
    };
    // The scene's renderers in drawing order; walked again only when the hierarchy changed.
    void GatherRenderers(Engine* engine);
    // Culling of every renderer, the visibility changes, each visible renderer's stamp and how many
    // leading ones drew the same on the last frame.
    void AskAll(const Bounds2D& view, std::vector<std::pair<Handle<Renderer>, bool>>& changes);
    // The same when only the renderers that do not report their changes can have changed: asks only
    // them. False (nothing updated) when one of them came into or left the view.
    bool AskUnreported(const Bounds2D& view);
    void Flush(TextureId texture);
    void Draw(Renderer* r, TextureId& batchTexture, float ppu, Vec2 camPos, Vec2 half);

    // What the kept pixels show: the world drawn through this camera on this surface by these
    // renderers' stamps, in order.
    struct KeptView {
        Vec2 camPos;
        float ppu = 0;
        Color clear;
        int w = 0, h = 0;
        bool operator==(const KeptView&) const = default;
    };

    // What the last frame's renderers were asked under: while it stays, renderers that report their
    // changes gave the same answers.
    struct AskedUnder {
        const Engine* engine = nullptr;
        uint64_t hierarchy = 0, changes = 0;
        KeptView view;
        bool retain = false;
        bool operator==(const AskedUnder&) const = default;
    };
    static constexpr std::size_t kNotVisible = static_cast<std::size_t>(-1);
    struct Unreported {
        Renderer* renderer;
        std::size_t visibleAt; // its place in visible_, or kNotVisible
    };

    RenderContext* ctx_;
    std::vector<Overlay> overlays_;
    int nextId_ = 1;
    std::vector<GuiCommand> gui_;
    std::vector<Item> items_;
    const Engine* gatheredEngine_ = nullptr;
    uint64_t gatheredVersion_ = 0;
    uint64_t gatheredChanges_ = 0;
    std::vector<Renderer*> visible_;
    std::vector<uint64_t> stamps_; // of visible_, in order
    std::size_t leading_ = 0;      // the leading renderers of visible_ that drew the same last frame
    std::vector<Unreported> unreported_;
    AskedUnder askedUnder_;
    std::vector<uint64_t> kept_;
    KeptView keptView_;
    bool keptShown_ = false; // the last frame showed the kept pixels (restored or just kept)
    KeptView lastView_;      // the last frame's
    uint64_t keptId_ = 0;
    bool retain_ = true;
    int renderersKept_ = 0;
    Mesh2D batch_;
    int renderersDrawn_ = 0;
    RenderSystem* previous_ = nullptr;
};

} // namespace rt
