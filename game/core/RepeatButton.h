#pragma once
// A hold-to-zoom button: while held it moves the smoothed zoom's target; it also shows the zoom level.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

namespace game {

class Massive;

class RepeatButton : public rt::Component {
public:
    static constexpr float kStep = 0.5f;      // target size per frame held
    static constexpr float kSpringKick = 25;  // smoothing velocity while held

    // Which direction the held button means (set by Zoom).
    static inline bool plus = false;
    static inline bool minus = false;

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
