// The level screen played with a finger, through the automation driver's finger device: a finger
// traces level 1's hint and draws, a finger that starts on the HUD does not, and a finger tap on a
// HUD button presses it once.
#include "tests/support/AppDriver.h"
#include "tests/support/ContentJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Screen pixels (origin bottom-left) of HUD buttons on the 1280x720 level screen.
constexpr float kRestartX = 1043, kRestartY = 656; // top right
constexpr float kEraserX = 236, kEraserY = 597;    // top left, under the ink gauge

class FingerDrawing : public qrtest::AppDriverTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start({"--scene", "level", "--seed", "5"}));
        Step(2);
        ASSERT_EQ(Find("LevelManager").value("curentLevel", -1), 0);
        ASSERT_EQ(Lines(), 0u);
        ASSERT_EQ(InkLeft(), 1.0) << "a full gauge before anything is drawn";
    }
    // The ink gauge's fill: 1 before anything is drawn, less as ink is spent.
    double InkLeft() {
        json hud = Find("UIManager");
        EXPECT_TRUE(hud.contains("fill")) << hud.dump();
        return hud.value("fill", -1.0);
    }
    // A finger put down and lifted on one spot, a few frames apart.
    void Tap(float x, float y) {
        for (const char* phase : {"down", "up"}) {
            json answer =
                Send({{"cmd", "pointer"}, {"device", "finger"}, {"phase", phase}, {"x", x}, {"y", y}});
            ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
            Step(3);
        }
    }
};

TEST_F(FingerDrawing, AFingerTracingTheFirstHintDrawsALineAndSpendsInk) {
    json stroke = qrtest::FirstLevelHintStroke();
    ASSERT_GE(stroke.size(), 2u);
    json drawn = Send({{"cmd", "stroke"}, {"device", "finger"}, {"points", stroke}, {"space", "world"}});
    ASSERT_TRUE(drawn.value("ok", false)) << drawn.dump();
    EXPECT_EQ(drawn.value("points", 0u), stroke.size());
    EXPECT_GE(Lines(), 1u);
    EXPECT_LT(InkLeft(), 0.9) << "the hint stroke takes a good part of the level's ink";
}

TEST_F(FingerDrawing, AFingerStrokeThatStartsOnTheHudDrawsNothing) {
    json press = Send({{"cmd", "stroke"},
                       {"device", "finger"},
                       {"points", json::array({json::array({kRestartX, kRestartY}), json::array({1000, 500}),
                                               json::array({800, 400})})},
                       {"space", "screen"}});
    ASSERT_TRUE(press.value("ok", false)) << press.dump();
    EXPECT_EQ(Lines(), 0u);
    EXPECT_EQ(InkLeft(), 1.0);
}

// The eraser button toggles: a tap that pressed it twice would leave it off.
TEST_F(FingerDrawing, AFingerTapPressesAHudButtonOnceAndDrawsNothing) {
    ASSERT_FALSE(Find("LevelManager").value("eraser", true));
    Tap(kEraserX, kEraserY);
    EXPECT_TRUE(Find("LevelManager").value("eraser", false));
    Tap(kEraserX, kEraserY);
    EXPECT_FALSE(Find("LevelManager").value("eraser", true));
    EXPECT_EQ(Lines(), 0u);
    EXPECT_EQ(InkLeft(), 1.0);
}

TEST_F(FingerDrawing, DevicesOtherThanMouseAndFingerAreRefused) {
    const json commands[] = {
        {{"cmd", "pointer"}, {"device", "pen"}, {"phase", "down"}, {"x", 600}, {"y", 300}},
        {{"cmd", "pointer"}, {"device", 1}, {"phase", "down"}, {"x", 600}, {"y", 300}},
        {{"cmd", "stroke"}, {"device", "Finger"}, {"points", json::array({json::array({0, 0})})}},
    };
    for (const json& cmd : commands) {
        json answer = Send(cmd);
        EXPECT_FALSE(answer.value("ok", true)) << cmd.dump();
        EXPECT_NE(answer.value("error", std::string()).find("\"device\" must be \"mouse\" or \"finger\""),
                  std::string::npos)
            << answer.dump();
    }
    EXPECT_EQ(Lines(), 0u) << "a refused command puts nothing down";
}

} // namespace
