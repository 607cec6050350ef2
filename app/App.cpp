/*
 * Builds the running program and drives it from startup to quit. Init registers the component
 * types, settles the content and data folders, opens the preference store and adds the systems to
 * the engine; starting a scene relies on the build list it reads. Audio and rendering join the
 * same engine through their own calls, and frames then come either from the caller or from the
 * loop in RunWindowed. The engine is handed plain pointers to systems owned here, so a system has
 * to leave the engine before it is destroyed or replaced.
 */
#include "app/App.h"

#include "game/Registration.h"
#include "game/economy/EndlessManager.h"
#include "game/services/AdManager.h"
#include "game/services/RewardedAdButton.h"
#include "game/services/SoundController.h"
#include "runtime/Registration.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/platform/Launcher.h"
#include "runtime/platform/UrlOpener.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/CultureDateTime.h"
#include "runtime/storage/DataDir.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"
#include "runtime/window/FrameLoop.h"

#include <charconv>
#include <cstdio>
#include <memory>

namespace app {

// These declare the registration functions that Init calls for the two demo components; content
// can name a component only once its type is in the registry.
RT_DECLARE_COMPONENT_REGISTRATION(DemoBall);
RT_DECLARE_COMPONENT_REGISTRATION(DemoClock);

App::App(const Options& options) : options_(options) {}

App::~App() {
    // Quit comes first, while the systems are still in the engine to be told of it; after an
    // earlier Quit it does nothing. The null checks that follow cover services that Init never got
    // to make.
    Quit();
    // The systems are members that die before the engine does.
    if (renderSystem_) engine_.RemoveSystem(renderSystem_.get());
    if (ads_) engine_.RemoveSystem(ads_.get());
    if (remote_) engine_.RemoveSystem(remote_.get());
    if (analytics_) engine_.RemoveSystem(analytics_.get());
    if (notifications_) engine_.RemoveSystem(notifications_.get());
    // A fetch still answering finishes before the flags it writes go.
    remote_.reset();
    analytics_.reset();
    notifications_.reset();
    rt::RemoteConfigService::SetCurrent(nullptr);
    rt::AnalyticsLogger::SetCurrent(nullptr);
    rt::NotificationScheduler::SetCurrent(nullptr);
    if (pump_) engine_.RemoveSystem(pump_.get());
    // Nothing queued or subscribed may outlive this run's objects.
    rt::AdNetwork::Events().Clear();
    rt::MainThreadQueue::Clear();
    if (flush_) engine_.RemoveSystem(flush_.get());
    if (audio_) engine_.RemoveSystem(audio_.get());
    if (events_) engine_.RemoveSystem(events_.get());
    engine_.RemoveSystem(&input_);
    engine_.RemoveSystem(&clock_);
    if (physics_) engine_.RemoveSystem(physics_.get());
    // The store belongs to context_, which is destroyed after this body, so the static pointer to
    // it is cleared while the store still exists.
    rt::PrefStore::SetCurrent(nullptr);
}

bool App::Init() {
    // Every component type content may name, before any content is read.
    rt::RegisterRuntimeTypes(rt::Registry::Get());
    game::RegisterGameTypes(rt::Registry::Get());
    RegisterComponent_DemoBall(rt::Registry::Get());
    RegisterComponent_DemoClock(rt::Registry::Get());
    // Seeding comes before any scene is loaded, so a given seed also covers random draws made
    // while loading. Without the option the generator is left as it is.
    if (options_.seed) rt::Random::InitState(*options_.seed);
    if (options_.culture && !rt::Culture::SetCurrent(*options_.culture)) {
        std::fprintf(stderr, "quillrun: unknown culture '%s'\n", options_.culture->c_str());
        return false;
    }
    if (options_.contentDir) rt::SetContentRoot(*options_.contentDir);
    // With an error code passed in, a path that cannot be examined gives false instead of an
    // exception and ends in the same message as a missing folder.
    std::error_code ec;
    if (!std::filesystem::is_directory(rt::ContentRoot(), ec)) {
        std::fprintf(stderr, "quillrun: content folder %s not found\n", rt::ContentRoot().string().c_str());
        return false;
    }
    std::optional<std::filesystem::path> explicitDir;
    if (options_.dataDir) explicitDir = *options_.dataDir;
    dataDir_ = rt::ResolveDataDir(explicitDir);
    if (!std::filesystem::is_directory(dataDir_, ec)) {
        std::fprintf(stderr, "quillrun: data folder %s cannot be created\n", dataDir_.string().c_str());
        return false;
    }
    std::string lockError;
    // The lock is taken before prefs.db is opened, so a second copy stops here without reading or
    // writing a preference. Only Busy sets dataFolderBusy_, which lets the caller tell that case
    // from a folder that cannot be opened.
    switch (dataLock_.Acquire(dataDir_, lockError)) {
    case rt::DataDirLock::Result::Held:
        break;
    case rt::DataDirLock::Result::Busy:
        // Playing on would start from defaults and later write them over the other copy's values.
        std::fprintf(stderr, "quillrun: the data folder %s is in use by another running copy of the game\n",
                     dataDir_.string().c_str());
        dataFolderBusy_ = true;
        return false;
    case rt::DataDirLock::Result::Failed:
        std::fprintf(stderr, "quillrun: data folder %s cannot be opened: %s\n", dataDir_.string().c_str(),
                     lockError.c_str());
        return false;
    }
    // The ad network starts as null and stays null unless InitAds fills it in. The flush system
    // below keeps a reference to this context's store, so the context must exist first and outlive
    // it.
    context_ = std::make_unique<game::GameContext>(rt::PrefStore::Open(dataDir_ / "prefs.db"),
                                                   game::PlatformServices{nullptr, dataDir_});
    rt::PrefStore::SetCurrent(&context_->prefs());
    // The balance is in memory before any scene can show, pay or charge a coin.
    context_->wallet.Load();
    flush_ = std::make_unique<PrefFlushSystem>(context_->prefs());
    rt::Input::Reset();
    engine_.AddSystem(&input_);
    // UI pointer routing right after input, so behaviours see settled "over UI" answers.
    events_ = std::make_unique<rt::ui::EventSystem>(engine_);
    engine_.AddSystem(events_.get());
    engine_.AddSystem(flush_.get());
    physics_ = std::make_unique<rt::PhysicsWorld>();
    engine_.AddSystem(physics_.get());

    // StartFirstScene falls back to index 0 of this list, so startup stops if the list cannot be
    // read.
    auto list = rt::LoadBuildList("scenes/build.json");
    if (!list) {
        std::fprintf(stderr, "quillrun: %s\n", rt::ContentLoader::LastError().c_str());
        return false;
    }
    engine_.SetBuildList(*list);
    rt::InstallSceneLoader(engine_);
    // Headless runs keep the game clock on the frames' time; a window follows the real clock.
    rt::Clock::SetSource(options_.headless || options_.automation ? rt::Clock::Source::Frames
                                                                  : rt::Clock::Source::Real);
    if (options_.clock)
        if (auto t = ParseClockText(*options_.clock)) rt::Clock::Set(*t);
    if (options_.safeArea)
        if (auto insets = ParseInsets(*options_.safeArea)) rt::SafeArea::SetInsets(*insets);
    engine_.AddSystem(&clock_);
    if (!InitAds()) return false;
    InitPlatformServices();
    CreateServices();
    return true;
}

// Without settings, pump_, ads_ and the context's ad network all stay null, and adNetwork()
// returns null. With them, the one network object is handed out three ways: as an engine system,
// as the static current network and through the game context.
bool App::InitAds() {
    std::string error;
    auto settings = rt::LocalAdSettings::Load(rt::ContentRoot() / "ads" / "ads.json", dataDir_,
                                              options_.ads.value_or(""), error);
    if (!settings) {
        // A content folder without ad settings (or a broken ads.json) plays on without ads.
        std::fprintf(stderr, "quillrun: ads are off: %s\n", error.c_str());
        return true;
    }
    pump_ = std::make_unique<rt::MainThreadPump>();
    engine_.AddSystem(pump_.get());
    ads_ = std::make_unique<rt::LocalAdNetwork>(engine_, *settings);
    engine_.AddSystem(ads_.get());
    rt::AdNetwork::SetCurrent(ads_.get());
    context_->platform.adNetwork = ads_.get();
    context_->platform.interstitialUnit = settings->interstitialUnit;
    context_->platform.rewardedUnit = settings->rewardedUnit;
    context_->platform.bannerUnit = settings->bannerUnit;
    return true;
}

// Each service made here is both added to the engine and published as the static current one, and
// the destructor undoes both. Only remote configuration can be absent, leaving remote_ null;
// analytics and notifications are made either way.
void App::InitPlatformServices() {
    // Only a window on a desktop starts programs (the browser, the notification sender); headless
    // runs, tests and the driver only record what would have been opened or shown.
    rt::Launcher::SetAllowed(!options_.headless && !options_.automation);
    rt::UrlOpener::Reset();
    std::string error;
    auto settings = rt::RemoteConfigSettings::Load(rt::ContentRoot() / "remote" / "defaults.json", dataDir_,
                                                   options_.remote.value_or(""), error);
    if (!settings) {
        // The game plays on with its built-in flags, as with a service that cannot be reached.
        std::fprintf(stderr, "quillrun: remote configuration is off: %s\n", error.c_str());
    } else {
        remote_ = std::make_unique<rt::RemoteConfigService>(std::move(*settings));
        engine_.AddSystem(remote_.get());
        rt::RemoteConfigService::SetCurrent(remote_.get());
    }
    analytics_ = std::make_unique<rt::AnalyticsLogger>(dataDir_);
    engine_.AddSystem(analytics_.get());
    rt::AnalyticsLogger::SetCurrent(analytics_.get());
    notifications_ = std::make_unique<rt::NotificationScheduler>(dataDir_);
    engine_.AddSystem(notifications_.get());
    rt::NotificationScheduler::SetCurrent(notifications_.get());
}

void App::CreateServices() {
    // The app-wide objects (ad service, sound) come from each scene's Init and its templates.
    if (!options_.adButton) return;
    rt::Object* panel = engine_.CreateObject("AdTestPanel");
    panel->AddComponent<rt::ui::Canvas>()->SetSortingOrder(20000);
    rt::Object* b = engine_.CreateObject("WatchAd", &panel->transform());
    auto* r = b->AddComponent<rt::ui::RectTransform>();
    // Both anchors and the pivot sit at the parent's top left corner, so sizeDelta is the button's
    // actual size and the offset moves its top left corner 30 units right and 30 down. It
    // therefore covers x from 30 to 350 and y from -30 to -130.
    r->anchorMin = r->anchorMax = rt::Vec2{0, 1};
    r->pivot = rt::Vec2{0, 1};
    r->sizeDelta = rt::Vec2{320, 100};
    r->anchoredPosition = rt::Vec2{30, -30};
    b->AddComponent<rt::ui::Image>()->color = rt::Color{0.2f, 0.6f, 0.35f, 1};
    b->AddComponent<rt::ui::Button>();
    b->AddComponent<game::RewardedAdButton>();
    rt::Object* label = engine_.CreateObject("Label", &b->transform());
    label->AddComponent<rt::ui::RectTransform>()->StretchToParent();
    auto* text = label->AddComponent<rt::ui::Text>();
    text->text = "Watch ad";
    text->fontSize = 40;
    text->alignment = rt::ui::TextAnchor::MiddleCenter;
    // The button and its label hang below the panel, so this one call covers them as well.
    panel->SetDontDestroyOnLoad();
}

void App::InitAudio(bool device) {
    // On a second call the old system must leave the engine before the assignment below destroys
    // it, or the engine would keep a pointer to a dead object.
    if (audio_) engine_.RemoveSystem(audio_.get());
    audio_ = std::make_unique<rt::AudioSystem>(device ? rt::AudioSystem::Output::Device
                                                      : rt::AudioSystem::Output::Silent);
    engine_.AddSystem(audio_.get());
}

// Text counts as an index only if from_chars consumes all of it. "3" loads index 3, while "3a"
// stops early and is looked up as a name, as are an empty text and a number too large for int.
bool LoadSceneByText(rt::Engine& engine, const std::string& nameOrIndex) {
    int index = 0;
    auto [p, ec] = std::from_chars(nameOrIndex.data(), nameOrIndex.data() + nameOrIndex.size(), index);
    if (ec == std::errc{} && p == nameOrIndex.data() + nameOrIndex.size()) return engine.LoadScene(index);
    return engine.LoadScene(nameOrIndex);
}

bool App::StartFirstScene() {
    bool ok = options_.scene ? LoadSceneByText(engine_, *options_.scene) : engine_.LoadScene(0);
    if (!ok) return false;
    // LoadScene only queues the load, so its true does not mean that the scene came up. The load
    // is applied at once here, and only a higher load count proves that it worked.
    int before = engine_.sceneLoadCount();
    engine_.ApplyPendingSceneLoad();
    return engine_.sceneLoadCount() > before;
}

bool App::InitRendering(bool windowed, std::string& error) {
    const int width = options_.width, height = options_.height;
    std::unique_ptr<rt::RenderContext> ctx;
    if (windowed) {
        ctx = rt::RenderContext::CreateWindowed("Quillrun", width, height, error);
    } else {
        ctx = rt::RenderContext::CreateOffscreen(width, height);
        if (!ctx) error = "the off-screen surface could not be made";
    }
    // A failed attempt returns before anything is replaced, so an earlier renderer stays in use.
    if (!ctx) return false;
    // The render system holds a pointer to the context, so it leaves the engine and is destroyed
    // before the move below frees the old context.
    if (renderSystem_) engine_.RemoveSystem(renderSystem_.get());
    renderSystem_.reset();
    render_ = std::move(ctx);
    renderSystem_ = std::make_unique<rt::RenderSystem>(render_.get());
    engine_.AddSystem(renderSystem_.get());
    // This is set only once a renderer exists, so an empty function tells callers that there are
    // no screenshots. It looks up render_ at each call and so follows a later replacement.
    screenshot = [this](const std::string& path, std::string& err) { return render_->SavePng(path, err); };
    return true;
}

void App::RunWindowed(std::optional<int> maxFrames) {
    // Held beyond this call: in a browser page the loop runs after it has returned to the page.
    struct Loop {
        bool closed = false, paused = false;
        int frame = 0;
        rt::WindowEvents events;
    };
    auto loop = std::make_shared<Loop>();
    // The handlers take a plain pointer because they are stored inside the Loop itself; a shared
    // pointer here would form a cycle and never free it. The frame callback below holds the owning
    // reference.
    loop->events.quit = [l = loop.get()] { l->closed = true; };
    loop->events.pause = [this, l = loop.get()](bool p) {
        // Repeated reports of the same state are dropped, so the engine hears only of changes.
        if (p == l->paused) return;
        l->paused = p;
        engine_.SendApplicationPause(p);
    };
    loop->events.focus = [this](bool f) { engine_.SendApplicationFocus(f); };
    rt::RunFrameLoop([this, loop, maxFrames](float dt) {
        // The limit is tested before the frame is run, so a maxFrames of 0 shows nothing. Time
        // spent minimised does not count, because loop->frame rises only after a tick.
        if (loop->closed || engine_.quitRequested() || (maxFrames && loop->frame >= *maxFrames))
            return rt::FrameStep::Stop;
        render_->PollEvents(loop->events);
        // PollEvents may have just run the quit handler, so the flag is tested again before
        // another tick. Polling also goes on while paused, which is how the loop learns that the
        // window is back.
        if (loop->closed) return rt::FrameStep::Stop;
        // Minimised: no frames.
        if (loop->paused) return rt::FrameStep::Asleep;
        engine_.Tick(dt);
        ++loop->frame;
        return rt::FrameStep::Shown;
    });
}

void App::SetDrawing(bool on) {
    if (!renderSystem_) return;
    // Removing first in both cases keeps a repeated SetDrawing(true) from adding the system twice.
    // The render system itself is kept, so drawing can be switched on again.
    engine_.RemoveSystem(renderSystem_.get());
    if (on) engine_.AddSystem(renderSystem_.get());
}

void App::Quit() {
    if (quit_) return;
    // Set before the engine is told, so a quit handler that calls Quit again returns at once.
    quit_ = true;
    engine_.SendApplicationQuit();
    // Catches preferences changed by quit handlers that ran after the flush system had its turn.
    // The context is null if Init stopped before making it.
    if (context_) context_->prefs().Flush();
}

} // namespace app
