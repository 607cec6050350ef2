// Camera behaviours: wheel and pinch zoom, following, drag panning, smoothed zoom and the
// hold-to-zoom buttons, driven through queued input and real frames.
#include "game/base/GameContext.h"
#include "game/core/Registration.h"
#include "game/core/cameras/CameraHandler.h"
#include "game/core/cameras/Massive.h"
#include "game/core/cameras/MoveCamera.h"
#include "game/core/cameras/RepeatButton.h"
#include "game/core/cameras/SmoothCamera.h"
#include "game/core/cameras/Zoom.h"
#include "runtime/Registration.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/render/Camera.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using rt::Vec2;
using rt::Vec3;

// An engine with input and one main camera on a 200 x 100 screen.
class Cameras : public ::testing::Test {
protected:
    // First, so it outlives the engine and every object it holds; the held zoom buttons start clean.
    game::GameContext context{rt::PrefStore::InMemory()};
    // The types are registered before any component is added. Input is shared between tests, so it
    // is reset here and again in TearDown. The 200 x 100 screen fixes the scale that pixel
    // coordinates in the tests are worked out from. The tagged camera created here is the one
    // CameraHandler is expected to pick, and the zoom buttons look for their Massive on it.
    void SetUp() override {
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameCoreTypes(rt::Registry::Get());
        rt::Log::SetEcho(false);
        rt::Input::Reset();
        rt::Screen::SetSize(200, 100);
        engine.AddSystem(&input);
        camObj = engine.CreateObject("Main Camera");
        camObj->tag = "MainCamera";
        cam = camObj->AddComponent<rt::Camera>();
    }
    void TearDown() override {
        // The loop walks a copy of the root list, because destroying a root changes the engine's
        // own list and would break the iteration.
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        // Members are destroyed in reverse order of declaration, so input dies before engine.
        // Unregistering it here keeps the engine from holding a pointer to a dead system.
        engine.RemoveSystem(&input);
        rt::Input::Reset();
    }
    // Runs n ticks of 1/60 s. Queued input is seen by the next tick, so tests queue events first
    // and then call this.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.Tick(kFrame);
    }
    static constexpr float kFrame = 1.0f / 60;

    rt::Engine engine;
    rt::InputSystem input;
    rt::Object* camObj = nullptr;
    rt::Camera* cam = nullptr;
};

// ---------------------------------------------------------------- wheel and pinch

TEST_F(Cameras, WheelZoomStaysWithinBoundsAndPullsOutsideSizesBack) {
    // The bounds are 5 and 23, and a wheel step changes the size by 1 whatever the amount. The
    // clamp runs as part of the step: 30 with wheel 1 becomes 29 and is then cut to 23, and 2 with
    // wheel -1 becomes 3 and is lifted to 5. With wheel 0 there is no step, so 30 stays.
    struct Case {
        float start, wheel, expected;
    } cases[] = {
        {10, -1, 11},                 // wheel back: zoom out
        {10, 1, 9},                   // wheel forward: zoom in
        {10, -0.1f, 11},              // any amount is one step
        {5, 1, 5},                    // already at the smallest
        {23, -1, 23},                 // already at the largest
        {30, 1, 23},                  // set outside by someone else: pulled back at the wheel step
        {2, -1, 5},      {30, 0, 30}, // no wheel, no clamp
    };
    auto* handler = camObj->AddComponent<game::CameraHandler>();
    // The handler gets one frame to choose its camera before the selection is checked.
    Frame();
    ASSERT_EQ(handler->selectedCamera.get(), cam);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " wheel " + std::to_string(c.wheel));
        cam->orthographicSize = c.start;
        rt::Input::QueueScroll(c.wheel);
        Frame();
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.expected);
    }
}

// A pinch changes the size by 4: outwards when the gap between the fingers shrinks by at least 4
// px in the frame, inwards otherwise. Fingers at 0 and 200 moving by 2 and -2 end 196 px apart, so
// 10 becomes 14. With 1.5 and -1.5 the gap is 197 and 10 becomes 6. Both fingers must move fast
// enough: 0.04 px in 1/60 s is 2.4 px/s, too slow to count.
TEST_F(Cameras, PinchZoomsOnlyWhenBothFingersMoveFastEnough) {
    struct Case {
        const char* name;
        float move0, move1; // along x; the fingers start 200 px apart, finger 0 on the left
        float expected;
    } cases[] = {
        {"closing fast", 10, -10, 14},
        {"closing by exactly 4 px", 2, -2, 14},
        {"closing by 3 px", 1.5f, -1.5f, 6}, // any other pinch zooms in
        {"opening", -10, 10, 6},
        {"sliding together", 10, 10, 6},
        {"finger 1 still", 10, 0, 10},
        {"finger 0 still", 0, -10, 10},
        {"both slow", 0.04f, -0.04f, 10}, // 2.4 px/s each
    };
    camObj->AddComponent<game::CameraHandler>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam->orthographicSize = 10;
        rt::Input::QueuePointer(0, rt::PointerPhase::Down, {0, 50});
        rt::Input::QueuePointer(1, rt::PointerPhase::Down, {200, 50});
        // The fingers rest for two frames after the press, so the following frame sees the case's
        // own movement and not the jump from an earlier position.
        Frame(2);
        // A finger with no movement gets no event at all, which is how the "still" cases are made.
        if (c.move0 != 0) rt::Input::QueuePointer(0, rt::PointerPhase::Move, {c.move0, 50});
        if (c.move1 != 0) rt::Input::QueuePointer(1, rt::PointerPhase::Move, {200 + c.move1, 50});
        Frame();
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.expected);
        rt::Input::QueuePointer(0, rt::PointerPhase::Up, {c.move0, 50});
        rt::Input::QueuePointer(1, rt::PointerPhase::Up, {200 + c.move1, 50});
        // Both fingers are up before the next case presses them again. Without this the new Down
        // events would meet pointers still held.
        Frame(2);
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.expected) << "lifting the fingers changes nothing";
    }
}

// Closing from 200 to 160 px would take 21 to 25, which is cut to 23. Opening again to 200 px
// would take 7 to 3, which is lifted to 5. The fingers stay down in between, so this also covers a
// change of direction within one pinch.
TEST_F(Cameras, PinchKeepsWithinBounds) {
    camObj->AddComponent<game::CameraHandler>();
    cam->orthographicSize = 21;
    rt::Input::QueuePointer(0, rt::PointerPhase::Down, {0, 50});
    rt::Input::QueuePointer(1, rt::PointerPhase::Down, {200, 50});
    Frame();
    rt::Input::QueuePointer(0, rt::PointerPhase::Move, {20, 50});
    rt::Input::QueuePointer(1, rt::PointerPhase::Move, {180, 50});
    Frame();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 23);
    cam->orthographicSize = 7;
    rt::Input::QueuePointer(0, rt::PointerPhase::Move, {0, 50});
    rt::Input::QueuePointer(1, rt::PointerPhase::Move, {200, 50});
    Frame();
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
}

// ---------------------------------------------------------------- following

TEST_F(Cameras, FollowingMovesAQuarterOfTheWayToTheSteppedPoint) {
    // The direction ignores depth: the car is at (4, 3) from the camera, so the length is 5
    // although z differs by 17. Speed is 5 * 2 = 10, and one step of 0.0166 s gives 0.166 along
    // (0.8, 0.6), which is (0.1328, 0.0996). The offset is added before the quarter is taken, so x
    // is 1.1328 / 4 = 0.2832. The clamp also comes before the quarter: y is cut from 0.0996 to
    // 0.05 and ends at 0.0125.
    struct Case {
        bool clamp;
        Vec3 expected;
    } cases[] = {
        // |dir| = 5, gain 2: the point is 10 * step along (0.8, 0.6); then a quarter of the way
        // there, plus the offset; depth stays.
        {false, {(0.8f * 10 * 0.0166f + 1) * 0.25f, 0.6f * 10 * 0.0166f * 0.25f, -10}},
        {true, {(0.8f * 10 * 0.0166f + 1) * 0.25f, 0.05f * 0.25f, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clamp);
        // The previous case moved the camera, so it goes back to the start that the expected
        // values assume.
        camObj->transform().SetPosition({0, 0, -10});
        rt::Object* car = engine.CreateObject("Car");
        car->transform().SetPosition({4, 3, 7});
        auto* follow = camObj->AddComponent<game::SmoothCamera>();
        follow->target = car;
        follow->sens = 2;
        follow->offset = {1, 0, 0};
        follow->isClamp = c.clamp;
        follow->minY = -1;
        follow->maxY = 0.05f;
        // With the physics step equal to the tick length, one tick runs one step. More steps would
        // apply the quarter move repeatedly and the expected values would no longer fit.
        engine.time().fixedDeltaTime = 0.0166f;
        engine.Tick(0.0166f); // one physics step
        const Vec3 p = camObj->transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-5);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5);
        EXPECT_NEAR(p.z, c.expected.z, 1e-5);
        EXPECT_FLOAT_EQ(follow->interpVelocity, 10);
        engine.DestroyImmediate(car);
        // Destroy takes effect at the end of a frame, so a frame runs before the next case adds
        // its own SmoothCamera. Two followers on one camera would both move it.
        engine.Destroy(follow);
        Frame();
    }
}

TEST_F(Cameras, FollowingStopsWhereItIsWhenTheTargetGoes) {
    rt::Object* car = engine.CreateObject("Car");
    car->transform().SetPosition({40, 10, 0});
    auto* follow = camObj->AddComponent<game::SmoothCamera>();
    follow->target = car;
    follow->sens = 3;
    Frame(30);
    const Vec3 there = camObj->transform().position();
    EXPECT_GT(there.x, 1) << "it was following";
    engine.Destroy(car);
    Frame(); // removed at the end of this frame
    // The resting position is read after the frame that removes the car, since the camera may
    // still follow during that frame. From here on the comparison is exact: no drift is tolerated
    // over 60 frames.
    const Vec3 left = camObj->transform().position();
    Frame(60);
    EXPECT_EQ(camObj->transform().position().x, left.x);
    EXPECT_EQ(camObj->transform().position().y, left.y);
}

// ---------------------------------------------------------------- drag panning

TEST_F(Cameras, DragKeepsTheGrabbedWorldPointUnderTheFinger) {
    cam->orthographicSize = 5; // 10 px per unit on this screen
    camObj->transform().SetPosition({3, 1, -10});
    auto* drag = camObj->AddComponent<game::MoveCamera>();
    rt::Input::QueuePointer(0, rt::PointerPhase::Down, {100, 50}); // the screen centre: world (3, 1)
    Frame();
    EXPECT_TRUE(drag->Drag);
    // The finger moves by (30, 20) px, which is (3, 2) units at 10 px per unit. To keep world
    // point (3, 1) under it, the camera moves the opposite way, from (3, 1) to (0, -1). Depth must
    // stay at -10.
    rt::Input::QueuePointer(0, rt::PointerPhase::Move, {130, 70});
    Frame();
    Vec3 p = camObj->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -1, 1e-4);
    EXPECT_FLOAT_EQ(p.z, -10);
    const Vec2 under = cam->ScreenToWorldPoint(Vec2{130, 70});
    EXPECT_NEAR(under.x, 3, 1e-4);
    EXPECT_NEAR(under.y, 1, 1e-4);
    rt::Input::QueuePointer(0, rt::PointerPhase::Up, {130, 70});
    Frame(2);
    EXPECT_FALSE(drag->Drag);
    // A new drag grabs a new point: pressing alone does not move the camera.
    rt::Input::QueuePointer(0, rt::PointerPhase::Down, {10, 10});
    Frame();
    p = camObj->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -1, 1e-4);
}

// ---------------------------------------------------------------- smoothed zoom

TEST_F(Cameras, SmoothStepMatchesTheCriticallyDampedSpring) {
    // The rows follow the usual smooth-damp formula with smooth time 3, so the rate is 2/3. In the
    // first row rate * dt is 1/3 and the decay 0.716656. The result is 20 - 13.33333 * 0.716656 =
    // 10.444592 and the velocity 2.22222 * 0.716656 = 1.592568. A step that would pass the goal is
    // replaced by the goal with velocity 0: from 19.9 at velocity 25 the bare formula would give
    // about 22.24.
    struct Case {
        float current, goal, velocity, dt;
        float result, velocityAfter;
    } cases[] = {
        {10, 20, 0, 0.5f, 10.444592f, 1.592568f},
        {30, 20, -25, 0.1f, 27.640470f, -22.245723f},
        {5, 2, 0, 1.0f / 60, 4.999823f, -0.021977f},
        {19.9f, 20, 25, 0.1f, 20, 0},   // would pass the goal from below: lands on it
        {20.05f, 20, -25, 0.1f, 20, 0}, // and from above
        {20, 20, 0, 0.1f, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.goal));
        // SmoothStep reads the velocity and writes the new one back through the same argument, so
        // it needs a fresh copy for each case.
        float v = c.velocity;
        const float r = game::Massive::SmoothStep(c.current, c.goal, v, 3, c.dt);
        EXPECT_NEAR(r, c.result, 2e-5);
        EXPECT_NEAR(v, c.velocityAfter, 2e-5);
    }
}

TEST_F(Cameras, SmoothedZoomKeepsTheSizeBetweenTwoAndForty) {
    auto* m = camObj->AddComponent<game::Massive>();
    EXPECT_FLOAT_EQ(m->targetValue, 1);
    Frame();
    EXPECT_FLOAT_EQ(m->targetValue, 2) << "the default target is pulled into range";
    EXPECT_FLOAT_EQ(cam->orthographicSize, 2);

    // The cases run on from one another: the second starts near 40, where the first ended, and
    // crosses the whole range down to 2, and the third climbs back up.
    struct Case {
        float target, bound;
    } cases[] = {{100, 40}, {-5, 2}, {40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        float lo = 1e9f, hi = -1e9f;
        // 1500 frames are 25 s, long enough against the smoothing time for the size to settle. The
        // raw target is written again before each frame, so clamping it once would not be enough.
        // Tracking the lowest and highest size catches an overshoot that the final value would
        // hide.
        for (int i = 0; i < 60 * 25; ++i) {
            m->targetValue = c.target; // a controller keeps writing it
            Frame();
            lo = std::min(lo, cam->orthographicSize);
            hi = std::max(hi, cam->orthographicSize);
        }
        EXPECT_GE(lo, 2);
        EXPECT_LE(hi, 40);
        EXPECT_NEAR(cam->orthographicSize, c.bound, 0.05f);
        EXPECT_FLOAT_EQ(m->targetValue, c.bound);
    }
}

// ---------------------------------------------------------------- hold-to-zoom buttons

class ZoomButtons : public Cameras {
protected:
    // The Massive must be on the camera before the RepeatButton is added, because the button looks
    // it up when it is created. The direction set by Zoom lives in static flags of RepeatButton,
    // not in the button object, so it is shared state between tests.
    void SetUp() override {
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameCoreTypes(rt::Registry::Get());
        Cameras::SetUp();
        mas = camObj->AddComponent<game::Massive>();
        mas->SetEnabled(false); // the button's own effect on the target, unsmoothed
        mas->targetValue = 30;
        rt::Object* fill = engine.CreateObject("Fill");
        image = fill->AddComponent<rt::ui::Image>();
        // No expected fill is -1, so an indicator that is not written cannot pass by luck.
        image->fillAmount = -1;
        rt::Object* b = engine.CreateObject("ZoomIn");
        zoom = b->AddComponent<game::Zoom>();
        button = b->AddComponent<game::RepeatButton>();
        button->sliderFill = fill;
    }
    game::Massive* mas = nullptr;
    rt::ui::Image* image = nullptr;
    game::Zoom* zoom = nullptr;
    game::RepeatButton* button = nullptr;
};

// Plus chooses zooming in and the press starts it: 20 frames at 0.5 take the target from 30 to 20.
// The 10 frames after the release would take off another 5 if the hold went on. Minus then adds 8
// * 0.5 = 4. The speed is set to -25 or 25 to match the direction.
TEST_F(ZoomButtons, HoldingMovesTheTargetHalfAUnitPerFrame) {
    ASSERT_EQ(button->mas.get(), mas) << "the main camera's smoothed zoom, found at creation";
    zoom->Plus();
    button->WhenMouseDown();
    Frame(20);
    EXPECT_FLOAT_EQ(mas->targetValue, 20);
    EXPECT_FLOAT_EQ(mas->speed, -25);
    button->WhenMouseUp();
    Frame(10);
    EXPECT_FLOAT_EQ(mas->targetValue, 20) << "released";
    zoom->Minus();
    button->WhenMouseDown();
    Frame(8);
    EXPECT_FLOAT_EQ(mas->targetValue, 24);
    EXPECT_FLOAT_EQ(mas->speed, 25);
    button->WhenMouseUp();
}

TEST_F(ZoomButtons, HeldWithoutADirectionDoesNothing) {
    // The value 3 is neither of the speeds a hold writes, so a write by the button would show.
    mas->speed = 3;
    button->WhenMouseDown();
    Frame(5);
    EXPECT_FLOAT_EQ(mas->targetValue, 30);
    EXPECT_FLOAT_EQ(mas->speed, 3);
}

TEST_F(ZoomButtons, HoldingZoomInWithLiveSmoothingNeverGoesBelowTwo) {
    // Target and smoothed value both start at 6, so the zoom begins at rest. At 0.5 per frame the
    // target reaches 2 after 8 frames, and the other 192 frames push against the bound. The size
    // is checked after each frame, because a dip below 2 could be gone by the end.
    mas->SetEnabled(true);
    mas->targetValue = 6;
    mas->smoothedValue = 6;
    zoom->Plus();
    button->WhenMouseDown();
    for (int i = 0; i < 200; ++i) {
        Frame();
        EXPECT_GE(cam->orthographicSize, 2);
    }
    EXPECT_NEAR(cam->orthographicSize, 2, 0.05f);
}

// The fill is 2 / size, capped at 1: size 8 gives 0.25, and size 1 gives 1 instead of 2. Nothing
// is pressed, so the indicator follows the size even when no button is held. Massive is disabled
// here and does not overwrite the size set by the case.
TEST_F(ZoomButtons, IndicatorShowsTheInverseOfTheSize) {
    struct Case {
        float size, fill;
    } cases[] = {{2, 1}, {4, 0.5f}, {8, 0.25f}, {40, 0.05f}, {1, 1}, {0.5f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        cam->orthographicSize = c.size;
        Frame();
        EXPECT_FLOAT_EQ(image->fillAmount, c.fill);
    }
}

// The buttons' authored pointer events reach these operations by name.
TEST_F(ZoomButtons, PointerEventsCallTheOperationsByName) {
    std::string error;
    ASSERT_TRUE(rt::CallOperation(*zoom, "Plus", nullptr, error)) << error;
    ASSERT_TRUE(rt::CallOperation(*button, "WhenMouseDown", nullptr, error)) << error;
    // Four frames at 0.5 bring 30 down to 28.
    Frame(4);
    EXPECT_FLOAT_EQ(mas->targetValue, 28);
    ASSERT_TRUE(rt::CallOperation(*button, "WhenMouseUp", nullptr, error)) << error;
    ASSERT_TRUE(rt::CallOperation(*zoom, "Minus", nullptr, error)) << error;
    // Minus flips both static flags at once, but the button has been released, so the four frames
    // below leave the target at 28.
    EXPECT_TRUE(game::RepeatButton::minus);
    EXPECT_FALSE(game::RepeatButton::plus);
    Frame(4);
    EXPECT_FLOAT_EQ(mas->targetValue, 28);
}

TEST_F(Cameras, CameraBehavioursLoadFromContent) {
    // The bounds 3 and 30 differ from the default 5 and 23, so a field the loader skipped would be
    // noticed. Object references are written as paths from the root, such as "Rig/Car", and must
    // resolve to the built object. No frame runs after the build, so the checks see the values as
    // loaded.
    const char* json = R"({"name": "Rig", "children": [
        {"name": "Car"},
        {"name": "View", "components": [
            {"type": "CameraHandler", "speed": 2, "minSize": 3, "maxSize": 30},
            {"type": "SmoothCamera", "target": "Rig/Car", "offset": [0, 1, -10], "sens": 4,
             "isClamp": true, "minY": -2, "maxY": 8},
            {"type": "MoveCamera"},
            {"type": "Massive", "targetValue": 12}]},
        {"name": "Button", "components": [{"type": "Zoom"}, {"type": "RepeatButton", "sliderFill": "Rig/Car"}]}
    ]})";
    auto file = rt::ContentLoader::PrepareText("cameras.json", json);
    ASSERT_TRUE(file) << rt::ContentLoader::LastError();
    auto roots = rt::ContentLoader::Build(*file);
    ASSERT_EQ(roots.size(), 1u);
    rt::Object* view = roots[0]->FindChild("View");
    auto* handler = view->GetComponent<game::CameraHandler>();
    EXPECT_FLOAT_EQ(handler->speed, 2);
    EXPECT_FLOAT_EQ(handler->minSize, 3);
    EXPECT_FLOAT_EQ(handler->maxSize, 30);
    auto* follow = view->GetComponent<game::SmoothCamera>();
    EXPECT_EQ(follow->target.get(), roots[0]->FindChild("Car"));
    EXPECT_EQ(follow->sens, 4);
    EXPECT_TRUE(follow->isClamp);
    EXPECT_FLOAT_EQ(follow->maxY, 8);
    EXPECT_FLOAT_EQ(follow->offset.z, -10);
    EXPECT_NE(view->GetComponent<game::MoveCamera>(), nullptr);
    EXPECT_FLOAT_EQ(view->GetComponent<game::Massive>()->targetValue, 12);
    rt::Object* b = roots[0]->FindChild("Button");
    EXPECT_NE(b->GetComponent<game::Zoom>(), nullptr);
    EXPECT_EQ(b->GetComponent<game::RepeatButton>()->sliderFill.get(), roots[0]->FindChild("Car"));
}

} // namespace
