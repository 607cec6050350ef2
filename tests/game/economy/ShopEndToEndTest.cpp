// The shop through the real executable and its driver: coins earned in a level, the shop opened from
// the menu, a vehicle bought with exactly its price and chosen, and the level screen playing with it.
#include "tests/support/ChildProcess.h"
#include "tests/support/ContentJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Object paths are joined from parent names with slashes, so a renamed object in the menu scene
// breaks each path built on this prefix.
const std::string kCard = "Canvas/Safe/ShopPanel/Card/";
const std::string kTrolley = kCard + "Pages/Vehicles/Vehicle9"; // the first coin vehicle, 1500 coins

// Each Start launches a new process on the same temporary data directory, so stored coins,
// purchases and choices pass from one run to the next. The test sees the game only through JSON:
// one command line out, one answer line back.
class ShopEndToEnd : public ::testing::Test {
protected:
    qrtest::TempDir data;
    std::unique_ptr<qrtest::Child> child;

    void Start() {
        child = std::make_unique<qrtest::Child>(
            std::vector<std::string>{"--automation", "--headless", "--data-dir", data.str(), "--seed", "5"});
        ASSERT_TRUE(child->started());
    }
    // Returns early without a child, so TearDown can call it again after a test has already
    // stopped its process. Waiting for the exit keeps two processes off the data directory at
    // once.
    void Stop() {
        if (!child) return;
        child->Send(R"({"cmd":"quit"})");
        child->Wait();
        child.reset();
    }
    void TearDown() override { Stop(); }
    // A failed send or a missing answer becomes an object with ok set to false, so callers can
    // check ok the same way as for a refused command.
    json Ask(const json& cmd) {
        if (!child->Send(cmd.dump())) return json{{"ok", false}, {"error", "send failed"}};
        auto line = child->ReadLine();
        if (!line) return json{{"ok", false}, {"error", "no answer"}};
        return json::parse(*line, nullptr, false);
    }
    std::string Scene() { return Ask({{"cmd", "time"}})["scene"]["name"].get<std::string>(); }
    json Pref(const std::string& key) { return Ask({{"cmd", "pref"}, {"key", key}})["value"]; }
    void Click(const std::string& path) {
        json a = Ask({{"cmd", "click"}, {"path", path}});
        ASSERT_TRUE(a.value("ok", false)) << path << ": " << a.dump();
    }
    void Run(double s) { ASSERT_TRUE(Ask({{"cmd", "run"}, {"seconds", s}}).value("ok", false)); }
    bool Active(const std::string& path) {
        return Ask({{"cmd", "find"}, {"path", path}}).value("activeInHierarchy", false);
    }
};

TEST_F(ShopEndToEnd, CoinsEarnedInALevelBuyAVehicleInTheShopAndTheLevelScreenPlaysWithIt) {
    // An earlier run left 30 coins short of the trolley.
    Start();
    // The balance is written by a first process that then quits, so the 1470 seen below must have
    // come from the data directory.
    ASSERT_TRUE(Ask({{"cmd", "setpref"}, {"key", "coins"}, {"int", 1470}}).value("ok", false));
    Stop();

    Start();
    ASSERT_TRUE(Ask({{"cmd", "load"}, {"scene", "menu"}}).value("ok", false));
    Run(0.6);
    json pill = Ask({{"cmd", "find"}, {"path", "Canvas/Safe/CoinBalance/Text"}});
    EXPECT_EQ(pill["text"], "1470") << pill.dump();
    Click("Canvas/Safe/Play");
    Run(0.7);
    ASSERT_EQ(Scene(), "modes");
    Click("Canvas/Safe/LevelsMode");
    Run(0.1);
    Click("Canvas/Safe/Levels/Grid/Content/Level1");
    Run(0.7);
    ASSERT_EQ(Scene(), "level");
    Run(0.3);
    json stroke = qrtest::FirstLevelHintStroke();
    ASSERT_GE(stroke.size(), 2u);
    ASSERT_TRUE(Ask({{"cmd", "stroke"}, {"points", stroke}, {"space", "world"}}).value("ok", false));
    // Polls in half-second steps, for at most 20 seconds of game time, and stops as soon as the
    // balance moves. The reward must be exactly 30, as 1470 + 30 = 1500.
    for (int i = 0; i < 40 && Pref("coins") == 1470; ++i)
        Run(0.5);
    ASSERT_EQ(Pref("coins"), 1500) << "three stars on level 1";
    EXPECT_EQ(Ask({{"cmd", "find"}, {"path", "Canvas/FinishPanel/CoinBalance/Text"}})["text"], "1500");

    Click("Canvas/Pause");
    Run(0.1);
    Click("PauseCanvas/PauseMenu/Card/Menu");
    Run(0.7);
    ASSERT_EQ(Scene(), "menu");
    Click("Canvas/Safe/Shop");
    Run(0.1);
    ASSERT_TRUE(Active(kCard + "Balance"));
    EXPECT_EQ(Ask({{"cmd", "find"}, {"path", kCard + "Balance/Text"}})["text"], "1500");
    EXPECT_TRUE(Active(kTrolley + "/Marker")) << "the first vehicle the balance covers";

    Click(kTrolley + "/Lock");
    Run(0.1);
    EXPECT_EQ(Pref("coins"), 0) << "a balance equal to the price buys and leaves nothing";
    // Purchases are keyed by position in the coin group, here 0, while the vehicle's own id is 9,
    // which is what lastVehicle holds below.
    EXPECT_EQ(Pref("BuyCar0"), 1);
    EXPECT_FALSE(Active(kTrolley + "/Lock"));
    EXPECT_EQ(Ask({{"cmd", "find"}, {"path", kCard + "Balance/Text"}})["text"], "0");

    Click(kTrolley);
    Run(0.8);
    ASSERT_EQ(Scene(), "level");
    EXPECT_EQ(Pref("lastVehicle"), 9);
    json players = Ask({{"cmd", "query"}, {"tag", "MainPlayer"}});
    // Exactly one player object may exist, and its path must name the chosen vehicle.
    ASSERT_EQ(players["objects"].size(), 1u) << players.dump();
    EXPECT_NE(players["objects"][0].value("path", "").find("Trolley"), std::string::npos) << players.dump();

    // The modes screen's vehicle row has it too.
    Click("Canvas/Pause");
    Run(0.1);
    Click("PauseCanvas/PauseMenu/Card/Modes");
    Run(0.7);
    ASSERT_EQ(Scene(), "modes");
    EXPECT_TRUE(Active("Canvas/Safe/VehicleBar/Row/Vehicles/Vehicle9"));
}

} // namespace
