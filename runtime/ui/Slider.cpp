/*
 * Keeps a slider's value within its range and mirrors it in the anchors of the fill and handle
 * rectangles. A press or drag turns a screen point into a fraction of the track, which goes
 * through SetNormalizedValue and SetValue into Set; Set stores the value, moves the visuals and
 * then tells listeners. UpdateVisuals works the other way, from the stored value back to a
 * fraction, with the same axis and reversal rules.
 */
#include "runtime/ui/Slider.h"

#include "runtime/content/Registry.h"
#include "runtime/ui/RectTransform.h"

#include <cmath>

namespace rt::ui {

namespace {
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
int Axis(SliderDirection d) {
    return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom ? 1 : 0;
}
} // namespace

void Slider::Set(float v, bool notify) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    // Listeners run last, so one that reads value() finds the new value already stored and shown.
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below. A range authored backwards works: from 10 down to
    // 0, a value of 4 gives (4 - 10) / (0 - 10) = 0.6.
    if (maxValue == minValue) return 0;
    return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t));
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int axis = Axis(direction);
    bool rev = Reversed(direction);
    auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* f = fillRect.get()) {
        set(f->anchorMin, rev ? 1 - t : 0);
        set(f->anchorMax, rev ? 1 : t);
    }
    if (RectTransform* h = handleRect.get()) {
        set(h->anchorMin, rev ? 1 - t : t);
        set(h->anchorMax, rev ? 1 - t : t);
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    // The track is the fill's parent when there is one (it may be inset), else the slider itself.
    RectTransform* track = nullptr;
    if (RectTransform* f = fillRect.get(); f && f->transform().parent())
        track = f->transform().parent()->object().GetComponent<RectTransform>();
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Rect r = track->rect();
    Vec2 p = track->ScreenToLocal(screen);
    int axis = Axis(direction);
    float len = axis == 0 ? r.w : r.h;
    if (len <= 0) return;
    float t = Mathf::Clamp01(axis == 0 ? (p.x - r.x) / len : (p.y - r.y) / len);
    // The fraction counts from the left or bottom, so 0.2 on a RightToLeft slider means 0.8.
    SetNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (interactable && isActiveAndEnabled()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (interactable && isActiveAndEnabled()) SetFromPointer(e.position);
}

RT_REGISTER_COMPONENT(Slider, "Slider") {
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("interactable", &Slider::interactable);
    t.Field("direction", &Slider::direction);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    // The authored value is stored unclamped and unannounced; Start clamps it to the range.
    t.Property<float>(
        "value", [](const Slider& s) { return s.authoredValue(); },
        [](Slider& s, float v) { s.SetAuthoredValue(v); });
    t.Method("SetValue", &Slider::SetValue);
    t.Inspect([](const Slider& s, Json& out) {
        out["value"] = s.value();
        out["interactable"] = s.interactable;
    });
}

} // namespace rt::ui
