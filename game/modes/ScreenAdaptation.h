#pragma once
// Adapting a scene to the screen's shape: the aspect ratio and the tablet test, the camera's view on
// squarer screens, phone and tablet positions, scales and font sizes, and panels kept inside the
// safe area. Desktop windows change shape while they run, so a resize measures again.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/ui/Geometry.h"

#include <optional>

namespace rt::ui {
class Canvas;
class RectTransform;
} // namespace rt::ui

namespace game {

class ScreenSizeController : public rt::Component {
public:
    static inline ContextField<&GameContext::shell, &ShellState::screenRatio> ratio;

    static bool isTablet() { return ratio <= 1.5f; }
    // The camera size a screen of this ratio gets; none: the scene's own.
    static std::optional<float> CameraSizeFor(float ratio);

    void Awake() override;
    void Start() override;
    void Update() override;
    // Measures the screen now; false (keeping the last values) when it has no size.
    bool Measure();
    bool Measure(rt::Vec2 screen);

private:
    rt::Vec2 measured_{};
    std::optional<float> sceneCameraSize_;
};

// Base of the three phone/tablet behaviours: applied when the scene starts and again whenever the
// screen crosses between phone and tablet.
class ScreenClassBehaviour : public rt::Component {
public:
    void Start() override;
    void Update() override;

protected:
    virtual void Apply(bool tablet) = 0;

private:
    std::optional<bool> applied_;
};

class buttonScreenPositionController : public ScreenClassBehaviour {
public:
    rt::Vec2 phonePosition{};
    rt::Vec2 tabletPosition{};

protected:
    void Apply(bool tablet) override;
};

class buttonScreenSizeController : public ScreenClassBehaviour {
public:
    rt::Vec3 phoneSize{1, 1, 1};
    rt::Vec3 tabletSize{0.85f, 0.85f, 0.85f};

protected:
    void Apply(bool tablet) override;
};

class fontSizeScreenController : public ScreenClassBehaviour {
public:
    int phoneSize = 32;
    int tabletSize = 32;

protected:
    void Apply(bool tablet) override;
};

class CanvasSafeArea : public rt::Component {
public:
    rt::Handle<rt::ui::RectTransform> SafeAreaRect;
    rt::ui::Rect lastSafeArea{};
    rt::Handle<rt::ui::Canvas> canvas;

    void Awake() override;
    void Start() override;
    void Update() override;
    void ApplySafeArea();
    // The fit against a screen of `screen` pixels; nothing when it has no size.
    void ApplySafeArea(rt::Vec2 screen);

private:
    rt::Vec2 lastScreen_{};
};

} // namespace game
