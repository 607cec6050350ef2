#pragma once
#include "game/base/ContextValue.h"
// The remote-configuration flags the game reads. Each starts with its built-in value and is written at
// most once per run, from the remote configuration's worker thread (RemoteConfigLoader::SetData).
namespace game {

struct RemoteConfigManager {
    // True at start; no remote key changes it.
    static inline ContextField<&GameContext::remote, &RemoteFlags::enableAds> enableAds;
    // The level interface's ad indicators.
    static inline ContextField<&GameContext::remote, &RemoteFlags::enable_indicators> enable_indicators;
    // Cross-promotion cards per placement, and which promotion the chooser shows.
    static inline ContextField<&GameContext::remote, &RemoteFlags::enable_cross_in_finish>
        enable_cross_in_finish;
    static inline ContextField<&GameContext::remote, &RemoteFlags::enable_cross_in_pause>
        enable_cross_in_pause;
    static inline ContextField<&GameContext::remote, &RemoteFlags::enable_cross_in_modes>
        enable_cross_in_modes;
    static inline ContextField<&GameContext::remote, &RemoteFlags::current_promotion_number>
        current_promotion_number;
};

} // namespace game
