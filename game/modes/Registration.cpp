/*
 * Puts the component types of the modes and the level table into the runtime's registry. Each
 * declaration below announces a registration function whose body stands beside the type's own
 * code, as the RT_REGISTER_COMPONENT blocks in EndlessObstacles.cpp do. RegisterGameModesTypes
 * then calls them with the registry it is handed, and on the way installs the callback that starts
 * a scene fade.
 */
#include "game/modes/Registration.h"

#include "game/base/SceneFade.h"
#include "game/modes/SceneFlow.h"
#include "runtime/content/Registry.h"

namespace game {

// The macro's argument becomes the tail of the function called below: LevelTableController gives
// RegisterComponent_LevelTableController. A new type needs both a line here and a call in
// RegisterGameModesTypes, since a declaration alone registers nothing.
RT_DECLARE_COMPONENT_REGISTRATION(LevelTableController);
RT_DECLARE_COMPONENT_REGISTRATION(SplashScreen);
RT_DECLARE_COMPONENT_REGISTRATION(Init);
RT_DECLARE_COMPONENT_REGISTRATION(Menu);
RT_DECLARE_COMPONENT_REGISTRATION(LoadScene);
RT_DECLARE_COMPONENT_REGISTRATION(Load_l);
RT_DECLARE_COMPONENT_REGISTRATION(Pause);
RT_DECLARE_COMPONENT_REGISTRATION(ScreenFader);
RT_DECLARE_COMPONENT_REGISTRATION(DontDestroyLoad);
RT_DECLARE_COMPONENT_REGISTRATION(ScreenSizeController);
RT_DECLARE_COMPONENT_REGISTRATION(buttonScreenPositionController);
RT_DECLARE_COMPONENT_REGISTRATION(buttonScreenSizeController);
RT_DECLARE_COMPONENT_REGISTRATION(fontSizeScreenController);
RT_DECLARE_COMPONENT_REGISTRATION(CanvasSafeArea);
RT_DECLARE_COMPONENT_REGISTRATION(PanelButtons);
RT_DECLARE_COMPONENT_REGISTRATION(LineCreatorSmooth);
RT_DECLARE_COMPONENT_REGISTRATION(AudioManager);
RT_DECLARE_COMPONENT_REGISTRATION(LoadAudioData);
RT_DECLARE_COMPONENT_REGISTRATION(SavingManager);
RT_DECLARE_COMPONENT_REGISTRATION(MapLoad);
RT_DECLARE_COMPONENT_REGISTRATION(LineManager);
RT_DECLARE_COMPONENT_REGISTRATION(SandboxVehicles);
RT_DECLARE_COMPONENT_REGISTRATION(SandboxLineColour);
RT_DECLARE_COMPONENT_REGISTRATION(EndlessRun);
RT_DECLARE_COMPONENT_REGISTRATION(SpawnerScript);
RT_DECLARE_COMPONENT_REGISTRATION(PipeDestroyerScript);
RT_DECLARE_COMPONENT_REGISTRATION(EnableFollow);
RT_DECLARE_COMPONENT_REGISTRATION(GameOverEndlessTrigger);
RT_DECLARE_COMPONENT_REGISTRATION(idle);

void RegisterGameModesTypes(rt::Registry& registry) {
    RegisterComponent_LevelTableController(registry);
    RegisterComponent_SplashScreen(registry);
    RegisterComponent_Init(registry);
    RegisterComponent_Menu(registry);
    RegisterComponent_LoadScene(registry);
    RegisterComponent_Load_l(registry);
    RegisterComponent_Pause(registry);
    RegisterComponent_ScreenFader(registry);
    RegisterComponent_DontDestroyLoad(registry);
    RegisterComponent_ScreenSizeController(registry);
    RegisterComponent_buttonScreenPositionController(registry);
    RegisterComponent_buttonScreenSizeController(registry);
    RegisterComponent_fontSizeScreenController(registry);
    RegisterComponent_CanvasSafeArea(registry);
    RegisterComponent_PanelButtons(registry);
    RegisterComponent_LineCreatorSmooth(registry);
    RegisterComponent_AudioManager(registry);
    RegisterComponent_LoadAudioData(registry);
    RegisterComponent_SavingManager(registry);
    RegisterComponent_MapLoad(registry);
    RegisterComponent_LineManager(registry);
    RegisterComponent_SandboxVehicles(registry);
    RegisterComponent_SandboxLineColour(registry);
    // The one call here that takes no registry: it passes StartSceneFade from SceneFlow.h as a
    // function pointer, so code that knows only the base header SceneFade.h can have a fade
    // started without depending on ScreenFader.
    SetSceneFadeStarter(&StartSceneFade);
    RegisterComponent_EndlessRun(registry);
    RegisterComponent_SpawnerScript(registry);
    RegisterComponent_PipeDestroyerScript(registry);
    RegisterComponent_EnableFollow(registry);
    RegisterComponent_GameOverEndlessTrigger(registry);
    RegisterComponent_idle(registry);
}

} // namespace game
