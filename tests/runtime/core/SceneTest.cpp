// Scene loads through the build list and the preparer: when they take effect, what survives,
// and what happens when a scene is unknown or its content is bad.
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs scene loads on a real engine, with a stub preparer that records each request and hands back
// an installer for one small fixed hierarchy. A request made with LoadScene stays pending until
// ApplyPendingSceneLoad, or until the end of a Tick, when the preparer is asked, the old scene
// goes and the installer builds the new one. Probe components write their hook calls to one Trace
// shared through the fixture, so the tests can compare the order of teardown and start-up as plain
// text.
constexpr float kFrame = 1.0f / 60.0f;

// Ordered record of hook calls. Tests clear the lines to look at one stretch of time only.
struct Trace {
    std::vector<std::string> lines;
    void Add(std::string s) { lines.push_back(std::move(s)); }
};

// Update only counts, so exact comparisons of the trace do not depend on how many frames ran. The
// trace is held by reference and must outlive the component.
class Probe : public rt::Component {
public:
    Probe(Trace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}
    void Awake() override { trace_.Add(name_ + ".Awake"); }
    void Start() override { trace_.Add(name_ + ".Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { trace_.Add(name_ + ".OnDisable"); }
    void OnDestroy() override { trace_.Add(name_ + ".OnDestroy"); }
    int updates = 0;

private:
    Trace& trace_;
    std::string name_;
};

// Awake looks for its sibling root, created after it by the same installer.
class Linker : public rt::Component {
public:
    // True only if Exit already exists when Awake runs, although the installer creates Exit after
    // adding this component.
    void Awake() override { linked = engine().Find("Exit") != nullptr; }
    bool linked = false;
};

// What a Loader saw; kept by the test, since the loader goes with its scene.
struct LoadSeen {
    // These start out false, so a check that never ran fails the test.
    bool accepted = false, stillHereLate = false, sceneUnchangedLate = false;
};

// Asks for a load from its Update, then checks during the rest of that frame that nothing moved yet.
class Loader : public rt::Component {
public:
    Loader(std::string target, LoadSeen& seen) : target_(std::move(target)), seen_(seen) {}
    void Update() override {
        // Asks once only; a repeated request in a later frame would blur which frame caused the
        // load.
        if (asked_) return;
        asked_ = true;
        seen_.accepted = engine().LoadScene(target_);
    }
    void LateUpdate() override {
        if (!asked_) return;
        // Compares addresses, so another object of the same name would not pass for this one.
        seen_.stillHereLate = engine().Find(object().name) == &object();
        seen_.sceneUnchangedLate = engine().activeScene().name != target_;
    }

private:
    std::string target_;
    LoadSeen& seen_;
    bool asked_ = false;
};

class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        // The entries carry -1 as their index, yet the tests see Title as 0 and Level1 as 1: the
        // position in the list decides.
        engine.SetBuildList({{-1, "Title", "scenes/title.json"},
                             {-1, "Level1", "scenes/level1.json"},
                             {-1, "Broken", "scenes/broken.json"}});
        // Notes the request before deciding on it, for example "0:Title:scenes/title.json", so
        // refused content shows up in prepared as well.
        engine.SetScenePreparer([this](const rt::SceneInfo& info) -> rt::Engine::SceneInstaller {
            prepared.push_back(std::to_string(info.index) + ":" + info.name + ":" + info.file);
            // An empty installer is how a preparer says that the content cannot be used.
            if (info.name == "Broken") return {};
            // The name is copied into the installer, which runs after the preparer has returned
            // and so should not lean on the info reference.
            return [this, name = info.name](rt::Engine& e) {
                rt::Object* root = e.CreateObject(name + "Root");
                root->AddComponent<Probe>(trace, name);
                // Overwritten by each load, so it refers to the most recently installed scene.
                linker = root->AddComponent<Linker>();
                e.CreateObject("Child", &root->transform());
                e.CreateObject("Exit");
            };
        });
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (auto* o : engine.AllObjects())
            out.push_back(o->Path());
        return out;
    }
    Trace trace; // outlives the engine, whose teardown still runs hooks
    std::vector<std::string> prepared;
    Linker* linker = nullptr;
    // Declared last and so destroyed first, while the members that the callbacks reach through
    // this still exist.
    rt::Engine engine;
};

TEST_F(SceneTest, LoadByIndexTakesEffectAfterTheCurrentFrame) {
    ASSERT_TRUE(engine.LoadScene(0));
    EXPECT_TRUE(engine.HasPendingSceneLoad());
    // Applies the load without running a frame, so the checks below see the scene before its first
    // Tick.
    engine.ApplyPendingSceneLoad();
    EXPECT_FALSE(engine.HasPendingSceneLoad());
    EXPECT_THAT(prepared, ElementsAre("0:Title:scenes/title.json"));
    EXPECT_EQ(engine.activeScene().index, 0);
    EXPECT_EQ(engine.activeScene().name, "Title");
    EXPECT_EQ(engine.sceneLoadCount(), 1);
    ASSERT_NE(engine.Find("TitleRoot"), nullptr);
    EXPECT_TRUE(linker->linked) << "the installer's objects are awoken only once all exist";
    // Lets Title.Start happen now; otherwise it would turn up in the trace compared further down.
    engine.Tick(kFrame);

    // A handle turns false when its object is destroyed, where a raw pointer would be left
    // dangling.
    rt::Handle<rt::Object> oldRoot(engine.Find("TitleRoot"));
    LoadSeen seen;
    oldRoot->AddComponent<Loader>("Level1", seen);
    trace.lines.clear();
    // One Tick covers the whole sequence: Loader asks in Update, checks in LateUpdate, and then
    // the scenes are swapped.
    engine.Tick(kFrame);

    EXPECT_TRUE(seen.accepted);
    EXPECT_TRUE(seen.stillHereLate);
    EXPECT_TRUE(seen.sceneUnchangedLate);
    EXPECT_FALSE(oldRoot);
    EXPECT_EQ(engine.Find("TitleRoot"), nullptr);
    EXPECT_NE(engine.Find("Level1Root/Child"), nullptr);
    EXPECT_EQ(engine.activeScene().index, 1);
    EXPECT_EQ(engine.activeScene().name, "Level1");
    EXPECT_EQ(engine.sceneLoadCount(), 2);
    // The old scene is torn down before the new one wakes. Level1.Start is missing because it
    // waits for the next Tick.
    EXPECT_THAT(trace.lines, ElementsAre("Title.OnDisable", "Title.OnDestroy", "Level1.Awake"));
    EXPECT_THAT(Paths(), ElementsAre("Level1Root", "Level1Root/Child", "Exit"));

    engine.Tick(kFrame);
    EXPECT_EQ(trace.lines.back(), "Level1.Start");
}

TEST_F(SceneTest, LoadByNameAndByIndexReachTheSameScene) {
    ASSERT_TRUE(engine.LoadScene("Level1"));
    engine.Tick(kFrame);
    EXPECT_EQ(engine.activeScene().index, 1);
    // Loading the scene that is already active is not skipped: the preparer is asked again and the
    // load count goes from 1 to 2.
    ASSERT_TRUE(engine.LoadScene(1));
    engine.Tick(kFrame);
    EXPECT_EQ(engine.activeScene().name, "Level1");
    EXPECT_EQ(engine.sceneLoadCount(), 2);
    EXPECT_THAT(prepared, ElementsAre("1:Level1:scenes/level1.json", "1:Level1:scenes/level1.json"));
    EXPECT_EQ(engine.FindObjectsOfType<Probe>().size(), 1u) << "the reloaded scene replaced the old copy";
}

TEST_F(SceneTest, ObjectsMarkedToSurviveAreKeptWithTheirState) {
    rt::Object* keeper = engine.CreateObject("Keeper");
    rt::Object* kid = engine.CreateObject("Kid", &keeper->transform());
    auto* keeperProbe = keeper->AddComponent<Probe>(trace, "keeper");
    kid->SetDontDestroyOnLoad(); // marks the root of its hierarchy
    rt::Object* goner = engine.CreateObject("Goner");
    rt::Handle<rt::Object> hGoner(goner);
    engine.Tick(kFrame);
    int updates = keeperProbe->updates;

    engine.LoadScene("Title");
    engine.Tick(kFrame);
    EXPECT_FALSE(hGoner);
    ASSERT_EQ(engine.Find("Keeper"), keeper);
    EXPECT_EQ(engine.Find("Keeper/Kid"), kid);
    EXPECT_TRUE(keeper->dontDestroyOnLoad());
    // Survivors stay ahead of the newly installed roots.
    EXPECT_THAT(Paths(), ElementsAre("Keeper", "Keeper/Kid", "TitleRoot", "TitleRoot/Child", "Exit"));

    engine.Tick(kFrame);
    // Two more updates: one from the Tick that did the load and one from the Tick after it.
    EXPECT_EQ(keeperProbe->updates, updates + 2);
    // A single Awake shows that the component was carried over and not built again.
    EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), "keeper.Awake"), 1);
    EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), "keeper.OnDestroy"), 0);
}

TEST_F(SceneTest, SurvivorsAmongRemovedRootsKeepTheirOrder) {
    // Removed roots stand at both ends and side by side (B, C), so a removal that skips or
    // reorders neighbours would show.
    for (const char* name : {"A", "Keep1", "B", "C", "Keep2", "D"}) {
        rt::Object* o = engine.CreateObject(name);
        o->AddComponent<Probe>(trace, name);
        if (name[0] == 'K') o->SetDontDestroyOnLoad();
    }
    trace.lines.clear();
    engine.LoadScene("Title");
    engine.Tick(kFrame);
    EXPECT_THAT(Paths(), ElementsAre("Keep1", "Keep2", "TitleRoot", "TitleRoot/Child", "Exit"));
    for (const char* gone : {"A", "B", "C", "D"}) {
        SCOPED_TRACE(gone);
        EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), std::string(gone) + ".OnDestroy"), 1);
    }
    EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), "Keep1.OnDestroy"), 0);
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithALogLine) {
    struct Case {
        int index;
        const char* name; // used when not null
        const char* log;
    };
    // With three scenes the valid indexes are 0 to 2, so -1 and 3 lie just outside. An empty name
    // still counts as a lookup by name, because the pointer is not null.
    const Case cases[] = {
        {-1, nullptr, "Scene index -1 is not in the build list (3 scenes)"},
        {3, nullptr, "Scene index 3 is not in the build list (3 scenes)"},
        {0, "Level9", "Scene 'Level9' is not in the build list"},
        {0, "", "Scene '' is not in the build list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        // Taken before the call, so that a line logged by an earlier case cannot satisfy this one.
        std::size_t since = rt::Log::Count();
        bool ok = c.name ? engine.LoadScene(std::string(c.name)) : engine.LoadScene(c.index);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(engine.HasPendingSceneLoad());
        EXPECT_TRUE(rt::Log::Contains(c.log, since));
    }
    // A frame would carry out anything a refused request had left behind.
    engine.Tick(kFrame);
    EXPECT_EQ(engine.sceneLoadCount(), 0);
    EXPECT_THAT(prepared, IsEmpty());
}

TEST_F(SceneTest, BadContentLeavesTheCurrentSceneInPlace) {
    engine.LoadScene("Title");
    engine.ApplyPendingSceneLoad();
    rt::Handle<rt::Object> root(engine.Find("TitleRoot"));
    std::size_t since = rt::Log::Count();

    ASSERT_TRUE(engine.LoadScene("Broken"));
    // Title.Start runs in this frame, before the load of Broken is tried at its end.
    engine.Tick(kFrame);
    EXPECT_TRUE(root);
    EXPECT_EQ(engine.activeScene().name, "Title");
    EXPECT_EQ(engine.sceneLoadCount(), 1);
    EXPECT_FALSE(engine.HasPendingSceneLoad());
    EXPECT_TRUE(rt::Log::Contains("Scene 'Broken' was not loaded; staying in 'Title'", since));
    // No OnDisable or OnDestroy appears: the content is judged before the current scene is
    // touched.
    EXPECT_THAT(trace.lines, ElementsAre("Title.Awake", "Title.Start"));
}

TEST_F(SceneTest, TheLastRequestOfAFrameWins) {
    engine.LoadScene("Title");
    engine.LoadScene("Level1");
    engine.Tick(kFrame);
    EXPECT_EQ(engine.activeScene().name, "Level1");
    // The replaced request is never carried out, so only one load is counted.
    EXPECT_EQ(engine.sceneLoadCount(), 1);
    EXPECT_EQ(engine.Find("TitleRoot"), nullptr);
}

} // namespace
