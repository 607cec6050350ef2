#pragma once
#include "game/base/ContextValue.h"
// The remote-configuration flags the game reads. The remote configuration service will own it;
// until then it stays at its start value.
namespace game {

struct RemoteConfigManager {
    // True at start; no remote key changes it.
    static inline ContextField<&GameContext::remote, &RemoteFlags::enableAds> enableAds;
    // The level interface's ad indicators.
    static inline ContextField<&GameContext::remote, &RemoteFlags::enable_indicators> enable_indicators;
};

} // namespace game
