// Screen adaptation: the ratio table with its camera sizes and tablet scale, a screen without a size,
// and the safe-area panel refitting in the first frame that sees a change.
#include "ShellWorld.h"

#include "game/modes/ScreenAdaptation.h"
#include "runtime/render/Camera.h"
#include "runtime/ui/RectTransform.h"

namespace {

using game::ScreenSizeController;

class ScreenAdaptation : public qrtest::ShellWorld {};

TEST_F(ScreenAdaptation, TheRatioDecidesPhoneOrTabletAndTheCameraSize) {
    struct Case {
        float w, h;
        bool tablet;
        // The scene's own size is 10 in the modes screen; a 32-bit 1.8 is just below 1.8.
        float camera;
    };
    const Case cases[] = {{2340, 1080, false, 10}, {1920, 1200, false, 6.25f}, {2048, 1536, true, 10},
                          {1500, 1000, true, 10},  {1920, 1080, false, 6.25f}, {1800, 1000, false, 6.25f},
                          {1900, 1000, false, 10}};
    ASSERT_TRUE(Open("modes"));
    auto* screen = engine.FindObjectOfType<ScreenSizeController>();
    ASSERT_NE(screen, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ASSERT_TRUE(screen->Measure({c.w, c.h}));
        EXPECT_EQ(ScreenSizeController::isTablet(), c.tablet);
        EXPECT_FLOAT_EQ(rt::Camera::main()->orthographicSize, c.camera);
    }
}

TEST_F(ScreenAdaptation, TabletScreensScaleTheCardsOnceTheyAreMeasured) {
    rt::Screen::SetSize(2048, 1536);
    ASSERT_TRUE(Open("modes"));
    EXPECT_TRUE(ScreenSizeController::isTablet());
    EXPECT_FLOAT_EQ(Find("Canvas/Safe/Endless")->transform().localScale().x, 0.85f);
    // The window turns into a wide one: the cards follow in the next frames.
    rt::Screen::SetSize(1920, 1080);
    Frames(2);
    EXPECT_FALSE(ScreenSizeController::isTablet());
    EXPECT_FLOAT_EQ(Find("Canvas/Safe/Endless")->transform().localScale().x, 1.0f);
}

TEST_F(ScreenAdaptation, AScreenWithoutASizeKeepsTheLastValues) {
    ASSERT_TRUE(Open("menu"));
    auto* screen = engine.FindObjectOfType<ScreenSizeController>();
    ASSERT_TRUE(screen->Measure({2048, 1536}));
    EXPECT_FALSE(screen->Measure({1920, 0}));
    EXPECT_FALSE(screen->Measure({0, 1080}));
    EXPECT_FLOAT_EQ(ScreenSizeController::ratio, 2048.0f / 1536.0f);
    EXPECT_TRUE(std::isfinite(ScreenSizeController::ratio.get()));

    auto* safe = engine.FindObjectOfType<game::CanvasSafeArea>();
    auto* panel = Get<rt::ui::RectTransform>("Canvas/Safe");
    const rt::Vec2 before = panel->anchorMin;
    safe->ApplySafeArea({0, 0});
    EXPECT_EQ(panel->anchorMin.x, before.x);
    EXPECT_TRUE(std::isfinite(panel->anchorMax.x) && std::isfinite(panel->anchorMax.y));
}

TEST_F(ScreenAdaptation, ASafeAreaChangeRefitsThePanelInTheFirstFrame) {
    ASSERT_TRUE(Open("menu"));
    auto* panel = Get<rt::ui::RectTransform>("Canvas/Safe");
    EXPECT_FLOAT_EQ(panel->anchorMin.x, 0);
    EXPECT_FLOAT_EQ(panel->anchorMax.y, 1);
    rt::SafeArea::SetInsets({120, 60, 40, 30}); // a notch on the left, a bar at the bottom
    Frames(1);
    EXPECT_FLOAT_EQ(panel->anchorMin.x, 120.0f / 1920);
    EXPECT_FLOAT_EQ(panel->anchorMin.y, 30.0f / 1080);
    EXPECT_FLOAT_EQ(panel->anchorMax.x, (1920.0f - 40) / 1920);
    EXPECT_FLOAT_EQ(panel->anchorMax.y, (1080.0f - 60) / 1080);
    // The window grows with the same insets: the fit follows.
    rt::Screen::SetSize(2400, 1080);
    Frames(1);
    EXPECT_FLOAT_EQ(panel->anchorMin.x, 120.0f / 2400);
}

} // namespace
