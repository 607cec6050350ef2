#pragma once
// Drag panning: the world point under the finger stays under the finger.
#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

namespace game {

class MoveCamera : public rt::Component {
public:
    rt::Vec3 Origin{};
    rt::Vec3 Temp{};
    bool Drag = false;

    void Update() override;
};

} // namespace game
