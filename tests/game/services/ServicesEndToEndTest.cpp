// The real executable through its automation driver: the menu's lucky wheel opened for a video,
// spun and collected; what analytics, the notification scheduler and the URL opener report.
#include <gtest/gtest.h>

#include "tests/support/DriverScript.h"
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
using qrtest::TempDir;

std::vector<json> Drive(const TempDir& dir, const std::vector<json>& commands) {
    return qrtest::DriveApp(
        dir, "--headless --seed 5 --ads init=0,load=0,fill=1,fail=0,rewarded=1 --remote latency=0", commands);
}

using qrtest::Cmd;

TEST(ServicesEndToEnd, TheWheelOpensForAVideoAndItsPrizeIsPaidOnceCollected) {
    TempDir dir;
    const std::string panel = "Services/WheelPanel";
    // Every vehicle owned and no ads won: only the hints bonus is laid, five segments pay coins.
    std::vector<json> setup{Cmd("setpref", {{"key", "noads"}, {"string", "true"}})};
    for (int i = 0; i < 8; ++i)
        setup.push_back(Cmd("setpref", {{"key", "BuyCar" + std::to_string(i)}, {"int", 1}}));
    ASSERT_EQ(Drive(dir, setup).size(), setup.size() + 1);
    auto a = Drive(dir, {Cmd("load", {{"scene", "menu"}}),
                         Cmd("run", {{"seconds", 3}}),
                         Cmd("click", {{"path", "Services/Safe/Column/Wheel"}}),
                         Cmd("run", {{"seconds", 0.5}}),
                         Cmd("find", {{"path", panel}}),
                         Cmd("run", {{"seconds", 1}}),
                         Cmd("click", {{"path", "AdNetworkOverlay/Close"}}),
                         Cmd("run", {{"seconds", 0.5}}),
                         Cmd("find", {{"path", panel}}),
                         Cmd("pref", {{"key", "coins"}}),
                         Cmd("click", {{"path", panel + "/Card/Spin"}}),
                         Cmd("run", {{"seconds", 5}}),
                         Cmd("find", {{"path", panel}}),
                         Cmd("click", {{"path", panel + "/Card/Got/Collect"}}),
                         Cmd("run", {{"seconds", 0.2}}),
                         Cmd("pref", {{"key", "coins"}}),
                         Cmd("analytics"),
                         Cmd("focus", {{"focused", false}}),
                         Cmd("notifications"),
                         Cmd("urls")});
    ASSERT_EQ(a.size(), 21u);
    for (auto& r : a)
        ASSERT_TRUE(r.value("ok", false)) << r.dump();
    EXPECT_FALSE(a[4]["active"].get<bool>()) << "not before the video paid";
    EXPECT_TRUE(a[8]["active"].get<bool>());
    const json& stopped = a[12];
    ASSERT_FALSE(stopped["turning"].get<bool>());
    EXPECT_FLOAT_EQ(stopped["angle"].get<float>(), 60.0f * stopped["pos"].get<int>());
    const int before = a[9]["exists"].get<bool>() ? a[9]["value"].get<int>() : 0;
    const int after = a[15]["exists"].get<bool>() ? a[15]["value"].get<int>() : 0;
    if (stopped["collectedItem"] == "coins")
        EXPECT_EQ(after - before, stopped["WheelRes"].get<int>());
    else
        EXPECT_EQ(after, before) << stopped["collectedItem"];
    // With this seed the spin lands on coins, so the balance check above is the one that ran.
    EXPECT_EQ(stopped["collectedItem"], "coins");

    ASSERT_FALSE(a[16]["events"].empty());
    EXPECT_EQ(a[16]["events"][0]["name"], "app_open");
    const json& scheduled = a[18]["scheduled"];
    ASSERT_EQ(scheduled.size(), 3u);
    EXPECT_EQ(scheduled[0]["channel"], "default_channel");
    EXPECT_EQ(scheduled[0]["repeatSeconds"], 86400);
    EXPECT_TRUE(scheduled[2]["repeatSeconds"].is_null());
    EXPECT_EQ(a[19], json({{"ok", true}, {"opened", json::array()}, {"refused", json::array()}}));
}

} // namespace
