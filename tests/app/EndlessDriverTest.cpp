// The endless mode played through the automation driver: start, ride until the run ends, revive with
// a video, end again; the end screen's numbers are the stored best score and the run's coins.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using qrtest::Child;
using qrtest::TempDir;

// Drives one game process through JSON commands, one line out and one line back, and checks the
// endless mode from what the process reports. Ask carries every exchange, and the other helpers
// after Start wrap it to click, read text, read stored values or let time pass. Start has to come
// first, since it creates the child process that Ask talks to. The test then compares three views
// of the same run: the EndlessRun fields, the end screen's texts and the stored values.
class EndlessDriver : public ::testing::Test {
protected:
    void Start() {
        // Fast ads that always fill: the video pays after one second.
        std::vector<std::string> args = {
            "--automation", "--headless",
            "--data-dir",   data_.str(),
            "--seed",       "3",
            "--ads",        "init=0.2,load=0.2,fill=1,fail=0,rewarded=1,interstitial=1"};
        child_ = std::make_unique<Child>(args);
        ASSERT_TRUE(child_->started());
    }
    // Sends one command and blocks for its one reply line, so commands and answers stay paired. If
    // either half fails, the test is marked failed and an empty object comes back, which lets
    // callers using value() fall through to their defaults.
    json Ask(const json& cmd) {
        if (!child_->Send(cmd.dump())) {
            ADD_FAILURE() << "could not send " << cmd.dump() << "; stderr: " << child_->err();
            return json::object();
        }
        auto answer = child_->ReadLine();
        if (!answer) {
            ADD_FAILURE() << "no answer to " << cmd.dump() << "; stderr: " << child_->err();
            return json::object();
        }
        return json::parse(*answer, nullptr, false);
    }
    json Run() { return Ask({{"cmd", "find"}, {"path", "EndlessRun"}}); }
    void Click(const std::string& path) {
        json a = Ask({{"cmd", "click"}, {"path", path}});
        EXPECT_EQ(a.value("ok", false), true) << a.dump();
    }
    void Call(const std::string& path, const std::string& component, const std::string& method) {
        json a = Ask({{"cmd", "call"}, {"path", path}, {"component", component}, {"method", method}});
        EXPECT_EQ(a.value("ok", false), true) << a.dump();
    }
    std::string Text(const std::string& path) {
        json o = Ask({{"cmd", "find"}, {"path", path}});
        return o.value("text", std::string("<none>"));
    }
    // A key that is not stored reads as 0.
    int IntPref(const std::string& key) {
        json p = Ask({{"cmd", "pref"}, {"key", key}});
        return p.value("exists", false) ? p["value"].get<int>() : 0;
    }
    // Rides on until the run stops (the fall, too slow, stuck); false after `seconds`.
    bool RideUntilOver(int seconds) {
        // Checks after each one-second run command, so the end is noticed at the next whole step
        // and `seconds` caps the number of steps.
        for (int i = 0; i < seconds; ++i) {
            Ask({{"cmd", "run"}, {"seconds", 1}});
            if (Run().value("gameOvered", false)) return true;
        }
        return false;
    }

    TempDir data_;
    // Declared after data_, so it is destroyed first, while the folder object the process was
    // started on still exists.
    std::unique_ptr<Child> child_;
};

TEST_F(EndlessDriver, RunReviveEndAndTheEndScreenMatchesTheStore) {
    Start();
    ASSERT_EQ(Ask({{"cmd", "load"}, {"scene", "endless"}}).value("ok", false), true);
    Ask({{"cmd", "run"}, {"seconds", 1.5}});
    json r = Run();
    ASSERT_EQ(r.value("waiting", false), true) << r.dump();

    Click("Canvas/Safe/TapToStart");
    ASSERT_TRUE(RideUntilOver(90)) << "nobody draws: the run has to end";
    r = Run();
    // gameOvered says the run has stopped; isGameOver tells the two endings apart, true here and
    // false after the revived run.
    EXPECT_EQ(r.value("isGameOver", false), true) << "the first end offers the revive";
    const int firstScore = r["currentScore"].get<int>();
    EXPECT_GT(firstScore, 0);

    // The readiness check makes the control usable within a second.
    Ask({{"cmd", "run"}, {"seconds", 1.1}});
    Click("Canvas/Safe/SaveMe/Card/Revive");
    Ask({{"cmd", "run"}, {"seconds", 1.5}});
    json overlay = Ask({{"cmd", "query"}, {"component", "AdOverlay"}});
    ASSERT_FALSE(overlay["objects"].empty()) << "the video is on screen: " << overlay.dump();
    // The overlay's path comes from the query's answer. The 1.5 seconds run before this outlast
    // the one-second video, so the reward is due by the time it closes.
    Call(overlay["objects"][0]["path"].get<std::string>(), "AdOverlay", "Close");
    Ask({{"cmd", "step"}, {"frames", 3}});
    r = Run();
    ASSERT_EQ(r.value("isRevived", false), true) << r.dump();
    EXPECT_EQ(r.value("waiting", false), true);
    // The default is the opposite of the expected value, so an answer lacking the field fails the
    // check.
    EXPECT_EQ(Ask({{"cmd", "find"}, {"path", "Canvas/Safe/GameOver"}}).value("activeInHierarchy", true),
              false);

    // A revived run waits for a tap again, just as a new one does.
    Click("Canvas/Safe/TapToStart");
    ASSERT_TRUE(RideUntilOver(120));
    Ask({{"cmd", "run"}, {"seconds", 0.5}});
    r = Run();
    EXPECT_EQ(r.value("isGameOver", true), false) << "no second offer";
    EXPECT_EQ(Ask({{"cmd", "find"}, {"path", "Canvas/Safe/GameOver"}}).value("activeInHierarchy", false),
              true);
    const int score = r["currentScore"].get<int>();
    // The score carries on across the revive, and equality is allowed because the second ride may
    // add nothing.
    EXPECT_GE(score, firstScore);
    EXPECT_EQ(Text("Canvas/Safe/GameOver/Card/Score/Value"), std::to_string(score));
    EXPECT_EQ(Text("Canvas/Safe/GameOver/Card/Best/Value"), std::to_string(IntPref("bestScore")));
    // The data folder started out new, so this run's score must itself be the best.
    EXPECT_EQ(IntPref("bestScore"), score);
    EXPECT_EQ(Text("Canvas/Safe/GameOver/Card/Coins/Value"), std::to_string(r["currentCoins"].get<int>()));
    // currentCoins is what the run earned, while coins is the whole balance.
    EXPECT_EQ(IntPref("coins"), r["coins"].get<int>()) << "the one balance is stored";

    EXPECT_EQ(Ask({{"cmd", "quit"}}).value("ok", false), true);
    EXPECT_EQ(child_->Wait(), 0);
}

} // namespace
