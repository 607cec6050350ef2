#pragma once
// The remote-configuration flags the game reads. The remote configuration service will own it;
// until then it stays at its start value.
#include <atomic>

namespace game {

struct RemoteConfigManager {
    // True at start; no remote key changes it.
    static inline std::atomic<bool> enableAds{true};
    // The level interface's ad indicators.
    static inline std::atomic<bool> enable_indicators{true};
};

// Restart counters of the play controllers, read by the interstitial rules and set back to 0 when an
// interstitial is shown under a rule. The level counter lives on the live level controller, so it is
// reached through a pointer (nullptr: no level controller).
struct ReloadCounters {
    static inline int* level = nullptr;
    static inline int sandbox = 0; // sandbox restarts
    static inline int endless = 0; // endless-run restarts
};

} // namespace game
