#pragma once
// An endless-mode coin: the first vehicle part ("Player") to touch it collects it, once.
#include "runtime/core/Component.h"

namespace game {

class CoinTrigger : public rt::Component {
public:
    void OnTriggerEnter2D(rt::Collider2D& other) override;

private:
    // A vehicle has several colliders, and more may touch in the same step before the removal happens.
    bool collected_ = false;
};

} // namespace game
