#pragma once
// The engine as the game runs it, for the benchmarks that play a real scene: the runtime's and the
// game's types registered, a fresh player's context (so nothing, a daily offer or a stored order,
// carries over between runs), input, UI events, physics, drawing on the surface given, the scene
// from the build list with its first frame run.
#include "game/Registration.h"
#include "game/base/GameContext.h"
#include "runtime/Registration.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/EventSystem.h"

#include <memory>
#include <string>

namespace qrbench {

constexpr float kFrameDt = 1.0f / 60.0f;

struct GameBench {
    game::GameContext context{rt::PrefStore::InMemory()};
    rt::Engine engine;
    rt::InputSystem input;
    rt::PhysicsWorld physics;
    std::unique_ptr<rt::ui::EventSystem> events;
    std::unique_ptr<rt::RenderContext> ctx;
    std::unique_ptr<rt::RenderSystem> render;

    GameBench() {
        rt::Log::SetEcho(false);
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameTypes(rt::Registry::Get());
        rt::SetContentRoot(QR_CONTENT_DIR);
        rt::PrefStore::SetCurrent(&context.prefs());
        rt::Input::Reset();
    }
    GameBench(const GameBench&) = delete;
    GameBench& operator=(const GameBench&) = delete;

    // The systems, drawing on `surface` (none: no drawing), then `scene` and its first frame. False
    // when the scene cannot be had.
    bool Open(const std::string& scene, std::unique_ptr<rt::RenderContext> surface) {
        engine.AddSystem(&input);
        events = std::make_unique<rt::ui::EventSystem>(engine);
        engine.AddSystem(events.get());
        engine.AddSystem(&physics);
        if (surface) {
            // From the start: the render system meets the scene's camera and renderers as they are made.
            ctx = std::move(surface);
            render = std::make_unique<rt::RenderSystem>(ctx.get());
            engine.AddSystem(render.get());
        }
        auto list = rt::LoadBuildList("scenes/build.json");
        if (!list) return false;
        engine.SetBuildList(*list);
        rt::InstallSceneLoader(engine);
        if (!engine.LoadScene(scene)) return false;
        engine.ApplyPendingSceneLoad();
        engine.Tick(kFrameDt);
        return true;
    }

    ~GameBench() {
        if (render) engine.RemoveSystem(render.get());
        engine.RemoveSystem(&physics);
        if (events) engine.RemoveSystem(events.get());
        engine.RemoveSystem(&input);
        rt::PrefStore::SetCurrent(nullptr);
    }
};

// The surface the benchmarks draw the game on off-screen.
inline std::unique_ptr<rt::RenderContext> Offscreen() {
    return rt::RenderContext::CreateOffscreen(1280, 720);
}

} // namespace qrbench
