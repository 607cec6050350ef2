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

namespace {

// The level screen's finish panel and pause menu: each card shows only when its own flag is on, the
// remote number picks the card, a card closed once stays closed in a later run, and a later run
// within six hours of an answer gets that answer from the cache.
TEST(ServicesEndToEnd, FinishAndPauseCardsFollowTheirFlagsAndStayClosedForGood) {
    const std::string finish = "Canvas/FinishPanel/Card/Chooser/";
    const std::string pause = "PauseCanvas/PauseMenu/Card/Chooser/";
    auto visit = [&](const TempDir& dir, const std::string& remote, const std::vector<json>& extra = {},
                     const std::string& clock = "2027-01-02T12:00:00") {
        std::vector<json> cmds{
            Cmd("load", {{"scene", "level"}}), Cmd("run", {{"seconds", 1}}),
            Cmd("call", {{"path", "LevelManager"}, {"component", "Level_manager"}, {"method", "Finish"}}),
            Cmd("run", {{"seconds", 0.5}})};
        for (const char* n : {"hills", "stars", "waves"})
            cmds.push_back(Cmd("find", {{"path", finish + n}}));
        cmds.push_back(Cmd("click", {{"path", "Canvas/Pause"}}));
        cmds.push_back(Cmd("run", {{"seconds", 0.3}}));
        for (const char* n : {"hills", "stars", "waves"})
            cmds.push_back(Cmd("find", {{"path", pause + n}}));
        cmds.insert(cmds.end(), extra.begin(), extra.end());
        auto a = qrtest::DriveApp(dir, "--headless --seed 5 --clock " + clock + " --remote " + remote, cmds);
        std::vector<bool> shown;
        for (std::size_t i : {4u, 5u, 6u, 9u, 10u, 11u}) {
            EXPECT_TRUE(a.at(i).value("ok", false)) << a.at(i).dump();
            shown.push_back(a.at(i).value("activeInHierarchy", false));
        }
        return std::make_pair(shown, a);
    };
    using Shown = std::vector<bool>;
    {
        TempDir dir;
        EXPECT_EQ(visit(dir, "latency=0").first, Shown(6, false)) << "no flags: no card anywhere";
    }
    // Each in a data folder of its own: the answer of one run is the next run's for six hours.
    for (auto [remote, shown] :
         {std::pair<std::string, Shown>{"latency=0,enable_cross_in_finish=true",
                                        {true, false, false, false, false, false}},
          {"latency=0,enable_cross_in_pause=true,current_promotion_number=2",
           {false, false, false, false, false, true}},
          {"latency=0,enable_cross_in_finish=true,current_promotion_number=3", Shown(6, false)}}) {
        TempDir dir;
        EXPECT_EQ(visit(dir, remote).first, shown) << remote;
    }
    {
        // A later run whose fetch never ends shows what the last answer said, for six hours.
        TempDir dir;
        const Shown finishOnly{true, false, false, false, false, false};
        EXPECT_EQ(visit(dir, "latency=0,enable_cross_in_finish=true").first, finishOnly);
        EXPECT_EQ(visit(dir, "latency=-1", {}, "2027-01-02T17:59:00").first, finishOnly) << "from the cache";
        EXPECT_EQ(visit(dir, "latency=-1", {}, "2027-01-02T18:01:00").first, Shown(6, false)) << "expired";
    }
    {
        TempDir dir;
        const std::string both = "latency=0,enable_cross_in_finish=true,enable_cross_in_pause=true";
        // The pause menu's card is pressed (its store page) and closed; the finish panel's same card
        // is another placement with the same id, so it is closed too.
        auto [shown, a] =
            visit(dir, both,
                  {Cmd("click", {{"path", pause + "hills"}}), Cmd("click", {{"path", pause + "hills/Close"}}),
                   Cmd("find", {{"path", pause + "hills"}}), Cmd("urls"),
                   Cmd("pref", {{"key", "promo_hillsclosed"}})});
        EXPECT_EQ(shown, (Shown{true, false, false, true, false, false}));
        EXPECT_FALSE(a.at(14)["activeInHierarchy"].get<bool>());
        EXPECT_EQ(a.at(15)["opened"], json::array({"https://quillrun.example/apps/hills"}));
        EXPECT_EQ(a.at(16)["value"], "true");
        EXPECT_EQ(visit(dir, both).first, Shown(6, false)) << "closed for good, in a later run too";
    }
}

} // namespace

namespace {

// The menu's links: the privacy policy opens when the pointer is released over it (not when released
// elsewhere); a rating of two stars leads to the feedback panel, whose button opens the feedback page
// and pays nothing.
TEST(ServicesEndToEnd, ThePolicyLinkAndTheFeedbackPathOpenTheirPages) {
    TempDir dir;
    auto press = [](double x, double y, double upX, double upY) {
        return std::vector<json>{Cmd("pointer", {{"phase", "down"}, {"x", x}, {"y", y}}),
                                 Cmd("step", {{"frames", 2}}),
                                 Cmd("pointer", {{"phase", "move"}, {"x", upX}, {"y", upY}}),
                                 Cmd("step", {{"frames", 2}}),
                                 Cmd("pointer", {{"phase", "up"}, {"x", upX}, {"y", upY}}),
                                 Cmd("step", {{"frames", 2}}),
                                 Cmd("urls")};
    };
    // 1280 x 720: the policy line sits 248 px below the centre (screen y counts from the bottom).
    std::vector<json> cmds{Cmd("load", {{"scene", "menu"}}), Cmd("run", {{"seconds", 2}}),
                           Cmd("click", {{"path", "Services/Safe/Column/Privacy"}}),
                           Cmd("run", {{"seconds", 0.3}})};
    for (auto& c : press(640, 112, 640, 300)) // released away from it
        cmds.push_back(c);
    for (auto& c : press(640, 112, 650, 112))
        cmds.push_back(c);
    const std::string rate = "RatePrompt/";
    for (auto& c : std::vector<json>{
             Cmd("click", {{"path", "Services/PrivacyPanel/Card/Close"}}),
             Cmd("click", {{"path", "Services/Safe/Column/Rate"}}), Cmd("run", {{"seconds", 0.2}}),
             Cmd("click", {{"path", rate + "Panel/Card/Star1"}}),
             Cmd("click", {{"path", rate + "Panel/Card/Accept"}}), Cmd("run", {{"seconds", 0.2}}),
             Cmd("find", {{"path", rate + "Panel"}}), Cmd("find", {{"path", rate + "Feedback"}}),
             Cmd("click", {{"path", rate + "Feedback/Card/Send"}}), Cmd("run", {{"seconds", 0.2}}),
             Cmd("find", {{"path", "RatePrompt"}}), Cmd("urls"), Cmd("pref", {{"key", "isAppRated"}}),
             Cmd("pref", {{"key", "coins"}})})
        cmds.push_back(c);
    auto a = qrtest::DriveApp(dir, "--headless --seed 5 --remote latency=-1", cmds);
    ASSERT_EQ(a.size(), cmds.size() + 1);
    for (auto& r : a)
        ASSERT_TRUE(r.value("ok", false)) << r.dump();
    EXPECT_EQ(a[10]["opened"], json::array()) << "released elsewhere";
    EXPECT_EQ(a[17]["opened"], json::array({"https://quillrun.example/privacy"}));
    EXPECT_FALSE(a[24]["active"].get<bool>());
    EXPECT_TRUE(a[25]["activeInHierarchy"].get<bool>()) << "two stars: the feedback panel";
    EXPECT_FALSE(a[28]["active"].get<bool>());
    EXPECT_EQ(a[29]["opened"],
              json::array({"https://quillrun.example/privacy", "https://quillrun.example/feedback"}));
    EXPECT_EQ(a[30]["value"], 1);
    EXPECT_EQ(a[31]["exists"].get<bool>() ? a[31]["value"].get<int>() : 0, 0) << "a low rating pays nothing";
}

} // namespace

namespace {

// The wheel's pointer through the menu's own content: while the wheel races it shivers ("Fast"), as it
// slows it swings ("Medium"), near the end each peg flicks it ("Norm"), and it comes to rest.
TEST(ServicesEndToEnd, TheWheelPointerFollowsTheSpinFastMediumNormThenRests) {
    TempDir dir;
    const std::string panel = "Services/WheelPanel";
    std::vector<json> cmds{Cmd("load", {{"scene", "menu"}}),
                           Cmd("run", {{"seconds", 3}}),
                           Cmd("click", {{"path", "Services/Safe/Column/Wheel"}}),
                           Cmd("run", {{"seconds", 1.5}}),
                           Cmd("click", {{"path", "AdNetworkOverlay/Close"}}),
                           Cmd("run", {{"seconds", 0.5}}),
                           Cmd("find", {{"path", panel + "/Card/Disc/Pointer"}}),
                           Cmd("click", {{"path", panel + "/Card/Spin"}})};
    const std::size_t first = cmds.size();
    for (int i = 0; i < 60; ++i) {
        cmds.push_back(Cmd("step", {{"frames", 6}}));
        cmds.push_back(Cmd("find", {{"path", panel + "/Card/Disc/Pointer"}}));
    }
    cmds.push_back(Cmd("run", {{"seconds", 6}}));
    cmds.push_back(Cmd("find", {{"path", panel + "/Card/Disc/Pointer"}}));
    auto a = Drive(dir, cmds);
    ASSERT_EQ(a.size(), cmds.size() + 1);
    for (auto& r : a)
        ASSERT_TRUE(r.value("ok", false)) << r.dump();
    EXPECT_EQ(a[6]["state"], "Idle") << "at rest before the spin";
    // The states in the order they came, each once.
    std::vector<std::string> order;
    for (std::size_t i = first + 1; i < first + 120; i += 2) {
        const std::string s = a[i]["state"].get<std::string>();
        if (order.empty() || order.back() != s) order.push_back(s);
    }
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "Fast");
    EXPECT_EQ(order[1], "Medium");
    EXPECT_EQ(order[2], "Norm");
    for (std::size_t i = 3; i < order.size(); ++i)
        EXPECT_TRUE(order[i] == "Norm" || order[i] == "Idle") << order[i];
    EXPECT_EQ(a[cmds.size() - 1]["state"], "Idle") << "at rest once the wheel stopped";
}

} // namespace
