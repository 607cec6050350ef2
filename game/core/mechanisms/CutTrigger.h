#pragma once
// Cutter: a vehicle piece hitting it is thrown upwards and loses its first joint.
#include "runtime/core/Component.h"

namespace game {

class CutTrigger : public rt::Component {
public:
    static constexpr float kLift = 2500;
    void OnCollisionEnter2D(const rt::Collision2D& collision) override;
};

} // namespace game
