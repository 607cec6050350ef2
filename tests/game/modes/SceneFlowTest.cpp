// The scene flow on the real scenes: the splash, the menu's play control, the fades, the pause menu
// with its ways out, loads while paused, the back key in every scene and the app-wide objects.
#include "ShellWorld.h"

#include "game/core/level/Level_manager.h"
#include "game/modes/LevelTableController.h"
#include "game/modes/SceneFlow.h"
#include "game/services/AdManager.h"
#include "game/services/SoundController.h"
#include "runtime/core/Time.h"
#include "runtime/ui/Button.h"

namespace {

using game::FadeState;
using game::ScreenFader;

// Fixture for the scene tests: a ShellWorld with three helpers, for reaching the fader, counting
// objects by name and pressing a button by its path.
class SceneFlow : public qrtest::ShellWorld {
protected:
    // Looked up again on each call, so a test that crosses a scene load never holds a fader from
    // the scene before.
    ScreenFader* Fader() { return engine.FindObjectOfType<ScreenFader>(); }
    // Objects already being destroyed are left out, so a copy on its way out does not count as a
    // duplicate.
    int CountOf(const std::string& name) {
        int n = 0;
        engine.ForEachObject([&](rt::Object& o) { n += o.name == name && !o.IsDestroying(); });
        return n;
    }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on with its next line.
    void Click(const std::string& path) {
        auto* b = Get<rt::ui::Button>(path);
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->Interactable()) << path;
        b->Click();
    }
};

TEST_F(SceneFlow, TheSplashOpensCoveredUncoversAndFadesIntoTheMenu) {
    ASSERT_TRUE(Open("splash"));
    ScreenFader* fader = Fader();
    ASSERT_NE(fader, nullptr);
    // Authored without a state: the scene uncovers itself instead of staying black.
    EXPECT_GT(fader->fadeBalance, 0.9f);
    Run(0.5f);
    EXPECT_EQ(fader->fadeState, FadeState::OutEnd);
    EXPECT_FLOAT_EQ(fader->fadeBalance, 0);
    // 1.6 s in all since the scene opened: the fade is under way, yet the splash must still be the
    // active scene. The menu is due by 2.2 s.
    Run(1.1f); // the splash's delay has passed: the fade to black runs
    EXPECT_EQ(engine.activeScene().name, "splash");
    EXPECT_GT(Fader()->fadeBalance, 0.2f);
    Run(0.6f);
    EXPECT_EQ(engine.activeScene().name, "menu");
}

TEST_F(SceneFlow, PlayInTheMenuCoversTheScreenBeforeTheModesScreenLoads) {
    ASSERT_TRUE(Open("menu"));
    Run(0.5f);
    Click("Canvas/Safe/Play");
    Run(0.4f);
    EXPECT_EQ(engine.activeScene().name, "menu");
    // Either sign of a finished cover will do, the end state or a balance near 1. The scene may
    // change only after that, within the next 0.2 s.
    EXPECT_TRUE(Fader()->fadeState == FadeState::InEnd || Fader()->fadeBalance > 0.99f);
    Run(0.2f);
    EXPECT_EQ(engine.activeScene().name, "modes");
    EXPECT_EQ(engine.activeScene().index, 2);
}

// Three loads in a row: a copy added by a later scene would raise a count to 2, and a lost object
// would drop it to 0.
TEST_F(SceneFlow, TheAppWideObjectsAreMadeOnceAndSurviveEveryLoad) {
    ASSERT_TRUE(Open("splash"));
    ASSERT_TRUE(Open("menu"));
    ASSERT_TRUE(Open("modes"));
    EXPECT_EQ(CountOf("AdManager"), 1);
    EXPECT_EQ(CountOf("SoundController"), 1);
    // The count does not show that the static handle still points at something, so it is checked
    // on its own.
    EXPECT_NE(game::AdManager::instance.get(), nullptr);
    EXPECT_NE(game::SoundController::instance.get(), nullptr);
}

TEST_F(SceneFlow, PauseStopsTimeClearsTheFaderAndEveryWayOutRestoresTime) {
    ASSERT_TRUE(Open("level"));
    Click("Canvas/Pause");
    Frames(1);
    EXPECT_TRUE(Find("PauseCanvas/PauseMenu")->activeSelf());
    EXPECT_EQ(rt::Time::timeScale(), 0);
    // The time scale is 0 here, so the fader has to reach its end state without any scaled time
    // passing.
    Frames(2);
    EXPECT_EQ(Fader()->fadeState, FadeState::OutEnd);
    EXPECT_EQ(Fader()->fadeBalance, 0);

    rt::Time::SetFixedDeltaTime(0.005f); // slow motion
    // No frame runs between this click and the checks, so the menu, the scale and the step must
    // all be put right by the click itself.
    Click("PauseCanvas/PauseMenu/Card/Resume");
    EXPECT_FALSE(Find("PauseCanvas/PauseMenu")->activeSelf());
    EXPECT_EQ(rt::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(rt::Time::fixedDeltaTime(), 0.0166f);
}

// Two ways out that differ: Modes leaves the slow step to the scene load, while Menu resets it at
// the click. The time scale is back to 1 at the click on Modes.
TEST_F(SceneFlow, PauseMenuRestoresTheStepPauseModesLeavesItAndTheNextSceneStartsNormal) {
    ASSERT_TRUE(Open("level"));
    Click("Canvas/Pause");
    Frames(1);
    rt::Time::SetFixedDeltaTime(0.005f);
    Click("PauseCanvas/PauseMenu/Card/Modes");
    // Read before a frame runs. After the 0.6 s the load has replaced the step, and the difference
    // between the two buttons could no longer be seen.
    EXPECT_FLOAT_EQ(rt::Time::fixedDeltaTime(), 0.005f);
    EXPECT_EQ(rt::Time::timeScale(), 1);
    Run(0.6f);
    ASSERT_EQ(engine.activeScene().name, "modes");
    EXPECT_FLOAT_EQ(rt::Time::fixedDeltaTime(), 0.0166f) << "every scene load starts with the normal step";

    ASSERT_TRUE(Open("level"));
    Click("Canvas/Pause");
    Frames(1);
    rt::Time::SetFixedDeltaTime(0.005f);
    Click("PauseCanvas/PauseMenu/Card/Menu");
    EXPECT_FLOAT_EQ(rt::Time::fixedDeltaTime(), 0.0166f);
    Run(0.6f);
    EXPECT_EQ(engine.activeScene().name, "menu");
}

TEST_F(SceneFlow, PauseLevelsOpensTheModesScreenWithTheGridShowing) {
    ASSERT_TRUE(Open("level"));
    Click("Canvas/Pause");
    Frames(1);
    Click("PauseCanvas/PauseMenu/Card/Levels");
    Run(0.6f);
    ASSERT_EQ(engine.activeScene().name, "modes");
    EXPECT_TRUE(Find("Canvas/Safe/Levels")->activeSelf());
    EXPECT_TRUE(Find("Canvas/Safe/Shadow")->activeSelf());
    // The flag is static and outlives the scene, so it has to be down again by now. Left true, it
    // would still be set at the next visit to the modes screen.
    EXPECT_FALSE(game::LevelTableController::enableLevelsMenu);
}

TEST_F(SceneFlow, ASceneLoadedWhilePausedStartsWithTimeRunningAndTheNormalStep) {
    ASSERT_TRUE(Open("menu"));
    rt::Object* shown = engine.CreateObject("ShownBeforeLoad");
    shown->SetDontDestroyOnLoad(); // kept, so the test can look at it after the load
    // Hidden first, so finding it active after the load proves that the loader switched it on.
    shown->SetActive(false);
    auto* loader = engine.CreateObject("Loader")->AddComponent<game::Load_l>();
    // Build index 2 is the modes screen, as the play test above also checks.
    loader->lev = 2;
    loader->level = shown;
    rt::Time::SetTimeScale(0);
    rt::Time::SetFixedDeltaTime(0.005f);
    loader->Load();
    Frames(1); // paused: the load comes at the next frame
    EXPECT_TRUE(shown->activeSelf()) << "shown just before a load made while paused";
    EXPECT_EQ(engine.activeScene().name, "modes");
    EXPECT_EQ(rt::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(rt::Time::fixedDeltaTime(), 0.0166f);
}

// The back key: quits where Init says so, goes back one step everywhere else.
TEST_F(SceneFlow, TheBackKeyQuitsFromTheMenu) {
    ASSERT_TRUE(Open("menu"));
    // Checked before the key as well, so the request seen afterwards can only come from the key
    // press.
    EXPECT_FALSE(engine.quitRequested());
    PressKey("escape");
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(SceneFlow, TheBackKeyInTheModesScreenClosesTheGridThenGoesToTheMenu) {
    ASSERT_TRUE(Open("modes"));
    // With the grid open the back key has two steps to take: the first press closes only the grid
    // and stays in the scene, the second leaves for the menu.
    Get<game::LevelTableController>("LevelTable")->OpenLevels();
    PressKey("escape");
    EXPECT_FALSE(Find("Canvas/Safe/Levels")->activeSelf());
    EXPECT_EQ(engine.activeScene().name, "modes");
    PressKey("escape");
    // Leaving is not instant, so time is run before the scene is checked.
    Run(0.6f);
    EXPECT_EQ(engine.activeScene().name, "menu");
    EXPECT_FALSE(engine.quitRequested());
}

TEST_F(SceneFlow, TheBackKeyInThePlayScreensOpensAndClosesThePauseMenu) {
    // One engine serves all four rounds. Each ends with the pause menu closed and the scale back
    // at 1, so the next scene does not start paused.
    for (const char* play : {"level", "sandbox", "chaos", "endless"}) {
        SCOPED_TRACE(play);
        ASSERT_TRUE(Open(play));
        PressKey("escape");
        EXPECT_TRUE(Find("PauseCanvas/PauseMenu")->activeSelf());
        EXPECT_EQ(rt::Time::timeScale(), 0);
        PressKey("escape");
        EXPECT_FALSE(Find("PauseCanvas/PauseMenu")->activeSelf());
        EXPECT_EQ(rt::Time::timeScale(), 1);
        EXPECT_FALSE(engine.quitRequested());
    }
}

TEST_F(SceneFlow, TheSplashQuitsOnTheBackKey) {
    ASSERT_TRUE(Open("splash"));
    // Pressed with no time run after opening, so the splash has not yet moved on to the menu,
    // which quits on this key too.
    PressKey("escape");
    EXPECT_TRUE(engine.quitRequested());
}

} // namespace
