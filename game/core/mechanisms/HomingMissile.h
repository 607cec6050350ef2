#pragma once
// Endless-mode missile: steers towards its target for a while, then dives away and blows up.
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

namespace rt {
class Rigidbody2D;
}

namespace game {

class HomingMissile : public rt::Component {
public:
    static constexpr float kTargetingTime = 5; // scaled seconds
    static constexpr float kLifeTime = 6;

    rt::Handle<rt::Object> target;
    rt::TemplateRef explosionEffect;
    float speed = 5;
    float rotateSpeed = 200;
    float force = 2500;
    rt::Handle<rt::Rigidbody2D> rb;
    bool inTrigger = false;
    rt::Vec2 offset{0, 0};

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(rt::Collider2D& other) override;

    // Aims at a point far below the target, so the missile turns away.
    void DisableTargeting();
    void DestroyRocket();
};

} // namespace game
