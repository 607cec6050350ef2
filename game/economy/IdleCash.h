#pragma once
// The idle chest. Filling and collecting come with the economy screens; the level screen and the coin
// arithmetic use the members below.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <cstdint>

namespace rt {
class Object;
class Animation;
namespace ui {
class Text;
}
} // namespace rt

namespace game {

class IdleCash : public rt::Component {
public:
    static inline InstanceSlot<IdleCash> instance;
    static inline ContextField<&GameContext::session, &SessionCounters::chestsCollected> collectedPerSession;

    bool isFullCapacity = false;
    // Copy of the balance shown in coinsText.
    int32_t coins = 0;
    rt::Handle<rt::Object> addCoinsButton;
    rt::Handle<rt::Object> idleCashPanel;
    rt::Handle<rt::ui::Text> coinsText;
    rt::Handle<rt::Animation> idleChest;

    IdleCash();
    ~IdleCash() override;
    void Awake() override;
    void OnDestroy() override;
    // Shows the balance in the chest panel's label.
    void UpdateText();
};

} // namespace game
