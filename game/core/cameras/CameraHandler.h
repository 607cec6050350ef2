#pragma once
// Pinch and scroll-wheel zoom of the main camera.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

namespace rt {
class Camera;
}

namespace game {

class CameraHandler : public rt::Component {
public:
    float speed = 4;
    float minPinchSpeed = 5;       // pixels per second, each finger
    float varianceInDistances = 5; // pixels
    float minSize = 5;
    float maxSize = 23;
    rt::Handle<rt::Camera> selectedCamera;
    rt::Vec2 curDist{0, 0};
    rt::Vec2 prevDist{0, 0};
    float touchDelta = 0;
    float speedTouch0 = 0;
    float speedTouch1 = 0;

    void Start() override;
    void Update() override;

private:
    void Wheel(rt::Camera& cam);
    void Pinch(rt::Camera& cam);
};

} // namespace game
