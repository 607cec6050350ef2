// The level camera's arithmetic: the whole-level view fits a box in the part of the screen the HUD and
// the banner leave free, and the following view stays inside it. Every level framed in the real
// scene at two screen shapes is tests/app/LevelFramingTest.cpp.
#include "game/core/level/LevelFraming.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::CameraView;
using game::FitView;
using game::FollowView;
using game::FrameBox;
using game::ScreenInsets;

// Where a world point lands on a screen of height 1 and width `aspect` (origin bottom-left).
rt::Vec2 OnScreen(const CameraView& v, float aspect, rt::Vec2 p) {
    const float ppu = 1 / (2 * v.size);
    return {(p.x - v.centre.x) * ppu + aspect / 2, (p.y - v.centre.y) * ppu + 0.5f};
}

TEST(LevelFraming, TheBoxFitsTheFreePartOfTheScreenAndFillsItOneWay) {
    struct Case {
        std::string name;
        FrameBox box;
        float aspect;
        ScreenInsets insets;
    };
    const Case cases[] = {
        {"wide level, wide screen", {-14, 14, -9, 3}, 16.0f / 9, {0.15f, 0.16f, 0, 0}},
        {"wide level, 4:3 screen", {-14, 14, -9, 3}, 4.0f / 3, {0.11f, 0.12f, 0, 0}},
        {"tall level", {-5, 5, -9, 9}, 16.0f / 9, {0.15f, 0.16f, 0, 0}},
        {"no insets", {2, 30, 4, 8}, 16.0f / 9, {}},
        {"insets on the sides", {-10, 10, -3, 3}, 16.0f / 9, {0.1f, 0.1f, 0.2f, 0.05f}},
    };
    for (const auto& c : cases) {
        const CameraView v = FitView(c.box, c.aspect, c.insets, 1);
        const rt::Vec2 lo = OnScreen(v, c.aspect, {c.box.x0, c.box.y0});
        const rt::Vec2 hi = OnScreen(v, c.aspect, {c.box.x1, c.box.y1});
        constexpr float e = 1e-4f;
        EXPECT_GE(lo.x, c.insets.left * c.aspect - e) << c.name;
        EXPECT_LE(hi.x, (1 - c.insets.right) * c.aspect + e) << c.name;
        EXPECT_GE(lo.y, c.insets.bottom - e) << c.name;
        EXPECT_LE(hi.y, 1 - c.insets.top + e) << c.name;
        // The smallest such view: the box touches the free part's edges on one axis.
        const bool fillsHeight =
            std::abs(lo.y - c.insets.bottom) < e && std::abs(hi.y - (1 - c.insets.top)) < e;
        const bool fillsWidth = std::abs(lo.x - c.insets.left * c.aspect) < e &&
                                std::abs(hi.x - (1 - c.insets.right) * c.aspect) < e;
        EXPECT_TRUE(fillsHeight || fillsWidth)
            << c.name << " lo " << lo.x << "," << lo.y << " hi " << hi.x << "," << hi.y;
    }
}

TEST(LevelFraming, ASmallOrEmptyBoxGetsTheSmallestViewAndOddInsetsStayBounded) {
    const CameraView small = FitView({-1, 1, -1, 1}, 16.0f / 9, {}, 5);
    EXPECT_FLOAT_EQ(small.size, 5);
    EXPECT_FLOAT_EQ(small.centre.x, 0);
    EXPECT_FLOAT_EQ(small.centre.y, 0);
    EXPECT_FLOAT_EQ(FitView(FrameBox{1, 0, 1, 0}, 16.0f / 9, {}, 5).size, 5) << "an empty box";
    EXPECT_FLOAT_EQ(FitView({-1, 1, -1, 1}, 0, {}, 5).size, 5) << "a screen without a width";
    // Insets that cover the whole screen leave a quarter of it, not a division by zero.
    const CameraView covered = FitView({-2, 2, -2, 2}, 1, {0.6f, 0.6f, 0, 0}, 0.1f);
    EXPECT_FLOAT_EQ(covered.size, 4 / (2 * 0.25f));
}

TEST(LevelFraming, TheFollowingViewLooksAtTheTargetButNeverPastTheWholeLevelView) {
    const CameraView outer{{0, -2}, 10};
    const float aspect = 2;
    struct Case {
        rt::Vec2 target;
        rt::Vec2 expected;
    };
    // The smaller view (size 6) may move 4 up or down and 8 sideways.
    const Case cases[] = {{{1, -1}, {1, -1}}, {{30, 0}, {8, 0}}, {{-30, -40}, {-8, -6}}, {{0, 50}, {0, 2}}};
    for (const auto& c : cases) {
        const CameraView v = FollowView(c.target, 6, outer, aspect);
        EXPECT_FLOAT_EQ(v.size, 6);
        EXPECT_FLOAT_EQ(v.centre.x, c.expected.x) << c.target.x << "," << c.target.y;
        EXPECT_FLOAT_EQ(v.centre.y, c.expected.y) << c.target.x << "," << c.target.y;
    }
    // Asked to be larger than the whole-level view, it is that view.
    const CameraView big = FollowView({5, 5}, 20, outer, aspect);
    EXPECT_FLOAT_EQ(big.size, 10);
    EXPECT_FLOAT_EQ(big.centre.x, 0);
    EXPECT_FLOAT_EQ(big.centre.y, -2);
}

TEST(LevelFraming, AStartUnderTheTopLeftButtonsGetsAViewThatClearsThem) {
    const float aspect = 16.0f / 9;
    const ScreenInsets insets{0.15f, 0.16f, 0, 0};
    const rt::Vec2 corner{0.2f, 0.3f};
    // A flat wide level whose start stands high at its left end: a plain fit puts it in the corner.
    const FrameBox box{-14, 14, -4, 3};
    const FrameBox high{-14, -12, 1.2f, 3};
    const CameraView plain = FitView(box, aspect, insets, 1);
    const rt::Vec2 before = OnScreen(plain, aspect, {high.x0, high.y1});
    ASSERT_TRUE(before.x < corner.x * aspect && before.y > 1 - corner.y)
        << "the case must start in the corner";
    const CameraView moved = game::FitAvoidingCorner(box, high, aspect, insets, corner, 1);
    const rt::Vec2 after = OnScreen(moved, aspect, {high.x0, high.y1});
    EXPECT_LE(after.y, 1 - corner.y + 1e-4f) << "the start's top under the buttons' bottom";
    const rt::Vec2 farCorner = OnScreen(moved, aspect, {box.x1, box.y0});
    EXPECT_GE(farCorner.y, insets.bottom - 1e-4f) << "the level's bottom still clear of the banner";
    // A start low on the screen keeps the plain fit.
    const FrameBox low{-14, -12, -4, -2.2f};
    const CameraView same = game::FitAvoidingCorner(box, low, aspect, insets, corner, 1);
    EXPECT_FLOAT_EQ(same.size, plain.size);
    EXPECT_FLOAT_EQ(same.centre.y, plain.centre.y);
}

} // namespace
