#pragma once
// Stamps the quit time the idle chest's offline profit starts from, and shows or hides the chest per
// scene (IdleCashEnabler, one in each scene that shows the menu's top-left corner).
#include "runtime/core/Component.h"

namespace game {

class IdleCashController : public rt::Component {
public:
    void OnApplicationQuit() override;
};

class IdleCashEnabler : public rt::Component {
public:
    bool enable = false;
    bool enableCoinsText = false;
    bool enableAddCoinsButton = false;
    bool checkFullOnStart = false;

    void Start() override;
};

} // namespace game
