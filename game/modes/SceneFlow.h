#pragma once
// Moving between the scenes and framing the changes: the splash timer, the one-time set-up of the
// app-wide objects, the menu's play control, scene loaders with a fade, the pause menu and the
// full-screen fader. The back key works as on a phone: it quits from the splash and the menu, and
// goes back one step elsewhere.
#include "game/base/ContextValue.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/core/Routine.h"
#include "runtime/ui/Button.h"

#include <string>
#include <vector>

namespace rt {
class Object;
}

namespace game {

// Every scene load starts with these, whatever the scene before left behind (a pause, slow motion).
inline constexpr float kNormalTimeScale = 1.0f;
inline constexpr float kNormalStep = 0.0166f;
// How long the loaders wait for the fade to cover the screen.
inline constexpr float kFadeWaitSeconds = 0.5f;

class SplashScreen : public rt::Component {
public:
    int level = 1;
    float timeForLoad = 1.5f;

    void Start() override;
    void LoadLevel();
};

class Init : public rt::Component {
public:
    static inline ContextField<&GameContext::shell, &ShellState::init> init;
    static inline ContextField<&GameContext::shell, &ShellState::secondInit> secondInit;
    std::vector<rt::TemplateRef> objectsToInit;
    // False: the back key quits the app in this scene. True: it runs `onBack` (one step back).
    bool isModes = true;
    bool isSecondInit = false;
    std::vector<rt::ui::UiAction> onBack;

    void Awake() override;
    void Update() override;
    void Exit();
    // What the back key does in this scene.
    void Back();
};

class Menu : public rt::Component {
public:
    // The scene after this one in the build list, after the fade.
    void Play();
};

class LoadScene : public rt::Component {
public:
    void Load(int scene);
    void ExtraInter();
};

class Load_l : public rt::Component {
public:
    int lev = 0;
    // Shown just before a load that happens while the game is paused.
    rt::Handle<rt::Object> level;

    void Load();
    void LoadLev();
    void Exit();
};

class Pause : public rt::Component {
public:
    bool timescalezero = true;

    void OnEnable() override;
    // Opens the pause menu (the pause control and the back key).
    void Show();
    // The back key: opens the menu, or closes it when it is open.
    void Toggle();
    void Resume();
    void Menu();
    void Levels();
    void Modes();
    // The timed load of a scene by name, after the fade.
    void LoadLevel(const std::string& lev);

private:
    rt::Routine LoadLevelRoutine(std::string lev);
    static void UnmuteMenuMusic();
};

enum class FadeState { In = 0, Out = 1, Stop = 2, InEnd = 3, OutEnd = 4 };

class ScreenFader : public rt::Component {
public:
    rt::Color fadeColor{0, 0, 0, 1};
    float fadeBalance = 0;
    // Unset, a scene opens covered and uncovers itself.
    FadeState fadeState = FadeState::Out;
    float fadeSpeed = 3;

    void Awake() override;
    void Update() override;
    void OnGUI() override;
};

class DontDestroyLoad : public rt::Component {
public:
    void Awake() override;
};

// Starts the scene's fade to the fader colour, if the scene has a fader.
void StartSceneFade(rt::Engine& engine);
// The loaders' shared path: fade, then load scene `index` after (time scale x the fade wait) seconds,
// which while paused is the next frame.
void FadeThenLoad(rt::Component& owner, int index);

} // namespace game
