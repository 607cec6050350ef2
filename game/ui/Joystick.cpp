/*
 * Turns a press or drag over the background image into InputDirection, and moves a camera or
 * pushes a body with it. A press pauses the drawing link and counts as the first drag; the release
 * zeroes the direction, recentres the knob and resumes drawing. CameraMove and PlayerMovement poll
 * the joystick in each Update, so they need no events from it. MoveMouse works apart from the
 * joystick, from the right mouse button alone.
 */
#include "game/ui/Joystick.h"

#include "game/base/GameContext.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/render/Camera.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"

#include <cmath>

namespace game {

namespace {
// Looked up at each press and release rather than kept, and null when no link is present, so
// callers check it.
JoystickDrawingLink* Drawing() {
    return GameContext::Current().Instance<JoystickDrawingLink>();
}
} // namespace

void VirtualJoystick::Start() {
    if (!bgImg) bgImg = GetComponent<rt::ui::Image>();
    // Without an assigned knob, the second image found is taken; with fewer than two, jsImg stays
    // empty and SetKnob does nothing.
    if (!jsImg) {
        auto images = object().GetComponentsInChildren<rt::ui::Image>(true);
        if (images.size() > 1) jsImg = images[1];
    }
    InputDirection = {};
}

// Gives zero when there is no background, its rect is empty or the point is not finite. With r.x =
// -100 and r.w = 200, a local x of 50 gives 150 / 200 * 2 - 1 = 0.5. Directions longer than 1 are
// scaled back: (0.9, 1.2) has length 1.5 and becomes (0.6, 0.8).
rt::Vec3 VirtualJoystick::DirectionAt(rt::Vec2 screen) const {
    auto* rect = bgImg ? bgImg->GetComponent<rt::ui::RectTransform>() : nullptr;
    if (!rect) return {};
    const rt::ui::Rect r = rect->rect();
    if (!(r.w > 0) || !(r.h > 0)) return {};
    const rt::Vec2 q = rect->ScreenToLocal(screen);
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return {};
    // -1 at the left (bottom) edge, +1 at the right (top), whatever the pivot.
    rt::Vec3 d{(q.x - r.x) / r.w * 2 - 1, (q.y - r.y) / r.h * 2 - 1, 0};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len > 1) d = len > 1e-5f ? d * (1 / len) : rt::Vec3{};
    return d;
}

void VirtualJoystick::SetKnob(rt::Vec2 p) {
    if (!jsImg) return;
    if (auto* knob = jsImg->GetComponent<rt::ui::RectTransform>()) knob->anchoredPosition = p;
}

void VirtualJoystick::OnDrag(rt::ui::PointerEventData& e) {
    if (!held_) return;
    InputDirection = DirectionAt(e.position);
    auto* rect = bgImg ? bgImg->GetComponent<rt::ui::RectTransform>() : nullptr;
    if (!rect) return;
    const rt::ui::Rect r = rect->rect();
    // The knob's offset is at most a third of the background's size: 100 units at full right on a
    // width of 300.
    SetKnob({InputDirection.x * r.w / 3, InputDirection.y * r.h / 3});
}

void VirtualJoystick::OnPointerDown(rt::ui::PointerEventData& e) {
    if (JoystickDrawingLink* drawing = Drawing()) {
        drawingWasOn_ = drawing->DrawingEnabled();
        drawing->StopDrawingForJoystick();
    }
    // Must be set before OnDrag, which ignores events while not held; the call gives a press
    // without movement a direction too.
    held_ = true;
    OnDrag(e);
}

void VirtualJoystick::OnPointerUp(rt::ui::PointerEventData&) {
    // A release always recentres, however short the press; drawing comes back only if it was on.
    if (held_ && drawingWasOn_)
        if (JoystickDrawingLink* drawing = Drawing()) drawing->EnableDrawingAfterJoystick();
    held_ = false;
    drawingWasOn_ = false;
    InputDirection = {};
    SetKnob({0, 0});
}

// The fallback to the input axis is decided per axis, so a purely vertical drag still lets the
// horizontal keys act.
float VirtualJoystick::Horizontal() const {
    return InputDirection.x != 0 ? InputDirection.x : rt::Input::GetAxis("Horizontal");
}

float VirtualJoystick::Vertical() const {
    return InputDirection.y != 0 ? InputDirection.y : rt::Input::GetAxis("Vertical");
}

void CameraMove::Start() {
    if (!mainCam) mainCam = rt::Camera::main();
}

void CameraMove::Update() {
    if (!joystick) return;
    const float size = mainCam ? mainCam->orthographicSize : 9;
    // Per second of game time, so the pan speed does not follow the frame rate.
    const float step = speed * (size / 9) * rt::Time::deltaTime();
    const rt::Vec3 p = object().transform().position();
    object().transform().SetPosition(
        {p.x + joystick->Horizontal() * step, p.y + joystick->Vertical() * step, p.z});
}

void PlayerMovement::Start() {
    if (!rigid) rigid = GetComponent<rt::Rigidbody2D>();
}

void PlayerMovement::Update() {
    if (!joystick || !rigid) return;
    const float k = speed * rt::Time::deltaTime();
    // Reads InputDirection directly, so the keyboard fallback of Horizontal and Vertical does not
    // push the body.
    rigid->AddForce({joystick->InputDirection.x * k, joystick->InputDirection.y * k});
}

void MoveMouse::Update() {
    rt::Camera* cam = rt::Camera::main();
    auto world = [&] {
        const rt::Vec2 s = rt::Input::mousePosition();
        const rt::Vec2 w = cam ? cam->ScreenToWorldPoint(s) : rt::ScreenMapping::ScreenToWorld(s);
        return rt::Vec3{w.x, w.y, -10};
    };
    if (rt::Input::GetMouseButtonDown(1)) {
        mishka2 = world();
        mishka1 = object().transform().position();
        clikdown = true;
    }
    if (rt::Input::GetMouseButton(1) && clikdown) {
        mishka3 = world();
        // The object moves against the pointer: from x = 0, a drag from 5 to 7 puts it at -2. Both
        // points have z = -10, which cancels, so the object's depth is kept.
        object().transform().SetPosition(mishka1 - mishka3 + mishka2);
        // The camera moved under the pointer: measure from the new view next frame.
        mishka1 = object().transform().position();
        mishka2 = world();
    }
    if (rt::Input::GetMouseButtonUp(1)) clikdown = false;
}

RT_REGISTER_COMPONENT(VirtualJoystick, "VirtualJoystick") {
    t.Field("bgImg", &VirtualJoystick::bgImg);
    t.Field("jsImg", &VirtualJoystick::jsImg);
    t.Inspect([](const VirtualJoystick& j, rt::Json& out) {
        out["x"] = j.InputDirection.x;
        out["y"] = j.InputDirection.y;
        out["held"] = j.held();
    });
}

RT_REGISTER_COMPONENT(CameraMove, "CameraMove") {
    t.Field("joystick", &CameraMove::joystick);
    t.Field("speed", &CameraMove::speed);
    t.Field("mainCam", &CameraMove::mainCam);
}

RT_REGISTER_COMPONENT(PlayerMovement, "PlayerMovement") {
    t.Field("joystick", &PlayerMovement::joystick);
    t.Field("speed", &PlayerMovement::speed);
    t.Field("rigid", &PlayerMovement::rigid);
}

RT_REGISTER_COMPONENT(MoveMouse, "MoveMouse") {}

} // namespace game
