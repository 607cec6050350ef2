#pragma once
// Fall-out zone: a vehicle piece dropping into it restarts the level.
#include "runtime/core/Component.h"

namespace game {

class ReloadlLevelTrigger : public rt::Component {
public:
    void OnTriggerEnter2D(rt::Collider2D& other) override;
};

} // namespace game
