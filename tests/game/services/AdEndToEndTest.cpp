// The real executable through its automation driver: a rewarded video watched in the overlay pays,
// one closed early does not, and the ad service outlives scene loads.
#include <gtest/gtest.h>

#include "tests/support/DriverScript.h"
#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;
using qrtest::TempDir;

// Runs the app with the ad network's settings `ads`; one answer per command.
std::vector<json> Drive(const TempDir& dir, const std::string& ads, const std::vector<json>& commands) {
    // The seed is fixed so that runs repeat. `ads` is appended as it stands, so it must be a
    // single argument without spaces.
    return qrtest::DriveApp(dir, "--ad-button --scene showcase --seed 7 --ads " + ads, commands);
}

using qrtest::Cmd;

// Compares whole lines, not parts of them, so a longer line that contains the text is not counted.
// The answer must be the one to a log command, which carries "lines".
int CountLines(const json& logAnswer, const std::string& text) {
    int n = 0;
    for (auto& l : logAnswer["lines"])
        if (l.get<std::string>() == text) ++n;
    return n;
}

// Shared by the three tests. With rewarded=3, a video closed after 3.5 s has earned its reward and
// one closed after 1 s has not.
constexpr const char* kFast = "init=0,load=0,fill=1,fail=0,rewarded=3,interstitial=1";

TEST(AdEndToEnd, ARewardedVideoWatchedToTheEndPaysOnce) {
    TempDir dir;
    auto answers = Drive(dir, kFast,
                         {Cmd("run", {{"seconds", 1.5}}), // past the button's first readiness check
                          Cmd("click", {{"path", "AdTestPanel/WatchAd"}}), Cmd("run", {{"seconds", 0.5}}),
                          Cmd("find", {{"path", "AdNetworkOverlay/Close"}}), Cmd("run", {{"seconds", 3}}),
                          Cmd("find", {{"path", "AdNetworkOverlay"}}),
                          Cmd("click", {{"path", "AdNetworkOverlay/Close"}}), Cmd("run", {{"seconds", 0.5}}),
                          Cmd("find", {{"path", "AdNetworkOverlay"}}),
                          Cmd("find", {{"path", "AdTestPanel/WatchAd"}}), Cmd("log")});
    // Eleven commands give twelve answers: answer i belongs to command i, and one more follows at
    // the end.
    ASSERT_EQ(answers.size(), 12u);
    // Checked before the fields are read, so a command that failed is reported with its whole
    // answer.
    for (auto& a : answers)
        ASSERT_TRUE(a.value("ok", false)) << a.dump();
    EXPECT_TRUE(answers[3]["exists"].get<bool>()) << "the overlay's close button is on screen";
    // Read 3.5 s after the click, while the overlay is still open: the reward is earned before the
    // close button is pressed.
    EXPECT_TRUE(answers[5]["earned"].get<bool>());
    EXPECT_FALSE(answers[8]["exists"].get<bool>()) << "the overlay went away when closed";
    EXPECT_EQ(answers[9]["paid"], 1);
    // The panel's counter and the log must agree, so a reward paid twice would show in either.
    EXPECT_EQ(CountLines(answers[10], "Reward paid: test"), 1);
}

TEST(AdEndToEnd, ClosingTheVideoEarlyPaysNothing) {
    TempDir dir;
    // The video is closed after 1 s, then 4 s more are run. That is longer than the whole video,
    // so a reward arriving late would still be caught.
    auto answers = Drive(dir, kFast,
                         {Cmd("run", {{"seconds", 1.5}}), // past the button's first readiness check
                          Cmd("click", {{"path", "AdTestPanel/WatchAd"}}), Cmd("run", {{"seconds", 1}}),
                          Cmd("click", {{"path", "AdNetworkOverlay/Close"}}), Cmd("run", {{"seconds", 4}}),
                          Cmd("find", {{"path", "AdTestPanel/WatchAd"}}), Cmd("log")});
    ASSERT_EQ(answers.size(), 8u);
    for (auto& a : answers)
        ASSERT_TRUE(a.value("ok", false)) << a.dump();
    EXPECT_EQ(answers[5]["paid"], 0);
    EXPECT_EQ(CountLines(answers[6], "Reward paid: test"), 0);
}

TEST(AdEndToEnd, TheServicesSurviveSceneLoads) {
    TempDir dir;
    auto answers = Drive(dir, kFast,
                         {Cmd("run", {{"seconds", 0.5}}), Cmd("load", {{"scene", "demo"}}),
                          Cmd("run", {{"seconds", 0.5}}), Cmd("find", {{"path", "AdManager"}}),
                          Cmd("find", {{"path", "SoundController"}}), Cmd("log")});
    ASSERT_EQ(answers.size(), 7u);
    for (auto& a : answers)
        ASSERT_TRUE(a.value("ok", false)) << a.dump();
    EXPECT_TRUE(answers[3]["exists"].get<bool>());
    // Asked after the second scene has loaded, so the surviving service must have kept its
    // initialised state.
    EXPECT_TRUE(answers[3]["isInitialized"].get<bool>());
    EXPECT_TRUE(answers[4]["exists"].get<bool>());
    // The log covers the time before and after the load, so a second service starting up in the
    // new scene would add a second line.
    EXPECT_EQ(CountLines(answers[5], "Start timer"), 1) << "one service, initialised once";
}

} // namespace
