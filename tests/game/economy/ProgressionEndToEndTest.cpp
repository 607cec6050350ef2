// The real executable through its automation driver, three runs over one data folder: missions for
// levels, strokes and videos advance from play; the app closes, the clock moves an hour, and the next
// start finds the hour's coins in the idle chest.
#include <gtest/gtest.h>

#include "tests/support/DriverScript.h"
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using nlohmann::json;
using qrtest::TempDir;

// Passed unchanged to each run, so every start of the app sees the same scripted ad network.
constexpr const char* kAds = "init=0,load=0,fill=1,fail=0,rewarded=3,interstitial=1";

// One run of the app with `args`; one answer per command.
std::vector<json> Drive(const TempDir& dir, const std::string& args, const std::vector<json>& commands) {
    // The fixed switches come first and the caller's follow. The fixed seed makes the random draws
    // repeat from one execution of the test to the next.
    return qrtest::DriveApp(dir, std::string("--headless --seed 7 --ads ") + kAds + " " + args, commands);
}

using qrtest::Cmd;

json Call(const char* method) {
    return Cmd("call", {{"path", "LevelManager"}, {"component", "Level_manager"}, {"method", method}});
}

TEST(ProgressionEndToEnd, PlayAdvancesThreeMissionsAndAnHourAwayFillsTheChest) {
    // All three runs get this one folder, and that is how what one run stores reaches the next.
    TempDir dir;
    // The period's missions: levels, strokes and videos.
    auto seeded = Drive(dir, "--clock 2027-03-01T10:00:00 --scene menu",
                        {Cmd("setpref", {{"key", "addedTask0"}, {"int", 0}}),
                         Cmd("setpref", {{"key", "addedTask1"}, {"int", 1}}),
                         Cmd("setpref", {{"key", "addedTask2"}, {"int", 2}}),
                         Cmd("setpref", {{"key", "lastTimeTask"}, {"string", "3/2/2027 10:00:00 AM"}})});
    // A run gives one answer more than it had commands, and the extra one comes last, so
    // answers[i] belongs to command i.
    ASSERT_EQ(seeded.size(), 5u);

    std::vector<json> play = {Cmd("load", {{"scene", "level"}}), Cmd("run", {{"seconds", 1.5}})};
    // Each stroke is drawn in a freshly reloaded level. The ten reloads must not count as levels,
    // since the levels counter is expected to be exactly 10 after the ten NextLevel calls below.
    for (int i = 0; i < 10; ++i) {
        play.push_back(Cmd("stroke", {{"points", json::array({json::array({-4, -1}), json::array({-3, -1.2}),
                                                              json::array({-2, -1.1})})}}));
        play.push_back(Cmd("run", {{"seconds", 0.3}}));
        play.push_back(Call("Reload"));
    }
    for (int i = 0; i < 10; ++i) {
        play.push_back(Call("NextLevel"));
        play.push_back(Cmd("run", {{"seconds", 0.2}}));
    }
    // The chest and then the clock must stay the last two commands, because the checks below pick
    // their answers by counting back from the end.
    for (json c : {Cmd("click", {{"path", "AdTestPanel/WatchAd"}}), Cmd("run", {{"seconds", 4}}),
                   Cmd("click", {{"path", "AdNetworkOverlay/Close"}}), Cmd("run", {{"seconds", 2}}),
                   Cmd("find", {{"path", "IdleCash"}}), Cmd("clock")})
        play.push_back(c);
    // Starts at the seeding time, a day before the stored lastTimeTask, so the seeded missions are
    // still current and are not drawn anew.
    auto answers = Drive(dir, "--clock 2027-03-01T10:00:00 --ad-button", play);
    ASSERT_EQ(answers.size(), play.size() + 1);
    for (std::size_t i = 0; i < answers.size(); ++i)
        ASSERT_TRUE(answers[i].value("ok", false)) << i << ": " << answers[i].dump();
    const json& chest = answers[play.size() - 2];
    ASSERT_TRUE(chest.contains("missions")) << chest.dump();
    ASSERT_EQ(chest["missions"].size(), 3u);
    // Levels and strokes count in tens and videos singly, so counters of 10, 10 and 1 each make
    // one unit.
    for (const json& m : chest["missions"])
        EXPECT_EQ(m["progress"].get<int>(), 1) << m.dump();
    EXPECT_EQ(chest["missions"][0]["counter"].get<int>(), 10);
    EXPECT_EQ(chest["missions"][1]["counter"].get<int>(), 10);
    EXPECT_EQ(chest["missions"][2]["counter"].get<int>(), 1);
    const int before = chest["currentValue"].get<int>();
    const std::string quitAt = answers[play.size() - 1]["now"].get<std::string>();

    // The clock an hour after the quit: sixty whole steps of ten coins.
    std::string later = quitAt;
    // Index 12 is the second digit of the hour. Changing it adds exactly one hour only while the
    // run ended between 10:00 and 10:59, so the prefix is checked first.
    ASSERT_EQ(later.substr(0, 14), "2027-03-01T10:") << later;
    later[12] = '1'; // 10:00:xx -> 11:00:xx
    auto again = Drive(dir, "--scene menu --clock " + later,
                       {Cmd("run", {{"seconds", 0.2}}), Cmd("find", {{"path", "IdleCash"}}),
                        Cmd("find", {{"path", "IdleCash/CollectCanvas/Collect"}}),
                        Cmd("pref", {{"key", "drawingPerSession"}}), Cmd("log")});
    ASSERT_EQ(again.size(), 6u);
    EXPECT_EQ(again[1]["currentValue"].get<int>(), before + 600) << again[1].dump();
    EXPECT_TRUE(again[2]["activeInHierarchy"].get<bool>()) << "half full or more: the collect panel opens";
    EXPECT_EQ(again[3]["value"].get<int>(), 10) << "the counters outlive the run";
    bool logged = false;
    // The blank after 600 keeps an amount such as 6000 from matching.
    for (auto& l : again[4]["lines"])
        logged = logged || l.get<std::string>().starts_with("Total coins offline claiming: 600 ");
    EXPECT_TRUE(logged);
}

} // namespace
