// Unchanged renderers are drawn once and their pixels kept: every frame of a scene that changes in
// the ways play changes it (a line moving, a line added, a sprite moving between kept lines, the
// camera panning, a colour changing, a line removed, the camera zooming) has the same bytes as the
// frame drawn afresh, and the kept pixels are really used while nothing changes; off-screen and in a
// window (SDL's renderer, which keeps the pixels in a texture). Draw calls are counted where they
// reach the surface.
#include "runtime/core/Engine.h"
#include "runtime/render/Camera.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/render/SpriteRenderer.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kW = 320, kH = 200;
constexpr int kFrames = 17;

using SurfaceMaker = std::function<std::unique_ptr<rt::RenderContext>()>;

std::unique_ptr<rt::RenderContext> Offscreen() {
    return rt::RenderContext::CreateOffscreen(kW, kH);
}

// A display for the window cases: the session's own, or else a virtual one (Xvfb) for the test's
// life. Without either the window cases are skipped.
class TestDisplay {
public:
    TestDisplay() {
        const char* given = std::getenv("DISPLAY");
        if (given && *given) {
            ok_ = true;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            // Xvfb picks a free display and writes its number; several tests side by side never collide.
            const std::string fd = std::to_string(fds[1]);
            // Its output must not hold the test's open (a runner waits for it to close), and it ends
            // with the test even when the test dies.
            if (FILE* quiet = std::freopen("/dev/null", "w", stderr)) (void)quiet;
            if (FILE* quiet = std::freopen("/dev/null", "w", stdout)) (void)quiet;
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // -noreset: the server resets when its last window closes, and a window opened meanwhile
            // (this test opens several in turn) finds no display.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        ok_ = true;
    }
    ~TestDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        unsetenv("DISPLAY");
    }
    bool ok() const { return ok_; }

private:
    pid_t pid_ = -1;
    bool ok_ = false;
};

struct Scene {
    rt::Engine engine;
    std::unique_ptr<rt::RenderContext> ctx;
    std::unique_ptr<rt::RenderSystem> system;
    rt::Object* cam = nullptr;
    std::vector<rt::LineRenderer*> lines;
    rt::SpriteRenderer* mover = nullptr;
    rt::SpriteRenderer* ground = nullptr;

    explicit Scene(bool retain, const SurfaceMaker& surface = Offscreen) : ctx(surface()) {
        if (!ctx) return;
        system = std::make_unique<rt::RenderSystem>(ctx.get());
        system->SetRetainUnchanged(retain);
        engine.AddSystem(system.get());
        cam = engine.CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<rt::Camera>()->orthographicSize = 5;
        ground = engine.CreateObject("Ground")->AddComponent<rt::SpriteRenderer>();
        ground->shape = rt::SpriteShape::RoundedRectangle;
        ground->size = {12, 2};
        ground->color = {0.3f, 0.6f, 0.3f, 0.8f};
        ground->SetSortingOrder(0);
        for (int l = 0; l < 40; ++l)
            AddLine(l);
        // Between the lines in drawing order: lines after it cannot be kept while it moves.
        mover = engine.CreateObject("Mover")->AddComponent<rt::SpriteRenderer>();
        mover->shape = rt::SpriteShape::Circle;
        mover->size = {1.5f, 1.5f};
        mover->color = {1, 0.8f, 0.2f, 0.7f};
        mover->SetSortingOrder(2);
        auto* late = engine.CreateObject("Late")->AddComponent<rt::LineRenderer>();
        late->SetPositions(std::vector<rt::Vec2>{{-6, 3}, {6, -3}});
        late->SetWidths(0.3f, 0.3f);
        late->SetColor({0.9f, 0.9f, 1, 0.5f});
        late->SetSortingOrder(3);
    }
    void AddLine(int l) {
        auto* line = engine.CreateObject("Stroke")->AddComponent<rt::LineRenderer>();
        std::vector<rt::Vec2> pts;
        const float y = -4 + 0.2f * static_cast<float>(l);
        for (int p = 0; p <= 6; ++p)
            pts.push_back(
                {-7 + 2.3f * static_cast<float>(p), y + 0.4f * std::sin(static_cast<float>(l + p))});
        line->SetPositions(pts);
        line->SetWidths(0.12f, 0.05f);
        line->SetColors({0.2f, 0.3f, 0.8f, 0.6f}, {0.8f, 0.2f, 0.3f, 1});
        line->SetSortingOrder(1);
        lines.push_back(line);
    }
    // What changes on each frame; frames not listed change nothing.
    void Change(int frame) {
        if (frame == 4) lines[7]->SetPosition(2, {0.5f, 1.5f, 0});
        if (frame == 5) AddLine(50);
        if (frame >= 6 && frame <= 7)
            mover->transform().SetPosition({static_cast<float>(frame - 6), 0.5f, 0});
        if (frame == 9) cam->transform().SetPosition({0.75f, -0.25f, 0});
        if (frame == 10) lines[3]->SetColors({1, 1, 1, 0.4f}, lines[3]->endColor());
        if (frame == 12) rt::Destroy(&lines[20]->object());
        if (frame == 14) cam->GetComponent<rt::Camera>()->orthographicSize = 4;
    }
};

struct Played {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int> kept;
    std::vector<int> drawn;
};

Played Play(bool retain, const SurfaceMaker& surface = Offscreen) {
    Scene s(retain, surface);
    Played run;
    if (!s.ctx) return run;
    for (int f = 0; f < kFrames; ++f) {
        s.Change(f);
        s.engine.Tick(1.0f / 60.0f);
        std::vector<uint8_t> px;
        EXPECT_TRUE(s.ctx->ReadPixels(px));
        run.frames.push_back(std::move(px));
        run.kept.push_back(s.system->renderersKept());
        run.drawn.push_back(s.system->renderersDrawn());
    }
    s.engine.RemoveSystem(s.system.get());
    return run;
}

void ExpectSameFrames(const Played& fresh, const Played& kept) {
    ASSERT_EQ(fresh.frames.size(), static_cast<std::size_t>(kFrames));
    ASSERT_EQ(kept.frames.size(), static_cast<std::size_t>(kFrames));
    for (int f = 0; f < kFrames; ++f) {
        ASSERT_FALSE(fresh.frames[f].empty());
        // Byte for byte; the first differing byte is named rather than two large arrays printed.
        std::size_t differ = 0;
        while (differ < fresh.frames[f].size() && kept.frames[f][differ] == fresh.frames[f][differ])
            ++differ;
        EXPECT_EQ(differ, fresh.frames[f].size()) << "frame " << f << " differs at byte " << differ;
        EXPECT_EQ(fresh.kept[f], 0) << "frame " << f;
    }
}

TEST(RetainedFrameTest, KeptPixelsMatchDrawingEverythingAfresh) {
    const Played fresh = Play(false);
    const Played kept = Play(true);
    ExpectSameFrames(fresh, kept);
    // Nothing is kept on the first two frames (a renderer must draw the same twice first); then all
    // 43 renderers are. Once the sprite moves, only what is drawn before it: the ground and the 40
    // first lines on frame 7 (the line added on frame 5 drew once by then). After the colour change of
    // line 3 on frame 10, the ground and lines 0 to 2.
    EXPECT_EQ(kept.kept[0], 0);
    EXPECT_EQ(kept.kept[1], 0);
    EXPECT_EQ(kept.kept[3], 43);
    EXPECT_EQ(kept.kept[7], 41);
    EXPECT_EQ(kept.kept[11], 4);
    // Line 20 goes at the end of frame 12: the kept pixels show it, so frame 13 keeps nothing. The
    // zoom on frame 14 keeps nothing either, and nothing is kept on a frame whose view moved, so frame
    // 15 draws everything again; frame 16 keeps every renderer still in the narrower view (one line
    // of the 43 left lies outside it).
    EXPECT_EQ(kept.kept[12], 43);
    EXPECT_EQ(kept.kept[13], 0);
    EXPECT_EQ(kept.kept[14], 0);
    EXPECT_EQ(kept.kept[15], 0);
    EXPECT_EQ(kept.drawn[16], 42);
    EXPECT_EQ(kept.kept[16], 42);
}

TEST(RetainedFrameTest, KeptPixelsInAWindowMatchDrawingEverythingAfresh) {
    // The system's GL driver and D-Bus keep allocations for the life of the process, which the leak
    // checker reports against this test; the normal build runs it, and the same frames off-screen run
    // here too.
    if (qrtest::kAddressSanitizer)
        GTEST_SKIP() << "a real window is left to the build without the leak checker";
    TestDisplay display;
    if (!display.ok()) GTEST_SKIP() << "no display and no Xvfb to start one";
    std::string why;
    const SurfaceMaker window = [&why]() {
        return rt::RenderContext::CreateWindowed("retained", kW, kH, why);
    };
    const Played fresh = Play(false, window);
    if (fresh.frames.empty()) GTEST_SKIP() << "no window: " << why;
    const Played kept = Play(true, window);
    ASSERT_EQ(kept.frames.size(), static_cast<std::size_t>(kFrames)) << "the second window: " << why;
    ExpectSameFrames(fresh, kept);
    // The window keeps what the surface off-screen keeps.
    const Played offscreen = Play(true);
    EXPECT_EQ(kept.kept, offscreen.kept);
    EXPECT_EQ(kept.kept[3], 43);
}

// The renderers are gathered again only when the hierarchy changes: every change that decides what
// is drawn, or in which order, shows on the next frame. Two (later three) squares of one sorting order
// lie on the same spot; the one drawn last colours the centre.
TEST(RetainedFrameTest, DrawingOrderFollowsEveryHierarchyChange) {
    rt::Engine engine;
    auto ctx = Offscreen();
    rt::RenderSystem system(ctx.get());
    engine.AddSystem(&system);
    rt::Object* cam = engine.CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<rt::Camera>();
    rt::Object* parent = engine.CreateObject("Parent");
    auto square = [&](const char* name, rt::Color c) {
        auto* r = engine.CreateObject(name, &parent->transform())->AddComponent<rt::SpriteRenderer>();
        r->shape = rt::SpriteShape::Rectangle;
        r->size = {2, 2};
        r->color = c;
        return r;
    };
    const rt::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    rt::SpriteRenderer* a = square("A", red);
    rt::SpriteRenderer* b = square("B", blue);
    rt::SpriteRenderer* c = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        rt::Color centre;
    };
    const std::vector<Step> steps = {
        {"scene order: B after A", [] {}, blue},
        {"B made the first child", [&] { b->transform().SetSiblingIndex(0); }, red},
        {"A's sorting order lowered", [&] { a->SetSortingOrder(-1); }, blue},
        {"A's sorting order back: scene order again", [&] { a->SetSortingOrder(0); }, red},
        {"A's object deactivated", [&] { a->object().SetActive(false); }, blue},
        {"A back, B disabled",
         [&] {
             a->object().SetActive(true);
             b->SetEnabled(false);
         },
         red},
        {"B enabled and made a root after the parent",
         [&] {
             b->SetEnabled(true);
             b->transform().SetParent(nullptr);
         },
         blue},
        {"C added under the parent, B destroyed",
         [&] {
             c = square("C", green);
             rt::Destroy(&b->object());
         },
         blue},
        {"B gone", [] {}, green},
        {"C's renderer removed", [&] { rt::Destroy(c); }, green},
        {"C's renderer gone", [] {}, red},
    };
    for (const Step& step : steps) {
        step.change();
        engine.Tick(1.0f / 60.0f);
        const rt::Color got = ctx->PixelAt(kW / 2, kH / 2);
        EXPECT_TRUE(got.r == step.centre.r && got.g == step.centre.g && got.b == step.centre.b)
            << step.what << ": got " << got.r << "," << got.g << "," << got.b;
    }
    engine.RemoveSystem(&system);
}

// Lines report their own changes: once a frame settled, the system asks them nothing, so every way a
// line can change must show on the next frame exactly as drawn afresh.
TEST(RetainedFrameTest, EveryChangeOfALineShowsOnTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(rt::LineRenderer&)> change;
    };
    const std::vector<Case> cases = {
        {"a point moved",
         [](rt::LineRenderer& l) {
             l.SetPosition(1, {0.3f, 2.5f, 0});
         }},
        {"a point added",
         [](rt::LineRenderer& l) {
             l.AddPosition({6, 4, 0});
         }},
        {"the points replaced",
         [](rt::LineRenderer& l) {
             l.SetPositions(std::vector<rt::Vec2>{{-6, -4}, {5, 4}});
         }},
        {"points cut off", [](rt::LineRenderer& l) { l.SetPositionCount(2); }},
        {"the widths", [](rt::LineRenderer& l) { l.SetWidths(0.5f, 0.3f); }},
        {"the colours",
         [](rt::LineRenderer& l) {
             l.SetColors({1, 0, 0, 1}, {0, 1, 0, 1});
         }},
        {"one tint",
         [](rt::LineRenderer& l) {
             l.SetColor({1, 1, 0, 0.8f});
         }},
        {"drawn after the late line", [](rt::LineRenderer& l) { l.SetSortingOrder(5); }},
    };
    for (const Case& c : cases) {
        Scene kept(true), fresh(false);
        ASSERT_TRUE(kept.ctx && fresh.ctx);
        for (int f = 0; f < 4; ++f)
            kept.engine.Tick(1.0f / 60.0f);
        EXPECT_EQ(kept.system->renderersKept(), 43) << c.what << ": the frame had settled";
        c.change(*kept.lines[5]);
        c.change(*fresh.lines[5]);
        kept.engine.Tick(1.0f / 60.0f);
        fresh.engine.Tick(1.0f / 60.0f);
        std::vector<uint8_t> a, b;
        ASSERT_TRUE(kept.ctx->ReadPixels(a) && fresh.ctx->ReadPixels(b));
        EXPECT_TRUE(a == b) << c.what << " does not show on the next frame";
        kept.engine.RemoveSystem(kept.system.get());
        fresh.engine.RemoveSystem(fresh.system.get());
    }
}

// With keeping off nothing is kept, also when only lines (which report their changes) are drawn.
TEST(RetainedFrameTest, NothingIsKeptWithKeepingOff) {
    rt::Engine engine;
    auto ctx = Offscreen();
    rt::RenderSystem system(ctx.get());
    system.SetRetainUnchanged(false);
    engine.AddSystem(&system);
    rt::Object* cam = engine.CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<rt::Camera>();
    for (int l = 0; l < 3; ++l)
        engine.CreateObject("Stroke")->AddComponent<rt::LineRenderer>()->SetPositions(
            std::vector<rt::Vec2>{{-3, static_cast<float>(l)}, {3, static_cast<float>(l)}});
    for (int f = 0; f < 4; ++f) {
        engine.Tick(1.0f / 60.0f);
        EXPECT_EQ(system.renderersDrawn(), 3) << "frame " << f;
        EXPECT_EQ(system.renderersKept(), 0) << "frame " << f;
    }
    engine.RemoveSystem(&system);
}

TEST(RetainedFrameTest, DrawCallsCountWhatReachesTheSurface) {
    Scene s(false);
    int overlays = 0;
    s.system->AddOverlay(0, [&](rt::RenderContext& c) {
        for (int q = 0; q < 3; ++q)
            c.FillRect(10.0f * static_cast<float>(q), 10, 8, 8, {1, 1, 1, 1});
        ++overlays;
    });
    s.engine.Tick(1.0f / 60.0f);
    ASSERT_EQ(overlays, 1);
    // One batch for the untextured world, three overlay rectangles.
    EXPECT_EQ(s.system->drawCalls(), 4);
    s.engine.RemoveSystem(s.system.get());
}

} // namespace
