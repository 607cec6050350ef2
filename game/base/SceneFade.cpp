/*
 * Holds one process-wide starter pointer; until it is set, a fade request does nothing.
 */
#include "game/base/SceneFade.h"

namespace game {

namespace {
SceneFadeStarter g_starter = nullptr;
}

void SetSceneFadeStarter(SceneFadeStarter starter) {
    g_starter = starter;
}

void StartSceneFadeIfAny(rt::Engine& engine) {
    if (g_starter) g_starter(engine);
}

} // namespace game
