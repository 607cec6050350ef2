#pragma once
// Perk levels raise every payment; the perk panel (built with the economy screens) sets the percentage.
#include "runtime/core/Component.h"

#include <cstdint>

namespace game {

class PerksController : public rt::Component {
public:
    static inline PerksController* instance = nullptr;
    // Income bonus in percent of the current perk level.
    static inline int32_t percentagePerk = 0;
};

} // namespace game
