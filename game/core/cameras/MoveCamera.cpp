#include "game/core/cameras/MoveCamera.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/input/Input.h"
#include "runtime/render/Camera.h"

namespace game {

void MoveCamera::Update() {
    rt::Camera* cam = rt::Camera::main();
    if (!cam) return;
    if (!rt::Input::GetMouseButton(0)) {
        Drag = false;
        return;
    }
    rt::Transform& camT = cam->transform();
    const rt::Vec3 camPos = camT.position();
    // The pointer's world point at the camera's depth, so panning never moves the camera in depth.
    const rt::Vec3 w{cam->ScreenToWorldPoint(rt::Input::mousePosition()), camPos.z};
    Temp = w - camPos;
    if (!Drag) {
        Drag = true;
        Origin = w;
    }
    camT.SetPosition(Origin - Temp);
}

RT_REGISTER_COMPONENT(MoveCamera, "MoveCamera") {
    t.Field("Origin", &MoveCamera::Origin);
    t.Field("Temp", &MoveCamera::Temp);
    t.Field("Drag", &MoveCamera::Drag);
}

} // namespace game
