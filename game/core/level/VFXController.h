#pragma once
// The level screen's confetti bursts.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <vector>

namespace rt {
class ParticleSystem;
}

namespace game {

class VFXController : public rt::Component {
public:
    static inline InstanceSlot<VFXController> instance;
    std::vector<rt::Handle<rt::ParticleSystem>> confetti;
    // How long a burst emits; its particles then finish their lives and it is over.
    float burstSeconds = 1.2f;
    // How far out from the view's middle toward its side edge a burst starts (a share of half the width).
    static constexpr float kCornerInset = 0.9f;

    void Awake() override;
    void OnDestroy() override;
    // Moves one burst picked at random to the bottom corner of the view on its side, then activates and
    // plays it for burstSeconds.
    void Confetti();
    // Every burst stopped, its particles gone and its object inactive.
    void Clear();
};

} // namespace game
