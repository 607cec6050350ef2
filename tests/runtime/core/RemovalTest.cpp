// Removing objects and components: deferred to the end of the frame, hooks in order, handles,
// delayed removal, and removals started from inside hooks.
#include "runtime/core/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Six of these steps make the 0.1 s used by the delayed-removal test below.
constexpr float kFrame = 1.0f / 60.0f;

// Shared log that several components append to, so one list shows the order of hooks across
// objects.
struct Trace {
    std::vector<std::string> lines;
    void Add(std::string s) { lines.push_back(std::move(s)); }
    // Gives the position of the first match, or -1 when the line is absent. A missing line would
    // therefore compare as earliest, so callers check CountOf as well before trusting an order.
    std::ptrdiff_t IndexOf(const std::string& s) const {
        auto it = std::find(lines.begin(), lines.end(), s);
        return it == lines.end() ? -1 : it - lines.begin();
    }
    long CountOf(const std::string& s) const { return std::count(lines.begin(), lines.end(), s); }
};

// Logs its removal hooks by name. Update is counted and not logged, so a trace can be compared
// exactly however many frames ran.
class Probe : public rt::Component {
public:
    Probe(Trace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}
    void OnDisable() override { trace_.Add(name_ + ".OnDisable"); }
    void Update() override { ++updates; }
    void OnDestroy() override { trace_.Add(name_ + ".OnDestroy"); }
    int updates = 0;

private:
    // Held by reference: the trace must outlive the component, because OnDisable and OnDestroy
    // still write to it during engine teardown.
    Trace& trace_;
    std::string name_;
};

// A second component type that leaves no trace, for neighbours that should survive or merely be
// counted.
class Other : public rt::Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

// Runs a check from inside the frame, after Destroy was called earlier in the same Update pass.
class Killer : public rt::Component {
public:
    rt::Object* target = nullptr;
    bool findsTarget = false, findsByTag = false, findsByType = false, findsChild = false, marked = false;
    void Update() override {
        if (!target) return;
        // Only marks the target; the lookups that follow run in the same Update and must still
        // reach it and its child.
        rt::Destroy(target);
        findsTarget = engine().Find("Doomed") == target;
        findsByTag = engine().FindWithTag("Enemy") == target;
        // Checks for any Probe, not a particular one. That is enough here because the test's two
        // probes both sit in the doomed subtree.
        findsByType = engine().FindObjectOfType<Probe>() != nullptr;
        findsChild = engine().Find("Doomed/Child") != nullptr;
        marked = target->IsDestroying();
        // Cleared after one use: the object is gone once this frame ends, so the next Update must
        // not touch the pointer.
        target = nullptr;
    }
    void LateUpdate() override {
        // Overwritten on each LateUpdate, so the test has to read it straight after the frame that
        // destroys the target; one more frame would turn it false.
        if (lateCheck) lateFinds = engine().Find("Doomed") != nullptr;
    }
    bool lateCheck = true;
    bool lateFinds = false;
};

class RemovalTest : public ::testing::Test {
protected:
    Trace trace; // outlives the engine, whose teardown still runs hooks
    rt::Engine engine;
};

TEST_F(RemovalTest, DestroyedObjectStaysFindableForTheRestOfTheFrameThenIsGoneWithItsChildren) {
    auto* killer = engine.CreateObject("Killer")->AddComponent<Killer>();
    rt::Object* doomed = engine.CreateObject("Doomed");
    doomed->tag = "Enemy";
    rt::Object* child = engine.CreateObject("Child", &doomed->transform());
    auto* dp = doomed->AddComponent<Probe>(trace, "doomed");
    auto* cp = child->AddComponent<Probe>(trace, "child");
    rt::Handle<rt::Object> hDoomed(doomed), hChild(child);
    rt::Handle<Probe> hProbe(dp), hChildProbe(cp);
    // A frame with no target set, so the killer does nothing yet and the removal is seen in a
    // scene that is already running.
    engine.Tick(kFrame);
    killer->target = doomed;

    engine.Tick(kFrame);
    EXPECT_TRUE(killer->findsTarget);
    EXPECT_TRUE(killer->findsByTag);
    EXPECT_TRUE(killer->findsByType);
    EXPECT_TRUE(killer->findsChild);
    EXPECT_TRUE(killer->marked);
    EXPECT_TRUE(killer->lateFinds);

    EXPECT_FALSE(hDoomed);
    EXPECT_FALSE(hChild);
    EXPECT_FALSE(hProbe);
    EXPECT_FALSE(hChildProbe);
    EXPECT_EQ(engine.Find("Doomed"), nullptr);
    EXPECT_EQ(engine.FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
    // The killer's own object is the one left; the child went with its parent without being
    // destroyed by name.
    EXPECT_EQ(engine.AllObjects().size(), 1u);

    for (const char* n : {"doomed", "child"}) {
        SCOPED_TRACE(n);
        std::string name = n;
        EXPECT_EQ(trace.CountOf(name + ".OnDisable"), 1);
        EXPECT_EQ(trace.CountOf(name + ".OnDestroy"), 1);
        // The two counts above make this comparison meaningful, since an absent OnDisable would
        // give -1 and pass.
        EXPECT_LT(trace.IndexOf(name + ".OnDisable"), trace.IndexOf(name + ".OnDestroy"));
    }
}

TEST_F(RemovalTest, DestroyWithDelayWaitsForScaledTime) {
    rt::Object* o = engine.CreateObject("O");
    rt::Handle<rt::Object> h(o);
    // Five frames reach 5/60 = 0.083 s, short of 0.1. The thirty frames at time scale 0 add
    // nothing, and the sixth scaled frame reaches 6/60 = 0.1 s.
    engine.Destroy(o, 0.1f);
    for (int i = 0; i < 5; ++i)
        engine.Tick(kFrame); // 0.083 s
    ASSERT_TRUE(h);
    // While the delay runs the object is not yet marked as leaving.
    EXPECT_FALSE(o->IsDestroying());

    engine.time().timeScale = 0;
    for (int i = 0; i < 30; ++i)
        engine.Tick(kFrame);
    ASSERT_TRUE(h) << "a delayed removal counts scaled time";

    engine.time().timeScale = 1;
    engine.Tick(kFrame); // 0.1 s
    EXPECT_FALSE(h);
}

TEST_F(RemovalTest, DestroyComponentRemovesOnlyThatComponentAtTheEndOfTheFrame) {
    rt::Object* o = engine.CreateObject("O");
    auto* probe = o->AddComponent<Probe>(trace, "p");
    auto* other = o->AddComponent<Other>();
    rt::Handle<Probe> hProbe(probe);
    engine.Tick(kFrame);

    engine.Destroy(probe);
    EXPECT_EQ(o->GetComponent<Probe>(), probe) << "removal waits for the end of the frame";
    engine.Tick(kFrame);
    EXPECT_FALSE(hProbe);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(o->GetComponent<Other>(), other);
    // The transform is not counted among the components, so one entry means just the Other.
    EXPECT_EQ(o->components().size(), 1u);
    EXPECT_THAT(trace.lines, ElementsAre("p.OnDisable", "p.OnDestroy"));
    EXPECT_TRUE(o->Alive());

    int before = other->updates;
    engine.Tick(kFrame);
    EXPECT_EQ(other->updates, before + 1);
}

TEST(RemovalOrderTest, SystemsHearOfEveryRemovedComponent) {
    struct Watcher : rt::System {
        std::vector<std::string> removed;
        void ComponentRemoved(rt::Component& c) override { removed.push_back(c.object().name); }
    } watcher;
    // Declared after the watcher, so the engine is torn down first and never outlives the system
    // whose address it was given.
    rt::Engine engine;
    engine.AddSystem(&watcher);
    rt::Object* root = engine.CreateObject("Root");
    root->AddComponent<Other>();
    engine.CreateObject("Kid", &root->transform())->AddComponent<Other>();
    engine.CreateObject("Bystander")->AddComponent<Other>();
    engine.Destroy(root);
    engine.Tick(kFrame);
    // The parent is reported before its child, and the bystander not at all. Reading the name
    // inside the callback relies on the component still being attached to its object.
    EXPECT_THAT(watcher.removed, ElementsAre("Root", "Kid"));
}

// Each one destroys a neighbour (and sometimes itself), spawns and deactivates others, mid-Update.
class Chaos : public rt::Component {
public:
    // Handles rather than pointers, so a neighbour that was removed in an earlier frame reads as
    // null and is skipped.
    std::vector<rt::Handle<rt::Object>>* all = nullptr;
    std::size_t index = 0;
    void Update() override {
        auto& v = *all;
        // Spawned objects are not added to the list, so the size stays fixed and the modulo wraps
        // the last index to the first: 59 aims at 0.
        const std::size_t n = v.size();
        if (rt::Object* next = v[(index + 1) % n].get()) rt::Destroy(next);
        // Index 0 meets every condition here: it destroys 1 and itself, spawns under 7 and
        // deactivates 2, all in one Update. The rest of the method still runs after its own object
        // is marked.
        if (index % 3 == 0) rt::Destroy(&object());
        if (rt::Object* host = v[(index + 7) % n].get(); host && index % 5 == 0)
            engine().CreateObject("Spawn", &host->transform())->AddComponent<Other>();
        if (rt::Object* o = v[(index + 2) % n].get(); o && index % 4 == 0) o->SetActive(false);
    }
};

TEST_F(RemovalTest, HandlersDestroyingAndCreatingObjectsMidUpdateAreSafe) {
    std::vector<rt::Handle<rt::Object>> all;
    for (std::size_t i = 0; i < 60; ++i) {
        // Odd objects become children of the even one before them, giving 30 parent and child
        // pairs, so a removal can also take a neighbour along through the hierarchy.
        rt::Transform* parent = i % 2 ? &all[i - 1]->transform() : nullptr;
        all.emplace_back(engine.CreateObject("C" + std::to_string(i), parent));
    }
    // Components are added in a second pass, once the list is full, so each one can look up any
    // neighbour from its first Update.
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto* c = all[i]->AddComponent<Chaos>();
        c->all = &all;
        c->index = i;
    }
    // Survivors pick on new targets in later frames, so the checks are repeated after each one.
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        engine.Tick(kFrame);
        // The first one ran first: it removed its neighbour and itself.
        EXPECT_FALSE(all[0]);
        EXPECT_FALSE(all[1]);
        // Whatever survived is whole: reachable, not half-removed, and nothing else is left over.
        std::size_t alive = 0;
        for (auto& h : all) {
            if (!h) continue;
            ++alive;
            EXPECT_FALSE(h->IsDestroying());
        }
        std::size_t originals = 0;
        for (rt::Object* o : engine.AllObjects()) {
            EXPECT_TRUE(o->Alive());
            EXPECT_FALSE(o->IsDestroying());
            // Spawned objects have no handle in the list, so they are left out before comparing
            // with the number of live handles.
            if (o->name != "Spawn") ++originals;
        }
        EXPECT_EQ(originals, alive);
    }
}

// Exists just to own a routine; it sits on a different object from the target, so the removal does
// not stop the routine that asks for it.
class Host : public rt::Component {};

rt::Routine DestroyAtEndOfFrame(rt::Object* target) {
    // Resumes at the end of the frame, after the updates. The test then requires that removals are
    // carried out later still in the same Tick, not left for the next one.
    co_await rt::EndOfFrame{};
    rt::Destroy(target);
}

TEST_F(RemovalTest, DestroyFromAnEndOfFrameRoutineTakesEffectThatFrame) {
    rt::Object* target = engine.CreateObject("Target");
    rt::Handle<rt::Object> h(target);
    engine.CreateObject("Host")->AddComponent<Host>()->StartRoutine(DestroyAtEndOfFrame(target));
    engine.Tick(kFrame);
    EXPECT_FALSE(h);
}

// Removes another object at once from its Update.
class ImmediateKiller : public rt::Component {
public:
    rt::Object* victim = nullptr;
    int updates = 0;
    void Update() override {
        ++updates;
        // The pointer is emptied before the call, so the removal happens once and no member is
        // touched afterwards, which matters when the victim is the killer's own object.
        if (rt::Object* v = std::exchange(victim, nullptr)) engine().DestroyImmediate(v);
    }
};

TEST_F(RemovalTest, DestroyImmediateFromUpdateDoesNotSkipOtherComponents) {
    struct Case {
        const char* what;
        int victim; // index of the object to remove, relative to the killer at index 1
    };
    const Case cases[] = {{"an earlier object", 0}, {"itself", 1}, {"a later object", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine for each case, so objects and update counts start from nothing.
        rt::Engine local;
        std::vector<rt::Object*> objs;
        std::vector<ImmediateKiller*> comps;
        for (int i = 0; i < 4; ++i) {
            objs.push_back(local.CreateObject("O" + std::to_string(i)));
            comps.push_back(objs.back()->AddComponent<ImmediateKiller>());
        }
        local.Tick(kFrame);
        comps[1]->victim = objs[static_cast<std::size_t>(c.victim)];
        // Taken before the frame that removes the victim, because the raw pointer cannot be used
        // to ask afterwards.
        rt::Handle<rt::Object> hVictim(comps[1]->victim);
        local.Tick(kFrame);
        EXPECT_FALSE(hVictim);
        // Object 3 always survives and must have had its Update in both frames.
        EXPECT_EQ(comps[3]->updates, 2);
        // When object 2 is the victim its component is gone, so its counter may not be read.
        if (c.victim != 2) {
            EXPECT_EQ(comps[2]->updates, 2);
        }
        local.Tick(kFrame);
        // One more frame shows that the walk is still intact after the removal, not just during
        // it.
        EXPECT_EQ(comps[3]->updates, 3);
    }
}

// On removal, removes another object that is also due to go.
class ChainRemover : public rt::Component {
public:
    rt::Object* other = nullptr;
    void OnDestroy() override {
        // Runs while the engine is already working through the frame's removals, so the other
        // object is taken out from under that pass.
        if (other) engine().DestroyImmediate(other);
    }
};

TEST_F(RemovalTest, OnDestroyRemovingAnotherDoomedObjectAtOnceIsSafe) {
    rt::Object* a = engine.CreateObject("A");
    rt::Object* b = engine.CreateObject("B");
    b->AddComponent<Probe>(trace, "b");
    // A is destroyed first, so its OnDestroy removes B while B is itself waiting. B's hook must
    // still run exactly once.
    a->AddComponent<ChainRemover>()->other = b;
    engine.Destroy(a);
    engine.Destroy(b);
    engine.Tick(kFrame);
    EXPECT_THAT(engine.AllObjects(), IsEmpty());
    EXPECT_EQ(trace.CountOf("b.OnDestroy"), 1);
}

TEST_F(RemovalTest, DestroyImmediateRunsTheHooksAndEmptiesHandlesAtOnce) {
    rt::Object* root = engine.CreateObject("Root");
    rt::Object* child = engine.CreateObject("Child", &root->transform());
    child->AddComponent<Probe>(trace, "child");
    rt::Handle<rt::Object> hChild(child);
    engine.DestroyImmediate(child);
    EXPECT_FALSE(hChild);
    EXPECT_THAT(trace.lines, ElementsAre("child.OnDisable", "child.OnDestroy"));
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(engine.Find("Root/Child"), nullptr);
    // The end-of-frame pass must find nothing left to do for a child that has already been
    // detached.
    engine.Tick(kFrame);
    EXPECT_EQ(root->childCount(), 0);
}

TEST_F(RemovalTest, InactiveObjectsAreRemovedWithoutEnableHooksButNeverAwokenOnesGetNoOnDestroy) {
    rt::Object* asleep = engine.CreateObject("Asleep");
    // Deactivated before the component is added, so the probe never wakes. The other object is
    // deactivated afterwards, so its probe has been awake.
    asleep->SetActive(false);
    asleep->AddComponent<Probe>(trace, "never-awoken");
    rt::Object* wasAwake = engine.CreateObject("WasAwake");
    wasAwake->AddComponent<Probe>(trace, "was-awake");
    wasAwake->SetActive(false);
    // Drops the OnDisable that deactivating the second object has just logged; what remains comes
    // from the removal alone.
    trace.lines.clear();

    engine.Destroy(asleep);
    engine.Destroy(wasAwake);
    engine.Tick(kFrame);
    // No second OnDisable for the probe that was already disabled, and no line at all from the one
    // that never woke.
    EXPECT_THAT(trace.lines, ElementsAre("was-awake.OnDestroy"));
}

// Adds a child under another object from its OnDestroy: the late child goes with its parent.
class LateChildMaker : public rt::Component {
public:
    rt::Object* under = nullptr;
    Trace* trace = nullptr;
    void OnDestroy() override {
        // Reading through the plain pointer depends on leaving objects staying in memory until all
        // hooks have run.
        if (!under || !under->Alive()) return;
        rt::Object* late = engine().CreateObject("Late", &under->transform());
        late->AddComponent<Probe>(*trace, "late");
    }
};

TEST_F(RemovalTest, ManyRootsRemovedInOneFrameLeaveTheRestInOrderAndHookInSceneOrder) {
    std::vector<rt::Object*> roots;
    for (int i = 0; i < 8; ++i) {
        roots.push_back(engine.CreateObject("R" + std::to_string(i)));
        roots.back()->AddComponent<Probe>(trace, "r" + std::to_string(i));
        engine.CreateObject("Child", &roots.back()->transform())
            ->AddComponent<Probe>(trace, "c" + std::to_string(i));
    }
    engine.Tick(kFrame);
    trace.lines.clear();
    // Roots from the middle, two neighbours and the last one, so closing the gaps is tested in
    // several positions while R0, R2, R5 and R6 keep their order.
    for (int i : {1, 3, 4, 7})
        engine.Destroy(roots[static_cast<std::size_t>(i)]);
    // A hook of one leaving root adds a child under one that left before it in this frame (the leaving
    // objects all stand until every hook has run): the child hears of its removal and goes too.
    auto* maker = roots[3]->AddComponent<LateChildMaker>();
    maker->under = roots[1];
    // Added after Destroy was called on its object, yet its OnDestroy is still expected to run.
    maker->trace = &trace;
    engine.Tick(kFrame);
    std::vector<std::string> left;
    for (rt::Object* r : engine.roots())
        left.push_back(r->name);
    EXPECT_THAT(left, ElementsAre("R0", "R2", "R5", "R6"));
    // Each leaving subtree hears of it before the next, in scene order; the late child too.
    EXPECT_THAT(trace.lines,
                ElementsAre("r1.OnDisable", "c1.OnDisable", "r1.OnDestroy", "c1.OnDestroy", "r3.OnDisable",
                            "c3.OnDisable", "r3.OnDestroy", "c3.OnDestroy", "r4.OnDisable", "c4.OnDisable",
                            "r4.OnDestroy", "c4.OnDestroy", "r7.OnDisable", "c7.OnDisable", "r7.OnDestroy",
                            "c7.OnDestroy", "late.OnDisable", "late.OnDestroy"));
    for (rt::Object* o : engine.AllObjects())
        EXPECT_TRUE(o->Alive()) << o->name;
    // Four remaining roots with one child each; a late child left behind would make nine.
    EXPECT_EQ(engine.AllObjects().size(), 8u);
    EXPECT_EQ(engine.Find("Late"), nullptr);
}

} // namespace
