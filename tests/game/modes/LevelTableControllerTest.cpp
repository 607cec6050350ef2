// The level table's choice of what to play next: the per-vehicle highest level, the vehicle row walk
// when the last vehicle has finished every level, and the delayed load of the level scene.
#include "game/modes/LevelTableController.h"
#include "game/Registration.h"
#include "game/base/GameContext.h"
#include "game/core/level/Level_manager.h"
#include "game/ui/Id.h"
#include "runtime/Registration.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/storage/PrefStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::LevelTableController;

constexpr int kLevelScene = 4;

class LevelTable : public ::testing::Test {
protected:
    // First, so it outlives the engine and every object it holds.
    std::unique_ptr<game::GameContext> context;
    void SetUp() override {
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameTypes(rt::Registry::Get());
        rt::Log::SetEcho(false);
        rt::Log::Clear();
        context = std::make_unique<game::GameContext>(rt::PrefStore::InMemory());
        prefs = &context->prefs();
        rt::PrefStore::SetCurrent(prefs);
        // A tiny build list: each scene holds one object named after it.
        engine.SetBuildList({{-1, "splash", "a.json"},
                             {-1, "menu", "b.json"},
                             {-1, "modes", "c.json"},
                             {-1, "sandbox", "d.json"},
                             {-1, "level", "e.json"}});
        engine.SetScenePreparer([](const rt::SceneInfo& info) -> rt::Engine::SceneInstaller {
            return [name = info.name](rt::Engine& e) { e.CreateObject(name + "Root"); };
        });
        engine.BeginBatch();
        rt::Object* o = engine.CreateObject("LevelTable");
        table = o->AddComponent<LevelTableController>();
        row = engine.CreateObject("Vehicles", &o->transform());
        table->buttonContainer = row;
        engine.EndBatch();
    }
    void TearDown() override {
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        rt::PrefStore::SetCurrent(nullptr);
    }
    // Vehicle buttons in row order, each labelled with its vehicle id.
    void Row(const std::vector<std::string>& ids) {
        for (const std::string& id : ids)
            engine.CreateObject("Vehicle" + id, &row->transform())->AddComponent<game::Id>()->id = id;
    }
    // Frames of 0.05 s real time.
    void Run(float seconds) {
        for (long i = 0, n = std::lround(seconds / 0.05f); i < n; ++i)
            engine.Tick(0.05f);
    }
    int Pref(const char* key) const { return prefs->GetInt(key, -1); }

    rt::PrefStore* prefs = nullptr;
    rt::Engine engine;
    LevelTableController* table = nullptr;
    rt::Object* row = nullptr;
};

TEST_F(LevelTable, GetMaxLevelReadsTheVehiclesOwnKey) {
    prefs->SetInt("maxlevel", 5);
    prefs->SetInt("maxlevel0", 77);
    prefs->SetInt("maxlevel2", 9);
    prefs->SetInt("maxlevel12", 40);
    EXPECT_EQ(LevelTableController::GetMaxLevel(0), 5) << "vehicle 0 uses the bare key";
    EXPECT_EQ(LevelTableController::GetMaxLevel(2), 9);
    EXPECT_EQ(LevelTableController::GetMaxLevel(12), 40);
    EXPECT_EQ(LevelTableController::GetMaxLevel(7), 0) << "no key";
}

// A vehicle starts over at the first level only once it has finished the last one (its stars are
// stored); having only reached the last level, it plays that level.
TEST_F(LevelTable, PlayLastLevelOfTheCarPlaysItsHighestLevelOrStartsOverAfterFinishingTheLast) {
    struct Case {
        int car;
        const char* key;
        int stored;
        const char* finishedKey; // the last level's star key, or null
        int curlevel;
    };
    const Case cases[] = {
        {3, "maxlevel3", 148, nullptr, 148},        {3, "maxlevel3", 149, nullptr, 149},
        {3, "maxlevel3", 149, "3level149stars", 0}, {3, "maxlevel3", 160, "3level149stars", 0},
        {3, "maxlevel3", 160, nullptr, 149},        {0, "maxlevel", 12, nullptr, 12},
        {0, "maxlevel", 149, "level149stars", 0},   {0, "maxlevel", 149, "3level149stars", 149},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored) + " finished " +
                     (c.finishedKey ? c.finishedKey : "-"));
        prefs->DeleteAll();
        prefs->SetInt(c.key, c.stored);
        if (c.finishedKey) prefs->SetInt(c.finishedKey, 0);
        LevelTableController::loadVehicleId = -1;
        table->PlayLastLevelOfTheCar(c.car);
        EXPECT_EQ(Pref("curlevel"), c.curlevel);
        EXPECT_EQ(Pref("lastVehicle"), c.car);
        EXPECT_EQ(LevelTableController::loadVehicleId, c.car);
        EXPECT_TRUE(rt::Log::Contains("Vehicle id: " + std::to_string(c.car) +
                                      " Max level: " + std::to_string(c.curlevel)));
        EXPECT_TRUE(table->IsInvoking("LoadLev"));
    }
    EXPECT_EQ(table->lev, kLevelScene);
}

TEST_F(LevelTable, PlayLastLevelPlaysTheLastLevelOfAVehicleThatReachedButDidNotFinishIt) {
    Row({"0", "1"});
    prefs->SetInt("lastVehicle", 1);
    prefs->SetInt("maxlevel1", 149);
    prefs->SetInt("maxlevel", 3);
    table->PlayLastLevel();
    EXPECT_EQ(Pref("curlevel"), 149);
    EXPECT_EQ(Pref("lastVehicle"), 1);
}

TEST_F(LevelTable, PlayLastLevelSwitchesToTheFirstVehicleInTheRowWithLevelsLeft) {
    // Vehicle 5 comes before vehicle 2 in the row, so row order, not id order, decides.
    Row({"0", "1", "5", "2"});
    prefs->SetInt("lastVehicle", 1);
    prefs->SetInt("maxlevel", 149);
    prefs->SetInt("level149stars", 2);
    prefs->SetInt("maxlevel1", 149);
    prefs->SetInt("1level149stars", 3);
    prefs->SetInt("maxlevel5", 20);
    prefs->SetInt("maxlevel2", 3);

    table->PlayLastLevel();
    EXPECT_EQ(Pref("curlevel"), 20);
    EXPECT_EQ(Pref("lastVehicle"), 5);
    EXPECT_TRUE(rt::Log::Contains("Last max level: 20"));
    EXPECT_TRUE(rt::Log::Contains("Last vehicle id: 5"));

    Run(0.6f);
    EXPECT_EQ(engine.activeScene().index, kLevelScene);
}

TEST_F(LevelTable, PlayLastLevelGoesOnWithTheLastVehicleWhileItHasLevelsLeft) {
    Row({"0", "2"});
    prefs->SetInt("lastVehicle", 2);
    prefs->SetInt("maxlevel", 10);
    prefs->SetInt("maxlevel2", 148);

    table->PlayLastLevel();
    EXPECT_EQ(Pref("curlevel"), 148);
    EXPECT_EQ(Pref("lastVehicle"), 2);
    EXPECT_TRUE(rt::Log::Contains("Last vehicle id: 2"));
}

TEST_F(LevelTable, PlayLastLevelFallsBackToTheFirstLevelWhenEveryVehicleHasFinished) {
    Row({"0", "1", "4"});
    prefs->SetInt("lastVehicle", 1);
    prefs->SetInt("maxlevel", 149);
    prefs->SetInt("level149stars", 1);
    prefs->SetInt("maxlevel1", 150);
    prefs->SetInt("1level149stars", 0);
    prefs->SetInt("maxlevel4", 149);
    prefs->SetInt("4level149stars", 3);

    table->PlayLastLevel();
    EXPECT_EQ(Pref("curlevel"), 0);
    EXPECT_EQ(Pref("lastVehicle"), 1);
    EXPECT_TRUE(rt::Log::Contains("Last max level: 0"));
    EXPECT_TRUE(rt::Log::Contains("Last vehicle id: 1"));
}

TEST_F(LevelTable, PlayLastLevelSkipsButtonsWithoutAVehicleId) {
    Row({"0"});
    engine.CreateObject("Spacer", &row->transform());
    Row({"x", "3"});
    prefs->SetInt("maxlevel", 149);
    prefs->SetInt("level149stars", 3);
    table->PlayLastLevel();
    EXPECT_EQ(Pref("curlevel"), 0);
    EXPECT_EQ(Pref("lastVehicle"), 3);
    EXPECT_TRUE(rt::Log::Contains("'LevelTable/Vehicles/Spacer' has no Id"));
    EXPECT_TRUE(rt::Log::Contains("has Id 'x'"));
}

TEST_F(LevelTable, LoadChangesSceneAfterHalfASecondOfScaledTime) {
    table->Load(kLevelScene);
    EXPECT_EQ(table->lev, kLevelScene);
    Run(0.4f);
    EXPECT_FALSE(engine.HasPendingSceneLoad());
    EXPECT_NE(engine.activeScene().index, kLevelScene);
    Run(0.15f);
    EXPECT_EQ(engine.activeScene().index, kLevelScene);
    EXPECT_NE(engine.Find("levelRoot"), nullptr);
}

// The delay is the time scale times half a second, counted on scaled time: at scale 0.5 the
// load comes after a quarter second of game time.
TEST_F(LevelTable, LoadDelayFollowsTheTimeScale) {
    rt::Time::SetTimeScale(0.5f);
    table->Load(2);
    Run(0.4f); // 0.2 s of scaled time
    EXPECT_NE(engine.activeScene().index, 2);
    Run(0.15f); // 0.275 s
    EXPECT_EQ(engine.activeScene().index, 2);
    rt::Time::SetTimeScale(1.0f);
}

// On the level screen the table takes the player on: past the last level, and when a vehicle is chosen.
TEST_F(LevelTable, OnTheLevelScreenItTakesOverAtTheEndOfTheListAndOnAVehicleChoice) {
    rt::Object* lo = engine.CreateObject("LevelManager");
    auto* level = lo->AddComponent<game::Level_manager>();
    level->loadFromSaved = false;
    Run(0.05f); // both start
    table->count = 10;
    prefs->SetInt("maxlevel", 9); // vehicle 0 finished the list
    prefs->SetInt("level9stars", 2);
    prefs->SetInt("maxlevel2", 6);
    Row({"0", "2"});
    const std::size_t since = rt::Log::Count();
    level->NextLevel(); // an empty list: already past its end
    EXPECT_TRUE(table->IsInvoking("LoadLev"));
    EXPECT_TRUE(rt::Log::Contains("Last vehicle id: 2", since));
    EXPECT_EQ(Pref("curlevel"), 6);

    prefs->SetInt("maxlevel3", 4);
    level->ChooseCar(3);
    EXPECT_EQ(Pref("lastVehicle"), 3);
    EXPECT_EQ(LevelTableController::loadVehicleId, 3);
    EXPECT_EQ(Pref("curlevel"), 4);

    // A table that is gone takes nothing on.
    engine.DestroyImmediate(&table->object());
    table = nullptr;
    level->ChooseCar(0);
    EXPECT_EQ(Pref("lastVehicle"), 0);
    EXPECT_EQ(Pref("curlevel"), 4);
}

TEST_F(LevelTable, ContentReachesTheTableAndItsOperationsByName) {
    const rt::TypeInfo* info = rt::Registry::Get().Find("LevelTableController");
    ASSERT_NE(info, nullptr);
    for (const char* f : {"count", "isModes", "lev", "buttonContainer"})
        EXPECT_NE(info->FindField(f), nullptr) << f;
    for (const char* m : {"Load", "LoadLev", "PlayLastLevelOfTheCar", "PlayLastLevel"})
        EXPECT_NE(info->FindMethod(m), nullptr) << m;
    const rt::TypeInfo* id = rt::Registry::Get().Find("Id");
    ASSERT_NE(id, nullptr);
    EXPECT_NE(id->FindField("id"), nullptr);

    std::string error;
    ASSERT_TRUE(rt::CallOperation(*table, "Load", rt::Json(3), error)) << error;
    Run(0.55f);
    EXPECT_EQ(engine.activeScene().index, 3);
}

} // namespace
