#pragma once
// Holds the coin balance (alive whatever scene is loaded) and, in the endless scene, the run's coins.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <cstdint>

namespace rt {
class Object;
namespace ui {
class Text;
}
} // namespace rt

namespace game {

class EndlessManager : public rt::Component {
public:
    static inline InstanceSlot<EndlessManager> instance;
    static inline ContextField<&GameContext::wallet, &Wallet::coins> coins;
    // Endless restarts since the last interstitial shown under the endless rule; kept across reloads.
    static inline ContextField<&GameContext::shared, &SharedState::endlessReloads> reloadCount;

    int32_t currentCoins = 0;
    rt::Handle<rt::ui::Text> coinsText;
    // The rocket warning, shown for 2 seconds whenever a rocket appears.
    rt::Handle<rt::Object> alarm;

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
    // Shows the rocket warning; it hides itself 2 seconds after the latest rocket.
    void EnableAlarm();
    void DisableAlarm();
};

} // namespace game
