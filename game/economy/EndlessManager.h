#pragma once
// Holds the coin balance (alive whatever scene is loaded) and, in the endless scene, the run's coins.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <cstdint>

namespace rt::ui {
class Text;
}

namespace game {

class EndlessManager : public rt::Component {
public:
    static inline InstanceSlot<EndlessManager> instance;
    static inline ContextField<&GameContext::wallet, &Wallet::coins> coins;

    int32_t currentCoins = 0;
    rt::Handle<rt::ui::Text> coinsText;

    EndlessManager();
    ~EndlessManager() override;
    void Awake() override;
    void OnDestroy() override;

    // Pays n with the perk and boost bonuses (n >= 1) or charges -n; never below 0; stores "coins".
    static void SetCoins(int32_t n);
    // Loads the balance from "coins"; the app does it once at start, before any coin is shown.
    static void LoadCoins();
    // One coin, no bonus, counted in currentCoins.
    void AddCoins();
    void UpdateCoins();
    // Shows the missile alarm (the endless mode fills it in).
    void EnableAlarm();
};

} // namespace game
