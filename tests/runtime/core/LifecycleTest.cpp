// Hook order of components: Awake / OnEnable / Start / frame hooks, activation, enabling,
// batches, physics steps and the systems' place in the frame.
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps the engine's warnings out of the test output; the capture still records them.
class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { rt::Log::SetEcho(false); }
};
// Initialising this constant registers the environment before the tests start. GoogleTest takes
// ownership of the object, so nothing here deletes it.
[[maybe_unused]] const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

// One list shared by all the probes and systems of a test, so the order of calls between them
// shows, not just each one's own.
struct Trace {
    std::vector<std::string> lines;
    void Add(std::string s) { lines.push_back(std::move(s)); }
    // Hands over the lines and leaves the list empty, so each expectation sees only the hooks run
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// Records every lifecycle hook as "<name>.<Hook>"; frame hooks only when asked.
class Probe : public rt::Component {
public:
    // With frames false the four frame hooks stay out of the trace, but updates and fixedUpdates
    // still count. Awake, OnEnable, OnDisable, Start and OnDestroy are recorded either way.
    Probe(Trace& trace, std::string name, bool frames = true)
        : trace_(trace), name_(std::move(name)), frames_(frames) {}
    void Awake() override { trace_.Add(name_ + ".Awake"); }
    void OnEnable() override { trace_.Add(name_ + ".OnEnable"); }
    void OnDisable() override { trace_.Add(name_ + ".OnDisable"); }
    void Start() override { trace_.Add(name_ + ".Start"); }
    void Update() override {
        ++updates;
        if (frames_) trace_.Add(name_ + ".Update");
    }
    void FixedUpdate() override {
        ++fixedUpdates;
        // Read through the global Time, as a component would, to show which delta is in force
        // during a physics step.
        fixedDeltaSeen = rt::Time::deltaTime();
        if (frames_) trace_.Add(name_ + ".FixedUpdate");
    }
    void LateUpdate() override {
        if (frames_) trace_.Add(name_ + ".LateUpdate");
    }
    void OnGUI() override {
        if (frames_) trace_.Add(name_ + ".OnGUI");
    }
    void OnDestroy() override { trace_.Add(name_ + ".OnDestroy"); }

    int updates = 0;
    int fixedUpdates = 0;
    // Stays -1 until the first FixedUpdate, a value no real step length could have.
    float fixedDeltaSeen = -1;

private:
    // Held by reference: the trace must live longer than the component, including its OnDestroy.
    Trace& trace_;
    std::string name_;
    bool frames_;
};

// Has no hooks; it is there only to be looked up by type.
class Marker : public rt::Component {};

// Slightly longer than the 0.0166 s physics step, so a single tick on a new engine runs exactly
// one FixedUpdate and leaves about 0.00007 s over.
constexpr float kFrame = 1.0f / 60.0f;

class LifecycleTest : public ::testing::Test {
protected:
    Trace trace; // outlives the engine, whose teardown still runs hooks
    rt::Engine engine;
};

TEST_F(LifecycleTest, AwakeAndOnEnableRunAtOnceThenStartPrecedesTheFirstFrameHooks) {
    rt::Object* o = engine.CreateObject("A");
    o->AddComponent<Probe>(trace, "a");
    EXPECT_THAT(trace.Take(), ElementsAre("a.Awake", "a.OnEnable"));

    engine.Tick(kFrame);
    EXPECT_THAT(trace.Take(), ElementsAre("a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnGUI"));

    // The second frame repeats the frame hooks without Start.
    engine.Tick(kFrame);
    EXPECT_THAT(trace.Take(), ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnGUI"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsBeforeItsFirstUpdateOnTheNextFrame) {
    struct Spawner : rt::Component {
        Trace* trace = nullptr;
        bool done = false;
        void Update() override {
            // Without this guard every later frame would create one more probe and its lines would
            // mix into the second expectation.
            if (done) return;
            done = true;
            engine().CreateObject("Late")->AddComponent<Probe>(*trace, "late");
        }
    };
    // The trace pointer is set after AddComponent returns, which is early enough because only
    // Update reads it.
    engine.CreateObject("S")->AddComponent<Spawner>()->trace = &trace;
    engine.Tick(kFrame);
    // Created mid-Update: awake at once, but no Start or frame hooks until the next frame.
    EXPECT_THAT(trace.Take(), ElementsAre("late.Awake", "late.OnEnable"));
    engine.Tick(kFrame);
    EXPECT_THAT(trace.Take(), ElementsAre("late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate",
                                          "late.OnGUI"));
}

// Awake of the first object looks up one created after it in the same batch.
class Wiring : public rt::Component {
public:
    explicit Wiring(std::string target) : target_(std::move(target)) {}
    // Records whether the target existed at the moment of Awake; a lookup made later by the test
    // could not tell.
    void Awake() override { found = engine().Find(target_) != nullptr; }
    bool found = false;

private:
    std::string target_;
};

TEST_F(LifecycleTest, BatchDefersAwakeUntilTheOutermostEndBatchInCreationOrder) {
    engine.BeginBatch();
    // The second BeginBatch nests in the first, so two EndBatch calls are needed before anything
    // is awoken.
    engine.BeginBatch();
    rt::Object* parent = engine.CreateObject("Parent");
    parent->AddComponent<Probe>(trace, "p", false);
    auto* wiring = parent->AddComponent<Wiring>("Later");
    rt::Object* child = engine.CreateObject("Child", &parent->transform());
    child->AddComponent<Probe>(trace, "c", false);
    // Added to the parent after the child has its probe. The expected order p, c, p2 therefore
    // follows the creation of components and not a walk object by object, which would give p, p2,
    // c.
    parent->AddComponent<Probe>(trace, "p2", false);
    // Created last of all, so Wiring can find it only if its Awake waited for the whole batch.
    engine.CreateObject("Later");
    engine.EndBatch();
    EXPECT_THAT(trace.lines, IsEmpty()) << "an inner EndBatch must not awaken anything";
    engine.EndBatch();

    EXPECT_THAT(trace.Take(),
                ElementsAre("p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p2.Awake", "p2.OnEnable"));
    EXPECT_TRUE(wiring->found) << "Awake ran before every object of the batch existed";

    // Start keeps the same creation order. These probes were made with frames false, so no frame
    // hooks appear beside it.
    engine.Tick(kFrame);
    EXPECT_THAT(trace.Take(), ElementsAre("p.Start", "c.Start", "p2.Start"));
}

TEST_F(LifecycleTest, BatchAwakensAComponentOnceEvenIfItsObjectWasToggledMeanwhile) {
    engine.BeginBatch();
    rt::Object* o = engine.CreateObject("O");
    o->AddComponent<Probe>(trace, "o", false);
    // Going off and on again inside the batch must neither awaken the probe early nor awaken it a
    // second time when the batch ends.
    o->SetActive(false);
    o->SetActive(true);
    engine.EndBatch();
    EXPECT_THAT(trace.Take(), ElementsAre("o.Awake", "o.OnEnable"));
}

TEST_F(LifecycleTest, BatchSkipsComponentsOfInactiveObjectsUntilTheyAreActivated) {
    engine.BeginBatch();
    rt::Object* sleeper = engine.CreateObject("Sleeper");
    sleeper->AddComponent<Probe>(trace, "s", false);
    // Still inactive when the batch ends, so the batch passes it by and the later SetActive(true)
    // has to deliver its Awake and OnEnable.
    sleeper->SetActive(false);
    engine.CreateObject("Awake")->AddComponent<Probe>(trace, "a", false);
    engine.EndBatch();
    EXPECT_THAT(trace.Take(), ElementsAre("a.Awake", "a.OnEnable"));

    sleeper->SetActive(true);
    EXPECT_THAT(trace.Take(), ElementsAre("s.Awake", "s.OnEnable"));
}

TEST_F(LifecycleTest, ComponentsOfInactiveObjectsWaitForActivationForEveryHook) {
    rt::Object* parent = engine.CreateObject("Parent");
    parent->SetActive(false);
    rt::Object* child = engine.CreateObject("Child", &parent->transform());
    auto* own = parent->AddComponent<Probe>(trace, "p");
    auto* inherited = child->AddComponent<Probe>(trace, "c");
    // The child was never switched off itself; it is inactive only through its parent.
    EXPECT_FALSE(child->activeInHierarchy());

    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_THAT(trace.lines, IsEmpty());
    EXPECT_EQ(own->updates + inherited->updates, 0);

    parent->SetActive(true);
    EXPECT_THAT(trace.Take(), ElementsAre("p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"));
    engine.Tick(kFrame);
    // Each hook goes round all components before the next hook begins, so both Starts come before
    // the first FixedUpdate.
    EXPECT_THAT(trace.Take(), ElementsAre("p.Start", "c.Start", "p.FixedUpdate", "c.FixedUpdate", "p.Update",
                                          "c.Update", "p.LateUpdate", "c.LateUpdate", "p.OnGUI", "c.OnGUI"));
}

TEST_F(LifecycleTest, SetActiveOnSelfAndOnAParentSendsEnableAndDisableOnlyWhereTheStateChanges) {
    rt::Object* p = engine.CreateObject("P");
    rt::Object* c = engine.CreateObject("C", &p->transform());
    rt::Object* g = engine.CreateObject("G", &c->transform());
    rt::Object* off = engine.CreateObject("Off", &p->transform());
    p->AddComponent<Probe>(trace, "p", false);
    c->AddComponent<Probe>(trace, "c", false);
    g->AddComponent<Probe>(trace, "g", false);
    // Switched off before its probe is added, so that probe is never awoken. Any "off." line in
    // the expectations below would mean that activating the parent had ignored the child's own
    // switch.
    off->SetActive(false);
    off->AddComponent<Probe>(trace, "off", false);
    engine.Tick(kFrame);
    // Drops the Awake, OnEnable and Start lines of the setup.
    trace.Take();

    p->SetActive(false);
    EXPECT_THAT(trace.Take(), ElementsAre("p.OnDisable", "c.OnDisable", "g.OnDisable"));
    EXPECT_FALSE(g->activeInHierarchy());
    // activeSelf is the object's own switch and keeps its value while a parent is off;
    // activeInHierarchy combines it with the parents above.
    EXPECT_TRUE(g->activeSelf());
    p->SetActive(false); // no change, no hooks
    EXPECT_THAT(trace.Take(), IsEmpty());

    c->SetActive(false); // under an inactive parent: nothing changes in the hierarchy
    EXPECT_THAT(trace.Take(), IsEmpty());
    // Only p comes on: c was switched off itself in the meantime, and that keeps g off too.
    p->SetActive(true);
    EXPECT_THAT(trace.Take(), ElementsAre("p.OnEnable"));
    // Now that the parent is on, c's own switch takes effect and brings g along.
    c->SetActive(true);
    EXPECT_THAT(trace.Take(), ElementsAre("c.OnEnable", "g.OnEnable"));
    g->SetActive(false);
    EXPECT_THAT(trace.Take(), ElementsAre("g.OnDisable"));
}

// Looks for a component on its children whenever it is awoken or enabled.
class ChildSeeker : public rt::Component {
public:
    // The test expects this search to miss a child that is still inactive, so the result shows the
    // child's state at the time of the hook.
    void Awake() override { foundInAwake = GetComponentInChildren<Marker>() != nullptr; }
    void OnEnable() override {
        foundInEnable = GetComponentInChildren<Marker>() != nullptr;
        childFoundByName = engine().Find("Parent/Child") != nullptr;
    }
    bool foundInAwake = false;
    bool foundInEnable = false;
    bool childFoundByName = false;
};

TEST_F(LifecycleTest, HooksRunAfterTheWholeSubtreeHasChangedItsActiveState) {
    rt::Object* parent = engine.CreateObject("Parent");
    rt::Object* child = engine.CreateObject("Child", &parent->transform());
    child->AddComponent<Marker>();
    // Switched off before the seeker is added, so its Awake waits for the SetActive(true) below,
    // which must bring the child on before running any hook.
    parent->SetActive(false);
    auto* seeker = parent->AddComponent<ChildSeeker>();

    parent->SetActive(true);
    EXPECT_TRUE(seeker->foundInAwake) << "the child was still inactive when the parent's Awake ran";
    EXPECT_TRUE(seeker->foundInEnable) << "the child was still inactive when the parent's OnEnable ran";
    EXPECT_TRUE(seeker->childFoundByName);
}

// Deactivates its own object from Awake.
class SelfDeactivator : public rt::Component {
public:
    void Awake() override { object().SetActive(false); }
};

TEST_F(LifecycleTest, ComponentIsNotAwokenWhenAnEarlierAwakeDeactivatesTheObject) {
    rt::Object* o = engine.CreateObject("O");
    o->SetActive(false);
    // Added before the probe, so its Awake runs first and the object is already off again when the
    // probe's turn comes.
    o->AddComponent<SelfDeactivator>();
    o->AddComponent<Probe>(trace, "second", false);

    o->SetActive(true);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_THAT(trace.Take(), IsEmpty()) << "Awake ran on an object that had been deactivated again";
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameHooksAndStartsOnlyOnceEnabled) {
    rt::Object* o = engine.CreateObject("O");
    // The batch holds Awake back until the component has been disabled. Outside a batch
    // AddComponent would run Awake and OnEnable at once, before SetEnabled could be called.
    engine.BeginBatch();
    auto* probe = o->AddComponent<Probe>(trace, "d");
    probe->SetEnabled(false);
    engine.EndBatch();
    EXPECT_THAT(trace.Take(), ElementsAre("d.Awake")) << "a disabled component is awoken but not enabled";

    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_THAT(trace.Take(), IsEmpty());

    probe->SetEnabled(true);
    EXPECT_THAT(trace.Take(), ElementsAre("d.OnEnable"));
    engine.Tick(kFrame);
    EXPECT_THAT(trace.Take(), ElementsAre("d.Start", "d.FixedUpdate", "d.Update", "d.LateUpdate", "d.OnGUI"));

    probe->SetEnabled(false);
    EXPECT_THAT(trace.Take(), ElementsAre("d.OnDisable"));
    // A frame spent disabled must add no lines; the expectation below covers this tick as well as
    // the next.
    engine.Tick(kFrame);
    probe->SetEnabled(true);
    engine.Tick(kFrame);
    EXPECT_THAT(trace.Take(),
                ElementsAre("d.OnEnable", "d.FixedUpdate", "d.Update", "d.LateUpdate", "d.OnGUI"))
        << "Start runs once only";
}

// From its Update, switches other components and objects on and off.
class Switcher : public rt::Component {
public:
    std::vector<std::function<void()>> actions;
    void Update() override {
        for (auto& a : actions)
            a();
        // Cleared after the loop, so the actions run in one Update only and the vector does not
        // change while it is being walked.
        actions.clear();
    }
};

TEST_F(LifecycleTest, StateChangesMadeDuringUpdateApplyToLaterComponentsInTheSameFrame) {
    // Created first, so its Update comes before those of the probes it switches.
    auto* switcher = engine.CreateObject("Switcher")->AddComponent<Switcher>();
    rt::Object* parent = engine.CreateObject("Parent");
    auto* deactivated =
        engine.CreateObject("Deactivated", &parent->transform())->AddComponent<Probe>(trace, "x", false);
    auto* disabled = engine.CreateObject("Disabled")->AddComponent<Probe>(trace, "d", false);
    rt::Object* sleeper = engine.CreateObject("Sleeper");
    auto* woken = sleeper->AddComponent<Probe>(trace, "w", false);
    auto* reenabled = engine.CreateObject("Reenabled")->AddComponent<Probe>(trace, "r", false);
    // Gets Start out of the way, so that the next frame tests only the switching.
    engine.Tick(kFrame); // everyone has started
    sleeper->SetActive(false);
    reenabled->SetEnabled(false);
    // Forgets the updates of the first frame; the counts below belong to the switching frame
    // alone.
    for (auto* p : {deactivated, disabled, woken, reenabled})
        p->updates = 0;

    // The actions hold references to this test's locals and run inside the Tick below, while those
    // are still alive.
    switcher->actions = {[&] { parent->SetActive(false); }, [&] { disabled->SetEnabled(false); },
                         [&] { sleeper->SetActive(true); }, [&] { reenabled->SetEnabled(true); }};
    engine.Tick(kFrame);
    EXPECT_EQ(deactivated->updates, 0);
    EXPECT_EQ(disabled->updates, 0);
    // Switched on in the middle of the frame, yet updated in that same frame, because its turn
    // comes after the switcher's.
    EXPECT_EQ(woken->updates, 1);
    EXPECT_EQ(reenabled->updates, 1);
}

// A frame length, a time scale and the number of physics steps that one frame must run on a new
// engine.
struct StepCase {
    float dt;
    float timeScale;
    int steps;
};

TEST_F(LifecycleTest, FixedUpdateRunsOncePerPhysicsStep) {
    // Steps are the whole multiples of 0.0166 s in dt times the scale: 0.05 / 0.0166 = 3.01 gives
    // 3, and 2 / 60 / 0.0166 = 2.008 gives 2.
    const StepCase cases[] = {
        {1.0f / 60.0f, 1.0f, 1},                   // one default step of 0.0166 s
        {0.05f, 1.0f, 3},        {0.01f, 1.0f, 0}, // not yet a whole step
        {1.0f / 60.0f, 2.0f, 2},                   // scaled time drives physics
        {1.0f / 60.0f, 0.0f, 0}, {0.05f, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("dt=" + std::to_string(c.dt) + " scale=" + std::to_string(c.timeScale));
        // A new engine for each case, so no remainder of time carries over from the case before.
        rt::Engine local;
        auto* probe = local.CreateObject("O")->AddComponent<Probe>(trace, "o", false);
        local.time().timeScale = c.timeScale;
        local.Tick(c.dt);
        EXPECT_EQ(probe->fixedUpdates, c.steps);
        if (c.steps > 0) {
            EXPECT_FLOAT_EQ(probe->fixedDeltaSeen, 0.0166f) << "deltaTime inside a step is the step";
        }
    }
}

TEST_F(LifecycleTest, PhysicsStepRemainderCarriesFromFrameToFrame) {
    auto* probe = engine.CreateObject("O")->AddComponent<Probe>(trace, "o", false);
    for (int i = 0; i < 60; ++i)
        engine.Tick(kFrame);
    // 1 s of game time at 0.0166 s per step; the remainder carries from frame to frame.
    EXPECT_EQ(probe->fixedUpdates, 60);
    for (int i = 0; i < 240; ++i)
        engine.Tick(kFrame);
    // 300 frames make 5 s, and 5 / 0.0166 = 301.2. If each frame dropped its remainder, there
    // would be one step a frame and only 300.
    EXPECT_EQ(probe->fixedUpdates, 301);
}

TEST_F(LifecycleTest, LongStallIsCappedByMaximumDeltaTime) {
    auto* probe = engine.CreateObject("O")->AddComponent<Probe>(trace, "o", false);
    struct Reader : rt::Component {
        float seen = 0;
        void Update() override { seen = rt::Time::deltaTime(); }
    };
    auto* reader = engine.CreateObject("R")->AddComponent<Reader>();

    engine.Tick(5.0f);
    EXPECT_FLOAT_EQ(reader->seen, engine.time().maximumDeltaTime);
    EXPECT_EQ(probe->fixedUpdates, 20); // (1/3 s) / 0.0166 s
    // The cap applies to the frame's delta, while unscaled time still advances by the full 5 s.
    EXPECT_DOUBLE_EQ(engine.time().unscaledTime, 5.0);

    probe->fixedUpdates = 0;
    engine.Tick(kFrame);
    // The 20 steps use 0.332 s and leave about 0.0013 s; with the new frame that makes 0.018 s,
    // enough for one step. The time cut off by the cap does not come back.
    EXPECT_EQ(probe->fixedUpdates, 1);
}

TEST_F(LifecycleTest, StepCapDropsTheBacklogInsteadOfCarryingIt) {
    auto* probe = engine.CreateObject("O")->AddComponent<Probe>(trace, "o", false);
    // Raised so that the whole second gets through and only the step cap limits the frame: about
    // 60 steps are due and 4 may run.
    engine.time().maximumDeltaTime = 2.0f;
    engine.time().maxStepsPerFrame = 4;
    engine.Tick(1.0f);
    EXPECT_EQ(probe->fixedUpdates, 4);
    probe->fixedUpdates = 0;
    engine.Tick(kFrame);
    // With a carried backlog this frame would run 4 steps again.
    EXPECT_EQ(probe->fixedUpdates, 1) << "the steps beyond the cap spilled into the next frame";
}

// Writes the engine's calls to a system into the same trace as the component hooks, so the two can
// be checked as one sequence. The engine holds only a pointer to it, so it must outlive the engine
// or be removed first.
class RecordingSystem : public rt::System {
public:
    RecordingSystem(Trace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}
    void FrameBegin(float) override { trace_.Add(name_ + ".FrameBegin"); }
    void PhysicsStep(float dt) override {
        trace_.Add(name_ + ".PhysicsStep");
        // Kept to check that systems are given the fixed step and not the length of the frame.
        lastDt = dt;
    }
    void AfterPhysicsStep() override { trace_.Add(name_ + ".AfterPhysicsStep"); }
    void Render() override { trace_.Add(name_ + ".Render"); }
    void Present() override { trace_.Add(name_ + ".Present"); }
    void FrameEnd() override { trace_.Add(name_ + ".FrameEnd"); }
    void ComponentRemoved(rt::Component&) override { trace_.Add(name_ + ".ComponentRemoved"); }
    float lastDt = 0;

private:
    Trace& trace_;
    std::string name_;
};

TEST(FrameOrderTest, SystemsAndHooksFollowTheFrameOrder) {
    Trace trace;
    RecordingSystem sys(trace, "sys");
    rt::Engine engine; // declared after the system: the engine tells its systems about removals until it goes
    engine.AddSystem(&sys);
    // If this added a second entry, every "sys." line below would appear twice.
    engine.AddSystem(&sys); // once only
    engine.CreateObject("O")->AddComponent<Probe>(trace, "o");
    engine.Tick(kFrame);
    trace.Take();

    // 0.05 s plus the small remainder of the first frame makes three whole steps. Each step runs
    // the component's FixedUpdate before the system's PhysicsStep and AfterPhysicsStep.
    engine.Tick(0.05f);
    EXPECT_THAT(trace.Take(),
                ElementsAre("sys.FrameBegin",                                           //
                            "o.FixedUpdate", "sys.PhysicsStep", "sys.AfterPhysicsStep", //
                            "o.FixedUpdate", "sys.PhysicsStep", "sys.AfterPhysicsStep", //
                            "o.FixedUpdate", "sys.PhysicsStep", "sys.AfterPhysicsStep", //
                            "o.Update", "o.LateUpdate", "sys.Render", "o.OnGUI", "sys.Present",
                            "sys.FrameEnd"));
    EXPECT_FLOAT_EQ(sys.lastDt, 0.0166f);

    // At scale 0 no physics step runs, but Update, LateUpdate, rendering and the GUI go on.
    engine.time().timeScale = 0;
    engine.Tick(kFrame);
    EXPECT_THAT(trace.Take(), ElementsAre("sys.FrameBegin", "o.Update", "o.LateUpdate", "sys.Render",
                                          "o.OnGUI", "sys.Present", "sys.FrameEnd"));
}

TEST(FrameOrderTest, SystemsRunInTheOrderAddedUntilRemoved) {
    Trace trace;
    RecordingSystem a(trace, "a");
    RecordingSystem b(trace, "b");
    rt::Engine engine;
    engine.AddSystem(&a);
    engine.AddSystem(&b);
    engine.Tick(0.01f); // no physics step
    // Each phase visits every system before the next phase begins.
    EXPECT_THAT(trace.Take(), ElementsAre("a.FrameBegin", "b.FrameBegin", "a.Render", "b.Render", "a.Present",
                                          "b.Present", "a.FrameEnd", "b.FrameEnd"));

    engine.RemoveSystem(&a);
    // Together with the earlier 0.01 s this is 0.011 s, still short of a step, so no physics lines
    // appear.
    engine.Tick(0.001f);
    EXPECT_THAT(trace.Take(), ElementsAre("b.FrameBegin", "b.Render", "b.Present", "b.FrameEnd"));
    EXPECT_THAT(engine.systems(), ElementsAre(&b));
}

TEST_F(LifecycleTest, AppNotificationsReachOnlyActiveAndEnabledComponents) {
    struct Listener : rt::Component {
        std::vector<std::string> got;
        void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
        void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
    };
    auto* on = engine.CreateObject("On")->AddComponent<Listener>();
    auto* disabled = engine.CreateObject("Disabled")->AddComponent<Listener>();
    // This listener and the one below are switched off only after being added, so they have been
    // awake and are left out purely for their present state.
    disabled->SetEnabled(false);
    rt::Object* inactive = engine.CreateObject("Inactive");
    auto* asleep = inactive->AddComponent<Listener>();
    inactive->SetActive(false);

    engine.SendApplicationPause(true);
    engine.SendApplicationFocus(false);
    EXPECT_THAT(on->got, ElementsAre("pause", "blur"));
    EXPECT_THAT(disabled->got, IsEmpty());
    EXPECT_THAT(asleep->got, IsEmpty());
}

// Removes its own object, at once, when told the app is pausing.
class SelfRemoverOnPause : public rt::Component {
public:
    // Destroys the object whose handler is running, while the engine is still sending the
    // notification round.
    void OnApplicationPause(bool) override { engine().DestroyImmediate(&object()); }
};

TEST_F(LifecycleTest, AppNotificationHandlerMayRemoveObjectsAtOnce) {
    struct Listener : rt::Component {
        int pauses = 0;
        void OnApplicationPause(bool) override { ++pauses; }
    };
    rt::Object* first = engine.CreateObject("First");
    first->AddComponent<SelfRemoverOnPause>();
    // Sits on the same object behind the remover, so it is destroyed before the notification could
    // reach it.
    auto* sibling = first->AddComponent<Listener>();
    // Taken before the removal: the handle turns empty when its component is destroyed, whereas
    // the raw pointer could not be checked afterwards.
    rt::Handle<Listener> hSibling(sibling);
    auto* later = engine.CreateObject("Later")->AddComponent<Listener>();

    engine.SendApplicationPause(true);
    EXPECT_FALSE(hSibling);
    // The removal must not end the round early or make it skip or repeat the components that
    // follow.
    EXPECT_EQ(later->pauses, 1);
    // A full frame after the removal shows that the engine carries on, with the later object as
    // the only one left.
    engine.Tick(kFrame);
    EXPECT_THAT(engine.AllObjects(), ElementsAre(&later->object()));
}

} // namespace
