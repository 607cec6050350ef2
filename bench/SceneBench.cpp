// A scene change as a player meets it, on the real content: a level button in the modes screen (to
// the level scene) and the pause menu's Menu in the level scene (to the menu). Timed from the end of
// the frame in which the load is due (the fade has covered the screen) to the end of the new scene's
// first frame, drawn into a 1280x720 off-screen surface. Each iteration makes both changes and counts
// the slower one; reported as a share of the fade the load must hide behind. Cold: the content cache
// is emptied first, as for a player's first visit of each scene in a session (the budget's case);
// warm: the files were read before.
#include "Ratio.h"

#include "game/Registration.h"
#include "game/base/GameContext.h"
#include "game/modes/SceneFlow.h"
#include "runtime/Registration.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Clickable.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/input/Input.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/EventSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

// The last system of the frame: notes when a load is due and when the new scene's first frame ends.
class LoadTimer : public rt::System {
public:
    explicit LoadTimer(rt::Engine& engine) : engine_(engine) {}
    void Arm() {
        start_.reset();
        seconds_.reset();
    }
    std::optional<double> seconds() const { return seconds_; }
    void FrameEnd() override {
        if (seconds_) return;
        if (!start_) {
            if (!engine_.HasPendingSceneLoad()) return;
            start_ = Clock::now();
            loadsBefore_ = engine_.sceneLoadCount();
            return;
        }
        if (engine_.sceneLoadCount() == loadsBefore_) return; // the load was refused
        seconds_ = std::chrono::duration<double>(Clock::now() - *start_).count();
    }

private:
    rt::Engine& engine_;
    std::optional<Clock::time_point> start_;
    std::optional<double> seconds_;
    int loadsBefore_ = 0;
};

struct Shell {
    std::unique_ptr<game::GameContext> context;
    rt::Engine engine;
    rt::InputSystem input;
    rt::PhysicsWorld physics;
    rt::AudioSystem audio{rt::AudioSystem::Output::Silent};
    std::unique_ptr<rt::ui::EventSystem> events;
    std::unique_ptr<rt::RenderContext> ctx;
    std::unique_ptr<rt::RenderSystem> render;
    LoadTimer timer{engine};
    bool ok = false;

    Shell() {
        rt::Log::SetEcho(false);
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameTypes(rt::Registry::Get());
        rt::SetContentRoot(QR_CONTENT_DIR);
        context = std::make_unique<game::GameContext>(rt::PrefStore::InMemory());
        rt::PrefStore::SetCurrent(&context->prefs());
        rt::Input::Reset();
        ctx = rt::RenderContext::CreateOffscreen(1280, 720);
        if (!ctx) return;
        engine.AddSystem(&input);
        events = std::make_unique<rt::ui::EventSystem>(engine);
        engine.AddSystem(events.get());
        engine.AddSystem(&physics);
        engine.AddSystem(&audio);
        render = std::make_unique<rt::RenderSystem>(ctx.get());
        engine.AddSystem(render.get());
        engine.AddSystem(&timer);
        auto list = rt::LoadBuildList("scenes/build.json");
        if (!list) return;
        engine.SetBuildList(*list);
        rt::InstallSceneLoader(engine);
        ok = true;
    }
    ~Shell() {
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        engine.RemoveSystem(&timer);
        engine.RemoveSystem(render.get());
        engine.RemoveSystem(&audio);
        engine.RemoveSystem(&physics);
        engine.RemoveSystem(events.get());
        engine.RemoveSystem(&input);
        rt::PrefStore::SetCurrent(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(kDt);
    }
    bool Open(const char* scene, bool cold) {
        if (cold) rt::ContentLoader::ClearCache();
        if (!engine.LoadScene(scene)) return false;
        engine.ApplyPendingSceneLoad();
        Frames(20); // the scene's own fade-in settles
        return engine.activeScene().name == scene;
    }
    bool Click(const char* path) {
        rt::Object* o = engine.Find(path);
        if (!o) return false;
        for (auto& c : o->components())
            if (auto* b = dynamic_cast<rt::Clickable*>(c.get()); b && b->Interactable()) {
                b->Click();
                Frames(2);
                return true;
            }
        return false;
    }
    // Presses the last control and runs frames until the new scene has drawn its first frame.
    std::optional<double> Change(const char* lastClick, const char* to) {
        timer.Arm();
        if (!Click(lastClick)) return std::nullopt;
        for (int i = 0; i < 240 && !timer.seconds(); ++i)
            engine.Tick(kDt);
        if (engine.activeScene().name != to) return std::nullopt;
        return timer.seconds();
    }
};

void BM_SceneChange(benchmark::State& state) {
    Shell shell;
    if (!shell.ok) {
        state.SkipWithError("the shell could not be built");
        return;
    }
    const bool cold = state.range(0) != 0;
    double toLevel = 0, toMenu = 0;
    for (auto _ : state) {
        std::optional<double> a, b;
        if (shell.Open("modes", cold) && shell.Click("Canvas/Safe/LevelsMode"))
            a = shell.Change("Canvas/Safe/Levels/Grid/Content/Level1", "level");
        if (a && shell.Open("level", cold) && shell.Click("Canvas/Pause"))
            b = shell.Change("PauseCanvas/PauseMenu/Card/Menu", "menu");
        if (!a || !b) {
            state.SkipWithError("a scene change did not happen");
            return;
        }
        toLevel += *a;
        toMenu += *b;
        state.SetIterationTime(std::max(*a, *b));
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["to_level_ms"] = toLevel / n * 1000;
    state.counters["to_menu_ms"] = toMenu / n * 1000;
}
BENCHMARK(BM_SceneChange)
    ->ArgName("cold")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(12);

// The level scene's own start: from the load (the old scene already gone) to the end of its first
// frame, with the content cache emptied first as for a player's first level of a session.
void BM_SceneStart(benchmark::State& state) {
    Shell shell;
    if (!shell.ok) {
        state.SkipWithError("the shell could not be built");
        return;
    }
    for (auto _ : state) {
        // The previous level scene is torn down outside the timed part.
        if (!shell.engine.LoadScene("splash")) break;
        shell.engine.ApplyPendingSceneLoad();
        rt::ContentLoader::ClearCache();
        const auto start = Clock::now();
        if (!shell.engine.LoadScene("level")) break;
        shell.engine.ApplyPendingSceneLoad();
        shell.engine.Tick(kDt);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (shell.engine.activeScene().name != "level") break;
    }
    if (shell.engine.activeScene().name != "level") state.SkipWithError("the level scene did not start");
}
BENCHMARK(BM_SceneStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)->Repetitions(3);

} // namespace

QR_BUDGET("scene_start", "BM_SceneStart/iterations:10/repeats:3/manual_time", game::kFadeWaitSeconds, 0.08);
QR_BUDGET("scene_change", "BM_SceneChange/cold:1/iterations:12/manual_time", game::kFadeWaitSeconds, 0.20);
