/*
 * Builds a drawing of a chosen size in the level scene and times engine ticks over it.
 * MeasureLevelUpdate loads the scene, raises the ink limits, has AddDrawing lay the lines and
 * presses the pointer, all before the clock starts, so set-up stays out of the samples. Each
 * repetition then yields one average frame time, and the median of these is the headline figure.
 */
#include "app/UpdateTiming.h"

#include "app/App.h"
#include "game/core/drawing/Line.h"
#include "game/core/drawing/LineCreator.h"
#include "game/core/level/Level_manager.h"
#include "game/economy/DailyCalendar.h"
#include "runtime/content/Assets.h"
#include "runtime/input/Input.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace app {

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Rows of gently waving lines across the lower playfield, each a chain of 3-point pieces as strokes
// make them, below the vehicle's start so it stays put.
bool AddDrawing(game::LineCreator& creator, int pieces) {
    const int perRow = 100;
    rt::Vec2 last{};
    for (int i = 0; i < pieces; ++i) {
        const int row = i / perRow, col = i % perRow;
        // Point k of this piece. Piece 250 is row 2, column 50, so its point 0 has x = -15 + 0.15
        // * 100 = 0 and y = -9 + 0.7 = -8.3. A full row runs from x = -15 to 15.
        auto at = [&](int k) {
            float x = -15 + 0.15f * static_cast<float>(col * 2 + k);
            return rt::Vec2{x, -9 + 0.35f * static_cast<float>(row) + 0.1f * std::sin(x * 1.3f)};
        };
        // Only a new row needs a fresh start. Within a row `last` holds the previous piece's end,
        // which is this piece's first point, so the chain has no gaps.
        if (col == 0) last = at(0);
        rt::Object* piece = rt::Instantiate(creator.lineTemplate);
        if (!piece) return false;
        auto* line = piece->GetComponent<game::Line>();
        if (!line) return false;
        line->UpdateLine(last.x, last.y);
        for (int k = 1; k <= 2; ++k) {
            last = at(k);
            line->UpdateLine(last.x, last.y);
        }
    }
    return true;
}

} // namespace

nlohmann::json MeasureLevelUpdate(App& app, int pieces, int frames, int repetitions) {
    rt::Engine& engine = app.engine();
    if (!engine.LoadScene("level")) return {};
    engine.ApplyPendingSceneLoad();
    engine.Tick(kDt);
    if (auto* calendar = game::DailyCalendar::instance.get()) calendar->CloseDaily();
    auto* level = game::Level_manager::instance.get();
    auto* creator = engine.FindObjectOfType<game::LineCreator>();
    if (!level || !creator || creator->lineTemplate.empty()) return {};
    // Ink enough for the whole drawing, so the finger keeps drawing.
    for (auto& ink : level->levelLineLengths)
        ink = 1000000;
    if (!AddDrawing(*creator, pieces)) return {};
    engine.Tick(kDt);
    // The press gets its own untimed tick, so the samples hold only moves of a finger already
    // down.
    rt::Input::QueuePointer(0, rt::PointerPhase::Down, rt::ScreenMapping::WorldToScreen({0, 3}));
    engine.Tick(kDt);

    app.SetDrawing(false);
    std::vector<double> samples;
    int frame = 0;
    for (int r = 0; r < repetitions; ++r) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            // The finger trembles in place: input and drawing run every frame, the drawing keeps its size.
            float wobble = (frame++ % 2) ? 0.04f : -0.04f;
            rt::Input::QueuePointer(0, rt::PointerPhase::Move, rt::ScreenMapping::WorldToScreen({wobble, 3}));
            engine.Tick(kDt);
        }
        std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        // A mean per frame: 300 ms over 120 frames gives 2.5.
        samples.push_back(spent.count() / frames);
    }
    app.SetDrawing(true);
    rt::Input::QueuePointer(0, rt::PointerPhase::Up, rt::ScreenMapping::WorldToScreen({0, 3}));
    engine.Tick(kDt);

    // Sorts a copy, so "samples" keeps the order of measurement. With an even count the upper of
    // the two middle values is taken.
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    return {{"pieces", pieces},
            {"frames", frames},
            {"msPerFrame", sorted[sorted.size() / 2]},
            {"samples", samples}};
}

} // namespace app
