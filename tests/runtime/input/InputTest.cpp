#include "runtime/input/Input.h"

#include <gtest/gtest.h>

namespace {

using rt::Input;
using rt::PointerPhase;
using rt::TouchPhase;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    void Frame() { Input::BeginFrame(1.0f / 60.0f); }
};

TEST_F(InputTest, PointerPhasesFollowTheFrames) {
    Input::QueuePointer(0, PointerPhase::Down, {10, 20});
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "events wait for the next frame";
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (rt::Vec2{10, 20}));

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    Input::QueuePointer(0, PointerPhase::Move, {15, 20});
    Input::QueuePointer(0, PointerPhase::Move, {18, 24});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (rt::Vec2{8, 4}));

    Input::QueuePointer(0, PointerPhase::Up, {18, 24});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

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
    Input::QueuePointer(1, PointerPhase::Down, {0, 0});
    Frame();
    Frame();
    Frame();
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 2.0f / 60.0f, 1e-5f);
    Input::QueuePointer(1, PointerPhase::Move, {6, 0});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 3.0f / 60.0f, 1e-5f);
    Input::QueuePointer(1, PointerPhase::Move, {9, 0});
    Frame();
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 1.0f / 60.0f, 1e-5f);
}

TEST_F(InputTest, SeveralTouchesKeepTheirOwnIds) {
    Input::QueuePointer(0, PointerPhase::Down, {1, 1});
    Input::QueuePointer(3, PointerPhase::Down, {100, 50});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(1).position, (rt::Vec2{100, 50}));
    Input::QueuePointer(3, PointerPhase::Up, {100, 50});
    Frame();
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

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

TEST_F(InputTest, DefaultWorldMappingRoundTrips) {
    rt::Screen::SetSize(1280, 720);
    for (rt::Vec2 w : {rt::Vec2{0, 0}, rt::Vec2{3.5f, -2}, rt::Vec2{-8, 4.25f}}) {
        rt::Vec2 back = rt::ScreenMapping::ScreenToWorld(rt::ScreenMapping::WorldToScreen(w));
        EXPECT_NEAR(back.x, w.x, 1e-4);
        EXPECT_NEAR(back.y, w.y, 1e-4);
    }
    EXPECT_EQ(rt::ScreenMapping::WorldToScreen({0, 0}), (rt::Vec2{640, 360}));
}

} // namespace
