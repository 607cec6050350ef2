#pragma once
// A hold-to-zoom button: while held it moves the smoothed zoom's target; it also shows the zoom level.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

namespace game {

class Massive;

class RepeatButton : public rt::Component {
public:
    static constexpr float kStep = 0.5f;     // target size per frame held
    static constexpr float kSpringKick = 25; // smoothing velocity while held

    // Which direction the held button means (set by Zoom).
    static inline ContextField<&GameContext::shared, &SharedState::zoomPlus> plus;
    static inline ContextField<&GameContext::shared, &SharedState::zoomMinus> minus;

    bool isRepeat = false;
    rt::Handle<rt::Object> sliderFill;
    rt::Handle<Massive> mas;

    void Awake() override;
    void Start() override;
    void Update() override;
    void WhenMouseDown();
    void WhenMouseUp();
};

} // namespace game
