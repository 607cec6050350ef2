/*
 * Picks three missions for a 24-hour period, tracks progress on them and starts over when the
 * period ends. Awake calls SetAll, which draws new missions or reloads the stored ones; Start then
 * restores the counters and launches a routine that checks the deadline and refreshes progress
 * about once a second. Live counters sit in the game context's session, while the preference store
 * holds their saved values, the drawn ids and the deadline. A mission's id is its index in the
 * table, and the lookups by id follow that order.
 */
#include "game/economy/TaskController.h"

#include "game/base/PrefKeys.h"
#include "game/base/SavedCounter.h"
#include "game/economy/IdleCash.h"
#include "game/economy/StoredTime.h"
#include "game/economy/TaskManager.h"
#include "game/services/AdManager.h"
#include "game/services/WheelScreenView.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/PrefStore.h"

#include <charconv>

namespace game {

namespace {
// The level and stroke counters: the level controller and the line drawing raise them, above this
// library, so they are reached through the context and their keys here.
using LevelsCounter = SavedCounter<&SessionCounters::levels, &keys::kLevelsPerSession>;
using DrawingsCounter = SavedCounter<&SessionCounters::drawings, &keys::kDrawingPerSession>;

int ToInt(const std::string& s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Gives null outside 0 to 4. The callers here dereference the result without a test, so they may
// pass only table ids; the entries must stay in the order of allTasks and CounterRef.
const std::string_view* CounterKey(int id) {
    static const std::string_view* const keyOf[] = {&keys::kLevelsPerSession, &keys::kDrawingPerSession,
                                                    &keys::kWatchedRewardedPerSession,
                                                    &keys::kSpinnedPerSession, &keys::kCollectedPerSession};
    return id >= 0 && id < 5 ? keyOf[id] : nullptr;
}

int* CounterRef(int id) {
    auto& s = GameContext::Current().session;
    switch (id) {
    case 0:
        return &s.levels;
    case 1:
        return &s.drawings;
    case 2:
        return &s.rewardsWatched;
    case 3:
        return &s.wheelSpins;
    case 4:
        return &s.chestsCollected;
    default:
        return nullptr;
    }
}
} // namespace

// The position in this table is the id written to the preferences, so reordering rows would change
// which mission a saved slot means. Rewards are per unit: the drawing mission pays 40 for each of
// its 8 units, 320 in all.
const std::array<Mission, 5>& TaskController::allTasks() {
    static const std::array<Mission, 5> table = {{{"Complete 10 levels", "5", "25"},
                                                  {"Draw 10 lines", "8", "40"},
                                                  {"Watch 1 rewarded ad", "1", "50"},
                                                  {"Spin Lucky Wheel 1 time", "1", "50"},
                                                  {"Collect Idle Cash 1 time", "1", "70"}}};
    return table;
}

int TaskController::Target(int id) {
    return id >= 0 && id < 5 ? ToInt(allTasks()[static_cast<std::size_t>(id)].target) : 0;
}

int TaskController::Reward(int id) {
    return id >= 0 && id < 5 ? ToInt(allTasks()[static_cast<std::size_t>(id)].reward) : 0;
}

int TaskController::Counter(int id) {
    const int* c = CounterRef(id);
    return c ? *c : 0;
}

// Integer division drops an unfinished ten: 27 strokes are 2 units, and the third comes at 30.
int TaskController::Progress(int id) {
    // Levels and strokes count in tens.
    return id == 0 || id == 1 ? Counter(id) / 10 : Counter(id);
}

void TaskController::AddProgress(int id) {
    switch (id) {
    case 0:
        LevelsCounter{} += 1;
        break;
    case 1:
        DrawingsCounter{} += 1;
        break;
    case 2:
        AdManager::watchedRewardedPerSession += 1;
        break;
    case 3:
        WheelScreenView::spinnedPerSession += 1;
        break;
    case 4:
        IdleCash::collectedPerSession += 1;
        break;
    default:
        break;
    }
}

void TaskController::Awake() {
    instance = this;
    // Has to run before Start loads the counters: a new period deletes their keys, so
    // LoadTaskValues then reads zeros.
    SetAll();
}

void TaskController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TaskController::Start() {
    LoadTaskValues();
    StartRoutine(CheckMissionsWin());
}

void TaskController::Add(int id) {
    for (int present : addedTasks)
        if (present == id) return;
    addedTasks.push_back(id);
    completedTasks[id] = 0;
}

void TaskController::SetAll() {
    // Read before ResetAll, which deletes this key. A missing key reads as roughly now, so the
    // comparison alone could not tell a first start; that is why the key itself is tested too.
    const rt::DateTime deadline = ReadStoredTime(keys::kLastTimeTask);
    const rt::DateTime now = rt::Clock::Now();
    // No period yet (a fresh installation, or after a wipe): draw at once.
    if (!Prefs().HasKey(keys::kLastTimeTask) || now > deadline) {
        ResetAll();
        for (int i = 0; i < kSlots; ++i) {
            const int id = getRandomIndex();
            if (id == -1) continue;
            bool present = false;
            for (int t : addedTasks)
                present = present || t == id;
            if (present) continue;
            Add(id);
            rt::Log::Info("Mission generated: " + allTasks()[static_cast<std::size_t>(id)].text);
            Prefs().SetInt(keys::AddedTask(i), id);
        }
        // The new period runs from now, not from the old deadline, so an absence of several days
        // costs one renewal rather than several.
        WriteStoredTime(keys::kLastTimeTask, now.AddHours(24));
        return;
    }
    // Add ignores ids already present, so a second load leaves the list as it is, and two slots
    // holding the same id yield fewer than three missions.
    for (int j = 0; j < kSlots; ++j) {
        int id = Prefs().GetInt(keys::AddedTask(j), 0);
        if (id < 0 || id >= static_cast<int>(allTasks().size())) {
            rt::Log::Warning("Stored \"" + keys::AddedTask(j) + "\" = " + std::to_string(id) +
                             " names no mission; using 0");
            id = 0;
        }
        Add(id);
        rt::Log::Info("Mission loaded: " + allTasks()[static_cast<std::size_t>(id)].text);
    }
}

// Wipes the period in memory and in the preferences but draws nothing; with the deadline key gone,
// the next SetAll does that. The boost is removed even without a mission window, since its flag
// lives in the context.
void TaskController::ResetAll() {
    addedIndex.clear();
    addedTasks.clear();
    completedTasks.clear();
    if (auto* window = TaskManager::instance.get()) {
        window->claimedCount.clear();
        window->DeActivateBooster();
    } else {
        TaskManager::EndBoost();
    }
    auto& prefs = Prefs();
    for (auto key : {keys::kLastBoosterActivate, keys::kStartCollectBooster, keys::kLastTimeTask})
        prefs.DeleteKey(key);
    for (int id = 0; id < 5; ++id) {
        prefs.DeleteKey(*CounterKey(id));
        *CounterRef(id) = 0;
    }
    for (int n = 0; n < static_cast<int>(allTasks().size()); ++n) {
        prefs.DeleteKey(keys::AddedTask(n));
        prefs.DeleteKey(keys::ClaimedCountTask(n));
    }
}

// Redraws until it finds an id not yet in addedIndex, which ResetAll empties. The size test
// returns -1 once all five are used; without it the loop would never finish.
int TaskController::getRandomIndex() {
    const int count = static_cast<int>(allTasks().size());
    while (true) {
        if (static_cast<int>(addedIndex.size()) >= count) return -1;
        const int id = rt::Random::Range(0, count);
        bool taken = false;
        for (int t : addedIndex)
            taken = taken || t == id;
        if (taken) continue;
        addedIndex.push_back(id);
        rt::Log::Info("Index for task: " + std::to_string(id));
        return id;
    }
}

void TaskController::LoadTaskValues() {
    for (int id = 0; id < 5; ++id) {
        const int v = Prefs().GetInt(*CounterKey(id), 0);
        *CounterRef(id) = v < 0 ? 0 : v;
    }
}

// Progress is held in units, but the raw counter is what gets saved, so strokes short of a full
// ten survive a restart.
void TaskController::UpdateProgress() {
    for (int id : addedTasks) {
        completedTasks[id] = Progress(id);
        Prefs().SetInt(*CounterKey(id), Counter(id));
    }
}

rt::Routine TaskController::CheckMissionsWin() {
    // Kept in a local, so the stored text is not parsed every second. If another call to SetAll
    // has renewed the period meanwhile, reaching the old deadline only reloads the current
    // missions and picks up the new date.
    rt::DateTime deadline = ReadStoredTime(keys::kLastTimeTask);
    while (true) {
        if (rt::Clock::Now() > deadline) {
            SetAll();
            // The new period's end: one renewal, not a renewal check every second after it.
            deadline = ReadStoredTime(keys::kLastTimeTask);
        }
        co_await rt::EndOfFrame{};
        UpdateProgress();
        co_await rt::Seconds{1};
    }
}

RT_REGISTER_COMPONENT(TaskController, "TaskController") {
    t.Method("SetAll", &TaskController::SetAll);
    t.Method("ResetAll", &TaskController::ResetAll);
    t.Inspect([](const TaskController& c, rt::Json& out) {
        rt::Json missions = rt::Json::array();
        for (int id : c.addedTasks) {
            auto it = c.completedTasks.find(id);
            missions.push_back({{"id", id},
                                {"text", TaskController::allTasks()[static_cast<std::size_t>(id)].text},
                                {"counter", TaskController::Counter(id)},
                                {"progress", it == c.completedTasks.end() ? 0 : it->second}});
        }
        out["missions"] = missions;
    });
}

} // namespace game
