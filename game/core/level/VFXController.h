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

    void Awake() override;
    void OnDestroy() override;
    // Activates and plays one burst picked at random.
    void Confetti();
};

} // namespace game
