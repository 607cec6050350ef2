#pragma once
#include "game/base/ContextValue.h"
#include "game/base/PrefKeys.h"
#include "game/base/SavedCounter.h"
// The lucky wheel's flags the level screen reads; the wheel itself comes with the other services.
namespace game {

struct WheelScreenView {
    static inline ContextField<&GameContext::shared, &SharedState::wheelWasOpened>
        wheelWasOpened; // since the last Play
    static inline ContextField<&GameContext::shared, &SharedState::wheelIsOpen> wheelIsOpen;
    static inline SavedCounter<&SessionCounters::wheelSpins, &keys::kSpinnedPerSession> spinnedPerSession;
};

} // namespace game
