#pragma once
// Hover thruster: once fixed to a vehicle it pushes up, harder the nearer the ground below.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <cstdint>

namespace rt {
class ParticleSystem;
class Rigidbody2D;
} // namespace rt

namespace game {

class Thruster2D : public rt::Component {
public:
    static constexpr float kArmDelay = 0.2f; // scaled seconds

    float thrusterStrength = 0;
    float thrusterDistance = 0;
    uint32_t layer = 0xFFFFFFFFu;
    rt::Handle<rt::ParticleSystem> particle;
    float mass = 0;
    bool hover = false;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    // Arms the thruster if it is fixed to something; a loose one only idles its flame.
    void Hovering();

private:
    rt::Handle<rt::Rigidbody2D> rb_;
};

} // namespace game
