#pragma once
// Saw blade: spins a fixed angle every frame, only while a camera sees it.
#include "runtime/core/Component.h"

namespace game {

class Pila : public rt::Component {
public:
    float speed = 0; // degrees per frame, clockwise

    void Update() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};

} // namespace game
