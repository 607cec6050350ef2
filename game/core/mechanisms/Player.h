#pragma once
// Keyboard release: the "Play" button lets the held body go.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

namespace rt {
class Rigidbody2D;
}

namespace game {

class Player : public rt::Component {
public:
    // The runtime names keys, not virtual buttons; "Play" is bound to the space key.
    static constexpr const char* kPlayKey = "space";

    rt::Handle<rt::Rigidbody2D> rb;

    void Update() override;
};

} // namespace game
