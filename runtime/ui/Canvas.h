#pragma once
// The root of a screen-space UI. Canvas units come from a 1920x1080 landscape reference scaled by
// scale = min(screenW / 1920, screenH / 1080): the whole reference box always fits on screen, and the
// canvas grows in the other direction (a taller phone gets more canvas height, a wider one more width).
// Elements anchored to the canvas edges therefore stay on the edges at any size and shape.
//
// The canvas draws its subtree in hierarchy order (parents first, children over parents, earlier
// siblings under later ones) as a RenderSystem overlay ordered by sortingOrder; canvases with a
// higher sortingOrder draw, and take pointers, over lower ones (equal orders: the later enabled on top).
#include "runtime/core/Component.h"
#include "runtime/render/RenderContext.h"
#include "runtime/ui/Geometry.h"

#include <optional>
#include <vector>

namespace rt::ui {

class Graphic;
class RectTransform;

// Something on a UI object that draws (graphics, caret of an input field...).
class IUiDrawable {
public:
    virtual ~IUiDrawable() = default;
    virtual void DrawUi(RenderContext& ctx) = 0;
};

// Something that clips its object's subtree to a screen rectangle (scroll view viewports).
class IUiClipper {
public:
    virtual ~IUiClipper() = default;
    // The clip for the subtree of `obj`, or nullopt when this object does not clip.
    virtual std::optional<Rect> ClipRectFor(const Object& obj) const = 0;
};

class Canvas : public Component {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution{1920, 1080};

    ~Canvas() override { Unregister(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Picks up a render system made (or replaced) after the canvas was enabled.
    void LateUpdate() override { EnsureOverlay(); }

    void SetSortingOrder(int order);
    // Screen pixels per canvas unit, and the canvas size in canvas units, for the current screen.
    float scaleFactor() const;
    Vec2 size() const;
    // The screen the canvas maps onto: the current drawing surface, else rt::Screen.
    static Vec2 ScreenSize();

    // Draws the subtree now (the overlay calls this; tests may too).
    void Draw(RenderContext& ctx);
    // Top-most raycast-target graphic under a screen point, or nullptr.
    Graphic* Raycast(Vec2 screen) const;
    // Every raycast-target graphic under the point, top-most first.
    std::vector<Graphic*> RaycastAll(Vec2 screen) const;

    // Enabled canvases of an engine, bottom-most first (the order they draw in).
    static std::vector<Canvas*> ActiveCanvases(const Engine& engine);

private:
    void Register();
    void Unregister();
    void EnsureOverlay();
    void DropOverlay();
    int overlayId_ = 0;
    const void* overlayOwner_ = nullptr;
    uint64_t enableSerial_ = 0;
};

} // namespace rt::ui
