#pragma once
// Follows a target smoothly in the physics step, optionally within vertical bounds.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

#include <cstdint>

namespace game {

class SmoothCamera : public rt::Component {
public:
    static inline ContextField<&GameContext::shared, &SharedState::cameraTarget> targetPos;

    rt::Handle<rt::Object> target;
    rt::Vec3 offset{};
    int32_t sens = 0;
    bool isClamp = false;
    float minY = 0;
    float maxY = 0;
    float interpVelocity = 0;

    void FixedUpdate() override;
};

} // namespace game
