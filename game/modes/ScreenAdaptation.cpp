/*
 * Keeps the scene fitted to the screen by polling every frame, so a resized window is picked up
 * without any event. ScreenSizeController writes the width to height ratio into shared state and
 * sets the main camera's size from it. The phone and tablet elements read that ratio through
 * isTablet and touch their object only when the answer changes. CanvasSafeArea works apart from
 * the ratio and refits its panel when the safe area or the screen size differs from the last fit.
 */
#include "game/modes/ScreenAdaptation.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/render/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/SafeArea.h"
#include "runtime/ui/Text.h"

#include <cstdio>

namespace game {

namespace {
constexpr float kWideCameraSize = 6.25f;
constexpr float kTabletCameraSize = 10.0f;
constexpr double kLongScreenRatio = 1.8;

// Four significant digits are enough for the log: 1920 by 1080 gives 1.778.
std::string RatioText(float r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", static_cast<double>(r));
    return buf;
}
} // namespace

// ---------------------------------------------------------------- screen size

std::optional<float> ScreenSizeController::CameraSizeFor(float r) {
    // A ratio of 2.0 passes neither test and returns none, 1.778 gives 6.25 and 1.333 gives 10.
    std::optional<float> size;
    // Compared in double: a 32-bit 1.8 is a little under 1.8 and counts as a squarer screen.
    if (static_cast<double>(r) < kLongScreenRatio) size = kWideCameraSize;
    // Must come second: a ratio up to 1.5 has also passed the test above, and this overwrites its
    // result. The bound is the one isTablet uses, so camera and elements switch together.
    if (r <= 1.5f) size = kTabletCameraSize;
    return size;
}

void ScreenSizeController::Awake() {
    Measure();
}

void ScreenSizeController::Start() {
    // Again once every object of the scene exists: the camera may have woken after this.
    measured_ = {};
    // If the screen has no size yet, the cleared measured_ makes Update measure as soon as a real
    // size appears.
    Measure();
}

void ScreenSizeController::Update() {
    rt::Vec2 screen = rt::ui::Canvas::ScreenSize();
    if (screen.x != measured_.x || screen.y != measured_.y) Measure();
}

bool ScreenSizeController::Measure() {
    return Measure(rt::ui::Canvas::ScreenSize());
}

bool ScreenSizeController::Measure(rt::Vec2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return false; // a minimised window: keep the last shape
    measured_ = screen;
    // Set before the camera is looked up, so the tablet test works in a scene without a camera.
    ratio = screen.x / screen.y;
    rt::Log::Info(RatioText(ratio));
    rt::Camera* cam = rt::Camera::main();
    if (!cam) return true;
    // Remembered once, before the first overwrite. Without it, a window widened from 1.4 to 2.0
    // would stay at 10 instead of returning to the scene's own size.
    if (!sceneCameraSize_) sceneCameraSize_ = cam->orthographicSize;
    cam->orthographicSize = CameraSizeFor(ratio).value_or(*sceneCameraSize_);
    return true;
}

// ---------------------------------------------------------------- phone and tablet elements

void ScreenClassBehaviour::Start() {
    // Applies whatever the class is, so the values set in the scene are replaced even on a phone.
    applied_ = ScreenSizeController::isTablet();
    Apply(*applied_);
}

void ScreenClassBehaviour::Update() {
    bool tablet = ScreenSizeController::isTablet();
    // A resize within one class, say from 1.8 to 1.6, ends here; going on to 1.4 applies the
    // tablet values.
    if (applied_ && *applied_ == tablet) return;
    applied_ = tablet;
    Apply(tablet);
}

void buttonScreenPositionController::Apply(bool tablet) {
    if (auto* r = GetComponent<rt::ui::RectTransform>())
        r->anchoredPosition = tablet ? tabletPosition : phonePosition;
}

void buttonScreenSizeController::Apply(bool tablet) {
    transform().SetLocalScale(tablet ? tabletSize : phoneSize);
}

void fontSizeScreenController::Apply(bool tablet) {
    if (auto* t = GetComponent<rt::ui::Text>()) t->fontSize = tablet ? tabletSize : phoneSize;
}

// ---------------------------------------------------------------- safe area

void CanvasSafeArea::Awake() {
    if (!canvas) canvas = GetComponent<rt::ui::Canvas>();
}

void CanvasSafeArea::Start() {
    // Must be read first, since ApplySafeArea fits the panel to lastSafeArea.
    lastSafeArea = rt::SafeArea::Get();
    ApplySafeArea();
}

void CanvasSafeArea::Update() {
    rt::ui::Rect area = rt::SafeArea::Get();
    rt::Vec2 screen = rt::ui::Canvas::ScreenSize();
    // A resize with the same insets moves the area too, but the anchors stay right only if refitted.
    if (area == lastSafeArea && screen.x == lastScreen_.x && screen.y == lastScreen_.y) return;
    lastSafeArea = area;
    ApplySafeArea();
}

void CanvasSafeArea::ApplySafeArea() {
    ApplySafeArea(rt::ui::Canvas::ScreenSize());
}

void CanvasSafeArea::ApplySafeArea(rt::Vec2 size) {
    rt::ui::RectTransform* panel = SafeAreaRect.get();
    if (!panel) return;
    const float w = size.x, h = size.y;
    if (w <= 0 || h <= 0) return; // no screen to measure against: keep the last fit
    // Recorded only when a fit goes through, so while the panel has never been there Update keeps
    // trying.
    lastScreen_ = size;
    const rt::ui::Rect& a = lastSafeArea;
    // Anchors are fractions of the screen. On 1000 by 2000 pixels, an area at y 100 with height
    // 1800 gives anchors from 0.05 to 0.95 vertically.
    panel->anchorMin = {a.x / w, a.y / h};
    panel->anchorMax = {(a.x + a.w) / w, (a.y + a.h) / h};
}

// ---------------------------------------------------------------- registration

RT_REGISTER_COMPONENT(ScreenSizeController, "ScreenSizeController") {}

RT_REGISTER_COMPONENT(buttonScreenPositionController, "buttonScreenPositionController") {
    t.Field("phonePosition", &buttonScreenPositionController::phonePosition);
    t.Field("tabletPosition", &buttonScreenPositionController::tabletPosition);
}

RT_REGISTER_COMPONENT(buttonScreenSizeController, "buttonScreenSizeController") {
    t.Field("phoneSize", &buttonScreenSizeController::phoneSize);
    t.Field("tabletSize", &buttonScreenSizeController::tabletSize);
}

RT_REGISTER_COMPONENT(fontSizeScreenController, "fontSizeScreenController") {
    t.Field("phoneSize", &fontSizeScreenController::phoneSize);
    t.Field("tabletSize", &fontSizeScreenController::tabletSize);
}

RT_REGISTER_COMPONENT(CanvasSafeArea, "CanvasSafeArea") {
    t.Field("SafeAreaRect", &CanvasSafeArea::SafeAreaRect);
    t.Field("canvas", &CanvasSafeArea::canvas);
}

} // namespace game
