// The sandbox end to end through the automation driver, as a player would go: draw, run, scrub back,
// continue, save under a name, come back to the sandbox, load the map, and the drawing is back.
#include "tests/support/AppDriver.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

const std::string kPanel = "Canvas/Safe/Panel";

class SandboxDriver : public qrtest::AppDriverTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start({"--scene", "sandbox"}));
        Step(3);
    }
    json Panel() { return Send({{"cmd", "find"}, {"path", kPanel}}); }
};

TEST_F(SandboxDriver, DrawRunScrubContinueSaveAndLoadTheMapOnTheNextVisit) {
    // A valley under the vehicle, drawn with the smoothed pen.
    json valley = json::array();
    for (int k = 0; k <= 24; ++k) {
        const float x = -8 + 0.7f * k;
        valley.push_back({x, -1 - 3 * std::sin(k * 3.14159f / 24)});
    }
    Ok({{"cmd", "stroke"}, {"points", valley}, {"space", "world"}, {"framesPerPoint", 3}});
    Step(2);
    ASSERT_GE(Lines(), 5u);

    Call(kPanel, "PanelButtons", "Play");
    Step(150);
    // Play leaves out the pieces too short to be a line (the stroke's last one may be a single point).
    const std::size_t drawn = Lines();
    ASSERT_GE(drawn, 5u);
    json running = Panel();
    EXPECT_TRUE(running.value("play", false));
    const int64_t end = running.value("endTime", 0);
    ASSERT_GT(end, 100);

    // Hold rewind: the run pauses and steps back one sample a frame.
    Call(kPanel, "PanelButtons", "EnableRewind");
    Step(40);
    Call(kPanel, "PanelButtons", "DisableRewind");
    json scrubbed = Panel();
    EXPECT_FALSE(scrubbed.value("play", true));
    const int64_t k = scrubbed.value("currentTime", -1);
    EXPECT_LE(k, end - 30);

    // Continue from there: the recording goes on from the scrubbed sample.
    Call(kPanel, "PanelButtons", "Play");
    Step(20);
    Call(kPanel, "PanelButtons", "PauseGame");
    json resumed = Panel();
    EXPECT_GT(resumed.value("currentTime", 0), k);
    EXPECT_EQ(resumed.value("endTime", 0), resumed.value("currentTime", -1)) << "the old future is gone";

    // Save under a name typed into the field.
    Call("Canvas/Safe/SavePanel/Name", "InputField", "SetText", "valley");
    Step(1);
    Ok({{"cmd", "click"}, {"path", "Canvas/Safe/SavePanel/Save"}});
    Step(1);
    EXPECT_EQ(Send({{"cmd", "pref"}, {"key", "savedMaps"}}).value("value", ""), "1_valley|");

    // Next visit: the last drawing is back by itself; clear it, then load the named map from the list.
    Ok({{"cmd", "load"}, {"scene", "modes"}});
    Step(5);
    Ok({{"cmd", "load"}, {"scene", "sandbox"}});
    Step(5);
    EXPECT_EQ(Lines(), drawn) << "the default map";
    Call(kPanel, "PanelButtons", "ClearAll");
    Step(1);
    ASSERT_EQ(Lines(), 0u);
    Ok({{"cmd", "click"}, {"path", kPanel + "/Maps"}});
    Step(2);
    Ok({{"cmd", "click"}, {"path", "Canvas/Safe/MapList/Scroll/Viewport/Content/Map1"}});
    Step(2);
    EXPECT_EQ(Lines(), drawn) << "the named map is back";
    EXPECT_FALSE(Send({{"cmd", "find"}, {"path", "Canvas/Safe/MapList"}}).value("active", false))
        << "the list closes after loading";
}

} // namespace
