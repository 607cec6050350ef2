#include "app/App.h"

#include "runtime/content/ContentLoader.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/storage/CultureDateTime.h"
#include "runtime/storage/DataDir.h"

#include <chrono>
#include <charconv>
#include <cstdio>
#include <thread>

namespace app {

App::App(const Options& options) : options_(options) {}

App::~App() {
    Quit();
    // The systems are members that die before the engine does.
    if (renderSystem_) engine_.RemoveSystem(renderSystem_.get());
    if (flush_) engine_.RemoveSystem(flush_.get());
    if (audio_) engine_.RemoveSystem(audio_.get());
    if (events_) engine_.RemoveSystem(events_.get());
    engine_.RemoveSystem(&input_);
    rt::PrefStore::SetCurrent(nullptr);
}

bool App::Init() {
    if (options_.seed) rt::Random::InitState(*options_.seed);
    if (options_.culture && !rt::Culture::SetCurrent(*options_.culture)) {
        std::fprintf(stderr, "quillrun: unknown culture '%s'\n", options_.culture->c_str());
        return false;
    }
    if (options_.contentDir) rt::SetContentRoot(*options_.contentDir);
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
    prefs_ = rt::PrefStore::Open(dataDir_ / "prefs.db");
    rt::PrefStore::SetCurrent(prefs_.get());
    flush_ = std::make_unique<PrefFlushSystem>(*prefs_);
    rt::Input::Reset();
    engine_.AddSystem(&input_);
    // UI pointer routing right after input, so behaviours see settled "over UI" answers.
    events_ = std::make_unique<rt::ui::EventSystem>(engine_);
    engine_.AddSystem(events_.get());
    engine_.AddSystem(flush_.get());

    auto list = rt::LoadBuildList("scenes/build.json");
    if (!list) {
        std::fprintf(stderr, "quillrun: %s\n", rt::ContentLoader::LastError().c_str());
        return false;
    }
    engine_.SetBuildList(*list);
    rt::InstallSceneLoader(engine_);
    return true;
}

void App::InitAudio(bool device) {
    if (audio_) engine_.RemoveSystem(audio_.get());
    audio_ = std::make_unique<rt::AudioSystem>(device ? rt::AudioSystem::Output::Device : rt::AudioSystem::Output::Silent);
    engine_.AddSystem(audio_.get());
}

bool LoadSceneByText(rt::Engine& engine, const std::string& nameOrIndex) {
    int index = 0;
    auto [p, ec] = std::from_chars(nameOrIndex.data(), nameOrIndex.data() + nameOrIndex.size(), index);
    if (ec == std::errc{} && p == nameOrIndex.data() + nameOrIndex.size()) return engine.LoadScene(index);
    return engine.LoadScene(nameOrIndex);
}

bool App::StartFirstScene() {
    bool ok = options_.scene ? LoadSceneByText(engine_, *options_.scene) : engine_.LoadScene(0);
    if (!ok) return false;
    int before = engine_.sceneLoadCount();
    engine_.ApplyPendingSceneLoad();
    return engine_.sceneLoadCount() > before;
}

bool App::InitRendering(bool windowed, std::string& error) {
    constexpr int kWidth = 1280, kHeight = 720;
    std::unique_ptr<rt::RenderContext> ctx;
    if (windowed) {
        ctx = rt::RenderContext::CreateWindowed("Quillrun", kWidth, kHeight, error);
    } else {
        ctx = rt::RenderContext::CreateOffscreen(kWidth, kHeight);
        if (!ctx) error = "the off-screen surface could not be made";
    }
    if (!ctx) return false;
    if (renderSystem_) engine_.RemoveSystem(renderSystem_.get());
    renderSystem_.reset();
    render_ = std::move(ctx);
    renderSystem_ = std::make_unique<rt::RenderSystem>(render_.get());
    engine_.AddSystem(renderSystem_.get());
    screenshot = [this](const std::string& path, std::string& err) { return render_->SavePng(path, err); };
    return true;
}

void App::RunWindowed(std::optional<int> maxFrames) {
    using Clock = std::chrono::steady_clock;
    bool closed = false, paused = false;
    rt::WindowEvents events;
    events.quit = [&closed] { closed = true; };
    events.pause = [this, &paused](bool p) {
        if (p == paused) return;
        paused = p;
        engine_.SendApplicationPause(p);
    };
    events.focus = [this](bool f) { engine_.SendApplicationFocus(f); };
    auto last = Clock::now();
    for (int frame = 0; !closed && !engine_.quitRequested() && (!maxFrames || frame < *maxFrames);) {
        render_->PollEvents(events);
        if (closed) break;
        auto now = Clock::now();
        if (paused) {
            // Minimised: no frames; the time away does not count as one long frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            last = Clock::now();
            continue;
        }
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine_.Tick(dt);
        ++frame;
        // Renderers without vsync would spin: keep to about 120 frames a second.
        auto spent = Clock::now() - now;
        auto floor = std::chrono::microseconds(8333);
        if (spent < floor) std::this_thread::sleep_for(floor - spent);
    }
}

void App::Quit() {
    if (quit_) return;
    quit_ = true;
    engine_.SendApplicationQuit();
    if (prefs_) prefs_->Flush();
}

} // namespace app
