#pragma once
// The scene fader lives in the top library; lower code that changes scenes (the shop's vehicle page)
// starts the fade through this hook, which the modes library fills at registration.
namespace rt {
class Engine;
}

namespace game {

using SceneFadeStarter = void (*)(rt::Engine&);
void SetSceneFadeStarter(SceneFadeStarter starter);
// Starts the current scene's fade to black, if a fader (and a starter) exists.
void StartSceneFadeIfAny(rt::Engine& engine);

} // namespace game
