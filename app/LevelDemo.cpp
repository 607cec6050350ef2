/*
 * Plays a level through the pointer queue, as a finger would. PlayLevelWithHint points the stored
 * level and vehicle at the wanted ones, loads the scene, reads the strokes from the hint overlay
 * and feeds them through TraceStroke, then runs frames until the finish or the time limit. The
 * preferences and the table's vehicle id are shared with the game, so they are saved first and put
 * back before each return.
 */
#include "app/LevelDemo.h"

#include "app/App.h"
#include "game/base/PrefKeys.h"
#include "game/core/drawing/LengthOfLine.h"
#include "game/core/level/Level_manager.h"
#include "game/economy/DailyCalendar.h"
#include "game/economy/EndlessManager.h"
#include "game/modes/LevelTableController.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/input/Input.h"
#include "runtime/render/LineRenderer.h"

namespace app {

std::vector<std::vector<rt::Vec2>> HintStrokes(const rt::TemplateRef& hint) {
    std::vector<std::vector<rt::Vec2>> strokes;
    // The overlay is created only to read its points and is destroyed below before another frame
    // runs.
    rt::Object* overlay = rt::Instantiate(hint);
    if (!overlay) return strokes;
    for (auto* line : overlay->GetComponentsInChildren<rt::LineRenderer>(true)) {
        std::vector<rt::Vec2> points;
        for (int i = 0; i < line->positionCount(); ++i) {
            rt::Vec3 p = line->GetPosition(i);
            points.push_back({p.x, p.y});
        }
        if (!points.empty()) strokes.push_back(std::move(points));
    }
    overlay->engine().DestroyImmediate(overlay);
    return strokes;
}

void TraceStroke(const std::vector<rt::Vec2>& points, const std::function<void()>& frame) {
    if (points.empty()) return;
    // Each queued event gets a frame of its own, so a stroke of 5 points takes 6 frames: one
    // press, four moves and one lift. Points are converted to screen positions just before their
    // frame, not all in advance.
    rt::Input::QueuePointer(0, rt::PointerPhase::Down, rt::ScreenMapping::WorldToScreen(points.front()));
    frame();
    for (std::size_t i = 1; i < points.size(); ++i) {
        rt::Input::QueuePointer(0, rt::PointerPhase::Move, rt::ScreenMapping::WorldToScreen(points[i]));
        frame();
    }
    rt::Input::QueuePointer(0, rt::PointerPhase::Up, rt::ScreenMapping::WorldToScreen(points.back()));
    frame();
}

std::optional<LevelRun> PlayLevelWithHint(App& app, int position, int vehicle, float limitSeconds) {
    auto& prefs = app.prefs();
    const int savedLevel = prefs.GetInt(game::keys::kCurLevel, 0);
    const int savedVehicle = prefs.GetInt(game::keys::kLastVehicle, 0);
    const int savedTableVehicle = game::LevelTableController::loadVehicleId;
    prefs.SetInt(game::keys::kCurLevel, position);
    prefs.SetInt(game::keys::kLastVehicle, vehicle);
    game::LevelTableController::loadVehicleId = vehicle;

    auto restore = [&] {
        prefs.SetInt(game::keys::kCurLevel, savedLevel);
        prefs.SetInt(game::keys::kLastVehicle, savedVehicle);
        game::LevelTableController::loadVehicleId = savedTableVehicle;
    };
    if (!app.engine().LoadScene("level")) {
        restore();
        return std::nullopt;
    }
    // Applies the load now, so the next Frame already runs in the level scene.
    app.engine().ApplyPendingSceneLoad();
    app.Frame(); // start: the level and the vehicle are built
    // A day's calendar offer would sit over the level; the demo only plays.
    if (auto* calendar = game::DailyCalendar::instance.get()) calendar->CloseDaily();
    auto* level = game::Level_manager::instance.get();
    // hintLevels is indexed by position further down, so a position past its end has to stop here.
    if (!level || position >= static_cast<int>(level->hintLevels.size())) {
        rt::Log::Warning("level demo: the level scene has no level controller or no hint for position " +
                         std::to_string(position));
        restore();
        return std::nullopt;
    }
    app.Frame(); // the vehicle settles on its start
    // Coins and time are noted before the first stroke, so the results cover this run alone and
    // the time limit includes the tracing.
    const int coinsBefore = game::EndlessManager::coins;
    const double startTime = app.engine().time().time;
    for (const auto& stroke : HintStrokes(level->hintLevels[static_cast<std::size_t>(position)]))
        TraceStroke(stroke, [&] { app.Frame(); });
    // Read as soon as the tracing ends, before the ride's frames run.
    const float ink = game::LengthOfLine::length;
    while (!level->finish && app.engine().time().time - startTime < limitSeconds)
        app.Frame();

    LevelRun run;
    run.finished = level->finish;
    run.stars = level->finish ? level->starsCount : 0;
    run.coinsEarned = game::EndlessManager::coins - coinsBefore;
    run.seconds = static_cast<float>(app.engine().time().time - startTime);
    run.ink = ink;
    // levels is a separate list from hintLevels, so it needs its own bounds test; without an entry
    // the name stays empty.
    if (position < static_cast<int>(level->levels.size()))
        run.level = level->levels[static_cast<std::size_t>(position)].asset.path;
    restore();
    return run;
}

} // namespace app
