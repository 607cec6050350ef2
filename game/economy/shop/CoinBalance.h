#pragma once
// The coin balance widget's label: any screen can place the widget, and it shows the balance as it
// changes without its screen refreshing it.
#include "runtime/core/Component.h"

#include <cstdint>

namespace game {

class CoinBalanceText : public rt::Component {
public:
    void Start() override;
    void Update() override;

private:
    int32_t shown_ = -1;
};

} // namespace game
