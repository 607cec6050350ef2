#pragma once
// Perk levels raise every payment; the perk panel (built with the economy screens) sets the percentage.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"

#include <cstdint>

namespace game {

class PerksController : public rt::Component {
public:
    static inline InstanceSlot<PerksController> instance;
    // Income bonus in percent of the current perk level.
    static inline ContextField<&GameContext::wallet, &Wallet::perkPercent> percentagePerk;
};

} // namespace game
