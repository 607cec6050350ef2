/*
 * Turns anchors, offsets, local scale and z rotation into a rectangle plus maps to screen pixels
 * and canvas units. ComputeFrame does the work: it asks for the parent's frame, which recurses
 * through FrameOf up to a canvas or the hierarchy root, then appends this element's own map on the
 * way down. The rectangle, corner, bounds and hit-test queries all derive from that frame. Nothing
 * is cached, so each query walks the hierarchy again and sees current field values.
 */
#include "runtime/ui/RectTransform.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Canvas.h"

#include <algorithm>

namespace rt::ui {

namespace {
// The frame a canvas gives its children: its whole area from the bottom-left, scaled onto the screen.
RectTransform::Frame CanvasFrame(const Canvas* canvas) {
    float s = 1;
    Vec2 size = Canvas::ScreenSize();
    if (canvas) {
        s = canvas->scaleFactor();
        size = canvas->size();
    }
    // The canvas map is the identity because this rectangle is already in canvas units; only the
    // screen map carries the scale.
    return {{0, 0, size.x, size.y}, Affine2::Scale({s, s}), Affine2{}};
}

// What an object offers its children to lay out in; objects without UI components are transparent.
RectTransform::Frame FrameOf(Object& o) {
    // A canvas ends the upward walk, so nothing above it affects the layout below.
    if (auto* c = o.GetComponent<Canvas>()) return CanvasFrame(c);
    if (auto* rt = o.GetComponent<RectTransform>()) return rt->ComputeFrame();
    if (Transform* p = o.transform().parent()) return FrameOf(p->object());
    return CanvasFrame(nullptr);
}
} // namespace

RectTransform::Frame RectTransform::ParentFrameOf() const {
    if (Transform* p = transform().parent()) return FrameOf(p->object());
    return CanvasFrame(nullptr);
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    // On an object that also holds a canvas, the anchors, pivot and local transform are ignored.
    if (auto* c = object().GetComponent<Canvas>()) return CanvasFrame(c);
    Frame parent = ParentFrameOf();
    const Rect& pr = parent.rect;
    // The parent rect is relative to its own pivot, so pr.x is often negative: width 200 with
    // pivot 0.5 gives -100, and anchors 0.25 and 0.75 land at -50 and 50.
    Vec2 lo{pr.x + pr.w * anchorMin.x, pr.y + pr.h * anchorMin.y};
    Vec2 hi{pr.x + pr.w * anchorMax.x, pr.y + pr.h * anchorMax.y};
    Vec2 size = (hi - lo) + sizeDelta;
    // The pivot is placed within the anchored span, not the final size, so sizeDelta grows the
    // element around its pivot.
    Vec2 pivotPos = lo + Vec2{(hi.x - lo.x) * pivot.x, (hi.y - lo.y) * pivot.y} + anchoredPosition;
    const Transform& t = transform();
    Vec3 s = t.localScale();
    // Applied right to left: scale and rotate while the pivot is at the origin, then move it into
    // place.
    Affine2 toParent =
        Affine2::Translate(pivotPos) * Affine2::Rotate(t.localEulerZ()) * Affine2::Scale({s.x, s.y});
    return {{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y},
            parent.toScreen * toParent,
            parent.toCanvas * toParent};
}

Rect RectTransform::rect() const {
    return ComputeFrame().rect;
}
Affine2 RectTransform::LocalToScreen() const {
    return ComputeFrame().toScreen;
}
Affine2 RectTransform::LocalToCanvas() const {
    return ComputeFrame().toCanvas;
}

namespace {
std::array<Vec2, 4> Corners(const Rect& r, const Affine2& m) {
    return {m.Apply(r.min()), m.Apply({r.x, r.y + r.h}), m.Apply(r.max()), m.Apply({r.x + r.w, r.y})};
}
// For a rotated element this box is larger than the element itself.
Rect Bounds(const std::array<Vec2, 4>& c) {
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}
} // namespace

std::array<Vec2, 4> RectTransform::GetScreenCorners() const {
    Frame f = ComputeFrame();
    return Corners(f.rect, f.toScreen);
}
std::array<Vec2, 4> RectTransform::GetCanvasCorners() const {
    Frame f = ComputeFrame();
    return Corners(f.rect, f.toCanvas);
}
Rect RectTransform::ScreenRect() const {
    return Bounds(GetScreenCorners());
}
Rect RectTransform::CanvasRect() const {
    return Bounds(GetCanvasCorners());
}
Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    return LocalToScreen().Inverse().Apply(screen);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Frame f = ComputeFrame();
    return f.rect.Contains(f.toScreen.Inverse().Apply(screen));
}

// Pivot, scale and rotation stay as they are; unscaled and unrotated, the edges meet the parent's
// for any pivot.
void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

Canvas* RectTransform::canvas() const {
    return object().GetComponentInParent<Canvas>();
}

RT_REGISTER_COMPONENT(RectTransform, "RectTransform") {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    // Where the element is on screen, in pixels from the bottom-left: a check that taps it by real
    // touch or mouse needs it.
    t.Inspect([](const RectTransform& r, Json& out) {
        const Rect s = r.ScreenRect();
        out["screenRect"] = Json::array({s.x, s.y, s.w, s.h});
    });
}

} // namespace rt::ui
