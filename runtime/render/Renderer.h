#pragma once
// Base of everything the render system draws in the world: it hands over world-space triangles and
// the bounds used for culling and the visibility callbacks.
#include "runtime/core/Component.h"
#include "runtime/render/Geometry.h"
#include "runtime/render/RenderContext.h"

namespace rt {

class Renderer : public Component {
public:
    // Lower orders are drawn first; equal orders keep scene order.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);

    // World-space bounds of what is drawn; false when there is nothing to draw.
    virtual bool GetBounds(Bounds2D& out) const = 0;
    // Appends world-space triangles; pixelsPerUnit says how finely curves must be cut.
    virtual void BuildMesh(Mesh2D& out, float pixelsPerUnit) = 0;
    // The texture the triangles sample (0: plain colour).
    virtual TextureId Texture(RenderContext& /*ctx*/) { return 0; }
    // Names what BuildMesh and Texture give at one zoom: while it stays the same, the pixels drawn
    // from them may be kept rather than drawn again. 0 (the default): it may change on any frame.
    virtual uint64_t DrawnStamp() { return 0; }
    // True when what GetBounds, BuildMesh, Texture and DrawnStamp give changes only through this
    // renderer's own calls, each of which calls Changed(): while no renderer reported a change, the
    // render system asks such renderers nothing (a frame of thousands of unchanged lines then costs
    // what its moving renderers cost). False (the default): asked every frame.
    virtual bool ReportsChanges() const { return false; }
    // Changes reported by all renderers of this process so far (sorting orders included).
    static uint64_t Changes();

    // Inside the main camera's view as of the last frame drawn.
    bool isVisible() const { return visible_; }

    Renderer* AsRenderer() final { return this; }

    // Subclasses that override OnDisable call this one.
    void OnDisable() override;

protected:
    // A stamp no other drawing had in this process (never 0).
    static uint64_t NewStamp();
    // Reports that this renderer's bounds or drawing changed.
    static void Changed();

private:
    friend class RenderSystem;
    int sortingOrder_ = 0;
    bool visible_ = false;
    uint64_t lastStamp_ = 0; // as of the last frame drawn
};

} // namespace rt
