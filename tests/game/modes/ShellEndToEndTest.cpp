// The whole loop through the real executable and its automation driver: splash, menu, Play, the
// modes screen, a level button, the level screen with the chosen vehicle and level, pause, Menu; and
// the game clock the driver and the command line set.
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Starts the real program as a child process and drives it with one JSON command per line, each
// answered by one line. Start must come first, because the other helpers talk to the child it
// creates. The fresh data directory makes each run a new player, and the fixed seed keeps runs
// alike.
class Shell : public ::testing::Test {
protected:
    // Declared before the child, so it is destroyed after it and the directory outlasts the
    // process object that uses it.
    qrtest::TempDir data;
    std::unique_ptr<qrtest::Child> child;

    void Start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--automation", "--headless", "--data-dir",
                                         data.str(),     "--seed",     "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        child = std::make_unique<qrtest::Child>(args);
        ASSERT_TRUE(child->started());
    }
    // A failed send or a missing answer becomes an ordinary reply with "ok" false, so callers need
    // only one kind of check. The last argument of parse turns off exceptions for malformed text.
    json Ask(const json& cmd) {
        if (!child->Send(cmd.dump())) return json{{"ok", false}, {"error", "send failed"}};
        auto line = child->ReadLine();
        if (!line) return json{{"ok", false}, {"error", "no answer"}};
        return json::parse(*line, nullptr, false);
    }
    std::string Scene() { return Ask({{"cmd", "time"}})["scene"]["name"].get<std::string>(); }
    void Click(const std::string& path) {
        json a = Ask({{"cmd", "click"}, {"path", path}});
        ASSERT_TRUE(a.value("ok", false)) << a.dump();
    }
    void Run(double s) { ASSERT_TRUE(Ask({{"cmd", "run"}, {"seconds", s}}).value("ok", false)); }
    // Asks the program to quit and waits for it, so that it has ended before the data directory
    // goes away. A test that never called Start has no child.
    void TearDown() override {
        if (child) {
            child->Send(R"({"cmd":"quit"})");
            child->Wait();
        }
    }
};

TEST_F(Shell, ANewPlayerRunsTheLoopFromTheSplashToALevelAndBackToTheMenu) {
    Start();
    ASSERT_TRUE(Ask({{"cmd", "load"}, {"scene", 0}}).value("ok", false));
    EXPECT_EQ(Scene(), "splash");
    Run(2.5);
    ASSERT_EQ(Scene(), "menu");
    Run(0.5);
    Click("Canvas/Safe/Play");
    Run(0.7);
    ASSERT_EQ(Scene(), "modes");
    Click("Canvas/Safe/LevelsMode");
    Run(0.1);
    Click("Canvas/Safe/Levels/Grid/Content/Level1");
    Run(0.7);
    ASSERT_EQ(Scene(), "level");
    json pref = Ask({{"cmd", "pref"}, {"key", "curlevel"}});
    // The stored level counts from 0, while the label on the level screen counts from 1.
    EXPECT_EQ(pref["value"], 0);
    json level = Ask({{"cmd", "find"}, {"path", "Canvas/LevelNumber"}});
    EXPECT_EQ(level["text"], "LEVEL 1") << level.dump();
    EXPECT_EQ(Ask({{"cmd", "query"}, {"tag", "MainPlayer"}})["objects"].size(), 1u);

    Click("Canvas/Pause");
    Run(0.1);
    EXPECT_EQ(Ask({{"cmd", "time"}})["timeScale"], 0.0);
    Click("PauseCanvas/PauseMenu/Card/Menu");
    Run(0.7);
    EXPECT_EQ(Scene(), "menu");
    EXPECT_EQ(Ask({{"cmd", "time"}})["timeScale"], 1.0);
}

TEST_F(Shell, TheDriverReadsSetsAndAdvancesTheClockAndFramesMoveIt) {
    // Ten seconds before midnight in a leap year, so the run also has to cross into 29 February.
    Start({"--clock", "2024-02-28T23:59:50"});
    json now = Ask({{"cmd", "clock"}});
    ASSERT_TRUE(now.value("ok", false)) << now.dump();
    EXPECT_EQ(now["now"], "2024-02-28T23:59:50");
    Ask({{"cmd", "load"}, {"scene", "menu"}});
    Run(10);
    EXPECT_EQ(Ask({{"cmd", "clock"}})["now"], "2024-02-29T00:00:00")
        << "two frames of loading and ten seconds";
    EXPECT_EQ(Ask({{"cmd", "clock"}, {"set", "2025-06-01T12:00:00"}})["now"], "2025-06-01T12:00:00");
    // The advance is in seconds: 86400 is exactly one day, from 1 to 2 June.
    EXPECT_EQ(Ask({{"cmd", "clock"}, {"advance", 86400}})["now"], "2025-06-02T12:00:00");
    // The default here is true, so a reply without an "ok" field fails the check as well: the
    // driver must refuse the text explicitly.
    EXPECT_FALSE(Ask({{"cmd", "clock"}, {"set", "tomorrow"}}).value("ok", true));
    EXPECT_TRUE(Ask({{"cmd", "pause"}, {"paused", true}}).value("ok", false));
    EXPECT_TRUE(Ask({{"cmd", "focus"}, {"focused", false}}).value("ok", false));
    EXPECT_FALSE(Ask({{"cmd", "focus"}}).value("ok", true));
}

} // namespace
