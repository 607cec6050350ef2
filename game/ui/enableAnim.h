#pragma once
// Plays an appear animation each time its object becomes active, at once or after a delay.
#include "runtime/core/Component.h"

#include <string>

namespace game {

class enableAnim : public rt::Component {
public:
    std::string anim;
    bool delay = false;
    float delayTime = 0;

    void OnEnable() override;
    void Animation();
};

} // namespace game
