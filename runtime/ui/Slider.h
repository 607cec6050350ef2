#pragma once
// A value between minValue and maxValue picked by pressing or dragging along the slider's rectangle.
// The fill rectangle stretches from the start to the value; the handle sits at the value.
#include "runtime/core/Component.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/UiEvent.h"

namespace rt::ui {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Component,
               public IPointerDownHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    Handle<RectTransform> fillRect;   // anchors follow the value along the slider's axis
    Handle<RectTransform> handleRect; // anchored at the value

    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped (and rounded for wholeNumbers); listeners hear about real changes only.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 along the slider's direction.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void Start() override { SetValueWithoutNotify(value_); }

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override;

    void UpdateVisuals();

    // Used by the content reader: the authored starting value.
    float authoredValue() const { return value_; }
    void SetAuthoredValue(float v) { value_ = v; }

private:
    void SetFromPointer(Vec2 screen);
    void Set(float v, bool notify);
    float value_ = 0;
};

} // namespace rt::ui
