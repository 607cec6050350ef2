/*
 * Feeds pointer, finger and key events into the static rt::Input and checks what its mouse, touch,
 * key and axis getters report. Events go into a queue and show only once BeginFrame has run, so
 * the tests go round in the same order: queue, call Frame, check. Input's state is shared across
 * the process, so the fixture resets it around each test, and the table-driven tests also reset it
 * between cases. The world mapping test stands apart: it queues nothing and checks rt::Screen with
 * rt::ScreenMapping.
 */
#include "runtime/input/Input.h"

#include "runtime/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using rt::Input;
using rt::PointerPhase;
using rt::TouchPhase;

// Resets the shared input state on both sides of a test, so a key or finger left down cannot leak
// into the next test, nor into other code in the same process that reads Input.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // Uses a fixed step of 1/60 s, so the touch times expected below are whole multiples of it.
    void Frame() { Input::BeginFrame(1.0f / 60.0f); }
};

// Walks one pointer through press, rest, move and release, checking the touch view and the mouse
// view of the same events side by side.
TEST_F(InputTest, PointerPhasesFollowTheFrames) {
    Input::QueuePointer(0, PointerPhase::Down, {10, 20});
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "events wait for the next frame";
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (rt::Vec2{10, 20}));

    // With nothing queued the touch stays listed as Stationary. GetMouseButtonDown is true for one
    // frame, while GetMouseButton stays true as long as the button is held.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    // Two moves in one frame merge into one change measured from the last frame: {10, 20} to {18,
    // 24} gives {8, 4}, not the {3, 4} of the last move alone.
    Input::QueuePointer(0, PointerPhase::Move, {15, 20});
    Input::QueuePointer(0, PointerPhase::Move, {18, 24});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (rt::Vec2{8, 4}));

    // The release frame still lists the touch, as Ended, so a reader can see where it lifted; the
    // frame after it drops the touch.
    Input::QueuePointer(0, PointerPhase::Up, {18, 24});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

// Down and Up arrive in the same frame, yet a reader polling once per frame must see both edges.
// The release is therefore held back one frame: press in the first, release in the second, nothing
// from the third on.
TEST_F(InputTest, AQuickTapStillShowsItsPressBeforeItsRelease) {
    Input::QueuePointer(0, PointerPhase::Down, {5, 5});
    Input::QueuePointer(0, PointerPhase::Up, {5, 5});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the release shows once";
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

// A move's time is the time since the pointer last changed, so speeds (pixels per second) are finite.
TEST_F(InputTest, AMoveCarriesTheTimeSinceThePreviousChange) {
    // The press shows in the first frame and two quiet frames follow, so the time since the last
    // change is 2/60 s.
    Input::QueuePointer(1, PointerPhase::Down, {0, 0});
    Frame();
    Frame();
    Frame();
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 2.0f / 60.0f, 1e-5f);
    // The move lands in the third frame after the press, so it carries 3/60 s: 6 pixels in 0.05 s
    // make 120 pixels per second.
    Input::QueuePointer(1, PointerPhase::Move, {6, 0});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 3.0f / 60.0f, 1e-5f);
    // The previous move restarted the count, so a move in the very next frame carries a single
    // 1/60 s.
    Input::QueuePointer(1, PointerPhase::Move, {9, 0});
    Frame();
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 1.0f / 60.0f, 1e-5f);
}

// Ids given to QueuePointer come back unchanged as fingerId, gaps included: 0 and 3 stay 0 and 3.
// QueueFinger differs, as the finger table below shows small numbers in place of the platform's
// ids.
TEST_F(InputTest, SeveralTouchesKeepTheirOwnIds) {
    Input::QueuePointer(0, PointerPhase::Down, {1, 1});
    Input::QueuePointer(3, PointerPhase::Down, {100, 50});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(1).position, (rt::Vec2{100, 50}));
    Input::QueuePointer(3, PointerPhase::Up, {100, 50});
    // The first frame shows the touch as Ended and the second removes it, so it takes two before
    // the count falls to 1.
    Frame();
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

// Fingers as a touch screen reports them, frame by frame: after each frame's events, what the mouse
// (button 0 and its position) and the touch list show.
struct FingerEvent {
    int64_t finger;
    PointerPhase phase;
    rt::Vec2 at;
};
// One frame of a case: the events queued before it and the state expected after it. The table
// fills the fields by position, so their order here must not change.
struct FingerFrame {
    std::vector<FingerEvent> events;
    // GetMouseButton(0) (true on the release frame too, as for the mouse), GetMouseButtonDown(0),
    // GetMouseButtonUp(0).
    bool held, pressed, released;
    rt::Vec2 mouse;
    // These are the small numbers handed out by Input, not the platform ids used in the events.
    std::vector<int> touchIds; // in touch order
};
struct FingerCase {
    const char* name;
    std::vector<FingerFrame> frames;
};

// Reads the ids in list order, so comparing the result with a table row checks order as well as
// membership.
std::vector<int> TouchIds() {
    std::vector<int> ids;
    for (int i = 0; i < Input::touchCount(); ++i)
        ids.push_back(Input::GetTouch(i).fingerId);
    return ids;
}

constexpr auto Down = PointerPhase::Down;
constexpr auto Move = PointerPhase::Move;
constexpr auto Up = PointerPhase::Up;
// Platform finger ids are arbitrary numbers, not 0, 1, 2.
constexpr int64_t kA = 9001, kB = -42, kC = 77;

// The first finger down gets number 0 and drives the mouse; later ones count up. A number is not
// reused while another finger is down: in the third case kA (0) has lifted and kB (1) is still
// down, so kC becomes 2. Once all have lifted, counting starts at 0 again. A lifted finger stays
// in touchIds for its release frame and is gone in the next.
const FingerCase kFingerCases[] = {
    {"one finger draws as the mouse",
     {{{{kA, Down, {10, 20}}}, true, true, false, {10, 20}, {0}},
      {{{kA, Move, {30, 25}}}, true, false, false, {30, 25}, {0}},
      {{}, true, false, false, {30, 25}, {0}},
      {{{kA, Up, {35, 25}}}, true, false, true, {35, 25}, {0}},
      {{}, false, false, false, {35, 25}, {}}}},
    {"a second finger is a touch only and never moves the mouse",
     {{{{kA, Down, {10, 10}}}, true, true, false, {10, 10}, {0}},
      {{{kB, Down, {200, 100}}}, true, false, false, {10, 10}, {0, 1}},
      {{{kB, Move, {250, 120}}}, true, false, false, {10, 10}, {0, 1}},
      {{{kB, Up, {250, 120}}}, true, false, false, {10, 10}, {0, 1}},
      {{{kA, Move, {12, 10}}}, true, false, false, {12, 10}, {0}}}},
    {"the first finger lifting releases the mouse and the second does not take it over",
     {{{{kA, Down, {10, 10}}, {kB, Down, {200, 100}}}, true, true, false, {10, 10}, {0, 1}},
      {{{kA, Up, {11, 10}}}, true, false, true, {11, 10}, {0, 1}},
      {{{kB, Move, {260, 130}}}, false, false, false, {11, 10}, {1}},
      // A finger joining while one is still down is not the first finger either.
      {{{kC, Down, {400, 300}}}, false, false, false, {11, 10}, {1, 2}},
      {{{kB, Up, {260, 130}}, {kC, Up, {400, 300}}}, false, false, false, {11, 10}, {1, 2}},
      {{}, false, false, false, {11, 10}, {}},
      // Once all have lifted, the next finger is the first one again.
      {{{kC, Down, {50, 60}}}, true, true, false, {50, 60}, {0}}}},
    {"a tap within one frame still presses, then releases",
     {{{{kA, Down, {5, 5}}, {kA, Up, {5, 5}}}, true, true, false, {5, 5}, {0}},
      {{}, true, false, true, {5, 5}, {0}},
      {{}, false, false, false, {5, 5}, {}}}},
    {"moves and lifts of fingers that are not down change nothing",
     {{{{kB, Move, {70, 70}}, {kC, Up, {80, 80}}}, false, false, false, {0, 0}, {}},
      {{{kA, Down, {1, 2}}}, true, true, false, {1, 2}, {0}}}},
};

// Plays each case from a reset, queueing a whole row of events before its single Frame, so events
// that share a row arrive together.
TEST_F(InputTest, FingersFollowTheFirstFingerAsTheMouse) {
    for (const FingerCase& c : kFingerCases) {
        Input::Reset();
        // Sets the mouse position without making a touch. The last case relies on it: its first
        // frame expects {0, 0} and an empty touch list.
        Input::QueuePointer(0, PointerPhase::Move, {0, 0}); // the mouse starts at the origin
        Frame();
        int n = 0;
        for (const FingerFrame& f : c.frames) {
            for (const FingerEvent& e : f.events)
                Input::QueueFinger(e.finger, e.phase, e.at);
            Frame();
            // Names the case and its frame, counted from 0, since several rows run through the
            // same five checks.
            const std::string where = std::string(c.name) + ", frame " + std::to_string(n++);
            EXPECT_EQ(Input::GetMouseButton(0), f.held) << where;
            EXPECT_EQ(Input::GetMouseButtonDown(0), f.pressed) << where;
            EXPECT_EQ(Input::GetMouseButtonUp(0), f.released) << where;
            EXPECT_EQ(Input::mousePosition(), f.mouse) << where;
            EXPECT_EQ(TouchIds(), f.touchIds) << where;
        }
    }
}

// Two fingers moving apart, as a pinch reads them: both touches carry their own positions and deltas.
TEST_F(InputTest, TwoFingersAreTwoTouchesWithTheirOwnMoves) {
    Input::QueueFinger(kA, Down, {100, 100});
    Input::QueueFinger(kB, Down, {200, 100});
    Frame();
    // The fingers move in opposite directions by different amounts, 100 to 90 and 200 to 215, so
    // mixing up the two deltas (-10 and 15) would show.
    Input::QueueFinger(kA, Move, {90, 100});
    Input::QueueFinger(kB, Move, {215, 100});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    const rt::Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
    EXPECT_EQ(t0.phase, TouchPhase::Moved);
    EXPECT_EQ(t1.phase, TouchPhase::Moved);
    EXPECT_EQ(t0.position, (rt::Vec2{90, 100}));
    EXPECT_EQ(t0.deltaPosition, (rt::Vec2{-10, 0}));
    EXPECT_EQ(t1.position, (rt::Vec2{215, 100}));
    EXPECT_EQ(t1.deltaPosition, (rt::Vec2{15, 0}));
}

// A reset (a scene change, a test) forgets the fingers too: the next finger is the first one.
TEST_F(InputTest, ResetForgetsTheFingersDown) {
    Input::QueueFinger(kA, Down, {1, 1});
    Input::QueueFinger(kB, Down, {2, 2});
    Frame();
    // Both fingers are still down here. If the reset kept them, kC would count as a third finger,
    // get a number other than 0 and leave the mouse alone.
    Input::Reset();
    Input::QueueFinger(kC, Down, {3, 3});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(TouchIds(), std::vector<int>{0});
    Input::QueueFinger(kA, Move, {9, 9}); // forgotten: no longer down
    Frame();
    EXPECT_EQ(Input::mousePosition(), (rt::Vec2{3, 3}));
}

// A key has two edges that last one frame, GetKeyDown and GetKeyUp, and a level, GetKey, that is
// already false in the frame that reports the release.
TEST_F(InputTest, KeysAreDownForOneFrameAndHeldUntilReleased) {
    Input::QueueKey("escape", true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKey("escape"));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKey("escape"));
    Input::QueueKey("escape", false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("escape"));
    EXPECT_FALSE(Input::GetKey("escape"));
}

TEST_F(InputTest, AxesFollowTheArrowsAndWasdAndOppositeKeysCancel) {
    struct Case {
        std::vector<std::string> keys;
        float horizontal, vertical;
    };
    // Opposite keys add up to 0, while two keys for the same direction do not add up: "left" with
    // "a" gives -1, not -2.
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{"left"}, -1, 0},
        {{"d"}, 1, 0},
        {{"up"}, 0, 1},
        {{"s"}, 0, -1},
        {{"a", "w"}, -1, 1},
        {{"left", "right"}, 0, 0},
        {{"left", "a"}, -1, 0},
        {{"x", "space"}, 0, 0},
    };
    for (const Case& c : cases) {
        // Releases the keys of the previous case, which would otherwise go on pushing the axes.
        Input::Reset();
        for (const std::string& k : c.keys)
            Input::QueueKey(k, true);
        Frame();
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical) << ::testing::PrintToString(c.keys);
        // A name other than the two axes reads 0 whatever is held, even in the case that holds
        // "space".
        EXPECT_EQ(Input::GetAxis("Jump"), 0);
    }
    // No reset comes before this: "x" and "space" of the last case are still down, but they push
    // neither axis.
    Input::QueueKey("right", true);
    Frame();
    Input::QueueKey("right", false);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0) << "a released key no longer pushes";
}

TEST_F(InputTest, DefaultWorldMappingRoundTrips) {
    // The mapping depends on the screen size, so it is fixed first; the world origin then lands at
    // the middle of the screen, half of 1280 and half of 720.
    rt::Screen::SetSize(1280, 720);
    for (rt::Vec2 w : {rt::Vec2{0, 0}, rt::Vec2{3.5f, -2}, rt::Vec2{-8, 4.25f}}) {
        rt::Vec2 back = rt::ScreenMapping::ScreenToWorld(rt::ScreenMapping::WorldToScreen(w));
        EXPECT_NEAR(back.x, w.x, 1e-4);
        EXPECT_NEAR(back.y, w.y, 1e-4);
    }
    EXPECT_EQ(rt::ScreenMapping::WorldToScreen({0, 0}), (rt::Vec2{640, 360}));
}

// A stroke point far beyond the world (about 2e19 units) reached the animation as a NaN time and read
// past a curve's keys; positions that are not finite or lie far off the screen stop here.
TEST_F(InputTest, PositionsThatAreNotFiniteOrFarOffTheScreenAreDroppedWithOneLine) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Covers values that are not finite and finite ones that are too large; the last is just twice
    // the limit, so the limit itself is tested and not only huge numbers.
    const rt::Vec2 bad[] = {{std::numeric_limits<float>::quiet_NaN(), 0},
                            {0, kInf},
                            {-kInf, 5},
                            {2e19f, 1},
                            {1, -2e19f},
                            {Input::kMaxCoordinate * 2, 0}};
    for (bool finger : {false, true}) {
        for (rt::Vec2 p : bad) {
            SCOPED_TRACE(testing::Message() << (finger ? "finger " : "pointer ") << p.x << ", " << p.y);
            Input::Reset();
            rt::Log::Clear();
            // Taken before the call, so the checks below count the lines added by this one bad
            // event.
            const std::size_t before = rt::Log::Count();
            const bool queued = finger ? Input::QueueFinger(7, PointerPhase::Down, p)
                                       : Input::QueuePointer(0, PointerPhase::Down, p);
            EXPECT_FALSE(queued);
            Frame();
            EXPECT_EQ(Input::touchCount(), 0);
            EXPECT_FALSE(Input::GetMouseButton(0));
            EXPECT_EQ(rt::Log::Count() - before, 1u);
            EXPECT_TRUE(rt::Log::Contains("dropped", before));
        }
    }
    // A good press goes on as before, and a bad move in the middle of it leaves its position alone.
    Input::Reset();
    // The limit is inclusive: a position exactly at kMaxCoordinate, with either sign, is accepted.
    EXPECT_TRUE(Input::QueuePointer(0, PointerPhase::Down, {Input::kMaxCoordinate, -Input::kMaxCoordinate}));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::QueuePointer(0, PointerPhase::Move, {kInf, 0}));
    Frame();
    EXPECT_EQ(Input::mousePosition(), (rt::Vec2{Input::kMaxCoordinate, -Input::kMaxCoordinate}));
}

} // namespace
