#pragma once
// The finish of a level: a vehicle part entering it ends the attempt.
#include "runtime/core/Component.h"

namespace game {

class FinishTrigger : public rt::Component {
public:
    void OnTriggerEnter2D(rt::Collider2D& other) override;
};

} // namespace game
