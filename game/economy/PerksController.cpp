#include "game/economy/PerksController.h"

#include "runtime/content/Registry.h"

namespace game {

// The perk panel fills in the levels and their effects; content can already place the controller.
RT_REGISTER_COMPONENT(PerksController, "PerksController") {}

} // namespace game
