#pragma once
// The mission window in the menu: one row per current mission with its progress, a claim button
// when a unit is waiting and a skip for a rewarded video otherwise, badges on its menu entry, the
// time left until the missions renew, and the profit booster: once all three missions are claimed in
// full, 20 minutes in which every payment earns an extra 100 %.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Routine.h"

#include <map>
#include <vector>

namespace rt {
class Object;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace rt

namespace game {

class TaskManager : public rt::Component {
public:
    static inline InstanceSlot<TaskManager> instance;
    static inline ContextField<&GameContext::progression, &ProgressionState::missionsWindowOpened>
        openedBiggerThanZero;
    static constexpr double kBoosterSeconds = 20 * 60;

    // Rows by child position: 0 text, 2 progress (0 fill, 1 text), 3 claim, 4 skip, 5 reward.
    std::vector<rt::Handle<rt::Object>> missionsButtons;
    rt::Handle<rt::Object> claimEffect;
    rt::Handle<rt::ui::Button> profitIncreaseButton;
    rt::Handle<rt::ui::Text> profitIncreaseTimeText;
    rt::Handle<rt::ui::Text> timeLeftText;
    rt::Handle<rt::Object> notification;
    rt::Handle<rt::Object> newNotification;
    rt::Handle<rt::ui::Text> notificationCountText;
    std::map<int, int> claimedCount;
    bool openWindow = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OpenWindow();
    void CloseWindow();
    void Claim(int taskId);
    void Skip(int taskId);
    void ActivateBooster();
    void DeActivateBooster();
    void FillFields();
    void SetProgress() { FillFields(); }
    void SetTime();

    // The booster's +100, at most once for a running booster, and its removal.
    static void ApplyBoost();
    static void EndBoost();
    static bool BoosterRunning();

private:
    rt::Routine WindowRoutine();
    rt::Routine ReadinessPoll();
    void SetRowsSkippable(bool ready);
    void PlayEffect();
    bool polling_ = false;
};

} // namespace game
