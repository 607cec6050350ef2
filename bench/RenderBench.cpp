// Cost of drawing a frame through the runtime (gathering renderers, sorting, culling, batching,
// mapping to pixels, overlays, the surface's clear and hand-over) against the very same triangles
// handed straight to the rasteriser the off-screen surface draws with: the ratio is the runtime's
// overhead, not a comparison of two rasterisers. Both draw identical geometry into 1280x720 pixels.
#include "Ratio.h"

#include "runtime/core/Engine.h"
#include "runtime/render/Camera.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/render/SoftwareRaster.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 1280, kH = 720;
constexpr int kLines = 200, kPiecesPerLine = 10; // 2,000 line pieces
constexpr int kQuads = 200;                      // UI-like rectangles drawn as an overlay

// Forwards to a real surface and keeps a copy of every triangle batch drawn, so the baseline can
// replay exactly what the runtime submitted.
class RecordingContext final : public rt::RenderContext {
public:
    struct Batch {
        std::vector<rt::Vertex2D> vertices;
        std::vector<int> indices;
        rt::TextureId texture = 0;
    };
    explicit RecordingContext(rt::RenderContext& inner) : inner_(inner) {}
    std::vector<Batch> batches;
    rt::Color clear;

    int width() const override { return inner_.width(); }
    int height() const override { return inner_.height(); }
    bool windowed() const override { return false; }
    void BeginFrame(rt::Color c) override {
        batches.clear();
        clear = c;
        ResetDrawCalls();
        inner_.BeginFrame(c);
    }
    void DrawTriangles(std::span<const rt::Vertex2D> v, std::span<const int> i, rt::TextureId t) override {
        batches.push_back({{v.begin(), v.end()}, {i.begin(), i.end()}, t});
        CountDrawCall();
        inner_.DrawTriangles(v, i, t);
    }
    void SetClip(std::optional<rt::PixelRect> r) override { inner_.SetClip(r); }
    void EndFrame() override { inner_.EndFrame(); }
    rt::TextureId LoadTexture(std::string_view p) override { return inner_.LoadTexture(p); }
    rt::TextureId CreateTexture(int w, int h, const uint8_t* px) override {
        return inner_.CreateTexture(w, h, px);
    }
    void UpdateTexture(rt::TextureId id, const uint8_t* px) override { inner_.UpdateTexture(id, px); }
    void DestroyTexture(rt::TextureId id) override { inner_.DestroyTexture(id); }
    bool TextureSize(rt::TextureId id, int& w, int& h) const override { return inner_.TextureSize(id, w, h); }
    rt::TextLayout LayoutText(std::string_view f, int s, std::string_view t, int w) override {
        return inner_.LayoutText(f, s, t, w);
    }
    bool ReadPixels(std::vector<uint8_t>& px) const override { return inner_.ReadPixels(px); }
    bool SavePng(const std::string& p, std::string& e) const override { return inner_.SavePng(p, e); }

private:
    rt::RenderContext& inner_;
};

// A scene of drawn strokes across the screen plus a panel of UI quads.
struct StrokeScene {
    rt::Engine engine;
    std::unique_ptr<rt::RenderSystem> system;

    explicit StrokeScene(rt::RenderContext* ctx) {
        system = std::make_unique<rt::RenderSystem>(ctx);
        engine.AddSystem(system.get());
        rt::Object* cam = engine.CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<rt::Camera>()->orthographicSize = 5;
        for (int l = 0; l < kLines; ++l) {
            auto* line = engine.CreateObject("Stroke")->AddComponent<rt::LineRenderer>();
            std::vector<rt::Vec2> pts;
            float y = -4.5f + 9.0f * static_cast<float>(l) / kLines;
            for (int p = 0; p <= kPiecesPerLine; ++p) {
                float x = -8.5f + 17.0f * static_cast<float>(p) / kPiecesPerLine;
                pts.push_back({x, y + 0.3f * std::sin(static_cast<float>(l * 7 + p * 3))});
            }
            line->SetPositions(pts);
            line->SetWidths(0.05f + 0.002f * static_cast<float>(l % 20), 0.04f);
            line->SetColors({0.2f, 0.3f, 0.5f, 1}, {0.6f, 0.2f, 0.4f, 1});
            line->SetSortingOrder(l % 3);
        }
        system->AddOverlay(0, [](rt::RenderContext& c) {
            for (int q = 0; q < kQuads; ++q)
                c.FillRect(static_cast<float>(20 + (q % 20) * 60), static_cast<float>(20 + (q / 20) * 40), 48,
                           28, {1, 1, 1, 0.6f});
        });
    }
    ~StrokeScene() { engine.RemoveSystem(system.get()); }
};

void BM_RenderRuntime(benchmark::State& state) {
    auto ctx = rt::RenderContext::CreateOffscreen(kW, kH);
    if (!ctx) {
        state.SkipWithError("no off-screen surface");
        return;
    }
    StrokeScene scene(ctx.get());
    // Every frame drawn afresh, as the baseline does: the overhead, not what kept pixels save.
    scene.system->SetRetainUnchanged(false);
    scene.engine.Tick(1.0f / 60.0f); // Starts and first triangulation out of the timed loop
    for (auto _ : state)
        scene.engine.Tick(1.0f / 60.0f);
    if (scene.system->renderersDrawn() != kLines) state.SkipWithError("strokes were culled or lost");
    state.counters["draw_calls"] = scene.system->drawCalls();
}

// The runtime's colour packing (rounded 8-bit channels), so both sides write the same pixels.
uint32_t Argb(rt::Color c) {
    auto byte = [](float f) {
        return static_cast<uint32_t>(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255.0f + 0.5f);
    };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

void BM_RenderDirect(benchmark::State& state) {
    // Capture what one runtime frame submits, already in pixels.
    std::vector<RecordingContext::Batch> batches;
    rt::Color clear;
    {
        auto real = rt::RenderContext::CreateOffscreen(kW, kH);
        if (!real) {
            state.SkipWithError("no off-screen surface");
            return;
        }
        RecordingContext rec(*real);
        StrokeScene scene(&rec);
        scene.engine.Tick(1.0f / 60.0f);
        batches = rec.batches;
        clear = rec.clear;
    }
    std::vector<std::vector<rt::RasterVertex>> raster;
    for (const auto& b : batches) {
        if (b.texture != 0) {
            state.SkipWithError("the scene drew a texture the baseline cannot replay");
            return;
        }
        std::vector<rt::RasterVertex> v;
        for (const auto& x : b.vertices)
            v.push_back({x.pos.x, static_cast<float>(kH) - x.pos.y, Argb(x.color)});
        raster.push_back(std::move(v));
    }
    std::vector<uint32_t> pixels(static_cast<std::size_t>(kW) * kH);
    rt::SoftwareRaster r(pixels.data(), kW, kH, kW);
    const uint32_t background = Argb(clear);
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), background);
        for (std::size_t i = 0; i < raster.size(); ++i)
            r.DrawTriangles(raster[i], batches[i].indices);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.counters["draw_calls"] = static_cast<double>(raster.size());
}

} // namespace

BENCHMARK(BM_RenderRuntime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDirect)->Unit(benchmark::kMillisecond);
QR_RATIO("render_lines", "BM_RenderRuntime", "BM_RenderDirect", 1.1, true);
