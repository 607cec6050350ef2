// The modes screen's level grid and vehicle row on the real scene: a new player's table, the mode
// locks, the scroll to the furthest row, where each vehicle's button goes, progress by vehicle id,
// and a level button that plays the level with the chosen vehicle.
#include "ShellWorld.h"

#include "game/modes/LevelTableController.h"
#include "game/ui/Id.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/RectTransform.h"

namespace {

using game::LevelTableController;

// Opens the real modes scene over a prepared preference store and reads back what the table built
// there. The tests write preferences first and call Open("modes") after, because locks, stars,
// scroll and the vehicle row are checked as they stand once the scene is open. The helpers then
// look objects up by path. Level buttons are named from 1 while stored progress counts from 0, so
// a "maxlevel" of 13 makes Level14 the last usable button.
class LevelGrid : public qrtest::ShellWorld {
protected:
    LevelTableController* Table() { return Get<LevelTableController>("LevelTable"); }
    std::vector<std::string> RowIds() {
        std::vector<std::string> ids;
        rt::Object* row = Find("Canvas/Safe/VehicleBar/Row/Vehicles");
        // A missing row gives an empty list, so the comparison in the test fails instead of the
        // walk crashing. Children already marked for destruction are skipped, since they can still
        // hang under the row for a while.
        for (int i = 0; row && i < row->childCount(); ++i)
            if (!row->GetChild(i)->IsDestroying())
                ids.push_back(row->GetChild(i)->GetComponent<game::Id>()->id);
        return ids;
    }
    rt::Object* LevelButton(int n) {
        return Find("Canvas/Safe/Levels/Grid/Content/Level" + std::to_string(n));
    }
    bool Usable(int n) { return LevelButton(n)->GetComponent<rt::ui::Button>()->interactable; }
    // Each star is a child named "1" to "3" whose first child is active when the star is earned.
    // Adding up the three flags gives 0 to 3.
    int StarsShown(int n) {
        int s = 0;
        for (int i = 1; i <= 3; ++i)
            s += LevelButton(n)->FindChild(std::to_string(i))->GetChild(0)->activeSelf();
        return s;
    }
    // 0 is the top of the list, and the value grows as the content scrolls towards later levels.
    float Offset() {
        return Get<rt::ui::RectTransform>("Canvas/Safe/Levels/Grid/Content")->anchoredPosition.y;
    }
};

TEST_F(LevelGrid, ANewPlayerSeesTheSledLevelOneAndEverythingElseLocked) {
    ASSERT_TRUE(Open("modes"));
    EXPECT_EQ(RowIds(), std::vector<std::string>{"0"});
    EXPECT_EQ(Table()->activeButton(), 0);
    // One button per level, so the number of children must match the table's count.
    EXPECT_EQ(Find("Canvas/Safe/Levels/Grid/Content")->childCount(), Table()->count);
    EXPECT_EQ(Table()->count, 200);
    EXPECT_TRUE(Usable(1));
    for (int n : {2, 3, 100, 200})
        EXPECT_FALSE(Usable(n)) << n;
    EXPECT_TRUE(Find("Canvas/Safe/Levels/Grid/Content/Level200/Lock")->activeSelf());
    EXPECT_FALSE(Get<rt::ui::Button>("Canvas/Safe/Sandbox")->Interactable());
    EXPECT_FALSE(Get<rt::ui::Button>("Canvas/Safe/Chaos")->Interactable());
    EXPECT_TRUE(Get<rt::ui::Button>("Canvas/Safe/Endless")->Interactable()) << "the table locks nothing else";
    EXPECT_FLOAT_EQ(Offset(), 0);
}

TEST_F(LevelGrid, ModesUnlockAtThirtyAndFiftyByEitherProgressKey) {
    struct Case {
        const char* key;
        int value;
        bool sandbox, chaos;
    };
    // Each key is tried just below the first threshold, on it, and on the second one: 29 opens
    // nothing, 30 opens the sandbox, 50 opens chaos as well.
    const Case cases[] = {{"maxlevel", 29, false, false},      {"maxlevel", 30, true, false},
                          {"maxlevel", 50, true, true},        {"maxlevelforall", 29, false, false},
                          {"maxlevelforall", 30, true, false}, {"maxlevelforall", 50, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
        // Clears the key of the case before. Otherwise "maxlevel" = 50 from the third case would
        // still unlock both modes in the fourth, which expects them locked at "maxlevelforall" =
        // 29.
        prefs->DeleteAll();
        prefs->SetInt(c.key, c.value);
        ASSERT_TRUE(Open("modes"));
        EXPECT_EQ(Get<rt::ui::Button>("Canvas/Safe/Sandbox")->Interactable(), c.sandbox);
        EXPECT_EQ(Find("Canvas/Safe/Sandbox/Lock")->activeSelf(), !c.sandbox);
        EXPECT_EQ(Get<rt::ui::Button>("Canvas/Safe/Chaos")->Interactable(), c.chaos);
        EXPECT_EQ(Find("Canvas/Safe/Chaos/Lock")->activeSelf(), !c.chaos);
    }
}

TEST_F(LevelGrid, TheGridOpensAtTheFurthestRowWithThatVehiclesStars) {
    prefs->SetInt("maxlevel", 13);
    // Star keys use the same count from 0: "level0stars" belongs to Level1 and "level5stars" to
    // Level6. Level2 has no key and so shows none.
    prefs->SetInt("level0stars", 3);
    prefs->SetInt("level5stars", 1);
    prefs->SetInt("level14stars", 2); // beyond the furthest level: not shown
    ASSERT_TRUE(Open("modes"));
    EXPECT_FLOAT_EQ(Offset(), 400);
    EXPECT_EQ(StarsShown(1), 3);
    EXPECT_EQ(StarsShown(6), 1);
    EXPECT_EQ(StarsShown(2), 0);
    EXPECT_TRUE(Usable(14));
    EXPECT_FALSE(Usable(15));
    EXPECT_EQ(StarsShown(15), 0);
}

TEST_F(LevelGrid, LevelVehiclesComeAfterTheDailyOnesAndBoughtOnesLast) {
    prefs->SetInt("rewardedCount", 4); // sled, skate, ski
    prefs->SetInt("maxlevelforall", 75);
    // Coin vehicles are numbered from their own start, so purchase 2 is id 9 + 2 = 11. Id 8 stays
    // out of the row although 7 is in it at 75 levels.
    prefs->SetInt("BuyCar2", 1);
    ASSERT_TRUE(Open("modes"));
    // 7 daily vehicles, then the level ones from id 7, then the coin ones from id 9.
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"0", "1", "2", "7", "11"}));
}

// Progress is looked up by vehicle id: a row that does not start with vehicle 0 still shows the
// selected vehicle's own levels.
TEST_F(LevelGrid, ProgressFollowsTheVehicleIdNotItsPlaceInTheRow) {
    // The row holds one daily vehicle fewer than this number: 4 gives ids 0, 1 and 2, 3 gives 0
    // and 1, and 1 gives none.
    prefs->SetInt("rewardedCount", 1); // no daily vehicle in the row
    prefs->SetInt("maxlevelforall", 75);
    prefs->SetInt("lastVehicle", 7);
    prefs->SetInt("maxlevel", 40);
    prefs->SetInt("maxlevel7", 3);
    prefs->SetInt("7level2stars", 2);
    prefs->SetInt("level2stars", 1);
    ASSERT_TRUE(Open("modes"));
    ASSERT_EQ(RowIds(), std::vector<std::string>{"7"});
    // activeButton is a position in the row, not a vehicle id: vehicle 7 is the only button, so it
    // sits at 0.
    EXPECT_EQ(Table()->activeButton(), 0);
    EXPECT_TRUE(Usable(4));
    EXPECT_FALSE(Usable(5)) << "vehicle 7's furthest level, not vehicle 0's";
    // Both vehicles have stars stored for this level, with different counts. Reading vehicle 0's
    // key by mistake would show 1.
    EXPECT_EQ(StarsShown(3), 2);
}

TEST_F(LevelGrid, AStoredVehicleWithoutAButtonHighlightsNothingAndShowsItsProgress) {
    prefs->SetInt("rewardedCount", 3);
    prefs->SetInt("lastVehicle", 1);
    prefs->SetInt("maxlevel1", 8);
    prefs->SetInt("lastVehicle", 12); // a coin vehicle not bought
    prefs->SetInt("maxlevel12", 20);
    ASSERT_TRUE(Open("modes"));
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"0", "1"}));
    // -1 means that no button in the row carries the stored id. The grid still follows vehicle 12,
    // whose stored 20 makes Level21 the last usable button.
    EXPECT_EQ(Table()->activeButton(), -1);
    EXPECT_TRUE(Usable(21));
    EXPECT_FALSE(Usable(22));
    EXPECT_EQ(LevelTableController::loadVehicleId, 12);
}

TEST_F(LevelGrid, SelectingAVehicleThenALevelPlaysThatLevelWithThatVehicle) {
    prefs->SetInt("rewardedCount", 3);
    prefs->SetInt("maxlevel", 2);
    prefs->SetInt("maxlevel1", 6);
    ASSERT_TRUE(Open("modes"));
    Find("Canvas/Safe/VehicleBar/Row/Vehicles/Vehicle1")->GetComponent<rt::ui::Button>()->Click();
    EXPECT_EQ(Table()->activeButton(), 1);
    EXPECT_EQ(prefs->GetInt("lastVehicle"), 1);
    // Shows that the click on the vehicle refreshed the grid. With vehicle 0's stored 2 the last
    // usable button would be Level3, while vehicle 1's 6 reaches up to Level7.
    ASSERT_TRUE(Usable(6));
    Table()->OpenLevels();
    LevelButton(6)->GetComponent<rt::ui::Button>()->Click();
    EXPECT_EQ(prefs->GetInt("curlevel"), 5);
    // The scene changes only after a delay of about half a second, so the test runs a little
    // longer than that before looking at the active scene.
    Run(0.6f);
    ASSERT_EQ(engine.activeScene().index, 4);
    Frames(1);
    EXPECT_EQ(LevelTableController::loadVehicleId, 1);
    EXPECT_EQ(game::GameContext::Current().player.currentChar, 1);
}

} // namespace
