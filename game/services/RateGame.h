#pragma once
// The rating prompt. The prompt itself comes with the other services; the level restart sets readyToShow.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"

namespace game {

class RateGame : public rt::Component {
public:
    static inline InstanceSlot<RateGame> instance;
    bool readyToLoad = false;
    bool readyToShow = false;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

} // namespace game
