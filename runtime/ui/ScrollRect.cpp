/*
 * Moves a content element under a view by drag, wheel, scrollbar or leftover momentum, writing the
 * result to the content's anchoredPosition. CalculateOffset gives the correction that brings the
 * content back to an edge: a drag softens it, the wheel applies it at once, and LateUpdate springs
 * or clamps by it. velocity_ carries the speed of a drag into the frames after it. LateUpdate ends
 * by recording the position for the next speed measurement and by syncing the scrollbars, which
 * also raises onValueChanged.
 */
#include "runtime/ui/ScrollRect.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Slider.h"

#include <cmath>
#include <limits>

namespace rt::ui {

namespace {
float& At(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Resistance when pulled past an edge: the overshoot grows ever slower and never exceeds the view.
float RubberDelta(float over, float viewSize) {
    // Keeps the sign of `over`: with a view of 100, an overshoot of 100 becomes about 35.5 and
    // -100 becomes -35.5. A view without size would divide by zero.
    if (viewSize <= 0) return over;
    float a = std::fabs(over);
    return (1 - 1 / ((a * 0.55f / viewSize) + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards target; `vel` carries over between calls.
float SmoothDamp(float current, float target, float& vel, float smoothTime, float dt) {
    // An elasticity of 0 would otherwise divide by zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x). It stays between 0 and 1 however long the frame, so the spring cannot
    // blow up.
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (vel + omega * change) * dt;
    vel = (vel - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((target - current > 0) == (out > target)) { // never overshoot
        out = target;
        // `out` already equals the target here, so the speed becomes 0 and the spring comes to
        // rest.
        vel = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
} // namespace

// Answers for its own object only. The rectangle is axis-aligned, so a rotated mask clips to its
// bounds.
std::optional<Rect> RectMask::ClipRectFor(const Object& obj) const {
    if (&obj != &object()) return std::nullopt;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return rt->ScreenRect();
}

RectTransform* ScrollRect::view() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::Awake() {
    EnsureMask();
}

void ScrollRect::EnsureMask() {
    // A separate viewport object clips through a mask of its own.
    if (RectTransform* v = viewport.get(); v && &v->object() != &object() && !v->GetComponent<RectMask>())
        v->object().AddComponent<RectMask>();
}

void ScrollRect::Start() {
    // Repeated after Awake to cover a viewport assigned in between; the RectMask check prevents a
    // second mask.
    EnsureMask();
    // The listeners capture `this`, so OnDestroy must remove them under the same id before the
    // object goes away.
    HandlerId id{this, "scrollbar"};
    if (Slider* s = horizontalScrollbar.get())
        s->onValueChanged.AddListener(id, [this, h = Handle<Slider>(s)](float) {
            if (h) SetAxisNormalized(0, h->normalizedValue());
        });
    if (Slider* s = verticalScrollbar.get())
        s->onValueChanged.AddListener(id, [this, h = Handle<Slider>(s)](float) {
            if (h) SetAxisNormalized(1, h->normalizedValue());
        });
    SyncScrollbars();
}

void ScrollRect::OnDestroy() {
    HandlerId id{this, "scrollbar"};
    if (Slider* s = horizontalScrollbar.get()) s->onValueChanged.RemoveListener(id);
    if (Slider* s = verticalScrollbar.get()) s->onValueChanged.RemoveListener(id);
}

std::optional<Rect> ScrollRect::ClipRectFor(const Object& obj) const {
    RectTransform* v = view();
    // Clips here only when the view is this very object; a separate viewport has its RectMask for
    // that.
    if (!v || &obj != &object() || &v->object() != &object()) return std::nullopt;
    return v->ScreenRect();
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = view();
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return {};
    // Goes from content units to the screen and back into view units, so both rectangles can be
    // compared whatever their scales.
    Affine2 toView = v->LocalToScreen().Inverse() * c->LocalToScreen();
    Rect r = c->rect();
    Vec2 pts[4] = {toView.Apply(r.min()), toView.Apply(r.max()), toView.Apply({r.x, r.y + r.h}),
                   toView.Apply({r.x + r.w, r.y})};
    Vec2 lo = pts[0], hi = pts[0];
    for (Vec2 p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

// `delta` is a move not made yet; the result is what to add to it. With a view from 0 to 100 and
// content from 0 to 300, a delta of 20 opens a gap at the left and gives -20.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Rect view = ViewBounds();
    Rect c = ContentBounds();
    // Content smaller than the view rests where its pivot puts it, as if it were view-sized.
    Vec2 pivot = content->pivot;
    Vec2 lo = c.min(), hi = c.max();
    for (int axis = 0; axis < 2; ++axis) {
        float excess = At(view.size(), axis) - At(c.size(), axis);
        if (excess > 0) {
            // View 100, content 40, pivot 0.25: the excess of 60 is split into 15 below and 45
            // above, so the content rests 15 from the low edge.
            At(lo, axis) -= excess * At(pivot, axis);
            At(hi, axis) += excess * (1 - At(pivot, axis));
        }
    }
    lo += delta;
    hi += delta;
    // The padded box is at least as large as the view, so at most one end of an axis can show a
    // gap. A locked axis gets no correction.
    if (horizontal) {
        if (lo.x > view.x)
            offset.x = view.x - lo.x;
        else if (hi.x < view.max().x)
            offset.x = view.max().x - hi.x;
    }
    if (vertical) {
        if (hi.y < view.max().y)
            offset.y = view.max().y - hi.y;
        else if (lo.y > view.y)
            offset.y = view.y - lo.y;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 pos) {
    RectTransform* c = content.get();
    if (!c) return;
    // A locked axis keeps its current value whatever the caller passes.
    if (!horizontal) pos.x = c->anchoredPosition.x;
    if (!vertical) pos.y = c->anchoredPosition.y;
    c->anchoredPosition = pos;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Drops leftover momentum, so it does not mix with the speed of the coming drag.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = view();
    if (!v || !content || !isActiveAndEnabled()) return;
    pointerStartLocal_ = v->ScreenToLocal(e.position);
    contentStartPos_ = content->anchoredPosition;
    dragging_ = true;
    InvokeActions(onBeginDrag, *this);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = view();
    if (!dragging_ || !v || !content) return;
    // Measured from the start of the drag, not added up per event, so the resistance applied in
    // one call does not build up in the next.
    Vec2 pos = contentStartPos_ + (v->ScreenToLocal(e.position) - pointerStartLocal_);
    Vec2 offset = CalculateOffset(pos - content->anchoredPosition);
    pos += offset;
    if (movementType == MovementType::Elastic) {
        Rect view = ViewBounds();
        // The content is on the edge by now; this puts the softened overshoot back. With offset
        // -100 and a view of 100, subtracting -35.5 leaves it 35.5 past the edge.
        if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.w);
        if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.h);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    const bool was = dragging_;
    dragging_ = false;
    // A drag that OnBeginDrag turned down ends without raising anything. velocity_ is kept for the
    // glide.
    if (was) InvokeActions(onEndDrag, *this);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c || !isActiveAndEnabled()) return;
    // Turning the wheel away from the user shows what lies above (or, scrolling sideways, to the right).
    float d = e.scrollDelta * scrollSensitivity;
    Vec2 pos = c->anchoredPosition;
    // With both axes enabled, the wheel moves the vertical one only.
    if (vertical)
        pos.y -= d;
    else if (horizontal)
        pos.x -= d;
    // The wheel stops at the edges in every restricted mode: a spring-back per notch would feel loose.
    if (movementType != MovementType::Unrestricted) pos += CalculateOffset(pos - c->anchoredPosition);
    // Stops a glide under way, which would otherwise carry on from the new position.
    velocity_ = {};
    SetContentPosition(pos);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = engine().time().unscaledDeltaTime;
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
    Vec2 offset = CalculateOffset({});
    // Content at rest within its edges is left alone, and so is content being dragged, which
    // OnDrag positions.
    if (!dragging_ && dt > 0 && (offset != Vec2{} || velocity_ != Vec2{})) {
        Vec2 pos = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            float& vel = At(velocity_, axis);
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float p = At(pos, axis);
                // Outside an edge the spring replaces the glide but starts from its speed, so fast
                // content runs on a little before turning back.
                At(pos, axis) = SmoothDamp(p, p + At(offset, axis), vel, elasticity, dt);
                if (std::fabs(vel) < 1) vel = 0;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.25, half a second leaves half the speed.
                vel *= std::pow(decelerationRate, dt);
                // Decay alone never reaches 0; this cutoff ends the glide.
                if (std::fabs(vel) < 1) vel = 0;
                At(pos, axis) += vel * dt;
            } else {
                vel = 0;
            }
        }
        if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition);
        SetContentPosition(pos);
    }
    // Blends in the measured speed, 20% of it in a 0.02 s frame, so one uneven frame before
    // release does not decide the glide. havePrev_ keeps the first frame from measuring against a
    // position never recorded.
    if (dragging_ && inertia && dt > 0 && havePrev_) {
        Vec2 now = (c->anchoredPosition - prevPosition_) / dt;
        velocity_ = Vec2::Lerp(velocity_, now, std::min(1.0f, dt * 10));
    }
    prevPosition_ = c->anchoredPosition;
    havePrev_ = true;
    SyncScrollbars();
}

Vec2 ScrollRect::normalizedPosition() const {
    Rect view = ViewBounds(), c = ContentBounds();
    Vec2 out;
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = At(c.size(), axis) - At(view.size(), axis);
        float fromMin = At(view.min(), axis) - At(c.min(), axis);
        // 0 is the left or bottom end, 1 the right or top. With a view from 0 to 100 and content
        // from -50 to 250, 50 of 200 hidden units give 0.25. Past an edge the value leaves 0..1.
        At(out, axis) = hidden > 0 ? fromMin / hidden : (fromMin > 0 ? 1.0f : 0.0f);
    }
    return out;
}

void ScrollRect::SetAxisNormalized(int axis, float value) {
    RectTransform* ct = content.get();
    if (!ct) return;
    Rect view = ViewBounds(), c = ContentBounds();
    float hidden = At(c.size(), axis) - At(view.size(), axis);
    // The reverse of normalizedPosition: 0.25 of 200 hidden units puts the content's low edge at
    // -50. Content that fits has nothing hidden, so `value` is ignored and the low edges are
    // aligned. `value` is not clamped.
    float wantMin = At(view.min(), axis) - value * std::max(0.0f, hidden);
    float delta = wantMin - At(c.min(), axis);
    At(ct->anchoredPosition, axis) += delta;
    At(velocity_, axis) = 0;
    SyncScrollbars();
}

// Each axis syncs by itself, so listeners can be called twice, first with only x changed.
void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetAxisNormalized(0, p.x);
    SetAxisNormalized(1, p.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetAxisNormalized(0, x);
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetAxisNormalized(1, y);
}

void ScrollRect::SyncScrollbars() {
    if (!content) return;
    Vec2 n = normalizedPosition();
    auto put = [](Slider* s, float t) {
        // Setting the slider silently keeps its listener from calling SetAxisNormalized in turn.
        // Only the bar is clamped; listeners get the raw value.
        if (s) s->SetValueWithoutNotify(s->minValue + (s->maxValue - s->minValue) * Mathf::Clamp01(t));
    };
    put(horizontalScrollbar.get(), n.x);
    put(verticalScrollbar.get(), n.y);
    if (n != lastNotified_) {
        // Stored before the call, so a listener that scrolls again compares against the position
        // it was just told.
        lastNotified_ = n;
        onValueChanged.Invoke(n);
    }
}

// The mask has no authored fields; it takes its area from the RectTransform beside it.
RT_REGISTER_COMPONENT(RectMask, "RectMask") {}

RT_REGISTER_COMPONENT(ScrollRect, "ScrollRect") {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("movementType", &ScrollRect::movementType);
    t.Field("elasticity", &ScrollRect::elasticity);
    t.Field("inertia", &ScrollRect::inertia);
    t.Field("onBeginDrag", &ScrollRect::onBeginDrag);
    t.Field("onEndDrag", &ScrollRect::onEndDrag);
    t.Field("decelerationRate", &ScrollRect::decelerationRate);
    t.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    t.Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
    t.Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
    t.Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
    t.Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
}

} // namespace rt::ui
