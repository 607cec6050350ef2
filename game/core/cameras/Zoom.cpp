/*
 * Stores the zoom direction that a held RepeatButton reads; both flags are written together, so
 * one call leaves exactly one set.
 */
#include "game/core/cameras/Zoom.h"

#include "game/core/cameras/RepeatButton.h"
#include "runtime/content/Registry.h"

namespace game {

void Zoom::Plus() {
    RepeatButton::plus = true;
    RepeatButton::minus = false;
}

void Zoom::Minus() {
    RepeatButton::plus = false;
    RepeatButton::minus = true;
}

RT_REGISTER_COMPONENT(Zoom, "Zoom") {
    t.Method("Plus", &Zoom::Plus);
    t.Method("Minus", &Zoom::Minus);
}

} // namespace game
