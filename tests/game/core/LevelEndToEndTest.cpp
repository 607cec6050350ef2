// The real level screen driven through the automation driver: a new player traces level 1's hint line
// with the pointer, the vehicle rides to the finish, and the panel, stars, coins and keys follow.
#include "tests/support/AppDriver.h"
#include "tests/support/ContentJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

class LevelScreen : public qrtest::AppDriverTest {
protected:
    void SetUp() override { Start({"--scene", "level", "--seed", "5"}); }
};

TEST_F(LevelScreen, TracingTheFirstHintFinishesWithThreeStarsAndThirtyCoins) {
    Send({{"cmd", "step"}, {"frames", 2}});
    json manager = Find("LevelManager");
    ASSERT_EQ(manager.value("curentLevel", -1), 0) << manager.dump();
    EXPECT_EQ(Find("Canvas/LevelNumber").value("exists", false), true);
    EXPECT_FALSE(Find("Canvas/FinishPanel")["active"].get<bool>());

    json stroke = qrtest::FirstLevelHintStroke();
    ASSERT_GE(stroke.size(), 2u);
    json drawn = Send({{"cmd", "stroke"}, {"points", stroke}, {"space", "world"}});
    ASSERT_TRUE(drawn.value("ok", false)) << drawn.dump();
    EXPECT_GE(Lines(), 1u);

    Send({{"cmd", "run"}, {"seconds", 20}});
    manager = Find("LevelManager");
    EXPECT_TRUE(manager.value("finish", false)) << manager.dump();
    EXPECT_EQ(manager.value("starsCount", -1), 3);
    EXPECT_EQ(manager.value("coins", -1), 30);
    EXPECT_TRUE(Find("Canvas/FinishPanel")["active"].get<bool>());
    for (const char* star : {"Star0", "Star1", "Star2"})
        EXPECT_TRUE(Find(std::string("Canvas/FinishPanel/Card/") + star)["active"].get<bool>()) << star;
    EXPECT_FALSE(Find("ReloadTrigger")["active"].get<bool>());
    EXPECT_EQ(Pref("level0stars"), 3);
    EXPECT_EQ(Pref("coins"), 30);
    EXPECT_EQ(Pref("curlevel"), 0);
    EXPECT_EQ(Pref("first"), 1);

    // On to level 2: the panel goes, the position and its keys follow.
    json next = Send({{"cmd", "click"}, {"path", "Canvas/FinishPanel/Card/Next"}});
    ASSERT_TRUE(next.value("ok", false)) << next.dump();
    Send({{"cmd", "step"}, {"frames", 2}});
    manager = Find("LevelManager");
    EXPECT_EQ(manager.value("curentLevel", -1), 1);
    EXPECT_FALSE(manager.value("finish", true));
    EXPECT_FALSE(Find("Canvas/FinishPanel")["active"].get<bool>());
    EXPECT_EQ(Pref("curlevel"), 1);
    EXPECT_EQ(Pref("maxlevel"), 1);
    EXPECT_EQ(Lines(), 0u);
    EXPECT_EQ(app().Count("level"), 1u);
}

TEST_F(LevelScreen, APressOnTheHudDrawsNothing) {
    Send({{"cmd", "step"}, {"frames", 2}});
    // The restart button sits top right; a stroke that starts on it is no drawing.
    json button = Find("Canvas/Restart");
    ASSERT_TRUE(button.value("exists", false));
    json press =
        Send({{"cmd", "stroke"},
              {"points",
               json::array({json::array({1043, 656}), json::array({1000, 500}), json::array({800, 400})})},
              {"space", "screen"}});
    ASSERT_TRUE(press.value("ok", false)) << press.dump();
    EXPECT_EQ(Lines(), 0u);
}

} // namespace
