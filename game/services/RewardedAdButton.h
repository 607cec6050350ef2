#pragma once
// A button that offers a rewarded video through the ad service and counts what it paid. The app puts
// one on screen with --ad-button, so a rewarded video can be watched in the window.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <string>

namespace rt::ui {
class Button;
}

namespace game {

class RewardedAdButton : public rt::Component {
public:
    std::string offer = "test";
    float checkInterval = 1.0f; // real seconds between readiness checks
    int paid = 0;

    void Start() override;
    void Update() override;
    void Press();

private:
    void Check();
    rt::ui::Button* button() const;
    double nextCheck_ = 0;
};

} // namespace game
