/*
 * Moves the game from scene to scene and keeps the time scale in order around each change. Most
 * loaders set the scene's ScreenFader to In and leave the load itself to a delayed call; Pause
 * does the same with a routine. The time scale is shared by these classes: Pause stops it, its
 * exits restore it, and Init::Awake resets it for a new scene. ScreenFader advances with the frame
 * time and gives up its fade when time stands still.
 */
#include "game/modes/SceneFlow.h"

#include "game/modes/LevelTableController.h"
#include "game/services/AdManager.h"
#include "game/services/SoundController.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/render/GUI.h"
#include "runtime/ui/Canvas.h"

namespace game {

namespace {
constexpr int kTargetFrameRate = 60;
// Load_l takes a time scale below this as paused; the one under it is the stricter limit at which
// ScreenFader drops its fade.
constexpr float kPausedTimeScale = 0.1f;
constexpr float kStoppedTimeScale = 0.01f;
} // namespace

// A scene without a ScreenFader simply gets no fade; the callers still load after their delay.
void StartSceneFade(rt::Engine& engine) {
    if (auto* fader = engine.FindObjectOfType<ScreenFader>()) fader->fadeState = FadeState::In;
}

void FadeThenLoad(rt::Component& owner, int index) {
    StartSceneFade(owner.engine());
    rt::Engine* engine = &owner.engine();
    // The delay shrinks with the time scale: at 0.5 it is half of kFadeWaitSeconds. The lambda
    // copies the pointer and the index, as both locals are gone when it runs.
    owner.Invoke("LoadLev", rt::Time::timeScale() * kFadeWaitSeconds,
                 [engine, index] { engine->LoadScene(index); });
}

// ---------------------------------------------------------------- splash

void SplashScreen::Start() {
    // The splash lasts longer than timeForLoad, because LoadLevel then adds the fade's own wait.
    Invoke("LoadLevel", timeForLoad, [this] { LoadLevel(); });
}

void SplashScreen::LoadLevel() {
    FadeThenLoad(*this, level);
}

// ---------------------------------------------------------------- init

void Init::Awake() {
    // A scene left while paused or in slow motion must not carry that into this one.
    rt::Time::SetTimeScale(kNormalTimeScale);
    rt::Time::SetFixedDeltaTime(kNormalStep);
    if (!init) {
        for (const rt::TemplateRef& t : objectsToInit)
            rt::Instantiate(t);
        rt::Time::SetTargetFrameRate(kTargetFrameRate);
        init = true;
    }
    // Has its own flag, so an Init marked isSecondInit still creates its objects when `init` was
    // set long before.
    if (isSecondInit && !secondInit) {
        for (const rt::TemplateRef& t : objectsToInit)
            rt::Instantiate(t);
        secondInit = true;
    }
    // Switches automatic physics steps back on in case they were left off; a scene may have no
    // physics world.
    if (auto* world = rt::PhysicsWorld::CurrentOrNull()) world->autoSimulation = true;
}

void Init::Update() {
    if (rt::Input::GetKeyDown("escape")) Back();
}

void Init::Back() {
    if (!isModes) {
        Exit();
        return;
    }
    // On the modes screen the reaction comes from the onBack actions set in content; elsewhere the
    // key quits the game.
    rt::ui::InvokeActions(onBack, *this);
}

void Init::Exit() {
    rt::Log::Info("Quit");
    engine().RequestQuit();
}

// ---------------------------------------------------------------- menu and loaders

void Menu::Play() {
    // Relies on the order of the scenes: from index 2 it loads 3.
    FadeThenLoad(*this, engine().activeScene().index + 1);
}

void LoadScene::Load(int scene) {
    FadeThenLoad(*this, scene);
}

void LoadScene::ExtraInter() {
    if (AdManager::instance) AdManager::instance->ExtraInterstitial();
}

void Load_l::Load() {
    StartSceneFade(engine());
    Invoke("LoadLev", rt::Time::timeScale() * kFadeWaitSeconds, [this] { LoadLev(); });
}

void Load_l::LoadLev() {
    // Tested when the delayed call runs, not when Load was called, so it sees the time scale of
    // that moment.
    if (rt::Time::timeScale() < kPausedTimeScale && level) level->SetActive(true);
    engine().LoadScene(lev);
}

void Load_l::Exit() {
    engine().RequestQuit();
}

// ---------------------------------------------------------------- pause menu

void Pause::OnEnable() {
    // Tied to being enabled, so Show needs only to activate the object for the game to stop.
    if (timescalezero) rt::Time::SetTimeScale(0);
}

void Pause::Show() {
    object().SetActive(true);
}

void Pause::Toggle() {
    if (object().activeSelf())
        Resume();
    else
        Show();
}

void Pause::Resume() {
    object().SetActive(false);
    // Step and scale are restored together, so that a slow motion which changed both does not
    // outlast the pause.
    rt::Time::SetFixedDeltaTime(kNormalStep);
    rt::Time::SetTimeScale(kNormalTimeScale);
}

// Leaves the sound muted when the player has it disabled.
void Pause::UnmuteMenuMusic() {
    if (SoundController::instance && !DisableSound::isDisabled) SoundController::instance->UnMute();
}

void Pause::Menu() {
    if (AdManager::instance) AdManager::instance->ExtraInterstitial();
    rt::Time::SetFixedDeltaTime(kNormalStep);
    rt::Time::SetTimeScale(kNormalTimeScale);
    LoadLevel("menu");
    // LoadLevel only starts a routine, so the music returns during the fade and not after the
    // scene change.
    UnmuteMenuMusic();
}

void Pause::Levels() {
    // Read and cleared by LevelTableController when the modes screen starts, which then opens the
    // grid.
    LevelTableController::enableLevelsMenu = true;
    Modes();
}

void Pause::Modes() {
    rt::Time::SetTimeScale(kNormalTimeScale);
    LoadLevel("modes");
    UnmuteMenuMusic();
}

void Pause::LoadLevel(const std::string& lev) {
    StartRoutine(LoadLevelRoutine(lev));
}

// Takes the name by value: the routine goes on after its caller has returned, when a reference
// could point to a string that is gone.
rt::Routine Pause::LoadLevelRoutine(std::string lev) {
    // Time must run before the fade starts, since ScreenFader cancels a fade while the scale is
    // near 0.
    rt::Time::SetTimeScale(kNormalTimeScale);
    StartSceneFade(engine());
    co_await rt::Seconds{kFadeWaitSeconds};
    engine().LoadScene(lev);
}

// ---------------------------------------------------------------- fader

void ScreenFader::Awake() {
    // A fade in starts clear and a fade out starts opaque; other states keep the balance set in
    // content.
    if (fadeState == FadeState::In) fadeBalance = 0;
    if (fadeState == FadeState::Out) fadeBalance = 1;
    fadeColor.a = fadeBalance;
}

void ScreenFader::Update() {
    if (rt::Time::timeScale() < kStoppedTimeScale) {
        // Paused: the pause menu must be seen, so the fade gives way at once.
        fadeBalance = 0;
        // There is no return here, so the switch below takes OutEnd and the alpha becomes 0 in
        // this same frame.
        fadeState = FadeState::OutEnd;
    } else if (fadeBalance > 1) {
        // A step may overshoot, for example from 0.98 to 1.03; the next Update brings it back to 1
        // and ends the fade.
        fadeBalance = 1;
        fadeState = FadeState::InEnd;
        fadeColor.a = 1;
        return;
    } else if (fadeBalance < 0) {
        fadeBalance = 0;
        fadeState = FadeState::OutEnd;
        fadeColor.a = 0;
        return;
    }
    const float step = rt::Time::deltaTime() * fadeSpeed;
    switch (fadeState) {
    case FadeState::In:
        fadeBalance += step;
        break;
    case FadeState::Out:
        fadeBalance -= step;
        break;
    case FadeState::Stop:
        break;
    case FadeState::InEnd:
        fadeBalance = 1;
        break;
    case FadeState::OutEnd:
        fadeBalance = 0;
        break;
    }
    fadeColor.a = fadeBalance;
}

void ScreenFader::OnGUI() {
    if (fadeColor.a <= 0) return;
    rt::Vec2 screen = rt::ui::Canvas::ScreenSize();
    // The depth is shared by GUI drawing, so it is put back after this one texture.
    const int depth = rt::GUI::depth;
    rt::GUI::depth = -2;
    rt::GUI::DrawTexture({0, 0, screen.x, screen.y}, 0, fadeColor);
    rt::GUI::depth = depth;
}

void DontDestroyLoad::Awake() {
    object().SetDontDestroyOnLoad();
}

// ---------------------------------------------------------------- registration

RT_REGISTER_COMPONENT(SplashScreen, "SplashScreen") {
    t.Field("level", &SplashScreen::level);
    t.Field("timeForLoad", &SplashScreen::timeForLoad);
    t.Method("LoadLevel", &SplashScreen::LoadLevel);
}

RT_REGISTER_COMPONENT(Init, "Init") {
    t.Field("objectsToInit", &Init::objectsToInit);
    t.Field("isModes", &Init::isModes);
    t.Field("isSecondInit", &Init::isSecondInit);
    t.Field("onBack", &Init::onBack);
    t.Method("Exit", &Init::Exit);
    t.Method("Back", &Init::Back);
}

RT_REGISTER_COMPONENT(Menu, "Menu") {
    t.Method("Play", &Menu::Play);
}

RT_REGISTER_COMPONENT(LoadScene, "LoadScene") {
    t.Method("Load", &LoadScene::Load);
    t.Method("ExtraInter", &LoadScene::ExtraInter);
}

RT_REGISTER_COMPONENT(Load_l, "Load_l") {
    t.Field("lev", &Load_l::lev);
    t.Field("level", &Load_l::level);
    t.Method("Load", &Load_l::Load);
    t.Method("LoadLev", &Load_l::LoadLev);
    t.Method("Exit", &Load_l::Exit);
}

RT_REGISTER_COMPONENT(Pause, "Pause") {
    t.Field("timescalezero", &Pause::timescalezero);
    t.Method("Show", &Pause::Show);
    t.Method("Toggle", &Pause::Toggle);
    t.Method("Resume", &Pause::Resume);
    t.Method("Menu", &Pause::Menu);
    t.Method("Levels", &Pause::Levels);
    t.Method("Modes", &Pause::Modes);
    t.Method("LoadLevel", &Pause::LoadLevel);
}

RT_REGISTER_COMPONENT(ScreenFader, "ScreenFader") {
    t.Field("fadeColor", &ScreenFader::fadeColor);
    t.Field("fadeBalance", &ScreenFader::fadeBalance);
    t.Field("fadeState", &ScreenFader::fadeState);
    t.Field("fadeSpeed", &ScreenFader::fadeSpeed);
    t.Inspect([](const ScreenFader& f, rt::Json& out) {
        out["fadeBalance"] = f.fadeBalance;
        // Written as a number, so reordering FadeState changes what readers of this output see.
        out["fadeState"] = static_cast<int>(f.fadeState);
    });
}

// The empty body still registers the type, so content can place it although it has no fields to
// set.
RT_REGISTER_COMPONENT(DontDestroyLoad, "DontDestroyLoad") {}

} // namespace game
