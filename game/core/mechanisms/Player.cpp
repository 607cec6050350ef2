/*
 * Makes the linked body dynamic on the frame the key goes down; with no body linked, the key does
 * nothing.
 */
#include "game/core/mechanisms/Player.h"

#include "runtime/content/Registry.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Rigidbody2D.h"

namespace game {

void Player::Update() {
    if (rb && rt::Input::GetKeyDown(kPlayKey)) rb->bodyType = rt::RigidbodyType2D::Dynamic;
}

RT_REGISTER_COMPONENT(Player, "Player") {
    t.Field("rb", &Player::rb);
}

} // namespace game
