#pragma once
// A rope drawn as a straight line between its two ends.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

namespace rt {
class LineRenderer;
}

namespace game {

class Rope : public rt::Component {
public:
    rt::Handle<rt::Object> ropeShooter;
    rt::Handle<rt::Object> connect;
    rt::Handle<rt::LineRenderer> lineRenderer;
    bool forCreating = false;

    void Start() override;
    void LateUpdate() override;
};

} // namespace game
