// The level controller on small generated levels: level order per vehicle, progress keys, the finish
// with its stars and coins, restart and next level, hints and skip through the ad service, the eraser,
// conveyors, the fall-out zone and the two timers.
#include "game/core/Registration.h"
#include "game/core/drawing/LengthOfLine.h"
#include "game/core/level/FinishTrigger.h"
#include "game/core/level/LevelLook.h"
#include "game/core/level/Level_manager.h"
#include "game/core/level/UIManager.h"
#include "game/core/level/VFXController.h"
#include "game/core/mechanisms/ReloadlLevelTrigger.h"
#include "game/economy/EndlessManager.h"
#include "game/economy/IdleCash.h"
#include "game/economy/MultiplyVariables.h"
#include "game/economy/PerksController.h"
#include "game/economy/Registration.h"
#include "game/services/SoundController.h"
#include "game/services/SoundEffects.h"
#include "runtime/Registration.h"
#include "runtime/anim/Animator.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/render/Camera.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Text.h"
#include "tests/game/services/AdWorld.h"
#include "tests/support/ChildProcess.h"

#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace {

using game::Level_manager;
using nlohmann::json;

// Index of the generated level a template path names ("levels/l17.json" -> 17).
int LevelIndex(const rt::TemplateRef& t) {
    const std::string& p = t.asset.path;
    // The search starts at index 7, just past "levels/", so it finds the l of the file name and
    // not those at 0 and 4 in the folder name. For "levels/l17.json" the rest is "17.json", and
    // stoi stops at the dot and gives 17.
    return std::stoi(p.substr(p.find('l', 7) + 1));
}
// The same for a hint path: "hints/" is six characters long, so the search from index 6 skips the
// h of the folder name, and "hints/h3.json" gives 3.
int HintIndex(const rt::TemplateRef& t) {
    const std::string& p = t.asset.path;
    return std::stoi(p.substr(p.find('h', 6) + 1));
}

// The fixture behind the tests below. It adds input and physics to the ad world, writes its own
// small levels, hints and vehicle into a temporary content folder, and builds a controller over
// them with MakeManager. A test then calls the controller's operations directly or lets frames
// run, and reads the outcome from the objects, the stored keys and the log.
class LevelWorld : public adtest::AdWorld {
protected:
    void SetUp() override {
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameEconomyTypes(rt::Registry::Get());
        game::RegisterGameCoreTypes(rt::Registry::Get());
        AdWorld::SetUp();
        // Content root and cache are shared by the whole process. Without emptying the cache, a
        // template kept from an earlier test could be found under the same relative path, such as
        // "levels/l0.json", although its folder is another one.
        rt::SetContentRoot(content_.path());
        rt::ContentLoader::ClearCache();
        engine.AddSystem(&input);
        engine.AddSystem(&physics);
        rt::Input::Reset();
        WriteVehicle();
    }
    void TearDown() override {
        AdWorld::TearDown();
        // The engine was handed the addresses of two members of this class, and those are
        // destroyed before the members of the base class. They are taken out here so that the
        // engine is not left pointing at them.
        engine.RemoveSystem(&physics);
        engine.RemoveSystem(&input);
        rt::ContentLoader::ClearCache();
        // Back to the shipped content, since the root outlives the fixture and later tests in the
        // same process may read it.
        rt::SetContentRoot(QR_CONTENT_DIR);
    }

    // Writes a JSON file under the temporary root and makes its folders first. The stream is a
    // temporary, so the file is flushed and closed by the end of the statement and can be loaded
    // right away.
    void Write(const std::string& rel, const json& j) {
        auto path = content_.path() / rel;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << j.dump();
    }

    // Level i: ground, a start marker, a finish; 9 has a tutorial child; 3 has a conveyor belt.
    void WriteLevels(int n) {
        // The ground runs from x = -12 to 12 at height 0. The marker at (-5, 1.5) leaves the
        // vehicle a short drop, and the finish box, 1 by 2 around (9, 1), covers x 8.5 to 9.5 from
        // the ground up to 2, so a body rolling along the ground must pass through it. Block sits
        // one level deeper than the other boxes to show that nesting matters for conveyors.
        for (int i = 0; i < n; ++i) {
            json children = json::array({
                {{"name", "StartPositon"}, {"position", {-5, 1.5, 0}}},
                {{"name", "Geometry"},
                 {"children", json::array({{{"name", "Ground"},
                                            {"components", json::array({{{"type", "EdgeCollider2D"},
                                                                         {"points", {{-12, 0}, {12, 0}}}}})}},
                                           {{"name", "Block"},
                                            {"position", {0, -3, 0}},
                                            {"components", json::array({{{"type", "BoxCollider2D"}}})}}})}},
                {{"name", "Finish"},
                 {"position", {9, 1, 0}},
                 {"layer", 5},
                 {"components",
                  json::array({{{"type", "BoxCollider2D"}, {"isTrigger", true}, {"size", {1, 2}}},
                               {{"type", "FinishTrigger"}}})}},
            });
            if (i == 9) children.push_back({{"name", "Tutorial"}, {"active", false}});
            // Two boxes straight under the root that differ in layer: Belt has none set, Wall is
            // on 8. Belt covers x 0 to 4 and heights 0 to 0.4, so it lies on the ground.
            if (i == 3) {
                children.push_back(
                    {{"name", "Belt"},
                     {"position", {2, 0.2, 0}},
                     {"components", json::array({{{"type", "BoxCollider2D"}, {"size", {4, 0.4}}}})}});
                children.push_back({{"name", "Wall"},
                                    {"layer", 8},
                                    {"position", {6, 1, 0}},
                                    {"components", json::array({{{"type", "BoxCollider2D"}}})}});
            }
            Write("levels/l" + std::to_string(i) + ".json",
                  {{"name", "L" + std::to_string(i)},
                   {"tag", "level"},
                   {"components", json::array({{{"type", "Id"}, {"id", std::to_string(i)}}})},
                   {"children", children}});
            // A hint is only a named root, so tests can tell by looking for "H0" or "H1" whether
            // an overlay is shown and for which level.
            Write("hints/h" + std::to_string(i) + ".json", {{"name", "H" + std::to_string(i)}});
        }
    }
    // The vehicle is authored far off at (40, 40), so finding it at the start marker proves that
    // loading moved it. The root carries "MainPlayer" and the moving body below it "Player". The
    // body is child 0, which the tests rely on, and its force of 30 to the right is the drive that
    // StartChar switches on.
    void WriteVehicle() {
        Write("vehicles/v.json",
              {{"name", "Vehicle"},
               {"tag", "MainPlayer"},
               {"position", {40, 40, 0}},
               {"children",
                json::array(
                    {{{"name", "body"},
                      {"tag", "Player"},
                      {"components", json::array({{{"type", "Rigidbody2D"}},
                                                  {{"type", "CircleCollider2D"}, {"radius", 0.5}},
                                                  {{"type", "ConstantForce2D"}, {"force", {30, 0}}}})}}})}});
    }

    rt::Object* Ui(const std::string& name, rt::Transform* parent = nullptr) {
        rt::Object* o = engine.CreateObject(name, parent);
        return o;
    }

    // A level controller over n generated levels with the UI pieces its operations touch.
    Level_manager* MakeManager(int n, int vehicle = 0, bool start = true) {
        WriteLevels(n);
        prefs->SetInt("lastVehicle", vehicle);
        // The batch spans all of the wiring, so that the controller does not wake while its lists
        // and references are still half filled.
        engine.BeginBatch();
        rt::Object* o = engine.CreateObject("LevelManager");
        auto* m = o->AddComponent<Level_manager>();
        for (int i = 0; i < n; ++i) {
            m->levels.push_back({rt::AssetPath{"levels/l" + std::to_string(i) + ".json"}});
            m->hintLevels.push_back({rt::AssetPath{"hints/h" + std::to_string(i) + ".json"}});
            // The allowance encodes the level it belongs to: 1017 is the one of level 17. After a
            // shuffle this shows whether the number moved together with its level.
            m->levelLineLengths.push_back(1000 + i);
        }
        // The list is filled up to and including the chosen vehicle, so that index is valid; for
        // vehicle 3 it holds four entries, all naming the same template.
        m->characters.assign(static_cast<std::size_t>(vehicle + 1), {rt::AssetPath{"vehicles/v.json"}});
        m->fillLine = Ui("Fill")->AddComponent<rt::ui::Image>();
        m->levelNumber = Ui("LevelNumber")->AddComponent<rt::ui::Text>();
        m->hintCount = Ui("HintCount")->AddComponent<rt::ui::Text>();
        for (auto* b : {&m->hintButton, &m->skipButton}) {
            rt::Object* bo = Ui("Button");
            *b = bo->AddComponent<rt::ui::Button>();
            // The animators begin switched off, because an enabled one is how the stuck timer test
            // recognises that a button was woken.
            bo->AddComponent<rt::Animator>()->SetEnabled(false);
        }
        m->getThreeStars = Ui("ThreeStars")->AddComponent<rt::ui::Button>();
        m->pauseButton = Ui("Pause")->AddComponent<rt::ui::Image>();
        m->eraserButton = Ui("Eraser")->AddComponent<rt::ui::Image>();
        m->finishPanel = Ui("FinishPanel");
        m->finishPanel->SetActive(false);
        for (int i = 0; i < 3; ++i) {
            rt::Object* star = Ui("Star" + std::to_string(i));
            // The coin label has to be the first child of its star: CoinLabel and CoinLabelShown
            // reach it with GetChild(0).
            Ui("Coins", &star->transform())->AddComponent<rt::ui::Text>();
            star->SetActive(false);
            m->uiFinishStars.push_back(star);
        }
        m->freeCoinsButton = Ui("FreeCoins");
        m->perksEffect = Ui("PerksEffect");
        m->perksEffect->SetActive(false);
        m->finishText = Ui("Praise")->AddComponent<rt::ui::Text>();
        m->reloadTrigger = Ui("ReloadTrigger");
        // With a size of 200 by 4 the zone covers heights -16 to -12, well below the ground at 0.
        // Tests that simulate a fall put the body at -13, inside it.
        m->reloadTrigger->transform().SetPosition({0, -14, 0});
        auto* zone = m->reloadTrigger->AddComponent<rt::BoxCollider2D>();
        zone->SetSize({200, 4});
        zone->SetIsTrigger(true);
        m->reloadTrigger->AddComponent<game::ReloadlLevelTrigger>();
        m->redLineTutorial = Ui("RedLineTutorial");
        m->redLineTutorial->SetActive(false);
        engine.EndBatch();
        // One frame is enough for the first level and the vehicle to exist, so callers can check
        // them straight after the call.
        if (start) Frame();
        return m;
    }

    // The order as template numbers: entry p is the number of the generated level that stands at
    // position p. An unshuffled list gives 0, 1, 2 and so on.
    std::vector<int> Order(const Level_manager& m) const {
        std::vector<int> out;
        for (auto& t : m.levels)
            out.push_back(LevelIndex(t));
        return out;
    }
    // Looked up by tag at each call and not kept, because a restart or a level change can replace
    // the vehicle and leave an old pointer behind.
    rt::Object* Vehicle() { return engine.FindWithTag("MainPlayer"); }
    std::string CoinLabel(Level_manager& m, int i) {
        return m.uiFinishStars[static_cast<std::size_t>(i)]->GetChild(0)->GetComponent<rt::ui::Text>()->text;
    }
    // Asks for the label's own switch, not whether it can be seen: the star above it may be hidden
    // while the label is still on.
    bool CoinLabelShown(Level_manager& m, int i) {
        return m.uiFinishStars[static_cast<std::size_t>(i)]->GetChild(0)->activeSelf();
    }
    // Ends the attempt without driving. The stars come from how full the ink gauge is, so it has
    // to be set before Finish reads it.
    void FinishWith(Level_manager& m, float fill) {
        m.fillLine->fillAmount = fill;
        m.Finish();
    }

    // A folder for each test, so files written by one test are not there for the next.
    qrtest::TempDir content_;
    rt::InputSystem input;
    rt::PhysicsWorld physics;
};

// ------------------------------------------------------------------ level order per vehicle

TEST_F(LevelWorld, VehicleZeroKeepsTheAuthoredOrderAndStoresNoOrder) {
    // A list of 200 is long enough for all the shuffle ranges, so an unchanged order here is due
    // to the vehicle and not to ranges being skipped.
    auto* m = MakeManager(200, 0);
    std::vector<int> authored(200);
    for (int i = 0; i < 200; ++i)
        authored[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(Order(*m), authored);
    EXPECT_FALSE(prefs->HasKey("LevelMixed0"));
    EXPECT_FALSE(prefs->HasKey("0levelPose0"));
}

TEST_F(LevelWorld, FirstVisitShufflesWithinRangesAndStoresOneKeyPerPosition) {
    // A fixed seed makes the shuffle repeatable. Without it the later check that the order differs
    // from the authored one would depend on luck.
    rt::Random::InitState(7);
    // Five levels more than the 200 the ranges cover, to show that positions from 200 on stay
    // where they were authored.
    auto* m = MakeManager(205, 3);
    EXPECT_EQ(prefs->GetString("LevelMixed3"), "true");
    auto order = Order(*m);
    for (int p : {0, 1, 8, 199, 200, 204})
        EXPECT_EQ(order[static_cast<std::size_t>(p)], p) << "position " << p;
    for (int i = 0; i < 205; ++i)
        EXPECT_TRUE(prefs->HasKey("3levelPose" + std::to_string(i))) << i;
    // Each range keeps its own templates (the shared ends 99 and 149 aside).
    for (int p = 2; p <= 7; ++p)
        EXPECT_TRUE(order[static_cast<std::size_t>(p)] >= 2 && order[static_cast<std::size_t>(p)] <= 8);
    // 205 different numbers out of 205 templates mean that none was lost or doubled by the swaps.
    std::set<int> all(order.begin(), order.end());
    EXPECT_EQ(all.size(), 205u);
    EXPECT_NE(order, [] {
        std::vector<int> a(205);
        for (int i = 0; i < 205; ++i)
            a[static_cast<std::size_t>(i)] = i;
        return a;
    }());
    // Hint overlays and ink allowances travel with their level.
    for (std::size_t p = 0; p < 205; ++p) {
        // Three lists run in parallel and are swapped together. If one were left behind, a level
        // would show another level's hint or be played with another level's ink.
        EXPECT_EQ(HintIndex(m->hintLevels[p]), order[p]) << "position " << p;
        EXPECT_EQ(m->levelLineLengths[p], 1000 + order[p]) << "position " << p;
    }
}

// The first visit is there to store the keys. The orders compared are those of the second and
// third visits, which must match each other and leave the stored numbers as they were.
TEST_F(LevelWorld, LaterVisitsReplayTheStoredSwapsTheSameWayEachTime) {
    rt::Random::InitState(11);
    auto* first = MakeManager(200, 2);
    std::map<std::string, int> stored;
    for (int i = 0; i < 200; ++i)
        stored["2levelPose" + std::to_string(i)] = prefs->GetInt("2levelPose" + std::to_string(i));
    // The old controller has to be gone before the next one is built, as if the player had left
    // the screen and come back. The stored keys are all that passes from one visit to the next.
    engine.DestroyImmediate(&first->object());
    Frame();

    auto replay = [&] {
        auto* m = MakeManager(200, 2);
        auto order = Order(*m);
        for (std::size_t p = 0; p < order.size(); ++p)
            EXPECT_EQ(HintIndex(m->hintLevels[p]), order[p]);
        engine.DestroyImmediate(&m->object());
        Frame();
        return order;
    };
    auto second = replay();
    auto third = replay();
    EXPECT_EQ(second, third);
    for (auto& [key, value] : stored)
        EXPECT_EQ(prefs->GetInt(key), value) << key; // a replay writes nothing
    std::set<int> all(second.begin(), second.end());
    EXPECT_EQ(all.size(), 200u);
}

// A single entry out of range is enough to give up the whole stored order. Here 199 entries are
// valid and only position 17 holds 900; afterwards all keys lie within 0 to 199 and the list is
// again a full set of levels.
TEST_F(LevelWorld, StoredPositionOutsideTheListGivesANewStoredOrder) {
    prefs->SetString("LevelMixed4", "true");
    for (int i = 0; i < 200; ++i)
        prefs->SetInt("4levelPose" + std::to_string(i), i);
    prefs->SetInt("4levelPose17", 900);
    std::size_t since = rt::Log::Count();
    auto* m = MakeManager(200, 4);
    EXPECT_TRUE(rt::Log::Contains("\"4levelPose17\" = 900 is outside the level list", since));
    for (int i = 0; i < 200; ++i) {
        int p = prefs->GetInt("4levelPose" + std::to_string(i));
        EXPECT_TRUE(p >= 0 && p < 200) << i;
    }
    std::set<int> all;
    for (int v : Order(*m))
        all.insert(v);
    EXPECT_EQ(all.size(), 200u);
}

TEST_F(LevelWorld, ShortLevelListSkipsTheRangesItCannotHold) {
    std::size_t since = rt::Log::Count();
    // Twelve levels end at position 11, short of the range 9 to 99, so that range is left out and
    // its positions keep their levels. Positions 2 to 7 are not checked, because the first range
    // does fit and may move them.
    auto* m = MakeManager(12, 1);
    EXPECT_TRUE(rt::Log::Contains("shuffle range 9-99 skipped", since));
    auto order = Order(*m);
    for (int p : {0, 1, 8, 9, 10, 11})
        EXPECT_EQ(order[static_cast<std::size_t>(p)], p);
    ASSERT_NE(Vehicle(), nullptr); // the level still plays
}

// ------------------------------------------------------------------ progress keys and the level

TEST_F(LevelWorld, MaxLevelKeysOnlyRiseWhileCurlevelFollows) {
    // Going to 5 and then back to 2 separates the keys: the two maxima stay at 5 while "curlevel"
    // follows to 2. The label counts from one, so position 2 reads "LEVEL 3".
    auto* m = MakeManager(12, 0);
    m->LoadLevel(5);
    m->LoadLevel(2);
    EXPECT_EQ(prefs->GetInt("maxlevel"), 5);
    EXPECT_EQ(prefs->GetInt("maxlevelforall"), 5);
    EXPECT_EQ(prefs->GetInt("curlevel"), 2);
    EXPECT_EQ(m->levelNumber->text, "LEVEL 3");
    // The vehicle changes without a new controller. Position 4 is a first record for vehicle 3 and
    // is stored under its own key, yet it is below the best over all vehicles, so "maxlevelforall"
    // stays at 5.
    context->player.loadVehicleId = 3;
    m->LoadLevel(4);
    EXPECT_EQ(prefs->GetInt("maxlevel3"), 4);
    EXPECT_EQ(prefs->GetInt("maxlevel"), 5);
    EXPECT_EQ(prefs->GetInt("maxlevelforall"), 5);
}

// Opened straight from a start of the app (no level table ran), the screen keeps progress under the
// vehicle it plays, not under vehicle 0.
TEST_F(LevelWorld, ProgressIsKeptUnderTheVehicleBeingPlayed) {
    // Nothing but "lastVehicle" names the vehicle here, so the controller itself must pass 3 on to
    // the player state that the key names are built from. Vehicle 0 has keys without a number, and
    // those must stay absent.
    auto* m = MakeManager(12, 3);
    EXPECT_EQ(Level_manager::currentChar, 3);
    EXPECT_EQ(context->player.loadVehicleId, 3);
    m->LoadLevel(4);
    EXPECT_EQ(prefs->GetInt("maxlevel3", -1), 4);
    EXPECT_FALSE(prefs->HasKey("maxlevel"));
    FinishWith(*m, 0.9f);
    EXPECT_EQ(prefs->GetInt("3level4stars", -1), 3);
    EXPECT_FALSE(prefs->HasKey("level4stars"));
}

// Stored values are input: each out of its meaning used to overflow ("curlevel" at the largest
// 32-bit value on every level start, a star count at the smallest on the next finish).
TEST_F(LevelWorld, StoredValuesOutsideTheirMeaningAreClampedWithOneLogLine) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const struct {
        const char* key;
        int32_t stored;
        // Each case brings its own check. With three levels the largest stored position becomes
        // the last one, 2, and the smallest becomes 0. A star count is held between 0 and 3, which
        // decides whether a three star finish pays 30 coins or nothing.
        std::function<void(Level_manager&)> check;
    } cases[] = {
        {"curlevel", kMax,
         [](Level_manager& m) {
             EXPECT_EQ(m.curentLevel, 2);
             EXPECT_EQ(m.levelNumber->text, "LEVEL 3");
         }},
        {"curlevel", kMin, [](Level_manager& m) { EXPECT_EQ(m.curentLevel, 0); }},
        {"level0stars", kMin,
         [this](Level_manager& m) {
             FinishWith(m, 0.9f); // three stars over a stored count taken as 0
             EXPECT_EQ(game::EndlessManager::coins, 30);
             EXPECT_EQ(prefs->GetInt("level0stars"), 3);
         }},
        {"level0stars", kMax,
         [this](Level_manager& m) {
             FinishWith(m, 0.9f); // taken as 3: nothing new
             EXPECT_EQ(game::EndlessManager::coins, 0);
         }},
        {"hintCount", kMin, [](Level_manager& m) { EXPECT_FALSE(m.hintCount->object().activeSelf()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = " << c.stored);
        // Keys and the coin total outlive a controller, so both are reset; otherwise the coins of
        // one case would be counted in the next.
        prefs->DeleteAll();
        game::EndlessManager::coins = 0;
        prefs->SetInt(c.key, c.stored);
        const std::size_t since = rt::Log::Count();
        auto* m = MakeManager(3, 0);
        c.check(*m);
        std::size_t lines = 0;
        // Counts the log lines that name both the key and the rejected value. The demand for
        // exactly one also catches a value that is reported again each time it is read, since the
        // check above may have finished a level in between.
        for (const auto& line : rt::Log::Lines(since))
            lines += line.find(std::string("\"") + c.key + "\" = " + std::to_string(c.stored)) !=
                     std::string::npos;
        EXPECT_EQ(lines, 1u);
        // Destroy takes effect later, so a frame follows to remove this controller before the next
        // case builds its own.
        engine.Destroy(&m->object());
        Frame();
    }
}

TEST_F(LevelWorld, LoadingPlacesTheVehicleOnTheStartMarkerWithItsDriveOff) {
    auto* m = MakeManager(4, 0);
    ASSERT_TRUE(m->curlevel);
    EXPECT_EQ(m->curlevel->name, "L0");
    rt::Object* v = Vehicle();
    ASSERT_NE(v, nullptr);
    // The vehicle was authored at (40, 40), so these numbers can only come from the marker. The
    // tolerance is tight because the body has not had time to fall.
    EXPECT_NEAR(v->transform().position().x, -5, 1e-4);
    EXPECT_NEAR(v->transform().position().y, 1.5, 1e-4);
    auto* drive = v->GetComponentInChildren<rt::ConstantForce2D>();
    ASSERT_NE(drive, nullptr);
    EXPECT_FALSE(drive->enabled());
    // The drive is off until the player draws, so that the vehicle waits on its start; StartChar
    // is what releases it. Two seconds later the body must have moved more than one unit to the
    // right of -5.
    m->StartChar();
    EXPECT_TRUE(drive->enabled());
    Run(2.0);
    EXPECT_GT(v->GetChild(0)->transform().position().x, -4.0f); // it drives
}

TEST_F(LevelWorld, BoxesStraightUnderTheRootOnTheDefaultLayerBecomeConveyors) {
    auto* m = MakeManager(5, 0);
    m->LoadLevel(3);
    Frame();
    rt::Object* belt = m->curlevel->FindChild("Belt");
    ASSERT_NE(belt, nullptr);
    // The effector is not in the level file, so its presence proves that loading added it. It must
    // start disabled, like the vehicle's drive, or the belt would carry things before the attempt
    // begins.
    auto* conveyor = belt->GetComponent<rt::SurfaceEffector2D>();
    ASSERT_NE(conveyor, nullptr);
    EXPECT_FLOAT_EQ(conveyor->speed, 12);
    EXPECT_FALSE(conveyor->enabled());
    EXPECT_TRUE(belt->GetComponent<rt::BoxCollider2D>()->usedByEffector());
    EXPECT_EQ(m->curlevel->FindChild("Wall")->GetComponent<rt::SurfaceEffector2D>(), nullptr); // layer 8
    EXPECT_EQ(m->curlevel->FindChild("Geometry/Block")->GetComponent<rt::SurfaceEffector2D>(),
              nullptr); // nested
    // The finish is also a box straight under the root and ends up on layer 0, although its file
    // says 5. The layer alone therefore would not keep it from becoming a conveyor; it is left out
    // for being the finish.
    rt::Object* finish = m->curlevel->FindChild("Finish");
    EXPECT_EQ(finish->GetComponent<rt::SurfaceEffector2D>(), nullptr);
    EXPECT_EQ(finish->layer, 0);
    m->StartChar();
    EXPECT_TRUE(conveyor->enabled());
}

// Two things share the name: the panel on the screen, shown on the first arrival at position 9,
// and the level's own Tutorial child, shown once the red line is picked. The stored
// "redLineTutorial" key is what keeps the panel hidden on the second visit.
TEST_F(LevelWorld, RedLineTutorialShowsOnceAtPositionNine) {
    auto* m = MakeManager(12, 0);
    m->ChooseLine(1); // below 9: neither hides nor shows anything
    EXPECT_FALSE(m->redLineTutorial->activeSelf());
    m->LoadLevel(9);
    EXPECT_TRUE(m->redLineTutorial->activeSelf());
    EXPECT_EQ(prefs->GetString("redLineTutorial"), "true");
    Frame();
    m->ChooseLine(1);
    EXPECT_FALSE(m->redLineTutorial->activeSelf());
    EXPECT_TRUE(m->curlevel->FindChild("Tutorial")->activeSelf());
    m->LoadLevel(9);
    EXPECT_FALSE(m->redLineTutorial->activeSelf());
}

TEST_F(LevelWorld, ChoosingALineKindSwitchesTheEraserOff) {
    auto* m = MakeManager(3, 0);
    m->EnableErase();
    EXPECT_TRUE(m->eraser);
    EXPECT_EQ(m->eraserButton->color, Level_manager::kActiveButton);
    m->ChooseLine(0);
    EXPECT_FALSE(m->eraser);
    EXPECT_EQ(m->eraserButton->color, Level_manager::kIdleButton);
}

// A restart rebuilds the level but must not undo the pause. Otherwise physics would run again
// while the pause button still shows as active.
TEST_F(LevelWorld, RestartWhilePausedKeepsPhysicsStoppedUntilPlay) {
    auto* m = MakeManager(3, 0);
    m->Pause();
    EXPECT_EQ(m->pauseButton->color, Level_manager::kActiveButton);
    m->Reload();
    Frame();
    EXPECT_FALSE(physics.autoSimulation);
    m->Play();
    EXPECT_TRUE(physics.autoSimulation);
    EXPECT_EQ(m->pauseButton->color, Level_manager::kIdleButton);
}

TEST_F(LevelWorld, NextLevelAdvancesAndAtTheLastPositionEndsTheSequence) {
    auto* m = MakeManager(3, 0);
    int ended = 0;
    // The listener does more than count. With someone subscribed the controller has handed the
    // player on, so the log line about nobody doing so must not appear.
    m->SequenceEnded.Subscribe(rt::HandlerId{&ended, "ended"}, [&ended] { ++ended; });
    m->NextLevel();
    Frame();
    EXPECT_EQ(m->curentLevel, 1);
    EXPECT_EQ(Level_manager::levelsPerSession, 1);
    // The old level and vehicle are removed only at the end of the frame, so counting before it
    // could still find two of each.
    EXPECT_EQ(engine.FindObjectsWithTag("level").size(), 1u);
    EXPECT_EQ(engine.FindObjectsWithTag("MainPlayer").size(), 1u);
    m->NextLevel();
    Frame();
    EXPECT_EQ(Level_manager::levelsPerSession, 2);
    std::size_t since = rt::Log::Count();
    EXPECT_EQ(ended, 0);
    // At position 2 of three levels there is nowhere to go: the position and the session count
    // stay at 2, and the event is raised instead, exactly once.
    m->NextLevel();
    EXPECT_EQ(m->curentLevel, 2);
    EXPECT_EQ(Level_manager::levelsPerSession, 2);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(rt::Log::Contains("nothing takes the player on", since));
}

TEST_F(LevelWorld, FallingIntoTheZoneRestartsTheLevel) {
    auto* m = MakeManager(3, 0);
    rt::Object* drawn = engine.CreateObject("Line");
    drawn->tag = "line";
    // A line drawn by hand has to be entered in the controller's list, as a real stroke would be,
    // because this test expects the restart to clear it.
    m->lines.push_back(drawn);
    rt::Handle<rt::Object> line(drawn);
    rt::Object* body = Vehicle()->GetChild(0);
    // Only the body is moved, into the zone that covers heights -16 to -12. Half a second leaves
    // time for the contact, the restart and a new vehicle settling at the start, hence the wide
    // tolerance of 0.5 and the renewed lookup.
    body->transform().SetPosition({0, -13, 0});
    Run(0.5);
    EXPECT_FALSE(line); // the restart removed the drawing
    rt::Object* v = Vehicle();
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->transform().position().x, -5, 0.5);
    EXPECT_GT(v->GetChild(0)->transform().position().y, 0.0f);
}

TEST_F(LevelWorld, EraserRemovesOnlyLines) {
    auto* m = MakeManager(3, 0);
    rt::Object* drawn = engine.CreateObject("Line");
    drawn->tag = "line";
    drawn->AddComponent<rt::EdgeCollider2D>()->SetPoints({{-1, 5}, {1, 5}});
    rt::Handle<rt::Object> line(drawn);
    // The one-point piece a stroke can end on: a dot on screen, no collider to hit.
    rt::Object* dot = engine.CreateObject("Line");
    dot->tag = "line";
    auto* dotRenderer = dot->AddComponent<rt::LineRenderer>();
    dotRenderer->SetPositionCount(1);
    // The dot lies about 0.45 from the press at (0, 5): 0.4 across and 0.2 up. Having no collider,
    // it can be found only by its distance, not by a physics query.
    dotRenderer->SetPosition(0, {0.4f, 5.2f, 0});
    rt::Handle<rt::Object> dotLine(dot);
    Frame();
    m->EnableErase();
    rt::Input::QueuePointer(0, rt::PointerPhase::Down, rt::ScreenMapping::WorldToScreen({0, 5}));
    Frame();
    Frame();
    EXPECT_FALSE(line);
    EXPECT_FALSE(dotLine);
    // The pointer was not lifted, so this is the same erasing drag carried on to (0, 0), right on
    // the ground's edge collider. The eraser meets a collider there and must leave it, since it is
    // not tagged as a line.
    rt::Input::QueuePointer(0, rt::PointerPhase::Move, rt::ScreenMapping::WorldToScreen({0, 0}));
    Frame();
    Frame();
    EXPECT_NE(m->curlevel->FindChild("Geometry/Ground"), nullptr);
    // A destroyed object can still be found until the frame ends, so finding the ground is not
    // enough: it must not be marked for removal either.
    EXPECT_FALSE(m->curlevel->FindChild("Geometry/Ground")->IsDestroying());
}

// ------------------------------------------------------------------ finish, stars and coins

TEST_F(LevelWorld, StarsFromTheGaugeAtTheThresholds) {
    struct Case {
        float fill;
        int stars;
    };
    // The limits 0.75, 0.5 and 0.25 belong to the higher count, and the values just below them
    // show it: 0.75 gives three stars, 0.7499 gives two.
    for (Case c : {Case{1.0f, 3}, Case{0.75f, 3}, Case{0.7499f, 2}, Case{0.5f, 2}, Case{0.25f, 1},
                   Case{0.2499f, 0}, Case{0.0f, 0}}) {
        // A new controller for each case, because a finished attempt ignores a further finish.
        auto* m = MakeManager(2, 0);
        FinishWith(*m, c.fill);
        EXPECT_EQ(m->starsCount, c.stars) << "fill " << c.fill;
        // The default of -1 tells a stored 0 from a missing key: a finish without stars must be
        // recorded too.
        EXPECT_EQ(prefs->GetInt("level0stars", -1), c.stars);
        EXPECT_EQ(m->getThreeStars->object().activeSelf(), c.stars < 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m->uiFinishStars[static_cast<std::size_t>(i)]->activeSelf(), i < c.stars);
        EXPECT_TRUE(m->finishPanel->activeSelf());
        EXPECT_FALSE(m->reloadTrigger->activeSelf());
        EXPECT_FALSE(m->hintButton->interactable);
        engine.DestroyImmediate(&m->object());
        // Left in place, the best count of one case would be compared with the next, and since a
        // worse result is not stored, the check of the key would fail from the third case on.
        prefs->DeleteKey("level0stars");
        Frame();
    }
}

// Coins are paid at 10 for each star above the best stored count, per level and vehicle. Each step
// reloads first, because Finish counts only once in an attempt.
TEST_F(LevelWorld, CoinsForNewStarsAcrossFinishesAndVehicles) {
    auto* m = MakeManager(2, 0);
    FinishWith(*m, 0.1f); // first finish, 0 stars: stored, nothing paid
    EXPECT_EQ(game::EndlessManager::coins, 0);
    EXPECT_EQ(prefs->GetInt("level0stars", -1), 0);
    m->Reload();
    FinishWith(*m, 0.6f); // 2 stars: 20 coins, only the last two labels stay
    EXPECT_EQ(game::EndlessManager::coins, 20);
    EXPECT_EQ(prefs->GetInt("level0stars"), 2);
    EXPECT_FALSE(CoinLabelShown(*m, 0));
    EXPECT_TRUE(CoinLabelShown(*m, 1));
    EXPECT_TRUE(CoinLabelShown(*m, 2));
    m->Reload();
    EXPECT_TRUE(CoinLabelShown(*m, 0)); // the restart shows them again
    FinishWith(*m, 0.3f);               // worse: nothing paid or stored, every label hidden
    EXPECT_EQ(game::EndlessManager::coins, 20);
    EXPECT_EQ(prefs->GetInt("level0stars"), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(CoinLabelShown(*m, i));
    m->Reload();
    FinishWith(*m, 0.6f); // the same: nothing
    EXPECT_EQ(game::EndlessManager::coins, 20);

    // Another vehicle earns the same level anew under its own key.
    context->player.loadVehicleId = 5;
    m->Reload();
    // Vehicle 5 has no stars on this level, so all three are new: 20 + 30 = 50. Vehicle 0 keeps
    // its two stars under the key without a number.
    FinishWith(*m, 0.9f);
    EXPECT_EQ(game::EndlessManager::coins, 50);
    EXPECT_EQ(prefs->GetInt("5level0stars"), 3);
    EXPECT_EQ(prefs->GetInt("level0stars"), 2);
}

TEST_F(LevelWorld, CoinLabelsCarryThePerkAndBoost) {
    auto* m = MakeManager(2, 0);
    // With 25 percent a star is worth 12.5 and its label reads "+12", but the payment is rounded
    // on the total. Three labels add up to 36 while 38 coins are paid, so the labels must not be
    // used as the sum.
    game::PerksController::percentagePerk = 25;
    FinishWith(*m, 1.0f);
    EXPECT_EQ(CoinLabel(*m, 0), "+12");
    EXPECT_EQ(game::EndlessManager::coins, 38); // 30 + R(7.5) = 30 + 8
    m->Reload();
    game::MultiplyVariables::permanentPercentage = 100;
    game::PerksController::percentagePerk = 0;
    // Three stars are already stored, so nothing is paid this time, but the label text is still
    // worked out: 10 plus 100 percent is "+20".
    FinishWith(*m, 1.0f);
    EXPECT_EQ(CoinLabel(*m, 2), "+20");
}

TEST_F(LevelWorld, ASecondFinishContactChangesNothing) {
    auto* m = MakeManager(2, 0);
    FinishWith(*m, 0.9f);
    EXPECT_EQ(game::EndlessManager::coins, 30);
    // No reload lies between the two finishes, as when the vehicle touches the flag twice. The
    // emptier gauge must not lower the stars.
    FinishWith(*m, 0.1f);
    EXPECT_EQ(m->starsCount, 3);
    EXPECT_EQ(game::EndlessManager::coins, 30);
}

TEST_F(LevelWorld, TheVehicleReachingTheFinishEndsTheAttempt) {
    auto* m = MakeManager(2, 0);
    m->StartChar();
    // The whole path in physics: the drive pushes the body from -5 along the ground into the box
    // at 9, and its trigger ends the attempt. No ink is used and the gauge is left alone, which is
    // why three stars are due.
    Run(8.0);
    EXPECT_TRUE(m->finish);
    EXPECT_EQ(prefs->GetInt("level0stars"), 3);
}

TEST_F(LevelWorld, AfterTheFinishTheVehicleComesToRestOnTheFinishGround) {
    // The test ground ends at x = 12, three units past the flag: driving on means falling off.
    auto* m = MakeManager(2, 0);
    m->StartChar();
    Run(8.0);
    ASSERT_TRUE(m->finish);
    // The extra seconds give a vehicle that is still driven time to leave the ground and drop into
    // the fall-out zone. Speed, position and the finish flag together rule that out.
    Run(4.0);
    auto* body = Vehicle()->GetChild(0)->GetComponent<rt::Rigidbody2D>();
    EXPECT_LT(body->velocity().Length(), 0.2f);
    EXPECT_LT(body->position().x, 12.0f);
    EXPECT_GT(body->position().y, 0.0f);
    EXPECT_TRUE(m->finish); // nothing restarted the finished level
}

// Adds the two confetti bursts to the level world. Their order matters: index 0 is the left side
// and index 1 the right.
class ConfettiWorld : public LevelWorld {
protected:
    game::VFXController* MakeVfx() {
        rt::Object* o = engine.CreateObject("VFX");
        auto* vfx = o->AddComponent<game::VFXController>();
        for (const char* side : {"Left", "Right"}) {
            rt::Object* b = engine.CreateObject(side, &o->transform());
            auto* ps = b->AddComponent<rt::ParticleSystem>();
            // Left playing, the burst would count particles that no finish had asked for.
            ps->Stop(); // it woke up playing: the scene's bursts wait for the finish
            ps->emissionRate = 160;
            ps->startLifetime = 2.2f;
            ps->maxParticles = 400;
            b->SetActive(false);
            vfx->confetti.emplace_back(ps);
        }
        return vfx;
    }
    int Particles(game::VFXController& vfx) {
        int n = 0;
        for (auto& b : vfx.confetti)
            n += b->particleCount();
        return n;
    }
};

TEST_F(ConfettiWorld, ABurstEndsWithinAFewSeconds) {
    MakeManager(2, 0);
    auto* vfx = MakeVfx();
    vfx->Confetti();
    Run(0.5);
    EXPECT_GT(Particles(*vfx), 0);
    // The last particle can appear as the burst ends and then lives its 2.2 seconds, so the screen
    // is clear only after both times together; the half second is slack.
    Run(vfx->burstSeconds + 2.2f + 0.5f);
    EXPECT_EQ(Particles(*vfx), 0);
    for (auto& b : vfx->confetti)
        EXPECT_FALSE(b->isPlaying());
}

TEST_F(ConfettiWorld, TheNextLevelStartsWithoutTheLastLevelsConfetti) {
    auto* m = MakeManager(3, 0);
    auto* vfx = MakeVfx();
    // The burst is not started by hand here: Finish sets it off. That the particles exist half a
    // second later is required first, or the empty count after NextLevel would prove nothing.
    FinishWith(*m, 0.9f);
    Run(0.5);
    ASSERT_GT(Particles(*vfx), 0);
    m->NextLevel();
    Frame();
    EXPECT_EQ(Particles(*vfx), 0);
    for (auto& b : vfx->confetti)
        EXPECT_FALSE(b->object().activeSelf());
}

TEST_F(ConfettiWorld, EachBurstStartsAtTheBottomCornerOfTheViewOnItsSide) {
    // The camera follows the vehicle far from the scene's middle: fixed world points would be off screen.
    MakeManager(2, 0);
    auto* vfx = MakeVfx();
    rt::Object* camObj = engine.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<rt::Camera>();
    cam->orthographicSize = 6;
    // With the camera at (40, -3) and a half height of 6, the lower edge of the view is at -9. The
    // sides follow from the aspect, and kCornerInset scales the half width to where a burst
    // stands.
    camObj->transform().SetPosition({40, -3, -10});
    const float halfW = cam->orthographicSize * cam->aspect();
    std::set<int> sides;
    // One call need not play both sides, so it is repeated until each has been seen. The limit of
    // 40 ends the loop if one side does not come up, and the count after it then fails.
    for (int i = 0; i < 40 && sides.size() < 2; ++i) {
        // Clearing first means that an active burst was placed in this round and is not left from
        // an earlier one.
        vfx->Clear();
        vfx->Confetti();
        for (std::size_t k = 0; k < vfx->confetti.size(); ++k) {
            auto& b = vfx->confetti[k];
            if (!b->object().activeSelf()) continue;
            const rt::Vec3 p = b->transform().position();
            const float expected = 40 + (k == 0 ? -1.f : 1.f) * halfW * game::VFXController::kCornerInset;
            EXPECT_NEAR(p.x, expected, 1e-3f) << "burst " << k;
            EXPECT_NEAR(p.y, -9.f, 1e-3f) << "burst " << k;
            sides.insert(static_cast<int>(k));
        }
    }
    EXPECT_EQ(sides.size(), 2u); // both bursts were played and placed
}

TEST_F(LevelWorld, ThreeStarsForAVideoAfterOneStar) {
    Initialize();
    FillBoth();
    auto* m = MakeManager(2, 0);
    FinishWith(*m, 0.3f);
    EXPECT_EQ(game::EndlessManager::coins, 10);
    // The video raises one star to three and pays only the two that were missing: 10 + 20 = 30.
    // Nothing changes until WatchRewarded delivers the reward.
    m->GetThreeStars();
    WatchRewarded();
    EXPECT_EQ(m->starsCount, 3);
    EXPECT_EQ(game::EndlessManager::coins, 30);
    EXPECT_EQ(prefs->GetInt("level0stars"), 3);
    EXPECT_FALSE(m->getThreeStars->object().activeSelf());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m->uiFinishStars[static_cast<std::size_t>(i)]->activeSelf());
}

TEST_F(LevelWorld, FreeCoinsForAVideoPayWithBonuses) {
    Initialize();
    FillBoth();
    auto* m = MakeManager(2, 0);
    FinishWith(*m, 0.9f);
    // Set after the finish, so the 30 coins of the stars stay plain and only the gift carries the
    // bonus: 300 plus 20 percent is 360.
    game::PerksController::percentagePerk = 20;
    m->FreeCoins();
    WatchRewarded();
    EXPECT_EQ(game::EndlessManager::coins, 30 + 360);
    EXPECT_TRUE(m->perksEffect->activeSelf());
}

TEST_F(LevelWorld, ARewardArrivingAfterTheLevelScreenIsGoneDoesNothing) {
    Initialize();
    FillBoth();
    auto* m = MakeManager(2, 0);
    FinishWith(*m, 0.3f);
    m->GetThreeStars();
    // The request is still open when its controller is destroyed. The handler must notice this and
    // not reach into the removed object; coins and stars stay as the finish left them, at 10 and
    // 1.
    engine.DestroyImmediate(&m->object());
    Frame();
    WatchRewarded(); // the paid handler finds no controller
    EXPECT_EQ(game::EndlessManager::coins, 10);
    EXPECT_EQ(prefs->GetInt("level0stars"), 1);
}

// ------------------------------------------------------------------ hints and skip

TEST_F(LevelWorld, AHeldHintIsSpentAndShowsTheOverlay) {
    prefs->SetInt("hintCount", 1);
    auto* m = MakeManager(3, 0);
    EXPECT_TRUE(m->hintCount->object().activeSelf());
    EXPECT_EQ(m->hintCount->text, "1");
    m->Hint();
    EXPECT_EQ(prefs->GetInt("hintCount"), 0);
    EXPECT_FALSE(m->hintCount->object().activeSelf());
    // The overlay appears at once, without an ad service having been set up: a hint the player
    // holds needs no video.
    EXPECT_NE(engine.Find("H0"), nullptr);
}

TEST_F(LevelWorld, WhileHintsAreHeldTheHintButtonShowsTheCountNotTheVideoBadge) {
    prefs->SetInt("hintCount", 2);
    rt::Object* badge = engine.CreateObject("HintAdBadge");
    auto* ui = engine.CreateObject("UIManager")->AddComponent<game::UIManager>();
    ui->hintAdIndicator = badge;
    // The badge and its manager exist before the controller, so that the first count shown at the
    // start already sets the badge.
    auto* m = MakeManager(3, 0);
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(m->hintCount->text, "2");
    m->Hint();
    EXPECT_FALSE(badge->activeSelf()) << "one hint still held";
    EXPECT_EQ(m->hintCount->text, "1");
    m->Hint();
    EXPECT_TRUE(badge->activeSelf()) << "none held: the next hint costs a video";
    EXPECT_FALSE(m->hintCount->object().activeSelf());
    m->NextLevel();
    Frame();
    EXPECT_TRUE(badge->activeSelf());
}

TEST_F(LevelWorld, AHintOverlayGoesWithItsLevelAndNeverStacks) {
    prefs->SetInt("hintCount", 5);
    auto* m = MakeManager(3, 0);
    // Counts the overlays at the root that will remain. Those already marked for removal are left
    // out, since they can stay in the list for a while after Destroy.
    auto overlays = [this](const char* name) {
        int n = 0;
        for (rt::Object* r : engine.roots())
            if (r->name == name && !r->IsDestroying()) ++n;
        return n;
    };
    m->Hint();
    m->Hint();
    Frame();
    EXPECT_EQ(overlays("H0"), 1) << "a second hint shows the same lines once";
    // The overlay belongs to the level, not to the attempt. A restart leaves it, while NextLevel
    // and DeleteCurrentLevel take it away.
    m->Reload();
    Frame();
    EXPECT_EQ(overlays("H0"), 1) << "a restart keeps the hint the player got";
    m->NextLevel();
    Frame();
    EXPECT_EQ(m->curentLevel, 1);
    EXPECT_EQ(overlays("H0"), 0) << "the next level does not show the last one's hint";
    m->Hint();
    Frame();
    EXPECT_EQ(overlays("H1"), 1);
    m->DeleteCurrentLevel();
    Frame();
    EXPECT_EQ(overlays("H1"), 0);
}

TEST_F(LevelWorld, WithoutHintsTheHintIsPaidByAVideoAndSpendsNothing) {
    Initialize();
    FillBoth();
    auto* m = MakeManager(3, 0);
    // Moving to position 1 first shows that the reward brings the hint of the current level and
    // not that of the first.
    m->LoadLevel(1);
    m->Hint();
    EXPECT_EQ(engine.Find("H1"), nullptr);
    WatchRewarded();
    EXPECT_NE(engine.Find("H1"), nullptr);
    // The key must be absent, not 0: a hint paid by a video does not touch the stored supply.
    EXPECT_FALSE(prefs->HasKey("hintCount"));
}

TEST_F(LevelWorld, WithoutAVideoNeitherHintNorSkipLeavesAnythingPending) {
    Initialize(); // no video loaded
    auto* m = MakeManager(3, 0);
    // Both requests come while no video is ready and must be dropped. If one stayed pending, the
    // single reward further down would also carry it out and show H0 or skip twice, ending at
    // position 2.
    m->Hint();
    m->SkipLevel();
    FillBoth();
    m->SkipLevel();
    WatchRewarded();
    Frame();
    EXPECT_EQ(m->curentLevel, 1);          // one skip
    EXPECT_EQ(engine.Find("H0"), nullptr); // and no hint
    EXPECT_EQ(Level_manager::levelsPerSession, 1);
}

TEST_F(LevelWorld, HintAndSkipNeedAnInitialisedAdService) {
    // Without Initialize there is no video to ask for and no hint is held, so both calls must
    // leave the level as it is.
    auto* m = MakeManager(3, 0);
    m->Hint();
    m->SkipLevel();
    Frame();
    EXPECT_EQ(m->curentLevel, 0);
    EXPECT_EQ(engine.Find("H0"), nullptr);
}

// ------------------------------------------------------------------ timers

TEST_F(LevelWorld, StuckTimerWakesTheButtonsAfterFifteenSecondsOnOnePosition) {
    auto* m = MakeManager(3, 0);
    auto animated = [&] { return m->hintButton->GetComponent<rt::Animator>()->enabled(); };
    Run(10.0);
    // The times add up as follows: the first timer would end at 15 seconds, but at 10 the position
    // changes, so at 16 the buttons are still asleep. The timer of position 1 started at 10 and
    // ends at 25, and the next check is at 26.
    m->LoadLevel(1); // the first position's timer will find it changed
    Run(6.0);
    EXPECT_FALSE(animated());
    EXPECT_FALSE(m->skipButton->GetComponent<rt::Animator>()->enabled());
    Run(10.0);
    EXPECT_TRUE(animated());
    EXPECT_TRUE(m->skipButton->GetComponent<rt::Animator>()->enabled());
    m->DisableHintButtonAnimation();
    EXPECT_FALSE(animated());
}

TEST_F(LevelWorld, WaitAdTimerRunsOnRealTimeAfterTheFinish) {
    rt::Object* chest = engine.CreateObject("IdleCash");
    // The timer asks for the chest, so without this object the log line would not come; the next
    // test shows that case.
    chest->AddComponent<game::IdleCash>();
    auto* m = MakeManager(3, 0);
    FinishWith(*m, 1.0f);
    // Game time stands still, so only a timer on real time can get anywhere. The wait is ten
    // seconds: nothing at 9.5, the line by 10.5.
    rt::Time::SetTimeScale(0);
    std::size_t since = rt::Log::Count();
    Run(9.5);
    EXPECT_FALSE(rt::Log::Contains("Show wait ad..", since));
    Run(1.0);
    EXPECT_TRUE(rt::Log::Contains("Show wait ad..", since));
    // The time scale is shared, so it is put back for whatever runs next.
    rt::Time::SetTimeScale(1);
}

TEST_F(LevelWorld, WaitAdTimerNeedsTheChestAndAClosedWheel) {
    auto* m = MakeManager(3, 0);
    std::size_t since = rt::Log::Count();
    FinishWith(*m, 1.0f);
    // Eleven seconds is past the ten of the timer, so the missing line is due to the missing chest
    // and not to a short wait.
    Run(11.0);
    EXPECT_FALSE(rt::Log::Contains("Show wait ad..", since)); // no chest
}

// ------------------------------------------------------------------ sound and look

class DressedWorld : public LevelWorld {
protected:
    game::SoundEffects* MakeEffects() {
        engine.BeginBatch();
        auto* fx = engine.CreateObject("SoundEffects")->AddComponent<game::SoundEffects>();
        engine.EndBatch();
        return fx;
    }
    // A camera, and a look with `themes` backdrops (each a "Sky" picture) and a finger on level 0.
    game::LevelLook* MakeLook(std::vector<int> levelThemes, int themes = 3) {
        engine.BeginBatch();
        rt::Object* cam = engine.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<rt::Camera>();
        camera->orthographicSize = 10;
        rt::Object* o = engine.CreateObject("LevelLook");
        auto* look = o->AddComponent<game::LevelLook>();
        for (int i = 0; i < themes; ++i) {
            rt::Object* b = engine.CreateObject("Backdrop" + std::to_string(i), &o->transform());
            engine.CreateObject("Sky", &b->transform())->AddComponent<rt::SpriteRenderer>();
            // All backdrops start hidden, so one that is shown later was picked by the look
            // itself.
            b->SetActive(false);
            look->backdrops.emplace_back(b);
        }
        // The entry at a level's position is the number of its backdrop and of its music loop.
        look->levelThemes = std::move(levelThemes);
        look->finger = engine.CreateObject("Finger", &o->transform());
        look->fingerPath = {{-4, 0}, {0, 1}, {4, 0}};
        look->fingerLevel = 0;
        engine.EndBatch();
        return look;
    }
    std::vector<bool> Shown(game::LevelLook& look) {
        std::vector<bool> out;
        for (auto& b : look.backdrops)
            out.push_back(b->activeSelf());
        return out;
    }
    rt::Camera* camera = nullptr;
};

TEST_F(DressedWorld, TheVehicleStartsOnceAndTheFinishIsHeardWithEachStarAndTheCoins) {
    auto* fx = MakeEffects();
    auto* m = MakeManager(2, 0);
    m->StartChar();
    m->StartChar(); // the next stroke: the vehicle is already going
    FinishWith(*m, 0.6f);
    // The stars and the coin sound one after another following the finish, so time has to pass
    // before the list is complete. Two stars give two "star" entries, but the coins ring once.
    Run(1.5);
    EXPECT_EQ(fx->played(), (std::vector<std::string>{"start", "finish", "star", "star", "coin"}));
    // Finishing again with no new star pays nothing and rings no coin.
    m->Reload();
    Frame();
    m->StartChar();
    FinishWith(*m, 0.6f);
    Run(1.5);
    EXPECT_EQ(fx->played(), (std::vector<std::string>{"start", "finish", "star", "star", "coin", "start",
                                                      "finish", "star", "star"}));
}

TEST_F(DressedWorld, ARestartBeforeTheStarsPopSilencesThem) {
    auto* fx = MakeEffects();
    auto* m = MakeManager(2, 0);
    FinishWith(*m, 0.9f);
    // "finish" has already sounded by the time of the restart, while the stars were still waiting.
    // The 1.5 seconds after it would be long enough for them to be heard if the restart did not
    // cancel them.
    m->Reload();
    Run(1.5);
    EXPECT_EQ(fx->played(), (std::vector<std::string>{"finish"}));
}

TEST_F(DressedWorld, WithTheSoundSwitchOffTheLevelScreenIsSilent) {
    auto* fx = MakeEffects();
    auto* m = MakeManager(2, 0);
    game::DisableSound::isDisabled = true;
    m->StartChar();
    FinishWith(*m, 0.9f);
    Run(1.5);
    // Asked for directly, past the controller: the switch must work in the effects themselves and
    // not only where the level calls them.
    fx->Play("button");
    EXPECT_TRUE(fx->played().empty());
}

TEST_F(DressedWorld, FallingOutIsHeardAndEffectNamesFromDataStayUnderSounds) {
    auto* fx = MakeEffects();
    auto* m = MakeManager(2, 0);
    m->StartChar();
    Vehicle()->GetChild(0)->transform().SetPosition({0, -13, 0});
    Run(0.5);
    ASSERT_GE(fx->played().size(), 2u);
    // The first entry is "start" from StartChar, so the fall has to come second, before anything
    // the restart may play.
    EXPECT_EQ(fx->played()[1], "fall");
    const std::size_t before = fx->played().size();
    // Effect names can come from data and are turned into file names. Names with a folder or an
    // extension are refused, and a refused name is not recorded as played.
    for (const char* bad : {"../prefs", "sounds/coin", "coin.wav", ""})
        fx->Play(bad);
    EXPECT_EQ(fx->played().size(), before);
}

TEST_F(DressedWorld, EachThemePlaysItsOwnLoopAndTheMenusGetTheMainThemeBack) {
    std::filesystem::create_directories(content_.path() / "music");
    for (const char* clip : {"theme.ogg", "level_slate.ogg", "level_dusk.ogg"})
        std::filesystem::copy_file(std::filesystem::path(QR_CONTENT_DIR) / "music" / clip,
                                   content_.path() / "music" / clip);
    auto* player = MakeMusic();
    rt::AudioSource* source = player->audioSource.get();
    ASSERT_TRUE(source->isPlaying());
    // Level 0 has the theme whose loop is missing, then one loop each.
    auto* look = MakeLook({1, 0, 2});
    // The loops are listed by theme, the themes by level. Level 0 has theme 1, whose file is
    // missing, so the main theme goes on; level 1 has theme 0 and gets the slate loop; level 2 has
    // theme 2 and gets the dusk loop.
    look->music = {{"music/level_slate.ogg"}, {"music/level_not_made.ogg"}, {"music/level_dusk.ogg"}};
    const std::size_t since = rt::Log::Count();
    auto* m = MakeManager(3, 0);
    Frame();
    EXPECT_EQ(source->clip.path, "music/theme.ogg");
    EXPECT_TRUE(rt::Log::Contains("'music/level_not_made.ogg') cannot be played", since));
    m->NextLevel();
    Frame();
    EXPECT_EQ(source->clip.path, "music/level_slate.ogg");
    EXPECT_TRUE(source->isPlaying()); // the new loop plays at once
    m->NextLevel();
    Frame();
    EXPECT_EQ(source->clip.path, "music/level_dusk.ogg");
    // Muting stops the playing but not the choice of clip. The two are checked apart from here on:
    // the clip still changes while muted, and UnMute then starts whichever clip is current.
    player->Mute();
    m->Reload(); // a restart keeps the loop going, muted or not
    Frame();
    EXPECT_EQ(source->clip.path, "music/level_dusk.ogg");
    EXPECT_FALSE(source->isPlaying());
    engine.Destroy(&look->object()); // the level screen closes
    Frame();
    EXPECT_EQ(source->clip.path, "music/theme.ogg");
    EXPECT_FALSE(source->isPlaying()); // still muted: the switch does not start it
    player->UnMute();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(DressedWorld, EachLevelShowsTheBackdropOfItsThemeOverTheWholeView) {
    // Three backdrops exist, numbered 0 to 2, so the 7 is out of range and falls back to 0.
    auto* look = MakeLook({0, 2, 7}); // level 2 names a theme that does not exist: the first one
    auto* m = MakeManager(3, 0);
    Frame();
    EXPECT_EQ(Shown(*look), (std::vector<bool>{true, false, false}));
    m->NextLevel();
    Frame();
    EXPECT_EQ(look->theme(), 2);
    EXPECT_EQ(Shown(*look), (std::vector<bool>{false, false, true}));

    camera->transform().SetPosition({30, -4, -10});
    // A half height of 25 makes the view 50 units high and 50 times the aspect wide. The sky has
    // to follow the camera to (30, -4) and grow to at least that size, or its edges would show.
    camera->orthographicSize = 25; // zoomed far out
    Frame();
    rt::Object* sky = look->backdrops[2]->GetChild(0);
    EXPECT_FLOAT_EQ(sky->transform().position().x, 30);
    EXPECT_FLOAT_EQ(sky->transform().position().y, -4);
    const rt::Vec2 size = sky->GetComponent<rt::SpriteRenderer>()->size;
    EXPECT_GE(size.y, 50.0f);
    EXPECT_GE(size.x, 50.0f * camera->aspect());

    m->NextLevel();
    Frame();
    EXPECT_EQ(look->theme(), 0);
}

TEST_F(DressedWorld, TheFingerDrawsOnTheFirstLevelUntilThePlayerDraws) {
    auto* look = MakeLook({0, 0, 0});
    auto* m = MakeManager(3, 0);
    Frame();
    ASSERT_TRUE(look->fingerShown());
    const rt::Vec3 a = look->finger->transform().position();
    // The path runs from -4 to 4, so the finger must have moved by now and still be within those
    // ends.
    Run(0.4);
    const rt::Vec3 b = look->finger->transform().position();
    EXPECT_NE(a.x, b.x); // it moves along the stroke
    EXPECT_GE(b.x, -4.0f);
    EXPECT_LE(b.x, 4.0f);

    // The look learns of the first stroke from the used ink, so setting the length is enough to
    // stand for drawing.
    game::LengthOfLine::length = 0.5f; // the player draws
    Frame();
    EXPECT_FALSE(look->fingerShown());
    EXPECT_FALSE(look->finger->activeSelf());
    m->AddReloadCount();
    // The restart resets the length the look watches. The finger must therefore remember that the
    // player has drawn and not go by the length alone, or the lesson would start again after each
    // restart.
    m->Reload(); // the ink goes back to zero, the lesson stays done
    Frame();
    EXPECT_FALSE(look->fingerShown());
    m->NextLevel();
    Frame();
    EXPECT_FALSE(look->fingerShown()); // only the first level teaches
}

} // namespace
