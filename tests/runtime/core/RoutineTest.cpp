// Routines (waits, nesting, stopping, owners going away) and delayed calls.
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Starts coroutines and named delayed calls on a Host component, advances the engine with Tick and
// checks in which frame, and at which place in it, they go on. The routines report through
// references to vectors and flags owned by the test, so those must live as long as the routine can
// run. A FrameGuard inside a routine shows when its coroutine frame is freed, which covers both a
// normal end and a stop from outside. InvokeTest reuses the same fixture for delayed calls, whose
// delays follow scaled time.
constexpr float kFrame = 1.0f / 60.0f;

using Lines = std::vector<std::string>;

// Sets a flag when the routine's frame is destroyed, whether it finished or was stopped.
struct FrameGuard {
    bool* gone;
    ~FrameGuard() { *gone = true; }
};

class Host : public rt::Component {};

// Records once when started and once after each wait, so a count of 2 gives three entries. The
// vector is held by reference across the waits and must outlive the routine.
rt::Routine FrameRecorder(std::vector<int64_t>& frames, int count) {
    for (int i = 0; i < count; ++i) {
        frames.push_back(rt::Time::frameCount());
        co_await rt::NextFrame{};
    }
    frames.push_back(rt::Time::frameCount());
}

// Writes its tag at once on starting and again in each later frame, so n frames give n + 1 entries
// unless the output is cleared in between. The tag is taken by value and lives in the coroutine
// frame, so a temporary string may be passed.
rt::Routine Forever(Lines& out, std::string tag, bool& gone) {
    // Constructed when the body begins to run, so a routine that was never started would not set
    // the flag.
    FrameGuard guard{&gone};
    while (true) {
        out.push_back(tag);
        co_await rt::NextFrame{};
    }
}

class RoutineTest : public ::testing::Test {
protected:
    // Routines still running at the end are ended by the engine's teardown; what they write to
    // must outlive it.
    Lines out;
    bool gone[3] = {};
    rt::Engine engine;
    // Initialised from engine, so it has to be declared after it.
    Host* host = engine.CreateObject("Host")->AddComponent<Host>();
};

// Starts a routine from its first Update.
class UpdateStarter : public rt::Component {
public:
    std::vector<int64_t> frames;
    void Update() override {
        // Without this check a new routine would start in every Update and mix its frame numbers
        // into the same vector.
        if (started) return;
        started = true;
        StartRoutine(FrameRecorder(frames, 2));
    }
    bool started = false;
};

// NextFrame waits are resumed after Update within a frame, so a routine started from Update could
// wrongly be resumed in the frame that started it. The starter must therefore see 1, 2, 3 and not
// 1, 1, 2. The routine started before any Tick makes its first entry in frame 0.
TEST_F(RoutineTest, NextFrameResumesOnTheFollowingFrameNeverTheSameOne) {
    auto* starter = engine.CreateObject("S")->AddComponent<UpdateStarter>();
    std::vector<int64_t> betweenFrames;
    host->StartRoutine(FrameRecorder(betweenFrames, 2));
    for (int i = 0; i < 5; ++i)
        engine.Tick(kFrame);
    EXPECT_THAT(starter->frames, ElementsAre(1, 2, 3));
    EXPECT_THAT(betweenFrames, ElementsAre(0, 1, 2));
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

// Waits before it writes, so starting it records nothing and each entry marks a resumption. The
// kind picks the wait: 0 fixed step, 1 next frame, 2 end of frame, anything else zero seconds.
rt::Routine WaitLoop(Lines& out, std::string tag, int kind) {
    while (true) {
        switch (kind) {
        case 0:
            co_await rt::FixedStep{};
            break;
        case 1:
            co_await rt::NextFrame{};
            break;
        case 2:
            co_await rt::EndOfFrame{};
            break;
        default:
            // Zero seconds still suspends; otherwise this loop would never give control back.
            co_await rt::Seconds{0.0};
            break;
        }
        out.push_back(tag);
    }
}

// Writes into the same list as OrderSystem and the routines, so component callbacks, system
// callbacks and resumptions end up in one sequence.
class OrderProbe : public rt::Component {
public:
    explicit OrderProbe(Lines& out) : out_(out) {}
    void FixedUpdate() override { out_.push_back("FixedUpdate"); }
    void Update() override { out_.push_back("Update"); }
    void LateUpdate() override { out_.push_back("LateUpdate"); }
    void OnGUI() override { out_.push_back("OnGUI"); }

private:
    Lines& out_;
};

class OrderSystem : public rt::System {
public:
    explicit OrderSystem(Lines& out) : out_(out) {}
    void FrameBegin(float) override { out_.push_back("FrameBegin"); }
    void PhysicsStep(float) override { out_.push_back("PhysicsStep"); }
    void AfterPhysicsStep() override { out_.push_back("AfterPhysicsStep"); }
    void Render() override { out_.push_back("Render"); }
    void Present() override { out_.push_back("Present"); }
    void FrameEnd() override { out_.push_back("FrameEnd"); }

private:
    Lines& out_;
};

TEST(RoutineOrderTest, EachWaitResumesAtItsPlaceInTheFrame) {
    Lines out;
    // The output and the system come before the engine, so both still exist while the engine is
    // torn down.
    OrderSystem sys(out);
    rt::Engine engine;
    Host* host = engine.CreateObject("Host")->AddComponent<Host>();
    engine.AddSystem(&sys);
    engine.CreateObject("P")->AddComponent<OrderProbe>(out);
    host->StartRoutine(WaitLoop(out, "routine.FixedStep", 0));
    host->StartRoutine(WaitLoop(out, "routine.NextFrame", 1));
    host->StartRoutine(WaitLoop(out, "routine.EndOfFrame", 2));
    host->StartRoutine(WaitLoop(out, "routine.Seconds", 3));
    engine.Tick(kFrame);
    // The first frame only gets things going; the comparison is made on the second one.
    out.clear();

    engine.Tick(kFrame);
    EXPECT_THAT(out,
                ElementsAre("FrameBegin", "FixedUpdate", "PhysicsStep", "AfterPhysicsStep",
                            "routine.FixedStep", "Update", "routine.NextFrame", "routine.Seconds",
                            "LateUpdate", "Render", "OnGUI", "Present", "routine.EndOfFrame", "FrameEnd"));
}

// A 0.05 s frame covers three physics steps, so the routine is resumed three times within one
// Tick. At scale 0 no steps run, and ten more frames add nothing.
TEST_F(RoutineTest, FixedStepResumesOncePerPhysicsStepAndNotAtTimeScaleZero) {
    host->StartRoutine(WaitLoop(out, "step", 0));
    engine.Tick(0.05f);
    EXPECT_EQ(out.size(), 3u);
    engine.time().timeScale = 0;
    for (int i = 0; i < 10; ++i)
        engine.Tick(0.05f);
    EXPECT_EQ(out.size(), 3u);
}

rt::Routine WaitThenMark(double seconds, bool real, bool& done) {
    if (real)
        co_await rt::RealSeconds{seconds};
    else
        co_await rt::Seconds{seconds};
    done = true;
}

// Thirty frames make 0.5 s of real time, well past 0.1 s, but no scaled time. The six frames at
// scale 1 then supply the whole 0.1 s the scaled wait was still owed.
TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsWhileRealTimeWaitsGoOn) {
    bool scaledDone = false, realDone = false;
    host->StartRoutine(WaitThenMark(0.1, false, scaledDone));
    host->StartRoutine(WaitThenMark(0.1, true, realDone));
    engine.time().timeScale = 0;
    for (int i = 0; i < 30; ++i)
        engine.Tick(kFrame);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);

    engine.time().timeScale = 1;
    for (int i = 0; i < 6; ++i)
        engine.Tick(kFrame);
    EXPECT_TRUE(scaledDone);
}

TEST_F(RoutineTest, SecondsCountScaledTime) {
    struct Case {
        float scale;
        // Each frame adds 0.1 s times the scale: 0.5 / 0.1 gives 5 and 0.5 / 0.05 gives 10. At
        // scale 2 the quotient is 2.5, and the wait ends in the third frame, the first one to
        // reach the time.
        int64_t frame; // frame in which a 0.5 s wait ends with 0.1 s frames
    };
    for (Case c : {Case{1.0f, 5}, Case{2.0f, 3}, Case{0.5f, 10}}) {
        SCOPED_TRACE(c.scale);
        rt::Engine local;
        auto* h = local.CreateObject("H")->AddComponent<Host>();
        // A paused second first, so scaled and real time no longer agree when the wait starts.
        local.time().timeScale = 0;
        for (int i = 0; i < 10; ++i)
            local.Tick(0.1f);
        local.time().timeScale = c.scale;
        bool done = false;
        h->StartRoutine(WaitThenMark(0.5, false, done));
        int64_t endedAt = -1;
        for (int i = 0; i < 20 && endedAt < 0; ++i) {
            local.Tick(0.1f);
            // Takes off the ten paused frames, so the number counts from the start of the wait.
            if (done) endedAt = local.time().frameCount - 10;
        }
        EXPECT_EQ(endedAt, c.frame);
    }
}

rt::Routine WaitUntil(const bool& flag, bool& done) {
    // The predicate captures the flag by reference, so it sees changes the test makes while the
    // routine waits.
    co_await rt::Until{[&flag] { return flag; }};
    done = true;
}

TEST_F(RoutineTest, UntilResumesOnTheFrameAfterThePredicateHolds) {
    bool flag = true, done = false;
    host->StartRoutine(WaitUntil(flag, done));
    EXPECT_TRUE(done) << "a predicate that already holds does not wait";

    flag = false;
    done = false;
    host->StartRoutine(WaitUntil(flag, done));
    for (int i = 0; i < 3; ++i)
        engine.Tick(kFrame);
    EXPECT_FALSE(done);
    flag = true;
    // Changing the flag runs nothing by itself; the predicate is looked at again during the next
    // Tick.
    EXPECT_FALSE(done);
    engine.Tick(kFrame);
    EXPECT_TRUE(done);
}

// Ends without suspending. The co_return is what makes it a coroutine, as it has no co_await.
rt::Routine Instant(Lines& out) {
    out.push_back("instant");
    co_return;
}

rt::Routine Inner(Lines& out, bool& gone) {
    FrameGuard guard{&gone};
    out.push_back("inner.begin");
    co_await rt::NextFrame{};
    out.push_back("inner.end");
}

// Covers both kinds of nested routine: Instant ends at once and lets this one go straight on,
// while Inner suspends and holds this one until it ends.
rt::Routine Outer(Lines& out, bool& innerGone, bool& outerGone) {
    FrameGuard guard{&outerGone};
    out.push_back("outer.begin");
    co_await Instant(out);
    out.push_back("outer.afterInstant");
    co_await Inner(out, innerGone);
    out.push_back("outer.afterInner");
    co_await rt::NextFrame{};
    out.push_back("outer.end");
}

TEST_F(RoutineTest, AwaitedRoutineRunsToItsEndBeforeTheOuterOneGoesOn) {
    bool innerGone = false, outerGone = false;
    host->StartRoutine(Outer(out, innerGone, outerGone));
    EXPECT_THAT(out, ElementsAre("outer.begin", "instant", "outer.afterInstant", "inner.begin"));
    out.clear();

    engine.Tick(kFrame);
    // Inner's end resumes the outer routine within the same Tick, but the NextFrame that the outer
    // one then awaits is not satisfied by this Tick, so "outer.end" comes a frame later.
    EXPECT_THAT(out, ElementsAre("inner.end", "outer.afterInner"));
    EXPECT_TRUE(innerGone);
    EXPECT_FALSE(outerGone);
    out.clear();

    engine.Tick(kFrame);
    EXPECT_THAT(out, ElementsAre("outer.end"));
    EXPECT_TRUE(outerGone);
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

// A routine that ends before its first wait leaves nothing to stop, so its id tests false. One
// that suspends gets an id that tests true.
TEST_F(RoutineTest, StartRoutineGivesAnEmptyIdForARoutineThatEndedAtOnce) {
    rt::RoutineId id = host->StartRoutine(Instant(out));
    EXPECT_THAT(out, ElementsAre("instant"));
    EXPECT_FALSE(id);
    EXPECT_EQ(engine.RoutineCount(), 0u);

    // Still running when the test returns, so its flag is a fixture member; teardown would write
    // to a local one after its lifetime.
    rt::RoutineId live = host->StartRoutine(Forever(out, "f", gone[0]));
    EXPECT_TRUE(live);
    EXPECT_NE(live, id);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutineAndFreesItsFrames) {
    bool innerGone = false, outerGone = false, otherGone = false;
    rt::RoutineId nested = host->StartRoutine(Outer(out, innerGone, outerGone));
    host->StartRoutine(Forever(out, "other", otherGone));
    out.clear();

    host->StopRoutine(nested); // while waiting inside Inner
    // The id names the outer routine alone, yet the frame of Inner, which it was waiting on, is
    // freed as well.
    EXPECT_TRUE(innerGone);
    EXPECT_TRUE(outerGone);
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_THAT(out, ElementsAre("other", "other"));
    EXPECT_EQ(engine.RoutineCount(), 1u);

    host->StopRoutine(nested); // already stopped: nothing happens
    host->StopAllRoutines();
    EXPECT_TRUE(otherGone);
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

rt::Routine StopsEverythingOfItsOwner(Host& owner, Lines& out, bool& gone) {
    FrameGuard guard{&gone};
    co_await rt::NextFrame{};
    // Stopping the running routine does not cut it off here: "stopped" is still written, and the
    // routine ends at its next co_await.
    owner.StopAllRoutines();
    out.push_back("stopped");
    co_await rt::NextFrame{};
    out.push_back("never");
}

// Takes its own id by reference because StartRoutine runs the body up to the first wait before it
// returns the id. By the time self is read, a frame later, the caller has stored it.
rt::Routine StopsItselfById(Host& owner, const rt::RoutineId& self, Lines& out, bool& gone) {
    FrameGuard guard{&gone};
    co_await rt::NextFrame{};
    owner.StopRoutine(self);
    co_await rt::NextFrame{};
    out.push_back("never");
}

TEST_F(RoutineTest, RoutineCanStopItselfFromInside) {
    bool selfGone = false, siblingGone = false, byIdGone = false;
    // This routine outlasts the test body and ends in the engine's teardown, so its flag must not
    // be a local.
    bool& foreignGone = gone[0];
    host->StartRoutine(StopsEverythingOfItsOwner(*host, out, selfGone));
    host->StartRoutine(Forever(out, "sibling", siblingGone));
    auto* other = engine.CreateObject("Other")->AddComponent<Host>();
    other->StartRoutine(Forever(out, "foreign", foreignGone));
    rt::RoutineId byId;
    // The argument refers to the still empty variable, which this assignment fills before the
    // first Tick.
    byId = other->StartRoutine(StopsItselfById(*other, byId, out, byIdGone));
    out.clear();

    for (int i = 0; i < 3; ++i)
        engine.Tick(kFrame);
    EXPECT_TRUE(selfGone);
    EXPECT_TRUE(siblingGone);
    EXPECT_TRUE(byIdGone);
    EXPECT_FALSE(foreignGone);
    EXPECT_EQ(std::count(out.begin(), out.end(), "never"), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), "stopped"), 1);
    // The other component's routine writes once in each of the three frames, so StopAllRoutines
    // reaches no further than its own component.
    EXPECT_EQ(std::count(out.begin(), out.end(), "foreign"), 3);
    EXPECT_EQ(engine.RoutineCount(), 1u);
}

TEST_F(RoutineTest, DeactivatingTheObjectOrAParentStopsItsRoutinesForGood) {
    rt::Object* parent = engine.CreateObject("Parent");
    auto* child = engine.CreateObject("Child", &parent->transform())->AddComponent<Host>();
    bool ownGone = false, childGone = false;
    host->StartRoutine(Forever(out, "own", ownGone));
    child->StartRoutine(Forever(out, "child", childGone));

    host->object().SetActive(false);
    parent->SetActive(false);
    EXPECT_TRUE(ownGone);
    EXPECT_TRUE(childGone);
    // Activating the objects again must not revive the routines; they were ended, not paused.
    host->object().SetActive(true);
    parent->SetActive(true);
    out.clear();
    for (int i = 0; i < 3; ++i)
        engine.Tick(kFrame);
    EXPECT_THAT(out, IsEmpty());
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentLeavesItsRoutinesRunning) {
    host->StartRoutine(Forever(out, "r", gone[0]));
    host->SetEnabled(false);
    engine.Tick(kFrame);
    // One entry from starting and one from the Tick made while the component was disabled.
    EXPECT_THAT(out, ElementsAre("r", "r"));
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutinesAtTheEndOfTheFrame) {
    host->StartRoutine(Forever(out, "r", gone[0]));
    engine.Destroy(&host->object());
    engine.Tick(kFrame);
    EXPECT_TRUE(gone[0]);
    EXPECT_EQ(engine.RoutineCount(), 0u);
    out.clear();
    engine.Tick(kFrame);
    EXPECT_THAT(out, IsEmpty());
}

// The token is a by-value parameter and so is stored in the coroutine frame. Its use count tells
// whether that frame is still allocated, even if the body never ran.
rt::Routine HoldsToken(std::shared_ptr<int> token, bool& ran) {
    ran = true;
    co_await rt::NextFrame{};
    (void)token;
}

TEST_F(RoutineTest, StartRoutineOnAnInactiveObjectDoesNothingAndLogs) {
    host->object().SetActive(false);
    auto token = std::make_shared<int>(0);
    bool ran = false;
    // The log is shared by the whole program, so the search is limited to entries made after this
    // point.
    std::size_t since = rt::Log::Count();
    // Calling HoldsToken creates the frame without running the body. When StartRoutine refuses it,
    // ran stays false, and the frame with its copy of the token has to be freed.
    rt::RoutineId id = host->StartRoutine(HoldsToken(token, ran));
    EXPECT_FALSE(id);
    EXPECT_FALSE(ran);
    EXPECT_EQ(token.use_count(), 1) << "the refused routine's frame was not freed";
    EXPECT_EQ(engine.RoutineCount(), 0u);
    EXPECT_TRUE(rt::Log::Contains("Routine not started: 'Host'", since));
}

rt::Routine Throws(Lines& out) {
    out.push_back("before");
    co_await rt::NextFrame{};
    throw std::runtime_error("boom");
}

// The exception is thrown while Tick resumes the routine and must not escape from Tick. The other
// routine writes once on starting and once in each of two frames, which gives 3.
TEST_F(RoutineTest, ExceptionInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    host->StartRoutine(Throws(out));
    host->StartRoutine(Forever(out, "other", gone[0]));
    std::size_t since = rt::Log::Count();
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_TRUE(rt::Log::Contains("Routine failed: boom", since));
    EXPECT_EQ(std::count(out.begin(), out.end(), "other"), 3);
    EXPECT_EQ(engine.RoutineCount(), 1u);
}

rt::Routine WaitFrames(int frames, int64_t& endedAt) {
    for (int i = 0; i < frames; ++i)
        co_await rt::NextFrame{};
    endedAt = rt::Time::frameCount();
}

TEST_F(RoutineTest, ManyRoutinesEndingAndStoppedAtDifferentTimesEachEndOnTime) {
    constexpr int kCount = 300;
    // Sized up front because the routines keep references to its elements, which a reallocation
    // would leave dangling.
    std::vector<int64_t> endedAt(kCount, -1);
    std::vector<rt::RoutineId> ids;
    for (int i = 0; i < kCount; ++i)
        ids.push_back(host->StartRoutine(WaitFrames(1 + i % 10, endedAt[i])));
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    for (int i = 0; i < kCount; i += 3)
        host->StopRoutine(ids[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 12; ++i)
        engine.Tick(kFrame);
    for (int i = 0; i < kCount; ++i) {
        int frames = 1 + i % 10;
        // After two frames the waits of 1 and 2 are over, so stopping them changes nothing. For
        // example, i = 3 waits 4 frames and is stopped, leaving -1, while i = 30 waits 1 frame and
        // keeps its 1.
        bool stopped = i % 3 == 0 && frames > 2;
        EXPECT_EQ(endedAt[static_cast<std::size_t>(i)], stopped ? -1 : frames) << i;
    }
    EXPECT_EQ(engine.RoutineCount(), 0u);
    // All of these ids are out of date by now; stopping them again has to be harmless.
    for (auto id : ids)
        host->StopRoutine(id);
}

// ------------------------------------------------------------------ delayed calls

class InvokeTest : public RoutineTest {};

TEST_F(InvokeTest, InvokeFiresOnceAfterItsScaledDelay) {
    struct Case {
        float scale;
        int64_t frame; // frame in which a 0.1 s delay ends at 60 frames per second
    };
    // The delay of 0.1 s divided by the scaled frame time: 6 frames at full speed, 12 at half and
    // 3 at double. The loop runs 30 frames, so a second firing would show up too.
    for (Case c : {Case{1.0f, 6}, Case{0.5f, 12}, Case{2.0f, 3}}) {
        SCOPED_TRACE(c.scale);
        rt::Engine local;
        auto* h = local.CreateObject("H")->AddComponent<Host>();
        local.time().timeScale = c.scale;
        std::vector<int64_t> fired;
        h->Invoke("ping", 0.1f, [&] { fired.push_back(rt::Time::frameCount()); });
        EXPECT_TRUE(h->IsInvoking("ping"));
        for (int i = 0; i < 30; ++i)
            local.Tick(kFrame);
        EXPECT_THAT(fired, ElementsAre(c.frame));
        EXPECT_FALSE(h->IsInvoking("ping"));
    }
}

// One CancelInvoke removes both the single and the repeating call named "a". Names belong to a
// component, so the call of the same name on the other one still fires.
TEST_F(InvokeTest, CancelInvokeByNameCancelsOnlyThatName) {
    int a = 0, b = 0;
    host->Invoke("a", 0.05f, [&] { ++a; });
    host->InvokeRepeating("a", 0.05f, 0.05f, [&] { ++a; });
    host->Invoke("b", 0.05f, [&] { ++b; });
    auto* other = engine.CreateObject("Other")->AddComponent<Host>();
    int foreign = 0;
    other->Invoke("a", 0.05f, [&] { ++foreign; });

    host->CancelInvoke("a");
    EXPECT_FALSE(host->IsInvoking("a"));
    EXPECT_TRUE(host->IsInvoking("b"));
    EXPECT_TRUE(other->IsInvoking("a"));
    for (int i = 0; i < 10; ++i)
        engine.Tick(kFrame);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(foreign, 1);
}

TEST_F(InvokeTest, CancelInvokeWithoutANameCancelsEveryCallOfThatComponent) {
    int calls = 0;
    host->Invoke("a", 0.05f, [&] { ++calls; });
    // A first delay of zero does not call the function on the spot, so it can still be cancelled
    // before the next Tick.
    host->InvokeRepeating("b", 0.0f, 0.01f, [&] { ++calls; });
    host->CancelInvoke();
    for (int i = 0; i < 10; ++i)
        engine.Tick(kFrame);
    EXPECT_EQ(calls, 0);
}

TEST_F(InvokeTest, InvokeRepeatingFiresAtItsRateUntilCancelledFromItsOwnCall) {
    std::vector<int64_t> frames;
    host->InvokeRepeating("tick", 0.1f, 0.05f, [&] {
        frames.push_back(rt::Time::frameCount());
        // Cancels the repetition while its own callback is running. With 0.05 s frames the calls
        // fall in frames 2, 3, 4 and 5, and the remaining frames show that none follow.
        if (frames.size() == 4) host->CancelInvoke("tick");
    });
    for (int i = 0; i < 20; ++i)
        engine.Tick(0.05f);
    EXPECT_THAT(frames, ElementsAre(2, 3, 4, 5));
    EXPECT_FALSE(host->IsInvoking("tick"));
}

TEST_F(InvokeTest, NoCallAfterTheComponentOrItsObjectIsGone) {
    int calls = 0;
    host->Invoke("late", 0.1f, [&] { ++calls; });
    host->InvokeRepeating("again", 0.1f, 0.1f, [&] { ++calls; });
    auto* second = engine.CreateObject("Second")->AddComponent<Host>();
    second->Invoke("late", 0.1f, [&] { ++calls; });
    engine.Destroy(host);
    engine.Destroy(&second->object());
    // This Tick carries out both removals. It adds about 0.017 s, so none of the 0.1 s delays has
    // run out beforehand.
    engine.Tick(kFrame);
    for (int i = 0; i < 30; ++i)
        engine.Tick(kFrame);
    EXPECT_EQ(calls, 0);
}

TEST_F(InvokeTest, NothingFiresAtTimeScaleZero) {
    int calls = 0;
    host->Invoke("once", 0.01f, [&] { ++calls; });
    host->InvokeRepeating("many", 0.01f, 0.01f, [&] { ++calls; });
    engine.time().timeScale = 0;
    for (int i = 0; i < 60; ++i)
        engine.Tick(kFrame);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(host->IsInvoking("once"));
    engine.time().timeScale = 1;
    engine.Tick(kFrame);
    // One frame adds about 0.0167 s: the single call is due at 0.01 s and fires once, and the
    // repeating one fires at 0.01 s but is not due again until 0.02 s.
    EXPECT_EQ(calls, 2);
}

} // namespace
