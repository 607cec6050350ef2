#pragma once
// The idle chest: one step of addValue coins every timeToGetValue seconds of game time while the app
// runs, and the whole steps of the time it was closed, up to a capacity. A tap or the collect panel
// empties it into the balance (five times the content for a rewarded video). It is one of the
// app-wide objects, and it pays the per-ad bonus of the perk levels.
#include "game/base/ContextValue.h"
#include "game/base/PrefKeys.h"
#include "game/base/SavedCounter.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/core/Routine.h"

#include <cstdint>
#include <string>

namespace rt {
class Object;
class Animation;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace rt

namespace game {

class IdleCash : public rt::Component {
public:
    static inline InstanceSlot<IdleCash> instance;
    static inline SavedCounter<&SessionCounters::chestsCollected, &keys::kCollectedPerSession>
        collectedPerSession;

    float timeToGetValue = 60;
    int32_t addValue = 10;
    int32_t capacity = 600;
    int32_t currentValue = 0;
    float totalTime = 0;
    bool isCollectActive = false;
    bool isFullCapacity = false;
    // Copy of the balance shown in coinsText.
    int32_t coins = 0;
    bool enableRewardChecked = false;

    rt::Handle<rt::Object> idleCashPanel;
    rt::Handle<rt::ui::Button> buttonIdleCashBody;
    rt::Handle<rt::ui::Text> coinsText;
    rt::Handle<rt::ui::Text> coinsCashText;
    rt::Handle<rt::ui::Image> fillImage;
    rt::Handle<rt::Object> fullText;
    rt::Handle<rt::Object> collectText;
    rt::Handle<rt::Object> collectEffect;
    rt::Handle<rt::Animation> idleChest;
    rt::Handle<rt::Object> collectPanel;
    rt::Handle<rt::ui::Text> collectPanelHeader;
    rt::Handle<rt::ui::Button> getButton;
    rt::Handle<rt::ui::Button> collectButton;
    rt::Handle<rt::ui::Text> collectedCountedText;
    rt::Handle<rt::ui::Text> collectedX5Text;
    rt::Handle<rt::ui::Image> collectImageBackground;
    rt::Color activeCollectColor{0.24f, 0.62f, 0.36f, 1};
    rt::Color disabledCollectColor{0.55f, 0.58f, 0.61f, 1};
    rt::Handle<rt::Object> adsRewardPanel;
    rt::Handle<rt::Object> tutorialRewardPanel;
    rt::Handle<rt::ui::Text> getCoinsEffect;
    rt::Handle<rt::Object> addCoinsButton;

    IdleCash();
    ~IdleCash() override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows the balance in the chest panel's label.
    void UpdateText();
    void UpdateCoinsText();
    void Enable();
    void Disable();
    void OpenCollectPanel(const std::string& header);
    void CollectCoins();
    void CollectMultiplier();
    void Close();
    void EnableGetButton();
    void ResetCash();
    void SetPermanentMultiply();
    void GetAdsReward();
    // The whole steps of the time since the stored quit stamp (the rest carries to the next step).
    void OfflineAccrual();
    bool payingOut() const { return payingOut_; }

private:
    void Payout(int64_t amount);
    void BindTap(bool panel);
    void ShowCollectReadiness(bool ready);
    void StartAccrual();
    void SubscribeAds();
    rt::Routine AddCoinsRoutine();
    rt::Routine PayoutDisplay(int32_t from, int32_t to);
    rt::Routine ReadinessPoll();
    rt::Routine AdListener();

    rt::RoutineId accrual_{};
    bool accrualRunning_ = false;
    bool polling_ = false;
    bool payingOut_ = false;
    bool subscribed_ = false;
    bool rewardPending_ = false;
};

} // namespace game
