#pragma once
// The lucky wheel's flags the level screen reads; the wheel itself comes with the other services.
namespace game {

struct WheelScreenView {
    static inline bool wheelWasOpened = false; // opened since the last Play
    static inline bool wheelIsOpen = false;
    static inline int spinnedPerSession = 0;
};

} // namespace game
