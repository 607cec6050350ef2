// The desktop frame loop: it runs until the frame says stop, and time spent asleep (minimised) is not
// handed to the next frame as one long step.
#include <gtest/gtest.h>

#include "runtime/window/FrameLoop.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(FrameLoop, RunsUntilStopAndLeavesTimeAsleepOut) {
    ASSERT_TRUE(rt::FrameLoopReturns());
    std::vector<float> dts;
    const std::vector<rt::FrameStep> script = {rt::FrameStep::Shown, rt::FrameStep::Shown,
                                               rt::FrameStep::Asleep, rt::FrameStep::Shown,
                                               rt::FrameStep::Stop};
    std::size_t call = 0;
    rt::RunFrameLoop([&](float dt) {
        dts.push_back(dt);
        rt::FrameStep step = script.at(call++);
        // Away for a while: the loop's own nap comes on top of this.
        if (step == rt::FrameStep::Asleep) std::this_thread::sleep_for(std::chrono::milliseconds(80));
        return step;
    });
    ASSERT_EQ(call, script.size()) << "the loop stops at the first Stop, not before";
    for (float dt : dts)
        EXPECT_GE(dt, 0.0f);
    // The frame after the nap starts its clock when the nap ends, not when the last frame was shown.
    EXPECT_LT(dts[3], 0.05f) << "the 110 ms asleep were counted as frame time";
}

} // namespace
