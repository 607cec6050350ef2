/*
 * Zooms an orthographic camera from two inputs read each frame: the scroll wheel first, then a
 * two-finger pinch. Both change the camera's size directly and clamp it to minSize..maxSize; a
 * larger size shows more of the world. The pinch measurements are kept in fields, but each pinch
 * recomputes them before use.
 */
#include "game/core/cameras/CameraHandler.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/render/Camera.h"

#include <limits>

namespace game {

namespace {

// Pixels per second of one finger. The runtime restarts a touch's time since its last change on the
// frame it moves, so a zero there means "changed this frame": the frame's length stands in.
float FingerSpeed(const rt::Touch& t) {
    float dt = t.deltaTime > 0 ? t.deltaTime : rt::Time::unscaledDeltaTime();
    const float moved = t.deltaPosition.Length();
    if (dt > 0) return moved / dt;
    // Movement in no measurable time counts as infinitely fast, so it passes the speed test in
    // Pinch; a finger at rest gives 0 and avoids 0 / 0.
    return moved > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
}

} // namespace

void CameraHandler::Start() {
    // Replaces a camera set by the content with the main one at start.
    selectedCamera = rt::Camera::main();
}

void CameraHandler::Update() {
    rt::Camera* cam = selectedCamera.get();
    if (!cam) return;
    Wheel(*cam);
    Pinch(*cam);
}

void CameraHandler::Wheel(rt::Camera& cam) {
    // Only the sign counts: one frame of scrolling changes the size by 1 however far the wheel
    // turned.
    const float wheel = rt::Input::mouseScrollDelta();
    if (wheel < 0)
        cam.orthographicSize += 1;
    else if (wheel > 0)
        cam.orthographicSize -= 1;
    else
        return;
    cam.orthographicSize = rt::Mathf::Clamp(cam.orthographicSize, minSize, maxSize);
}

void CameraHandler::Pinch(rt::Camera& cam) {
    if (rt::Input::touchCount() != 2) return;
    const rt::Touch t0 = rt::Input::GetTouch(0);
    // Both fingers must have moved in this frame; a pinch with one finger held still does not
    // zoom.
    if (t0.phase != rt::TouchPhase::Moved) return;
    const rt::Touch t1 = rt::Input::GetTouch(1);
    if (t1.phase != rt::TouchPhase::Moved) return;

    curDist = t0.position - t1.position;
    // Taking each finger's movement back off its position gives the gap before this frame, so
    // touchDelta is positive when the fingers spread.
    prevDist = (t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition);
    touchDelta = curDist.Length() - prevDist.Length();
    speedTouch0 = FingerSpeed(t0);
    speedTouch1 = FingerSpeed(t1);
    if (!(speedTouch0 > minPinchSpeed && speedTouch1 > minPinchSpeed)) return;

    // The variance shifts the turning point: at 5, a gap that shrinks by 4 pixels or more zooms
    // out, while one that shrinks by 3 still zooms in. The step is the full `speed` each frame, so
    // at 4 a size of 10 becomes 14 or 6.
    if (touchDelta + varianceInDistances <= 1)
        cam.orthographicSize =
            rt::Mathf::Clamp(cam.orthographicSize + speed, minSize, maxSize); // fingers closing
    else
        cam.orthographicSize = rt::Mathf::Clamp(cam.orthographicSize - speed, minSize, maxSize);
}

RT_REGISTER_COMPONENT(CameraHandler, "CameraHandler") {
    t.Field("speed", &CameraHandler::speed);
    t.Field("minPinchSpeed", &CameraHandler::minPinchSpeed);
    t.Field("varianceInDistances", &CameraHandler::varianceInDistances);
    t.Field("minSize", &CameraHandler::minSize);
    t.Field("maxSize", &CameraHandler::maxSize);
    t.Field("selectedCamera", &CameraHandler::selectedCamera);
    t.Field("curDist", &CameraHandler::curDist);
    t.Field("prevDist", &CameraHandler::prevDist);
    t.Field("touchDelta", &CameraHandler::touchDelta);
    t.Field("speedTouch0", &CameraHandler::speedTouch0);
    t.Field("speedTouch1", &CameraHandler::speedTouch1);
}

} // namespace game
