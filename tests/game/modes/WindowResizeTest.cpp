// A window resize or a full-screen toggle, as the window's event handling delivers it, re-measures the
// scene in the next frame: the ratio, the camera size, the phone or tablet cards and the safe area.
#include "ShellWorld.h"

#include "game/modes/ScreenAdaptation.h"
#include "runtime/render/Camera.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/window/detail/SdlWindowEvents.h"

namespace {

using game::ScreenSizeController;

class WindowResize : public qrtest::ShellWorld {};

TEST_F(WindowResize, AResizeEventReMeasuresTheSceneInTheNextFrame) {
    struct Case {
        int w, h; // the drawable size after the event, in pixels
        bool tablet;
        float camera; // the modes screen's own size is 10
        float cardScale;
    };
    const Case cases[] = {
        {2048, 1536, true, 10, 0.85f}, // a 4:3 tablet window
        {1920, 1080, false, 6.25f, 1}, // 16:9, full screen on a desktop monitor
        {2340, 1080, false, 10, 1},    // a long phone
        {1500, 1000, true, 10, 0.85f}, // exactly 3:2
        {1920, 1200, false, 6.25f, 1}, // 16:10
    };
    rt::SafeArea::SetInsets({120, 60, 40, 30});
    ASSERT_TRUE(Open("modes"));
    auto* panel = Get<rt::ui::RectTransform>("Canvas/Safe");
    ASSERT_NE(panel, nullptr);
    rt::detail::SdlWindowState state{false, 1920, 1080};
    int pixelW = 1920, pixelH = 1080;
    std::vector<std::pair<int, int>> heard;
    rt::WindowEvents window;
    window.resize = [&heard](int w, int h) { heard.emplace_back(w, h); };
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The event counts in points (half the pixels on this dense display); the drawable size decides.
        e.window.data1 = c.w / 2;
        e.window.data2 = c.h / 2;
        auto drawable = [&c](int& w, int& h) {
            w = c.w;
            h = c.h;
        };
        ASSERT_TRUE(rt::detail::HandleSdlWindowEvent(e, window, state, drawable, pixelW, pixelH));
        Frames(1);
        EXPECT_FLOAT_EQ(ScreenSizeController::ratio, static_cast<float>(c.w) / static_cast<float>(c.h));
        EXPECT_EQ(ScreenSizeController::isTablet(), c.tablet);
        EXPECT_FLOAT_EQ(rt::Camera::main()->orthographicSize, c.camera);
        EXPECT_FLOAT_EQ(Find("Canvas/Safe/Endless")->transform().localScale().x, c.cardScale);
        EXPECT_FLOAT_EQ(panel->anchorMin.x, 120.0f / static_cast<float>(c.w));
        EXPECT_FLOAT_EQ(panel->anchorMax.y, static_cast<float>(c.h - 60) / static_cast<float>(c.h));
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), std::make_pair(c.w, c.h));
    }
    EXPECT_EQ(heard.size(), std::size(cases));
}

} // namespace
