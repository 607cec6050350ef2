#pragma once
// Release on touch: the object hangs still until a vehicle piece touches it, then falls.
#include "runtime/core/Component.h"

namespace game {

class EnableRigidbody : public rt::Component {
public:
    void OnCollisionEnter2D(const rt::Collision2D& collision) override;
};

} // namespace game
