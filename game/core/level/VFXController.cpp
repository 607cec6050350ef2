/*
 * Plays one random confetti burst for a limited time and puts the bursts away again. Confetti
 * schedules its own delayed stop under a name, and Clear cancels by that name before it resets the
 * particle systems.
 */
#include "game/core/level/VFXController.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/render/ParticleSystem.h"

namespace game {

void VFXController::Awake() {
    instance = this;
}

void VFXController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void VFXController::Confetti() {
    if (confetti.empty()) {
        rt::Log::Warning("VFXController on '" + object().Path() + "': no confetti particle systems set");
        return;
    }
    auto& burst = confetti[static_cast<std::size_t>(rt::Random::Range(0, static_cast<int>(confetti.size())))];
    if (!burst) {
        rt::Log::Warning("VFXController on '" + object().Path() + "': a confetti entry is missing");
        return;
    }
    burst->object().SetActive(true);
    burst->Play();
    rt::Handle<rt::ParticleSystem> playing = burst;
    // The handle is captured by value and tested when the delay ends, as the particle system may
    // be gone by then.
    Invoke("StopConfetti", burstSeconds, [playing] {
        if (playing) playing->Stop();
    });
}

void VFXController::Clear() {
    // A stop left pending here could cut short a burst started after the clear.
    CancelInvoke("StopConfetti");
    for (auto& burst : confetti) {
        if (!burst) continue;
        burst->Stop();
        burst->Clear();
        burst->object().SetActive(false);
    }
}

RT_REGISTER_COMPONENT(VFXController, "VFXController") {
    t.Field("confetti", &VFXController::confetti);
    t.Field("burstSeconds", &VFXController::burstSeconds);
    t.Method("Confetti", &VFXController::Confetti);
    t.Method("Clear", &VFXController::Clear);
}

} // namespace game
