// Perks, missions, the mission window with its profit booster, and the idle chest, on the game's
// clock moved by the test and the scripted ad network.
#include "../services/AdWorld.h"
#include "game/base/PrefKeys.h"
#include "game/economy/EndlessManager.h"
#include "game/economy/IdleCash.h"
#include "game/economy/IdleCashController.h"
#include "game/economy/MultiplyVariables.h"
#include "game/economy/PerksController.h"
#include "game/economy/Registration.h"
#include "game/economy/StoredTime.h"
#include "game/economy/TaskController.h"
#include "game/economy/TaskManager.h"
#include "game/services/WheelScreenView.h"
#include "runtime/core/Random.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/CultureDateTime.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

#include <set>

namespace {

using game::AdManager;
using game::EndlessManager;
using game::IdleCash;
using game::MultiplyVariables;
using game::PerksController;
using game::TaskController;
using game::TaskManager;
namespace keys = game::keys;

// The stored end times below are offsets from this fixed date, so no result depends on the day the
// tests are run.
const rt::DateTime kStart{2027, 3, 1, 10, 0, 0};

// Builds the economy objects by hand and drives them on a controlled clock. Run lets frames move
// the date along, while Clock::Advance jumps it, as if the app had been closed or the clock
// changed. Preferences and static counters survive ClearScene and QuitWithChest, so building an
// object again stands for another visit or a new start. Stored values have to be written before
// the object that reads them is made.
class Progression : public adtest::AdWorld {
protected:
    void SetUp() override {
        AdWorld::SetUp();
        game::RegisterGameEconomyTypes(rt::Registry::Get());
        rt::Log::Clear();
        rt::Clock::Reset();
        // With frames as the source, Run(10) moves the date by ten game seconds however fast the
        // machine is. The fixed date and random seed that follow make the stored times and mission
        // draws repeatable.
        rt::Clock::SetSource(rt::Clock::Source::Frames);
        rt::Clock::Set(kStart);
        rt::Random::InitState(11);
        engine.AddSystem(&clockSystem); // the clock runs on with the frames
    }
    void TearDown() override {
        // The engine was given the address of a member of this fixture, so the system is withdrawn
        // before the base class tears its own part down.
        engine.RemoveSystem(&clockSystem);
        AdWorld::TearDown();
        // The clock is global, so a date moved by one test would otherwise carry over into the
        // next.
        rt::Clock::Reset();
    }
    // Stands for leaving a scene: every root goes except the ad service. The pointers to tasks,
    // window, booster and chest are not cleared here and must not be used until the objects are
    // made again.
    void ClearScene() {
        // Walks a copy of the root list, because destroying a root changes the engine's own list.
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            if (r != (ads ? &ads->object() : nullptr)) engine.DestroyImmediate(r);
    }
    // A null parent makes the object a root, which ClearScene will then destroy.
    rt::Object* Ui(const std::string& name, rt::Object* parent) {
        rt::Object* o = engine.CreateObject(name, parent ? &parent->transform() : nullptr);
        o->AddComponent<rt::ui::RectTransform>();
        return o;
    }
    rt::ui::Text* Label(const std::string& name, rt::Object* parent) {
        return Ui(name, parent)->AddComponent<rt::ui::Text>();
    }
    // The missions are loaded or drawn by the time this returns, so addedTasks can be read without
    // running a frame. A test that wants particular missions has to call StoreMissions first.
    TaskController* MakeTasks() {
        engine.BeginBatch();
        tasks = engine.CreateObject("Tasks")->AddComponent<TaskController>();
        engine.EndBatch();
        return tasks;
    }
    // The window with its three rows in the authored child order.
    TaskManager* MakeWindow() {
        // The batch stays open until the rows, booster and labels are all assigned, so the window
        // does not start with half of its fields set.
        engine.BeginBatch();
        rt::Object* root = Ui("Missions", nullptr);
        window = root->AddComponent<TaskManager>();
        for (int i = 0; i < 3; ++i) {
            rt::Object* row = Ui("Row" + std::to_string(i), root);
            // Children are found by position: 0 text, 1 icon, 2 progress bar, 3 claim, 4 skip, 5
            // reward. Adding one ahead of the claim would shift the indexes that RowButton and
            // RowShows are called with.
            Label("Text", row);
            Ui("Icon", row);
            rt::Object* bar = Ui("Progress", row);
            Ui("Fill", bar)->AddComponent<rt::ui::Image>();
            Label("Text", bar);
            Ui("Claim", row)->AddComponent<rt::ui::Button>();
            Ui("Skip", row)->AddComponent<rt::ui::Button>();
            Label("Reward", row);
            window->missionsButtons.push_back(row);
        }
        booster = Ui("Boost", root)->AddComponent<rt::ui::Button>();
        window->profitIncreaseButton = booster;
        window->profitIncreaseTimeText = Label("BoostTime", root);
        window->timeLeftText = Label("TimeLeft", root);
        engine.EndBatch();
        return window;
    }
    // Takes the row by slot, not by mission id. Of a row's direct children only 3, the claim, and
    // 4, the skip, carry a button.
    rt::ui::Button* RowButton(int row, int child) {
        return window->missionsButtons[static_cast<std::size_t>(row)]
            ->GetChild(child)
            ->GetComponent<rt::ui::Button>();
    }
    // Reads the child's own active flag, so the answer does not depend on whether the window
    // around it is open.
    bool RowShows(int row, int child) {
        return window->missionsButtons[static_cast<std::size_t>(row)]->GetChild(child)->activeSelf();
    }
    // Turns a mission id into its row, since rows follow the slots while Claim and the claimed
    // counts go by id. A mission that is not in play gives -1, which must not be passed on to
    // RowButton or RowShows.
    int SlotOf(int id) {
        for (std::size_t i = 0; i < tasks->addedTasks.size(); ++i)
            if (tasks->addedTasks[i] == id) return static_cast<int>(i);
        return -1;
    }
    // Missions 2 (videos), 3 (spins) and 4 (collections): each one unit.
    void StoreMissions(std::initializer_list<int> ids) {
        int slot = 0;
        // The first id goes to slot 0, the next to slot 1, and so on.
        for (int id : ids)
            prefs->SetInt(keys::AddedTask(slot++), id);
        // The period's end lies a day ahead, so the controller keeps these missions instead of
        // drawing new ones.
        game::WriteStoredTime(keys::kLastTimeTask, kStart.AddHours(24));
    }
    // With the defaults the chest takes 1200 / 10 = 120 steps of 60 s, two hours, to fill. Its
    // starting content comes from the stored preference, and time away is added to it. Call
    // QuitWithChest before making a second one.
    IdleCash* MakeChest(int addValue = 10, float step = 60, int capacity = 1200) {
        engine.BeginBatch();
        rt::Object* o = Ui("IdleCash", nullptr);
        chest = o->AddComponent<IdleCash>();
        o->AddComponent<game::IdleCashController>();
        chest->addValue = addValue;
        chest->timeToGetValue = step;
        chest->capacity = capacity;
        chest->coinsText = Label("Balance", o);
        chest->coinsCashText = Label("Count", o);
        rt::Object* panel = Ui("Collect", o);
        // The panel starts hidden, as does the tutorial below, so a test can tell that the chest
        // itself opened it.
        panel->SetActive(false);
        chest->collectPanel = panel;
        chest->collectPanelHeader = Label("Head", panel);
        chest->getButton = Ui("Get", panel)->AddComponent<rt::ui::Button>();
        chest->collectButton = Ui("X5", panel)->AddComponent<rt::ui::Button>();
        chest->buttonIdleCashBody = Ui("Body", o)->AddComponent<rt::ui::Button>();
        rt::Object* tutorial = Ui("Tutorial", o);
        tutorial->SetActive(false);
        chest->tutorialRewardPanel = tutorial;
        engine.EndBatch();
        return chest;
    }
    // The app quits (the controller stamps the time) and the chest object goes with it.
    void QuitWithChest() {
        // The quit has to come before the destruction: the controller sits on the chest's object,
        // and once that is gone nothing is left to stamp the time that the next start counts from.
        engine.SendApplicationQuit();
        engine.DestroyImmediate(&chest->object());
        chest = nullptr;
    }
    int Coins() const { return EndlessManager::coins; }
    // Counts the lines that contain the fragment since the last Log::Clear, so a test that wants
    // the effect of one step clears the log just before it.
    int LinesWith(const std::string& fragment) {
        int n = 0;
        for (auto& l : rt::Log::Lines(0))
            if (l.find(fragment) != std::string::npos) ++n;
        return n;
    }

    rt::ClockSystem clockSystem;
    TaskController* tasks = nullptr;
    TaskManager* window = nullptr;
    rt::ui::Button* booster = nullptr;
    IdleCash* chest = nullptr;
};

// ---------------------------------------------------------------- perks

TEST_F(Progression, PerksPromoteAtEachThresholdAndRaiseEveryPayment) {
    struct Step {
        int ads;        // counted ads before the check
        int levelAfter; // stored level after one check
        int percent;    // income bonus applied
        int coinsPerAd; // extra coins per counted ad
        int payOf25;    // what SetCoins(25) then pays
    };
    // Two ads fall one short of the first threshold, and the next rows meet 3, 5, 10, 20 and 40
    // exactly. Each level adds 4 percent, which on 25 coins is one whole coin, so a payment of 26,
    // 27 and so on shows the level without any rounding. The repeated last row checks that the top
    // level stays put.
    const Step steps[] = {{2, 0, 0, 10, 25},   {3, 1, 4, 10, 26},   {5, 2, 8, 10, 27},  {10, 3, 12, 10, 28},
                          {20, 4, 16, 10, 29}, {40, 5, 20, 20, 30}, {40, 5, 20, 20, 30}};
    engine.BeginBatch();
    engine.CreateObject("Perks")->AddComponent<PerksController>();
    engine.EndBatch();
    Frame();
    for (const Step& s : steps) {
        // The count is written anew for each row because a promotion sets it back to zero.
        prefs->SetInt(keys::kViewedAdsCount, s.ads);
        // Just over a second gives the controller one check, and so at most one promotion per row.
        Run(1.1);
        EXPECT_EQ(prefs->GetInt(keys::kLastClaimedPerk), s.levelAfter) << s.ads << " ads";
        EXPECT_EQ(PerksController::percentagePerk, s.percent);
        EXPECT_EQ(PerksController::rewardedForAdsCoins, s.coinsPerAd);
        const int before = Coins();
        EndlessManager::SetCoins(25);
        EXPECT_EQ(Coins() - before, s.payOf25) << "at level " << s.levelAfter;
    }
    // A promotion resets the count; diamond keeps its 40 (there is no next level).
    EXPECT_EQ(prefs->GetInt(keys::kViewedAdsCount), 40);
    EXPECT_EQ(prefs->GetString("platinumset"), "true");
    EXPECT_FALSE(prefs->HasKey("diamondset"));
}

TEST_F(Progression, PerksReadAWildStoredLevelAsTheNearestOneAndFollowTheRemoteFlag) {
    // The highest level is 5, so a stored 9 has to be brought back into range before it selects a
    // bonus.
    prefs->SetInt(keys::kLastClaimedPerk, 9);
    engine.BeginBatch();
    engine.CreateObject("Perks")->AddComponent<PerksController>();
    engine.EndBatch();
    // Long enough for three checks, so a message written at each check would show up as three
    // lines.
    Run(3.5);
    EXPECT_EQ(PerksController::percentagePerk, 20) << "9 reads as diamond";
    EXPECT_EQ(LinesWith("lastClaimedPerk"), 1) << "one log line, not one a second";

    // Surplus ads at one check promote one level only.
    ClearScene();
    prefs->SetInt(keys::kLastClaimedPerk, 0);
    // Seven ads would cover the first threshold of 3 and also the second of 5. Only level 1 is
    // reached, and the 4 left over are dropped with the reset rather than kept for the next check.
    prefs->SetInt(keys::kViewedAdsCount, 7);
    engine.BeginBatch();
    engine.CreateObject("Perks2")->AddComponent<PerksController>();
    engine.EndBatch();
    Run(1.5);
    EXPECT_EQ(prefs->GetInt(keys::kLastClaimedPerk), 1);
    EXPECT_EQ(prefs->GetInt(keys::kViewedAdsCount), 0);

    // With the ads switched off remotely a controller applies nothing.
    ClearScene();
    // The percentage is static and still holds the 4 of the level reached above. Without this
    // reset the check below could not tell an idle controller from one that applied the bonus.
    PerksController::percentagePerk = 0;
    context->remote.enableAds = false;
    engine.BeginBatch();
    rt::Object* off = engine.CreateObject("Perks3");
    off->AddComponent<PerksController>();
    engine.EndBatch();
    Run(1.5);
    EXPECT_EQ(PerksController::percentagePerk, 0);
    // The controller also switches its own object off.
    EXPECT_FALSE(off->activeSelf());
}

// Both controllers read the same stored count. Whichever checks first promotes and resets it, so
// the other finds no ads left and has to notice the changed level instead.
TEST_F(Progression, ThePanelShowsAPromotionTheRunsOwnControllerMadeWithItsBadge) {
    engine.BeginBatch();
    engine.CreateObject("RunPerks")->AddComponent<PerksController>();
    rt::Object* menu = Ui("MenuPerks", nullptr);
    auto* panel = menu->AddComponent<PerksController>();
    panel->currentBonusLevel = Label("Level", menu);
    rt::Object* badge = Ui("Badge", menu);
    badge->SetActive(false);
    panel->notification = badge;
    engine.EndBatch();
    Frame();
    EXPECT_EQ(panel->currentBonusLevel->text, "Current bonus level: Wood");
    prefs->SetInt(keys::kViewedAdsCount, 3);
    // Two seconds give each controller a second check, so the panel can catch up if the other one
    // promoted after the panel's first.
    Run(2.2);
    EXPECT_EQ(prefs->GetInt(keys::kLastClaimedPerk), 1) << "one promotion, whichever controller made it";
    EXPECT_EQ(panel->currentBonusLevel->text, "Current bonus level: Bronze");
    EXPECT_TRUE(badge->activeSelf());
    panel->Open();
    EXPECT_FALSE(badge->activeSelf());
}

// ---------------------------------------------------------------- missions

TEST_F(Progression, AFreshInstallDrawsThreeDifferentMissionsAndEveryMissionComesUp) {
    // Nothing is stored yet, so the controller has to draw its missions and save both them and the
    // end of the period.
    MakeTasks();
    ASSERT_EQ(tasks->addedTasks.size(), 3u);
    EXPECT_EQ(std::set<int>(tasks->addedTasks.begin(), tasks->addedTasks.end()).size(), 3u);
    EXPECT_EQ(game::ReadStoredTime(keys::kLastTimeTask), kStart.AddHours(24));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(prefs->GetInt(keys::AddedTask(i), -1), tasks->addedTasks[static_cast<std::size_t>(i)]);

    std::set<int> seen;
    // A set of size 3 proves that one draw holds no duplicate, and the union over forty draws
    // proves that none of the five missions is left out.
    for (int draw = 0; draw < 40; ++draw) {
        tasks->ResetAll();
        tasks->SetAll();
        ASSERT_EQ(std::set<int>(tasks->addedTasks.begin(), tasks->addedTasks.end()).size(), 3u);
        seen.insert(tasks->addedTasks.begin(), tasks->addedTasks.end());
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(Progression, CountersAreSavedAtEveryChangeAndCountInTens) {
    // Here ids and slots coincide, so completedTasks[0] and [2] below are the levels and the
    // videos whichever way the list is indexed.
    StoreMissions({0, 1, 2});
    // Raised in a scene without the missions: nothing is lost when they start later.
    AdManager::watchedRewardedPerSession += 1;
    // Adding to the counter writes the preference at once, with no controller in the scene to save
    // it.
    game::WheelScreenView::spinnedPerSession += 1;
    EXPECT_EQ(prefs->GetInt(keys::kWatchedRewardedPerSession), 1);
    EXPECT_EQ(prefs->GetInt(keys::kSpinnedPerSession), 1);
    // Progress can be added through the static call before a controller exists, and the nine
    // levels must be there when it starts.
    for (int i = 0; i < 9; ++i)
        TaskController::AddProgress(0);
    MakeTasks();
    Run(1.2);
    EXPECT_EQ(tasks->completedTasks[0], 0) << "nine levels are no unit";
    EXPECT_EQ(tasks->completedTasks[2], 1);
    // Ten levels make a unit: nine give none and the tenth completes the first. The stored counter
    // keeps the raw 10, not the unit.
    TaskController::AddProgress(0);
    Run(1.2);
    EXPECT_EQ(tasks->completedTasks[0], 1) << "the tenth is";
    EXPECT_EQ(prefs->GetInt(keys::kLevelsPerSession), 10);
}

TEST_F(Progression, TheRenewalWipesEverythingOnceAndTheClockSetBackOnlyLengthensThePeriod) {
    MakeTasks();
    MakeWindow();
    Frame();
    // Leaves something of each kind to wipe, namely a counter, a claim and a running booster, so
    // the checks after the renewal do not pass on empty data.
    AdManager::watchedRewardedPerSession += 1;
    prefs->SetInt(keys::ClaimedCountTask(tasks->addedTasks[0]), 1);
    game::WriteStoredTime(keys::kStartCollectBooster, kStart.AddSeconds(600));
    // The end of the period is stored as a date, so going back an hour leaves an hour more to
    // wait. The three log lines counted below are still those of the first draw.
    rt::Clock::Advance(-3600); // back: nothing renews
    Run(2);
    EXPECT_EQ(LinesWith("Mission generated"), 3);
    rt::Log::Clear();

    // One hour back and 25 forward come to 24 hours, and the seconds run in between put the clock
    // just past the stored end.
    rt::Clock::Advance(25 * 3600.0);
    // Several checks fit into five seconds, so a renewal that repeated itself would log more than
    // three lines.
    Run(5);
    EXPECT_EQ(LinesWith("Mission generated"), 3) << "one renewal, not one a second";
    EXPECT_EQ(LinesWith("Mission loaded"), 0) << "and no reload every second after it";
    EXPECT_EQ(AdManager::watchedRewardedPerSession, 0);
    EXPECT_FALSE(prefs->HasKey(keys::kWatchedRewardedPerSession));
    EXPECT_FALSE(prefs->HasKey(keys::kStartCollectBooster));
    for (int id = 0; id < 5; ++id)
        EXPECT_FALSE(prefs->HasKey(keys::ClaimedCountTask(id)));
    EXPECT_TRUE(window->claimedCount.empty() ||
                std::all_of(window->claimedCount.begin(), window->claimedCount.end(),
                            [](auto& kv) { return kv.second == 0; }));
    // Drawn within the first second or two after the clock passed the end.
    EXPECT_NEAR(game::ReadStoredTime(keys::kLastTimeTask).SecondsSince(rt::Clock::Now()), 24 * 3600.0 - 5,
                2.5);
}

// ---------------------------------------------------------------- the window

TEST_F(Progression, ClaimsPayUpToTheTargetAndEachVideoPaysTheSkipThatAskedOnce) {
    StoreMissions({2, 3, 4});
    MakeTasks();
    MakeWindow();
    Initialize();
    Frame();
    // The rows are looked up by mission, so the checks hold wherever each mission sits.
    const int videos = SlotOf(2), spins = SlotOf(3), chests = SlotOf(4);
    EXPECT_TRUE(RowShows(spins, 4)) << "no progress: the skip is offered";
    EXPECT_FALSE(RowShows(spins, 3));

    game::WheelScreenView::spinnedPerSession += 1;
    Run(2.2);
    ASSERT_TRUE(RowShows(spins, 3)) << "a unit is waiting: the claim is offered";
    // The single unit pays 50 and uses up the target of one, after which neither the claim nor the
    // skip is offered.
    RowButton(spins, 3)->Click();
    EXPECT_EQ(Coins(), 50);
    EXPECT_EQ(prefs->GetInt(keys::ClaimedCountTask(3)), 1);
    window->Claim(3); // past the target: nothing
    EXPECT_EQ(Coins(), 50);
    EXPECT_FALSE(RowShows(spins, 3));
    EXPECT_FALSE(RowShows(spins, 4));

    // Two skip presses, one video: one row is paid, once.
    net.FillRewarded(adtest::kRewarded);
    Frame();
    // Both rows ask before any video has played. The checks below accept either row as the one
    // paid, but not both and not neither.
    RowButton(chests, 4)->Click();
    RowButton(videos, 4)->Click();
    WatchRewarded();
    const int paidVideos = window->claimedCount[2], paidChests = window->claimedCount[4];
    EXPECT_EQ(paidVideos + paidChests, 1);
    // The video mission pays 50 and the collection mission 70, so the total is 100 or 120.
    EXPECT_EQ(Coins(), 50 + (paidVideos ? 50 : 70));
    // The video counts as watched, and the skip adds the unit of its own mission.
    EXPECT_EQ(AdManager::watchedRewardedPerSession, paidVideos ? 2 : 1);
    EXPECT_EQ(IdleCash::collectedPerSession, paidChests);

    // The video watched for the chest's skip counts for the video mission: its claim is waiting.
    if (paidChests) {
        Run(2.2);
        EXPECT_TRUE(RowShows(videos, 3));
        EXPECT_FALSE(RowShows(videos, 4));
        RowButton(videos, 3)->Click();
        // 50 for the spins, 70 for the skipped collection and 50 for the video, 170 together.
        EXPECT_EQ(Coins(), 50 + 70 + 50);
        EXPECT_FALSE(RowShows(chests, 3));
        EXPECT_FALSE(RowShows(chests, 4)) << "claimed in full: nothing more to offer";
    }
}

TEST_F(Progression, SkipButtonsFollowTheVideoAtEveryOpeningOfTheWindow) {
    // None of the three has any progress, so every row offers its skip and the loop at the end can
    // check all of them.
    StoreMissions({0, 1, 3});
    MakeTasks();
    MakeWindow();
    Initialize();
    window->OpenWindow();
    Run(1.2);
    EXPECT_FALSE(RowButton(0, 4)->interactable) << "no video loaded";
    window->CloseWindow();
    // Three seconds with the window closed let its first poll end before a video is loaded, so
    // only a new poll can enable the buttons.
    Run(3);
    net.FillRewarded(adtest::kRewarded);
    Frame();
    window->OpenWindow(); // a second opening, after the first poll ended
    Run(1.2);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(RowButton(row, 4)->interactable) << row;
}

TEST_F(Progression, TheBoosterRunsTwentyMinutesOncePerPeriodAndIsAppliedOnce) {
    StoreMissions({2, 3, 4});
    MakeTasks();
    MakeWindow();
    Frame();
    EXPECT_FALSE(booster->interactable) << "missions not claimed yet";
    // One step each completes these missions, since all three count in single units.
    for (int id : {2, 3, 4})
        TaskController::AddProgress(id);
    Run(1.2);
    // Claims go by mission id. The last of the three enables the booster at once, without a frame
    // in between.
    for (int id : {2, 3, 4})
        window->Claim(id);
    EXPECT_TRUE(booster->interactable);
    booster->Click();
    EXPECT_EQ(MultiplyVariables::permanentPercentage, 100.0f);
    EXPECT_FALSE(booster->object().activeSelf());
    const int before = Coins();
    // At +100 percent a payment of 10 becomes 20.
    EndlessManager::SetCoins(10);
    EXPECT_EQ(Coins() - before, 20);

    // The window starts again (another visit to the menu) while the booster runs: still +100.
    ClearScene();
    tasks = nullptr;
    MakeTasks();
    MakeWindow();
    Run(1.2);
    EXPECT_EQ(MultiplyVariables::permanentPercentage, 100.0f);
    // A little over a second of the twenty minutes has passed. Comparing only the start of the
    // text allows any second from 50 to 59.
    EXPECT_EQ(window->profitIncreaseTimeText->text.rfind("0:19:5", 0), 0u)
        << window->profitIncreaseTimeText->text;

    // Jumps beyond the booster's end. The missions remain claimed, so it is the used booster, not
    // a missing claim, that keeps the returning button disabled.
    rt::Clock::Advance(20 * 60);
    Run(1.2);
    EXPECT_EQ(MultiplyVariables::permanentPercentage, 0.0f);
    EXPECT_TRUE(booster->object().activeSelf());
    EXPECT_FALSE(booster->interactable) << "one booster per period";
    EXPECT_EQ(window->profitIncreaseTimeText->text, "00:00:00");
}

TEST_F(Progression, SpansPrintWithoutLeadingZerosAndAPastOneAsZero) {
    // Fractions are cut, not rounded: 59.5 seconds print as 59 and do not carry into the hour.
    // Exactly zero still takes the unpadded form, and only a negative span gives the padded zeros.
    const std::pair<double, const char*> cases[] = {{3 * 3600 + 5 * 60 + 7, "3:5:7"},
                                                    {59 * 60 + 30, "0:59:30"},
                                                    {23 * 3600 + 59 * 60 + 59.5, "23:59:59"},
                                                    {0, "0:0:0"},
                                                    {-5, "00:00:00"}};
    for (auto& [s, shown] : cases)
        EXPECT_EQ(game::SpanText(s), shown) << s;
}

// ---------------------------------------------------------------- the chest

TEST_F(Progression, TheChestFillsOnGameTimeAndPaysWholeOfflineStepsUpToItsCapacity) {
    MakeChest(10, 10.0f, 100);
    // Three steps of 10 s pay 30, and the last second is not enough for a fourth.
    Run(31);
    EXPECT_EQ(chest->currentValue, 30) << "three steps of 10 s";
    QuitWithChest();
    const int stored = prefs->GetInt(keys::kCurrentIdleCache);
    EXPECT_EQ(stored, 30);

    struct Away {
        double seconds;
        int content;      // after the start
        float carriedMin; // time carried to the next step, at least
    };
    // 2.6 steps pay 2 and carry the rest; set back pays nothing and takes nothing; the capacity caps.
    const Away cases[] = {{26, 50, 6.0f}, {-3600, 50, 0.0f}, {3600, 100, 0.0f}};
    for (const Away& a : cases) {
        // Drops the part of a step left from the previous round, so each case starts on a step
        // boundary and its sum stays exact.
        prefs->SetFloat(keys::kTotalCashTime, 0);
        rt::Clock::Advance(a.seconds);
        MakeChest(10, 10.0f, 100);
        Frame();
        EXPECT_EQ(chest->currentValue, a.content) << a.seconds << " s away";
        // A lower bound, because the frame just run may add a little time of its own.
        EXPECT_GE(chest->totalTime, a.carriedMin);
        EXPECT_EQ(prefs->GetString(keys::kLastTimeCach), "") << "counted once";
        EXPECT_EQ(prefs->GetInt(keys::kCurrentIdleCache), a.content) << "stored at once";
        QuitWithChest();
    }
    // This chest starts with its stored 100 and must recognise that it is full without gaining
    // another coin.
    MakeChest(10, 10.0f, 100);
    Frame();
    EXPECT_TRUE(chest->isFullCapacity);
}

TEST_F(Progression, CollectingPaysTheContentAtOnceSoQuittingMidPayoutLosesNothing) {
    // 25 is not a multiple of the step of 10, so paying out in whole steps alone would leave 5
    // behind.
    prefs->SetInt(keys::kCurrentIdleCache, 25);
    MakeChest(10, 60, 1200);
    Initialize();
    Frame();
    // The balance and the emptied chest are stored within this call, before any frame runs. Only
    // the label takes time to catch up.
    chest->CollectCoins();
    EXPECT_EQ(Coins(), 25) << "the remainder of 25 / 10 is paid too";
    EXPECT_EQ(prefs->GetInt(keys::kCoins), 25);
    EXPECT_EQ(prefs->GetInt(keys::kCurrentIdleCache), 0);
    EXPECT_EQ(IdleCash::collectedPerSession, 1);
    EXPECT_EQ(prefs->GetInt(keys::kCollectedPerSession), 1);
    EXPECT_EQ(chest->coinsText->text, "0") << "the label counts up";
    // Stops while the label is still counting, so the quit falls inside the payout.
    Run(0.3);
    QuitWithChest(); // mid-payout
    EXPECT_EQ(prefs->GetInt(keys::kCoins), 25);
    EXPECT_EQ(prefs->GetInt(keys::kCurrentIdleCache), 0);

    // Five times the content for a video; a step of 0 coins divides nothing.
    prefs->SetInt(keys::kCurrentIdleCache, 40);
    MakeChest(0, 60, 1200);
    Frame();
    net.FillRewarded(adtest::kRewarded);
    Frame();
    // Only asks for the video; the coins arrive once it has been watched. 40 coins times five are
    // 200, on top of the 25 already held.
    chest->CollectMultiplier();
    WatchRewarded();
    EXPECT_EQ(Coins(), 25 + 200);
    // Gives the label time to finish counting, after which it must agree with the balance.
    Run(3);
    EXPECT_FALSE(chest->payingOut());
    EXPECT_EQ(chest->coinsText->text, "225");
}

TEST_F(Progression, AFiveTimesCollectionNearTheLimitSaturatesTheBalance) {
    // The balance starts 100 below the largest int. Five times 1000 would overflow it, so the sum
    // has to stop at 2147483647 instead of wrapping to a negative number.
    prefs->SetInt(keys::kCoins, 2147483647 - 100);
    // The preference was changed behind the wallet's back, so the wallet has to read it again.
    context->wallet.Load();
    prefs->SetInt(keys::kCurrentIdleCache, 1000);
    MakeChest(10, 60, 1200);
    Initialize();
    net.FillRewarded(adtest::kRewarded);
    Frame();
    chest->CollectMultiplier();
    WatchRewarded();
    EXPECT_EQ(Coins(), 2147483647);
    EXPECT_EQ(prefs->GetInt(keys::kCurrentIdleCache), 0);
}

TEST_F(Progression, TheFirstAdEverExplainsAndEveryLaterAdPaysThePerAdBonus) {
    MakeChest();
    Initialize();
    Run(2.5); // the listener subscribes once the service is initialised
    // The first reward pays nothing: it opens the explanation and stores a flag, and that flag
    // lets the next ad pay.
    chest->GetAdsReward();
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(chest->tutorialRewardPanel->activeSelf());
    EXPECT_EQ(prefs->GetInt(keys::kRewardedForAds), 1);

    // The second reward comes through the real path, in which an interstitial is loaded, requested
    // and reported as shown. The listener then pays the 10 coins and counts the ad.
    net.FillInterstitial(adtest::kInter);
    Frame();
    ads->ExtraInterstitial();
    net.DisplayShown();
    Frame();
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(prefs->GetInt(keys::kViewedAdsCount), 1);
}

} // namespace
