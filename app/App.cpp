#include "app/App.h"

#include "runtime/content/ContentLoader.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/storage/CultureDateTime.h"
#include "runtime/storage/DataDir.h"

#include <charconv>
#include <cstdio>

namespace app {

App::App(const Options& options) : options_(options) {}

App::~App() {
    Quit();
    // The systems are members that die before the engine does.
    if (flush_) engine_.RemoveSystem(flush_.get());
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

void App::Quit() {
    if (quit_) return;
    quit_ = true;
    engine_.SendApplicationQuit();
    if (prefs_) prefs_->Flush();
}

} // namespace app
