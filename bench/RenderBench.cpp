// Cost of drawing a frame through the runtime (gathering renderers, sorting, culling, batching,
// mapping to pixels, overlays) against the very same triangles handed straight to SDL's software
// renderer. Both rasterise identical geometry into a 1280x720 off-screen surface.
#include "Ratio.h"

#include "runtime/core/Engine.h"
#include "runtime/render/Camera.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/RenderSystem.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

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
    };
    explicit RecordingContext(rt::RenderContext& inner) : inner_(inner) {}
    std::vector<Batch> batches;

    int width() const override { return inner_.width(); }
    int height() const override { return inner_.height(); }
    bool windowed() const override { return false; }
    void BeginFrame(rt::Color c) override {
        batches.clear();
        inner_.BeginFrame(c);
    }
    void DrawTriangles(std::span<const rt::Vertex2D> v, std::span<const int> i, rt::TextureId t) override {
        batches.push_back({{v.begin(), v.end()}, {i.begin(), i.end()}});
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
            line->startWidth = 0.05f + 0.002f * static_cast<float>(l % 20);
            line->endWidth = 0.04f;
            line->startColor = {0.2f, 0.3f, 0.5f, 1};
            line->endColor = {0.6f, 0.2f, 0.4f, 1};
            line->sortingOrder = l % 3;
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
    scene.engine.Tick(1.0f / 60.0f); // Starts and first triangulation out of the timed loop
    for (auto _ : state)
        scene.engine.Tick(1.0f / 60.0f);
    if (scene.system->renderersDrawn() != kLines) state.SkipWithError("strokes were culled or lost");
    state.counters["draw_calls"] = scene.system->drawCalls();
}

void BM_RenderDirect(benchmark::State& state) {
    // Capture what one runtime frame submits, already in pixels.
    std::vector<RecordingContext::Batch> batches;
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
    }
    std::vector<std::vector<SDL_Vertex>> sdl;
    std::vector<SDL_BlendMode> modes; // opaque batches unblended, as the runtime does
    for (const auto& b : batches) {
        std::vector<SDL_Vertex> v;
        bool opaque = true;
        for (const auto& x : b.vertices) {
            auto byte = [](float f) {
                return static_cast<Uint8>(std::lround(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255));
            };
            v.push_back({{x.pos.x, static_cast<float>(kH) - x.pos.y},
                         {byte(x.color.r), byte(x.color.g), byte(x.color.b), byte(x.color.a)},
                         {x.uv.x, x.uv.y}});
            opaque = opaque && v.back().color.a == 255;
        }
        sdl.push_back(std::move(v));
        modes.push_back(opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!r) {
        state.SkipWithError("no SDL software renderer");
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 46, 56, 77, 255);
        SDL_RenderClear(r);
        for (std::size_t i = 0; i < sdl.size(); ++i) {
            SDL_SetRenderDrawBlendMode(r, modes[i]);
            SDL_RenderGeometry(r, nullptr, sdl[i].data(), static_cast<int>(sdl[i].size()),
                               batches[i].indices.data(), static_cast<int>(batches[i].indices.size()));
        }
        SDL_RenderFlush(r);
    }
    state.counters["draw_calls"] = static_cast<double>(sdl.size());
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

} // namespace

BENCHMARK(BM_RenderRuntime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDirect)->Unit(benchmark::kMillisecond);
QR_RATIO("render_lines", "BM_RenderRuntime", "BM_RenderDirect", 1.3, true);
