// One frame of the level screen as a player meets it: input with the finger held on the screen, the
// drawing controller, the ink meters of every line piece, physics with the vehicle and a 2,000-piece
// drawing, and rendering the world and the HUD into a 1280x720 off-screen surface. Reported as a
// share of the 16.67 ms a frame has at 60 frames per second, as the median of several repetitions
// (one sample moves with the machine's load). The same frame with 20,000 pieces is compared with the
// frame with nothing drawn: what the drawing's size costs. The window frame is the 2,000-piece frame
// drawn by SDL's renderer into a real window (under Xvfb here: a software GL), events polled as the
// game does, without waiting for the display's refresh; it needs a display, and without one it fails
// rather than passing unmeasured. The peak
// resident memory of a process holding the level screen with 8,000 pieces is measured in a process of
// its own (the bench's other cases would set its peak).
#include "GameBench.h"
#include "Ratio.h"

#include "game/core/drawing/Line.h"
#include "game/core/drawing/LineCreator.h"
#include "game/core/level/Level_manager.h"
#include "game/economy/DailyCalendar.h"
#include "runtime/core/Object.h"
#include "runtime/window/Window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kDt = qrbench::kFrameDt;
constexpr int kRepetitions = 5;
// Played before the timed frames: the scene opens with a fade from black (about a quarter of a second
// of full-screen blending). Each repetition builds its screen anew, so without these frames a case of
// 60 frames would time 16 of them fading and a case of 200 frames the same 16: the cases would no
// longer compare the same frame.
constexpr int kSettleFrames = 40;

struct LevelScreen : qrbench::GameBench {
    rt::Window* window = nullptr; // held by ctx when drawing in a window
    std::string error = "the level screen could not be built";
    bool ok = false;

    explicit LevelScreen(int pieces, bool windowed = false) {
        std::unique_ptr<rt::RenderContext> surface;
        if (windowed) {
            // The frame's own work, not the wait for the display's next refresh: with the refresh
            // wait a frame can never take less than the 16.7 ms it paces to.
            setenv("SDL_RENDER_VSYNC", "0", 1);
            std::string why;
            auto w = rt::Window::Create("Quillrun bench", 1280, 720, why);
            window = w.get();
            if (w) surface = rt::RenderContext::CreateForWindow(std::move(w), why);
            if (!surface) {
                error = "no window to draw in (" + why + ")";
                return;
            }
            window->PollEvents({}); // what the window reports on opening, before the finger goes down
        } else {
            surface = qrbench::Offscreen();
        }
        if (!surface || !Open("level", std::move(surface))) return;
        // Mid-play: no daily offer over the playfield.
        if (auto* calendar = game::DailyCalendar::instance.get()) calendar->CloseDaily();
        auto* level = game::Level_manager::instance.get();
        auto* creator = engine.FindObjectOfType<game::LineCreator>();
        if (!level || !creator || creator->lineTemplate.empty()) return;
        // Ink enough for the whole drawing, so the finger keeps drawing.
        for (auto& ink : level->levelLineLengths)
            ink = 1000000;
        // The drawing: rows of gently waving lines across the lower screen, below the vehicle's start,
        // each row a chain of short pieces of 3 points as strokes make them (0.3 m a piece). 2,000
        // pieces make 20 rows 0.35 m apart; a larger drawing fills the same band more densely, so it
        // stays in view and below the vehicle (rows climbing over it would time the vehicle's
        // contacts with a buried drawing, not the drawing).
        const int perRow = 100;
        const float rowGap =
            0.35f * 20.0f / std::max(20.0f, static_cast<float>((pieces + perRow - 1) / perRow));
        rt::Vec2 last{};
        for (int i = 0; i < pieces; ++i) {
            const int row = i / perRow, col = i % perRow;
            auto at = [&](int k) {
                float x = -15 + 0.15f * static_cast<float>(col * 2 + k);
                return rt::Vec2{x, -9 + rowGap * static_cast<float>(row) + 0.1f * std::sin(x * 1.3f)};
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
};

// The finger trembles in place: input and drawing run every frame, the drawing keeps its size.
void PlayFrame(LevelScreen& screen, int frame) {
    const float wobble = (frame % 2) ? 0.04f : -0.04f;
    screen.PollEvents();
    rt::Input::QueuePointer(0, rt::PointerPhase::Move, rt::ScreenMapping::WorldToScreen({wobble, 3}));
    screen.engine.Tick(kDt);
}

void RunLevelFrame(benchmark::State& state, int pieces, bool windowed = false) {
    LevelScreen screen(pieces, windowed);
    if (!screen.ok) {
        state.SkipWithError(screen.error.c_str());
        return;
    }
    int frame = 0;
    for (; frame < kSettleFrames; ++frame)
        PlayFrame(screen, frame);
    double kept = 0;
    for (auto _ : state) {
        PlayFrame(screen, frame++);
        kept += screen.render->renderersKept();
    }
    // Kept on average: the last frame alone can hide frames that drew everything again.
    const int timed = frame - kSettleFrames;
    state.counters["kept_avg"] = timed > 0 ? kept / timed : 0;
    state.counters["renderers"] = screen.render->renderersDrawn();
    state.counters["draw_calls"] = screen.render->drawCalls();
    state.counters["kept"] = screen.render->renderersKept();
}

// In a process of its own: the level screen with `pieces` drawn, played for a second.
bool PlayLevelAlone(int pieces) {
    LevelScreen screen(pieces);
    if (!screen.ok) return false;
    for (int frame = 0; frame < 60; ++frame)
        PlayFrame(screen, frame);
    return true;
}
const bool kLevelChild = qrbench::RegisterChild("level", &PlayLevelAlone);

// The peak resident memory of a process that builds and plays the level screen with the drawing.
void BM_LevelMemory(benchmark::State& state) {
    const std::string child = "level:" + std::to_string(state.range(0));
    double mb = -1;
    for (auto _ : state)
        mb = qrbench::ChildPeakMb(child);
    if (mb < 0) {
        state.SkipWithError(("the child '" + child + "' failed").c_str());
        return;
    }
    state.counters["peak_mb"] = mb;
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
// Fixed iterations: with the count found per repetition, a frame whose time moves with the machine's
// load can get different counts in its repetitions, which the statistics refuse (and abort on).
BENCHMARK(BM_LevelFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_LevelFrameEmpty)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_LevelFrame20k)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(60)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_WindowFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_LevelMemory)->Arg(2000)->Arg(8000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

QR_BUDGET("level_frame", "BM_LevelFrame/iterations:200/repeats:5/real_time", 1.0 / 60.0, 0.15);
QR_RATIO("level_frame_20k", "BM_LevelFrame20k/iterations:60/repeats:5/real_time",
         "BM_LevelFrameEmpty/iterations:200/repeats:5/real_time", 1.5, true);
QR_BUDGET("level_frame_20k_share", "BM_LevelFrame20k/iterations:60/repeats:5/real_time", 1.0 / 60.0, 0.25);
// Under Xvfb's software GL; a real GPU does far better, this guards the path.
QR_BUDGET("window_frame", "BM_WindowFrame/iterations:20/repeats:5/real_time", 1.0 / 60.0, 0.5);
// A process holding the level screen with 8,000 pieces, beside the same with 2,000.
QR_MEMORY("level_memory_8k", "level:8000", "level:2000", 70);
