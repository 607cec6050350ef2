#pragma once
// Bomb: the first vehicle piece to enter it sets it off; the piece gets a random push.
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Math.h"

namespace game {

class ExplosionTrigger : public rt::Component {
public:
    static constexpr float kPush = 3500;

    rt::TemplateRef explosion;
    bool inTrigger = false;

    void OnTriggerEnter2D(rt::Collider2D& other) override;

    // (a, b) * force with a then b drawn from {-1, 0}: down, left, both or nothing.
    static rt::Vec2 RandomPush(float force);
    // Sets off `self`: `effect` at its position, unrotated, then the object goes. Also used by the
    // timed bomb and the missile.
    static void Blast(rt::Component& self, const rt::TemplateRef& effect, const char* field);
    // Entry shared with the timed bomb: reacts once, pushing the entering body by `force`.
    static void Detonate(rt::Component& self, bool& inTrigger, const rt::TemplateRef& effect,
                         rt::Collider2D& other, float force);
};

} // namespace game
