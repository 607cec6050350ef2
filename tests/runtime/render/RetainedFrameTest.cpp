// Unchanged renderers are drawn once and their pixels kept: every frame of a scene that changes in
// the ways play changes it (a line moving, a line added, a sprite moving between kept lines, the
// camera panning, a colour changing) has the same bytes as the frame drawn afresh, and the kept
// pixels are really used while nothing changes. Draw calls are counted where they reach the surface.
#include "runtime/core/Engine.h"
#include "runtime/render/Camera.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 320, kH = 200;
constexpr int kFrames = 12;

struct Scene {
    rt::Engine engine;
    std::unique_ptr<rt::RenderContext> ctx = rt::RenderContext::CreateOffscreen(kW, kH);
    std::unique_ptr<rt::RenderSystem> system;
    rt::Object* cam = nullptr;
    std::vector<rt::LineRenderer*> lines;
    rt::SpriteRenderer* mover = nullptr;
    rt::SpriteRenderer* ground = nullptr;

    explicit Scene(bool retain) {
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
        ground->sortingOrder = 0;
        for (int l = 0; l < 40; ++l)
            AddLine(l);
        // Between the lines in drawing order: lines after it cannot be kept while it moves.
        mover = engine.CreateObject("Mover")->AddComponent<rt::SpriteRenderer>();
        mover->shape = rt::SpriteShape::Circle;
        mover->size = {1.5f, 1.5f};
        mover->color = {1, 0.8f, 0.2f, 0.7f};
        mover->sortingOrder = 2;
        auto* late = engine.CreateObject("Late")->AddComponent<rt::LineRenderer>();
        late->SetPositions(std::vector<rt::Vec2>{{-6, 3}, {6, -3}});
        late->startWidth = late->endWidth = 0.3f;
        late->startColor = late->endColor = {0.9f, 0.9f, 1, 0.5f};
        late->sortingOrder = 3;
    }
    void AddLine(int l) {
        auto* line = engine.CreateObject("Stroke")->AddComponent<rt::LineRenderer>();
        std::vector<rt::Vec2> pts;
        const float y = -4 + 0.2f * static_cast<float>(l);
        for (int p = 0; p <= 6; ++p)
            pts.push_back(
                {-7 + 2.3f * static_cast<float>(p), y + 0.4f * std::sin(static_cast<float>(l + p))});
        line->SetPositions(pts);
        line->startWidth = 0.12f;
        line->endWidth = 0.05f;
        line->startColor = {0.2f, 0.3f, 0.8f, 0.6f};
        line->endColor = {0.8f, 0.2f, 0.3f, 1};
        line->sortingOrder = 1;
        lines.push_back(line);
    }
    // What changes on each frame; frames not listed change nothing.
    void Change(int frame) {
        if (frame == 4) lines[7]->SetPosition(2, {0.5f, 1.5f, 0});
        if (frame == 5) AddLine(50);
        if (frame >= 6 && frame <= 7)
            mover->transform().SetPosition({static_cast<float>(frame - 6), 0.5f, 0});
        if (frame == 9) cam->transform().SetPosition({0.75f, -0.25f, 0});
        if (frame == 10) lines[3]->startColor = {1, 1, 1, 0.4f};
    }
};

struct Played {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int> kept;
};

Played Play(bool retain) {
    Scene s(retain);
    Played run;
    for (int f = 0; f < kFrames; ++f) {
        s.Change(f);
        s.engine.Tick(1.0f / 60.0f);
        std::vector<uint8_t> px;
        EXPECT_TRUE(s.ctx->ReadPixels(px));
        run.frames.push_back(std::move(px));
        run.kept.push_back(s.system->renderersKept());
    }
    s.engine.RemoveSystem(s.system.get());
    return run;
}

TEST(RetainedFrameTest, KeptPixelsMatchDrawingEverythingAfresh) {
    const Played fresh = Play(false);
    const Played kept = Play(true);
    ASSERT_EQ(fresh.frames.size(), kept.frames.size());
    for (int f = 0; f < kFrames; ++f) {
        ASSERT_FALSE(fresh.frames[f].empty());
        EXPECT_EQ(kept.frames[f], fresh.frames[f]) << "frame " << f;
        EXPECT_EQ(fresh.kept[f], 0) << "frame " << f;
    }
    // Nothing is kept on the first two frames (a renderer must draw the same twice first); then all
    // 43 renderers are. Once the sprite moves, only what is drawn before it: the ground and the 40
    // first lines on frame 7 (the line added on frame 5 drew once by then). After the colour change of
    // line 3 on frame 10, the ground and lines 0 to 2.
    EXPECT_EQ(kept.kept[0], 0);
    EXPECT_EQ(kept.kept[1], 0);
    EXPECT_EQ(kept.kept[3], 43);
    EXPECT_EQ(kept.kept[7], 41);
    EXPECT_EQ(kept.kept[11], 4);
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
