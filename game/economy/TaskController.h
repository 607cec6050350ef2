#pragma once
// The missions: three different goals drawn from a table of five for each 24-hour period, their
// progress from the session counters, and the routine that renews them when the period ends. It
// lives among the app-wide objects, so it runs in every scene.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Routine.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace game {

struct Mission {
    std::string text;
    std::string target; // units, as decimal text
    std::string reward; // coins per unit, as decimal text
};

class TaskController : public rt::Component {
public:
    static inline InstanceSlot<TaskController> instance;
    static constexpr int kSlots = 3;
    static const std::array<Mission, 5>& allTasks();

    std::vector<int> addedIndex;
    // The current missions in slot order, and their progress in units.
    std::vector<int> addedTasks;
    std::map<int, int> completedTasks;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetAll();
    void ResetAll();
    int getRandomIndex();
    void LoadTaskValues();
    // Runs every current mission's progress update now.
    void UpdateProgress();
    // One more of mission `taskId`'s counted thing (a skip); other ids do nothing.
    static void AddProgress(int taskId);
    // The counted value of mission `taskId` (levels, strokes, videos, spins, collections).
    static int Counter(int taskId);
    // Progress in units of mission `taskId` from its counter.
    static int Progress(int taskId);
    static int Target(int taskId);
    static int Reward(int taskId);

private:
    void Add(int id);
    rt::Routine CheckMissionsWin();
};

} // namespace game
