/*
 * Rotates by a fixed step in Update without time scaling, so the spin rate follows the frame rate.
 */
#include "game/core/mechanisms/Pila.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Transform.h"

namespace game {

void Pila::Update() {
    transform().Rotate(-speed);
}

void Pila::OnBecameVisible() {
    // This has to arrive while the component is disabled, or the blade would not start again.
    SetEnabled(true);
}

void Pila::OnBecameInvisible() {
    SetEnabled(false);
}

RT_REGISTER_COMPONENT(Pila, "Pila") {
    t.Field("speed", &Pila::speed);
}

} // namespace game
