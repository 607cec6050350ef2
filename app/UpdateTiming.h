#pragma once
// The level frame's update without drawing, timed inside the running game, so the same command gives
// comparable figures in every build (the browser page's against the native one's).
#include <nlohmann/json.hpp>

namespace app {

class App;

// Loads the level scene, adds `pieces` drawn line pieces, holds a finger on the playfield and times
// `frames` frames of input, behaviours and physics with drawing off, `repetitions` times. Answers
// {"pieces", "frames", "msPerFrame" (median), "samples"}; the level scene is left loaded.
// Empty when the level scene cannot be set up.
nlohmann::json MeasureLevelUpdate(App& app, int pieces, int frames, int repetitions);

} // namespace app
