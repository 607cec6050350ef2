#pragma once
// Plays the first level the way a player would: trace its hint line with the pointer, let the vehicle
// ride, and report the finish.
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Math.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

class App;

// The solution strokes of a hint overlay template: each child line renderer's points, in world units.
std::vector<std::vector<rt::Vec2>> HintStrokes(const rt::TemplateRef& hint);

// Presses at the stroke's first point, moves through the rest one point per frame, and lifts.
void TraceStroke(const std::vector<rt::Vec2>& points, const std::function<void()>& frame);

struct LevelRun {
    bool finished = false;
    int stars = 0;
    int coinsEarned = 0;
    float seconds = 0; // game time from the first stroke to the finish
    float ink = 0;     // ink the traced hint used
    std::string level; // the template played at that position
};

// Loads the level scene at `position` with `vehicle`, traces the position's hint and runs until the
// finish or `limitSeconds` of game time. The player's stored place ("curlevel", "lastVehicle") is kept.
std::optional<LevelRun> PlayLevelWithHint(App& app, int position, int vehicle = 0, float limitSeconds = 40);

} // namespace app
