#include "game/core/level/VFXController.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/core/Transform.h"
#include "runtime/render/Camera.h"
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
    const int pick = rt::Random::Range(0, static_cast<int>(confetti.size()));
    auto& burst = confetti[static_cast<std::size_t>(pick)];
    if (!burst) {
        rt::Log::Warning("VFXController on '" + object().Path() + "': a confetti entry is missing");
        return;
    }
    // The camera follows the vehicle, so fixed world points may lie off screen: the burst starts from
    // the view's bottom corner on its side (the first half of the list on the left, the rest on the
    // right) and shoots up into it.
    if (rt::Camera* cam = rt::Camera::main()) {
        const rt::Vec3 eye = cam->transform().position();
        const float halfW = cam->orthographicSize * cam->aspect();
        const float side = 2 * pick < static_cast<int>(confetti.size()) ? -1.f : 1.f;
        burst->transform().SetPosition(
            {eye.x + side * halfW * kCornerInset, eye.y - cam->orthographicSize, 0});
    }
    burst->object().SetActive(true);
    burst->Play();
    rt::Handle<rt::ParticleSystem> playing = burst;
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
