#pragma once
// The on-screen joystick and what it drives: a direction from a drag on a round image, a free camera
// that pans with it (or the arrow keys and WASD) at a speed that follows the zoom, a body pushed by it,
// and a right-button mouse drag of an object.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/ui/EventSystem.h"

namespace rt {
class Camera;
class Rigidbody2D;
namespace ui {
class Image;
}
} // namespace rt

namespace game {

// Drawing that the joystick pauses while it is held (the sandbox's pen offers it).
class JoystickDrawingLink {
public:
    virtual ~JoystickDrawingLink() = default;
    virtual bool DrawingEnabled() const = 0;
    virtual void StopDrawingForJoystick() = 0;
    virtual void EnableDrawingAfterJoystick() = 0;
};

class VirtualJoystick : public rt::Component,
                        public rt::ui::IPointerDownHandler,
                        public rt::ui::IPointerUpHandler,
                        public rt::ui::IInitializePotentialDragHandler,
                        public rt::ui::IDragHandler {
public:
    rt::Handle<rt::ui::Image> bgImg;
    rt::Handle<rt::ui::Image> jsImg;
    rt::Vec3 InputDirection{};

    void Start() override;
    void OnPointerDown(rt::ui::PointerEventData& e) override;
    void OnPointerUp(rt::ui::PointerEventData& e) override;
    void OnInitializePotentialDrag(rt::ui::PointerEventData&) override {}
    void OnDrag(rt::ui::PointerEventData& e) override;

    float Horizontal() const;
    float Vertical() const;
    bool held() const { return held_; }

    // The direction of screen point `screen` over the background: -1..1 across it, at most length 1.
    rt::Vec3 DirectionAt(rt::Vec2 screen) const;

private:
    void SetKnob(rt::Vec2 p);
    bool held_ = false;
    bool drawingWasOn_ = false;
};

class CameraMove : public rt::Component {
public:
    rt::Handle<VirtualJoystick> joystick;
    float speed = 10; // world units per second at an orthographic size of 9
    rt::Handle<rt::Camera> mainCam;

    void Start() override;
    void Update() override;
};

class PlayerMovement : public rt::Component {
public:
    rt::Handle<VirtualJoystick> joystick;
    float speed = 150;
    rt::Handle<rt::Rigidbody2D> rigid;

    void Start() override;
    void Update() override;
};

class MoveMouse : public rt::Component {
public:
    bool clikdown = false;
    rt::Vec3 mishka1{}, mishka2{}, mishka3{};

    void Update() override;
};

} // namespace game
