#pragma once
#include "game/base/ContextValue.h"
// The income boost of the profit booster, in percent.
namespace game {

struct MultiplyVariables {
    static inline ContextField<&GameContext::wallet, &Wallet::boostPercent> permanentPercentage;
    // Resets the boost to 0 and logs it.
    static void Load();
};

} // namespace game
