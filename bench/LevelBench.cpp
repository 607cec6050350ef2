// One frame of the level screen as a player meets it: input with the finger held on the screen, the
// drawing controller, the ink meters of every line piece, physics with the vehicle and a 2,000-piece
// drawing, and rendering the world and the HUD into a 1280x720 off-screen surface. Reported as a
// share of the 16.67 ms a frame has at 60 frames per second, as the median of several repetitions
// (one sample moves with the machine's load). The same frame with 20,000 pieces is compared with the
// frame with nothing drawn: what the drawing's size costs. The window frame is the 2,000-piece frame
// drawn by SDL's renderer into a real window (under Xvfb here: a software GL), events polled as the
// game does; it needs a display, and without one it fails rather than passing unmeasured.
#include "Ratio.h"

#include "game/Registration.h"
#include "game/base/GameContext.h"
#include "game/core/drawing/Line.h"
#include "game/core/drawing/LineCreator.h"
#include "game/core/level/Level_manager.h"
#include "game/economy/DailyCalendar.h"
#include "runtime/Registration.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/input/Input.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/window/Window.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kRepetitions = 5;

struct LevelScreen {
    // Each run is a fresh player, so nothing (a daily offer, a stored order) carries over between runs.
    game::GameContext context{rt::PrefStore::InMemory()};
    rt::Engine engine;
    rt::InputSystem input;
    rt::PhysicsWorld physics;
    std::unique_ptr<rt::ui::EventSystem> events;
    std::unique_ptr<rt::RenderContext> ctx;
    std::unique_ptr<rt::RenderSystem> render;
    rt::Window* window = nullptr; // held by ctx when drawing in a window
    std::string error = "the level screen could not be built";
    bool ok = false;

    explicit LevelScreen(int pieces, bool windowed = false) {
        rt::Log::SetEcho(false);
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameTypes(rt::Registry::Get());
        rt::SetContentRoot(QR_CONTENT_DIR);
        rt::PrefStore::SetCurrent(&context.prefs());
        rt::Input::Reset();
        if (windowed) {
            std::string why;
            auto w = rt::Window::Create("Quillrun bench", 1280, 720, why);
            window = w.get();
            if (w) ctx = rt::RenderContext::CreateForWindow(std::move(w), why);
            if (!ctx) {
                error = "no window to draw in (" + why + ")";
                return;
            }
            PollEvents(); // what the window reports on opening, before the finger goes down
        } else {
            ctx = rt::RenderContext::CreateOffscreen(1280, 720);
        }
        if (!ctx) return;
        engine.AddSystem(&input);
        events = std::make_unique<rt::ui::EventSystem>(engine);
        engine.AddSystem(events.get());
        engine.AddSystem(&physics);
        render = std::make_unique<rt::RenderSystem>(ctx.get());
        engine.AddSystem(render.get());
        auto list = rt::LoadBuildList("scenes/build.json");
        if (!list) return;
        engine.SetBuildList(*list);
        rt::InstallSceneLoader(engine);
        if (!engine.LoadScene("level")) return;
        engine.ApplyPendingSceneLoad();
        engine.Tick(kDt);
        // Mid-play: no daily offer over the playfield.
        if (auto* calendar = game::DailyCalendar::instance.get()) calendar->CloseDaily();
        auto* level = game::Level_manager::instance.get();
        auto* creator = engine.FindObjectOfType<game::LineCreator>();
        if (!level || !creator || creator->lineTemplate.empty()) return;
        // Ink enough for the whole drawing, so the finger keeps drawing.
        for (auto& ink : level->levelLineLengths)
            ink = 1000000;
        // The drawing: rows of gently waving lines across the lower screen, below the vehicle's start,
        // each row a chain of short pieces of 3 points as strokes make them (0.3 m a piece).
        const int perRow = 100;
        rt::Vec2 last{};
        for (int i = 0; i < pieces; ++i) {
            const int row = i / perRow, col = i % perRow;
            auto at = [&](int k) {
                float x = -15 + 0.15f * static_cast<float>(col * 2 + k);
                return rt::Vec2{x, -9 + 0.35f * static_cast<float>(row) + 0.1f * std::sin(x * 1.3f)};
            };
            if (col == 0) last = at(0);
            rt::Object* piece = rt::Instantiate(creator->lineTemplate);
            if (!piece) return;
            auto* line = piece->GetComponent<game::Line>();
            line->UpdateLine(last.x, last.y);
            for (int k = 1; k <= 2; ++k) {
                last = at(k);
                line->UpdateLine(last.x, last.y);
            }
        }
        engine.Tick(kDt);
        // The finger is down on the playfield (not on the HUD) for the timed frames.
        rt::Input::QueuePointer(0, rt::PointerPhase::Down, rt::ScreenMapping::WorldToScreen({0, 3}));
        engine.Tick(kDt);
        ok = true;
    }
    void PollEvents() {
        if (window) window->PollEvents({});
    }
    ~LevelScreen() {
        engine.RemoveSystem(render.get());
        engine.RemoveSystem(&physics);
        engine.RemoveSystem(events.get());
        engine.RemoveSystem(&input);
        rt::PrefStore::SetCurrent(nullptr);
    }
};

void RunLevelFrame(benchmark::State& state, int pieces, bool windowed = false) {
    LevelScreen screen(pieces, windowed);
    if (!screen.ok) {
        state.SkipWithError(screen.error.c_str());
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        // The finger trembles in place: input and drawing run every frame, the drawing keeps its size.
        float wobble = (frame++ % 2) ? 0.04f : -0.04f;
        screen.PollEvents();
        rt::Input::QueuePointer(0, rt::PointerPhase::Move, rt::ScreenMapping::WorldToScreen({wobble, 3}));
        screen.engine.Tick(kDt);
    }
    state.counters["renderers"] = screen.render->renderersDrawn();
    state.counters["draw_calls"] = screen.render->drawCalls();
    state.counters["kept"] = screen.render->renderersKept();
}

void BM_LevelFrame(benchmark::State& state) {
    RunLevelFrame(state, 2000);
}
void BM_LevelFrame20k(benchmark::State& state) {
    RunLevelFrame(state, 20000);
}
void BM_LevelFrameEmpty(benchmark::State& state) {
    RunLevelFrame(state, 0);
}
void BM_WindowFrame(benchmark::State& state) {
    RunLevelFrame(state, 2000, true);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(BM_LevelFrameEmpty)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(BM_LevelFrame20k)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
// Fixed iterations: with the count found per repetition, a frame this slow on a busy machine can get
// different counts in its repetitions, which the statistics refuse.
BENCHMARK(BM_WindowFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(kRepetitions);

} // namespace

QR_BUDGET("level_frame", "BM_LevelFrame/repeats:5/real_time", 1.0 / 60.0, 0.15);
QR_RATIO("level_frame_20k", "BM_LevelFrame20k/repeats:5/real_time", "BM_LevelFrameEmpty/repeats:5/real_time",
         1.5, true);
QR_BUDGET("level_frame_20k_share", "BM_LevelFrame20k/repeats:5/real_time", 1.0 / 60.0, 0.25);
// Under Xvfb's software GL; a real GPU does far better, this guards the path.
QR_BUDGET("window_frame", "BM_WindowFrame/iterations:20/repeats:5/real_time", 1.0 / 60.0, 0.5);
