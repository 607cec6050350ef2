#pragma once
// A scroll view: the content rectangle (a direct child of the viewport) moves inside the viewport,
// which clips it. Dragging moves the content with the pointer; on release it keeps its velocity and
// slows by decelerationRate (the fraction of speed left after one second). Elastic movement lets a drag
// pull the content past the edges with growing resistance and springs it back within about
// `elasticity` seconds; Clamped stops at the edges; Unrestricted has none. UI time is unscaled time.
#include "runtime/core/Component.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/UiEvent.h"

namespace rt::ui {

class RectTransform;
class Slider;

// Clips its object's subtree to the object's rectangle.
class RectMask : public Component, public IUiClipper {
public:
    std::optional<Rect> ClipRectFor(const Object& obj) const override;
};

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component,
                   public IUiClipper,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport; // empty: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 40; // viewport units per mouse wheel notch
    // Optional scrollbars: sliders (0..1) kept at the normalized position, and moving it when dragged.
    Handle<Slider> horizontalScrollbar;
    Handle<Slider> verticalScrollbar;

    UiEvent<Vec2> onValueChanged; // normalized position
    // Authored calls when a drag of the content begins and ends (snapping lists bind to these).
    std::vector<UiAction> onBeginDrag;
    std::vector<UiAction> onEndDrag;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // Content velocity in viewport units per second.
    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity_ = {}; }

    // 0 = left/bottom edge of the content in view, 1 = right/top edge.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    // Content and view rectangles in viewport units.
    Rect ContentBounds() const;
    Rect ViewBounds() const;
    // How far the content must move (viewport units) to sit back inside the edges after moving by delta.
    Vec2 CalculateOffset(Vec2 delta) const;

    std::optional<Rect> ClipRectFor(const Object& obj) const override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    RectTransform* view() const;
    void EnsureMask();
    void SetContentPosition(Vec2 pos);
    void SetAxisNormalized(int axis, float value);
    void SyncScrollbars();

    Vec2 velocity_;
    bool dragging_ = false;
    Vec2 pointerStartLocal_;
    Vec2 contentStartPos_;
    Vec2 prevPosition_;
    bool havePrev_ = false;
    Vec2 lastNotified_{-1, -1};
};

} // namespace rt::ui
