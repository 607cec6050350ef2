#pragma once
// The running program: engine, preference store, input and content wired together.
#include "app/CommandLine.h"
#include "game/base/GameContext.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/platform/Analytics.h"
#include "runtime/platform/LocalAdNetwork.h"
#include "runtime/platform/LocalNotifications.h"
#include "runtime/platform/MainThreadQueue.h"
#include "runtime/platform/RemoteConfig.h"
#include "runtime/render/RenderContext.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/DataDir.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/EventSystem.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace app {

// Writes the preference store's changes once per frame and when the app pauses or quits.
class PrefFlushSystem : public rt::System {
public:
    explicit PrefFlushSystem(rt::PrefStore& store) : store_(store) {}
    void FrameEnd() override { store_.Flush(); }
    void AppPausing() override { store_.Flush(); }
    void AppQuitting() override { store_.Flush(); }

private:
    rt::PrefStore& store_;
};

class App {
public:
    explicit App(const Options& options);
    ~App();

    // False (with a message on stderr) when the content or data folder cannot be used; then
    // dataFolderBusy() tells whether another running copy of the game holds the data folder.
    bool Init();
    bool dataFolderBusy() const { return dataFolderBusy_; }
    // The sound device for windowed play; headless runs and tests mix silently (sources still advance).
    void InitAudio(bool device);
    // Starts the first scene (the --scene one, else the first of the build list).
    bool StartFirstScene();
    void Frame() { engine_.Tick(options_.dt); }
    void Quit();

    // Drawing: a resizable window, or an off-screen surface of the --size (headless runs, screenshots).
    // False with `error` set when it cannot be had (no display); the app then has no renderer.
    bool InitRendering(bool windowed, std::string& error);
    bool hasWindow() const { return render_ && render_->windowed(); }
    rt::RenderContext* renderContext() const { return render_.get(); }
    // Drawing off: frames run input, behaviours and physics only (for timing the update alone).
    void SetDrawing(bool on);
    // The windowed loop on real frame time until the window closes, the game quits or (when given)
    // maxFrames frames have been shown.
    void RunWindowed(std::optional<int> maxFrames = std::nullopt);

    rt::Engine& engine() { return engine_; }
    rt::PrefStore& prefs() { return context_->prefs(); }
    game::GameContext& context() { return *context_; }
    rt::LocalAdNetwork* adNetwork() const { return ads_.get(); }
    rt::AnalyticsLogger* analytics() const { return analytics_.get(); }
    rt::NotificationScheduler* notifications() const { return notifications_.get(); }
    const Options& options() const { return options_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Set by the rendering layer when it exists: saves the current frame as PNG.
    std::function<bool(const std::string& path, std::string& error)> screenshot;

private:
    Options options_;
    // Before the store, so the folder stays held until the store's last write.
    rt::DataDirLock dataLock_;
    bool dataFolderBusy_ = false;
    // Before the engine, so it outlives every object the engine still holds when it goes.
    std::unique_ptr<game::GameContext> context_;
    rt::Engine engine_;
    std::filesystem::path dataDir_;
    std::unique_ptr<rt::PhysicsWorld> physics_;
    std::unique_ptr<PrefFlushSystem> flush_;
    rt::InputSystem input_;
    rt::ClockSystem clock_;
    std::unique_ptr<rt::ui::EventSystem> events_;
    std::unique_ptr<rt::AudioSystem> audio_;
    std::unique_ptr<rt::RenderContext> render_;
    std::unique_ptr<rt::RenderSystem> renderSystem_;
    std::unique_ptr<rt::MainThreadPump> pump_;
    std::unique_ptr<rt::LocalAdNetwork> ads_;
    std::unique_ptr<rt::RemoteConfigService> remote_;
    std::unique_ptr<rt::AnalyticsLogger> analytics_;
    std::unique_ptr<rt::NotificationScheduler> notifications_;
    bool quit_ = false;

    bool InitAds();
    // Remote configuration, analytics, local notifications and the URL opener.
    void InitPlatformServices();
    // The app-wide objects, made once per run and kept across scene loads.
    void CreateServices();
};

// Scene names or indices given on the command line or by the driver.
bool LoadSceneByText(rt::Engine& engine, const std::string& nameOrIndex);

} // namespace app
