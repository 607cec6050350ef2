/*
 * Fills the mission rows, pays out claimed units and runs the timed profit boost. Missions and
 * progress come from TaskController; this class keeps how many units of each were claimed and
 * saves that per mission id. Start wires the row buttons and launches WindowRoutine, which
 * refreshes timers and rows about once a second whether the window is open or not, while a second
 * routine follows ad readiness as long as it is open. Claim, Skip and ActivateBooster change the
 * state, and FillFields turns it into what the rows show.
 */
#include "game/economy/TaskManager.h"

#include "game/base/PrefKeys.h"
#include "game/economy/EndlessManager.h"
#include "game/economy/MultiplyVariables.h"
#include "game/economy/StoredTime.h"
#include "game/economy/TaskController.h"
#include "game/services/AdManager.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Text.h"

#include <algorithm>
#include <string>

namespace game {

namespace {
// Passes null through, so nested lookups on a row that is missing or has too few children end in
// null, and the helpers below then do nothing.
rt::Object* Child(rt::Object* o, int i) {
    return o && i < o->childCount() ? o->GetChild(i) : nullptr;
}
void SetText(rt::Object* o, const std::string& s) {
    if (o)
        if (auto* t = o->GetComponent<rt::ui::Text>()) t->text = s;
}
rt::ui::Button* ButtonOf(rt::Object* o) {
    return o ? o->GetComponent<rt::ui::Button>() : nullptr;
}
void Show(rt::Object* o, bool on) {
    if (o) o->SetActive(on);
}
} // namespace

// The flag in the context makes a repeated call harmless, so Start and ActivateBooster can both
// call this. A percentage of 50 becomes 150, and EndBoost brings it back to 50.
void TaskManager::ApplyBoost() {
    auto& state = GameContext::Current().progression;
    if (state.boosterApplied) return;
    state.boosterApplied = true;
    MultiplyVariables::permanentPercentage += 100.0f;
}

void TaskManager::EndBoost() {
    auto& state = GameContext::Current().progression;
    if (!state.boosterApplied) return;
    state.boosterApplied = false;
    // Clamped in case the percentage fell below 100 while the boost ran: 60 leaves 0, not -40.
    const float left = MultiplyVariables::permanentPercentage - 100.0f;
    MultiplyVariables::permanentPercentage = left <= 0 ? 0.0f : left;
}

// The key holds the moment the boost ends, not its start, as ActivateBooster writes it. A missing
// key means no boost.
bool TaskManager::BoosterRunning() {
    return Prefs().HasKey(keys::kStartCollectBooster) &&
           rt::Clock::Now() < ReadStoredTime(keys::kStartCollectBooster);
}

void TaskManager::Awake() {
    instance = this;
}

void TaskManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TaskManager::Start() {
    if (BoosterRunning()) {
        // Once per booster, however often the window starts while it runs.
        ApplyBoost();
        Show(claimEffect.get(), true);
        if (auto* b = profitIncreaseButton.get()) b->object().SetActive(false);
    }
    auto* tasks = TaskController::instance.get();
    if (tasks)
        for (int id : tasks->addedTasks)
            claimedCount[id] = std::max(0, Prefs().GetInt(keys::ClaimedCountTask(id), 0));
    // The listeners keep a handle and a row number, not a mission id: a renewal can put another
    // mission in the row, so the id is looked up at the click.
    rt::Handle<TaskManager> self(this);
    for (std::size_t i = 0; i < missionsButtons.size(); ++i) {
        rt::Object* row = missionsButtons[i].get();
        if (auto* claim = ButtonOf(Child(row, 3)))
            claim->onClick.AddListener([self, i] {
                auto* me = self.get();
                auto* t = TaskController::instance.get();
                if (me && t && i < t->addedTasks.size()) me->Claim(t->addedTasks[i]);
            });
        if (auto* skip = ButtonOf(Child(row, 4)))
            skip->onClick.AddListener([self, i] {
                auto* me = self.get();
                auto* t = TaskController::instance.get();
                if (me && t && i < t->addedTasks.size()) me->Skip(t->addedTasks[i]);
            });
    }
    if (auto* b = profitIncreaseButton.get()) b->onClick.AddListener(this, &TaskManager::ActivateBooster);
    FillFields();
    Show(newNotification.get(), !openedBiggerThanZero);
    StartRoutine(WindowRoutine());
}

void TaskManager::FillFields() {
    auto* tasks = TaskController::instance.get();
    if (!tasks) return;
    int claimedSum = 0;
    for (auto& [id, n] : claimedCount)
        claimedSum += n;
    int targetSum = 0;
    int waiting = 0;
    for (std::size_t i = 0; i < tasks->addedTasks.size(); ++i) {
        const int id = tasks->addedTasks[i];
        const int target = TaskController::Target(id);
        const int progress = tasks->completedTasks[id];
        // A reference, so the clamp below also corrects an out-of-range count in the map, which
        // Claim and the next sum then use.
        int& claimed = claimedCount[id];
        claimed = std::clamp(claimed, 0, target);
        rt::Object* row = i < missionsButtons.size() ? missionsButtons[i].get() : nullptr;
        rt::Object* claimButton = Child(row, 3);
        rt::Object* skipButton = Child(row, 4);
        // Each row has three states. With target 8 and 2 claimed, progress 3 offers the claim and
        // progress 2 offers the skip; 8 claimed hides both. Capping progress at the target keeps
        // surplus counting from offering more.
        if (std::min(progress, target) > claimed) {
            ++waiting;
            Show(notification.get(), true);
            Show(claimButton, true);
            Show(skipButton, false);
        } else if (claimed < target) {
            Show(claimButton, false);
            Show(skipButton, true);
        } else {
            Show(claimButton, false);
            Show(skipButton, false);
        }
        // An optional mark for a mission claimed in full.
        Show(Child(row, 6), claimed >= target);
        const auto& m = TaskController::allTasks()[static_cast<std::size_t>(id)];
        SetText(Child(row, 0), m.text);
        rt::Object* bar = Child(row, 2);
        // Text and bar show claimed units, not progress: 2 of 8 reads 2/8 and fills a quarter.
        SetText(Child(bar, 1), std::to_string(claimed) + "/" + std::to_string(target));
        if (rt::Object* fill = Child(bar, 0))
            if (auto* img = fill->GetComponent<rt::ui::Image>())
                img->fillAmount =
                    target > 0 ? static_cast<float>(claimed) / static_cast<float>(target) : 0.0f;
        SetText(Child(row, 5), "+" + m.reward);
        targetSum += target;
    }
    if (auto* t = notificationCountText.get()) t->text = std::to_string(waiting);
    if (waiting == 0) Show(notification.get(), false);
    // Targets of 5, 8 and 1 need 14 claims in total before the button can be pressed. The time
    // test keeps it shut once the boost has been used in this period.
    if (auto* b = profitIncreaseButton.get())
        b->SetInteractable(claimedSum >= targetSum &&
                           rt::Clock::Now() >= ReadStoredTime(keys::kLastBoosterActivate));
}

// The target is the only limit tested here; whether a unit is waiting is decided by FillFields,
// which shows the button. The new count is saved before the reward is handed over, and the closing
// FillFields redraws the row from it.
void TaskManager::Claim(int taskId) {
    auto* tasks = TaskController::instance.get();
    if (!tasks) return;
    const int target = TaskController::Target(taskId);
    int& claimed = claimedCount[taskId];
    // Only what the row offers: never past the target.
    if (claimed >= target) {
        rt::Log::Warning("TaskManager: mission " + std::to_string(taskId) + " is claimed in full");
        return;
    }
    claimed += 1;
    Prefs().SetInt(keys::ClaimedCountTask(taskId), claimed);
    EndlessManager::SetCoins(TaskController::Reward(taskId));
    PlayEffect();
    FillFields();
}

void TaskManager::Skip(int taskId) {
    // The video can outlast the window, so the callback holds a handle. Progress is added either
    // way; the claim needs the window to still exist.
    rt::Handle<TaskManager> self(this);
    // Each video pays the skip of the row that asked for it, once.
    AdManager::OfferReward("skipTask" + std::to_string(taskId), [self, taskId] {
        auto* me = self.get();
        TaskController::AddProgress(taskId);
        // Refreshes completedTasks at once, so the rows that Claim redraws use the new counter
        // instead of waiting for the controller's next pass.
        if (auto* tasks = TaskController::instance.get()) tasks->UpdateProgress();
        if (me) me->Claim(taskId);
    });
}

void TaskManager::ActivateBooster() {
    auto& prefs = Prefs();
    if (prefs.HasKey(keys::kLastBoosterActivate) &&
        rt::Clock::Now() < ReadStoredTime(keys::kLastBoosterActivate))
        return; // one booster per mission period
    const rt::DateTime now = rt::Clock::Now();
    ApplyBoost();
    // The span from the start of year 1 to the period's end, ahead of now: never again in this period
    // (the missions' renewal deletes the stamp).
    WriteStoredTime(keys::kLastBoosterActivate,
                    now.AddSeconds(ReadStoredTime(keys::kLastTimeTask).SecondsSince(rt::DateTime{})));
    // An end moment is stored rather than a countdown, so the boost goes on running out while the
    // game is closed and Start can resume it.
    WriteStoredTime(keys::kStartCollectBooster, now.AddSeconds(kBoosterSeconds));
    rt::Log::Info("Profit booster on until " + prefs.GetString(keys::kStartCollectBooster));
    PlayEffect();
    if (auto* b = profitIncreaseButton.get()) b->object().SetActive(false);
    SetTime();
}

// Plays on a copy, so claimEffect stays available as the template and quick claims can overlap,
// each copy having its own delayed removal.
void TaskManager::PlayEffect() {
    rt::Object* effect = claimEffect.get();
    if (!effect) return;
    rt::Object* copy = rt::Instantiate(*effect, std::nullopt, std::nullopt, effect->transform().parent());
    if (!copy) return;
    copy->SetActive(true);
    rt::Destroy(copy, 1.5f);
}

// WindowRoutine calls this on each pass without a running boost, so it must be repeatable:
// EndBoost does nothing once the flag is cleared. The button comes back disabled, and FillFields
// decides whether it can be pressed.
void TaskManager::DeActivateBooster() {
    EndBoost();
    if (auto* b = profitIncreaseButton.get()) {
        b->SetInteractable(false);
        b->object().SetActive(true);
    }
}

void TaskManager::SetTime() {
    const rt::DateTime now = rt::Clock::Now();
    if (auto* t = profitIncreaseTimeText.get())
        t->text = SpanText(ReadStoredTime(keys::kStartCollectBooster).SecondsSince(now));
    if (auto* t = timeLeftText.get())
        t->text = SpanText(ReadStoredTime(keys::kLastTimeTask).SecondsSince(now));
}

void TaskManager::OpenWindow() {
    Show(newNotification.get(), false);
    openedBiggerThanZero = true;
    openWindow = true;
    FillFields();
    // Every opening follows the ads' readiness, not only the first.
    if (!polling_) StartRoutine(ReadinessPoll());
}

// Only lowers the flag; ReadinessPoll sees it when it next wakes. Reopening before then keeps the
// same routine going, and polling_ stops OpenWindow from starting a second one.
void TaskManager::CloseWindow() {
    openWindow = false;
}

void TaskManager::SetRowsSkippable(bool ready) {
    for (auto& row : missionsButtons)
        if (auto* skip = ButtonOf(Child(row.get(), 4))) skip->SetInteractable(ready);
}

rt::Routine TaskManager::ReadinessPoll() {
    polling_ = true;
    while (openWindow) {
        if (AdManager::instance)
            SetRowsSkippable(AdManager::instance->CheckRewardedReady());
        else
            SetRowsSkippable(false);
        co_await rt::RealSeconds{1};
    }
    polling_ = false;
}

rt::Routine TaskManager::WindowRoutine() {
    while (true) {
        // Must come before FillFields: this disables the button, and FillFields enables it again
        // if the missions are complete. The other way round it would stay disabled between passes.
        if (!BoosterRunning()) DeActivateBooster();
        SetTime();
        co_await rt::EndOfFrame{};
        FillFields();
        co_await rt::RealSeconds{1};
    }
}

RT_REGISTER_COMPONENT(TaskManager, "TaskManager") {
    t.Field("missionsButtons", &TaskManager::missionsButtons);
    t.Field("claimEffect", &TaskManager::claimEffect);
    t.Field("profitIncreaseButton", &TaskManager::profitIncreaseButton);
    t.Field("profitIncreaseTimeText", &TaskManager::profitIncreaseTimeText);
    t.Field("timeLeftText", &TaskManager::timeLeftText);
    t.Field("notification", &TaskManager::notification);
    t.Field("newNotification", &TaskManager::newNotification);
    t.Field("notificationCountText", &TaskManager::notificationCountText);
    t.Method("OpenWindow", &TaskManager::OpenWindow);
    t.Method("CloseWindow", &TaskManager::CloseWindow);
    t.Method("Claim", &TaskManager::Claim);
    t.Method("Skip", &TaskManager::Skip);
    t.Method("ActivateBooster", &TaskManager::ActivateBooster);
    t.Method("SetProgress", &TaskManager::SetProgress);
    t.Inspect([](const TaskManager& m, rt::Json& out) {
        rt::Json claimed = rt::Json::object();
        for (auto& [id, n] : m.claimedCount)
            claimed[std::to_string(id)] = n;
        out["claimedCount"] = claimed;
        out["boost"] = MultiplyVariables::permanentPercentage.get();
        out["boosterRunning"] = TaskManager::BoosterRunning();
    });
}

} // namespace game
