#pragma once
// Timed bomb: goes off by itself after a while, or earlier when anything enters it.
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"

namespace game {

class ExplosionForAllTrigger : public rt::Component {
public:
    static constexpr float kPush = 9000;
    static constexpr float kFuse = 8; // scaled seconds

    rt::TemplateRef explosion;
    bool inTrigger = false;

    void Start() override;
    void OnTriggerEnter2D(rt::Collider2D& other) override;
    // The fuse's end: the effect, and the bomb goes.
    void Explode();
};

} // namespace game
