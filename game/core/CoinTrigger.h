#pragma once
// An endless-mode coin: whatever touches it collects it.
#include "runtime/core/Component.h"

namespace game {

class CoinTrigger : public rt::Component {
public:
    void OnTriggerEnter2D(rt::Collider2D& other) override;
};

} // namespace game
