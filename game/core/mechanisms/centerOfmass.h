#pragma once
// Moves a body's centre of mass: next to its own position, or to an authored point.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

namespace game {

class centerOfmass : public rt::Component {
public:
    rt::Handle<rt::Object> center;
    rt::Vec3 offset{};
    bool vectorCentr = false;
    rt::Vec2 centerOfMass{};

    void Start() override;
};

} // namespace game
