#pragma once
// The free-coins panel: its tabs, the balance, and 100 coins (with the perk and boost bonuses) for
// each rewarded video; the video buttons work only while a video is ready.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/core/Routine.h"

#include <vector>

namespace rt {
class Object;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace rt

namespace game {

class StoreBundleController : public rt::Component {
public:
    static inline InstanceSlot<StoreBundleController> instance;
    static constexpr int kVideoCoins = 100;
    static constexpr float kReadyPoll = 1.5f;

    rt::Color activeColor{1, 0.8f, 0.2f, 1};
    rt::Color deactiveColor{1, 1, 1, 1};
    rt::Handle<rt::ui::Text> coinsText;
    std::vector<rt::Handle<rt::ui::Button>> buttons;
    std::vector<rt::Handle<rt::Object>> tables;
    std::vector<rt::Handle<rt::ui::Button>> freeCoinsButtons;
    rt::Handle<rt::Object> purchaseEffect;
    bool checkOnStart = false;
    bool enableRewardChecked = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void GetFreeCoins();
    void EnableTable(int index);
    void UpdateCoins();
    // The readiness poll's one step: the video buttons follow the ad service.
    void CheckReady();

    int paid() const { return paid_; }

private:
    rt::Routine ReadyPoll();
    void Pay();
    bool polling_ = false;
    int paid_ = 0;
};

} // namespace game
