/*
 * A Google Test fixture that builds an engine around the game's content and lets a test step it by
 * hand. SetUp registers the types, resets process-wide state such as input, screen size and
 * preferences, then adds the systems and the build list. A test calls Open first, since the path
 * lookups search the roots of the loaded scene. Time moves through Engine::Tick, which the frame,
 * run and key helpers all call, and TearDown takes the scene and the systems apart again.
 */
#pragma once
// Test support: the real build list and scenes from content/, with the systems a player meets (input,
// UI pointer routing, physics) and a fresh game context, driven frame by frame.
#include "game/Registration.h"
#include "game/base/GameContext.h"
#include "runtime/Registration.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/input/Input.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/SafeArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace qrtest {

class ShellWorld : public ::testing::Test {
protected:
    // First, so it outlives the engine and every object it holds.
    std::unique_ptr<game::GameContext> context;
    rt::Engine engine;
    rt::InputSystem input;
    rt::PhysicsWorld physics;
    std::unique_ptr<rt::ui::EventSystem> events;
    rt::PrefStore* prefs = nullptr;

    void SetUp() override {
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameTypes(rt::Registry::Get());
        rt::Log::SetEcho(false);
        rt::Log::Clear();
        rt::SetContentRoot(QR_CONTENT_DIR);
        rt::Input::Reset();
        rt::Screen::SetSize(1920, 1080);
        rt::SafeArea::SetInsets({});
        context = std::make_unique<game::GameContext>(rt::PrefStore::InMemory());
        prefs = &context->prefs();
        // The current store is a borrowed pointer into context, so TearDown sets it back to null
        // before the context goes.
        rt::PrefStore::SetCurrent(prefs);
        engine.AddSystem(&input);
        events = std::make_unique<rt::ui::EventSystem>(engine);
        engine.AddSystem(events.get());
        engine.AddSystem(&physics);
        auto list = rt::LoadBuildList("scenes/build.json");
        ASSERT_TRUE(list) << rt::ContentLoader::LastError();
        engine.SetBuildList(*list);
        rt::InstallSceneLoader(engine);
    }
    void TearDown() override {
        // Iterates over a copy, because destroying a root changes the engine's own list.
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        // The engine holds plain pointers to these systems, and they are declared after it, so
        // they are destroyed before it and must be removed first.
        engine.RemoveSystem(&physics);
        engine.RemoveSystem(events.get());
        engine.RemoveSystem(&input);
        rt::PrefStore::SetCurrent(nullptr);
        rt::Time::SetTimeScale(1);
        rt::SafeArea::SetInsets({});
    }
    // Loads a scene now and runs its first frame.
    bool Open(const std::string& name) {
        if (!engine.LoadScene(name)) return false;
        // LoadScene leaves the load pending, and applying it here saves waiting for a frame
        // boundary.
        engine.ApplyPendingSceneLoad();
        engine.Tick(1.0f / 60);
        return engine.activeScene().name == name;
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            engine.Tick(dt);
    }
    // Rounds to whole frames of 1/60 s, so 0.5 s gives 30 frames.
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60))); }
    rt::Object* Find(const std::string& path) const {
        for (rt::Object* r : engine.roots()) {
            if (r->name == path) return r;
            // For "Canvas/Safe" the root "Canvas" matches as a prefix and FindChild gets "Safe". A
            // miss goes on to the next root, which may share the name.
            if (path.rfind(r->name + "/", 0) == 0)
                if (rt::Object* o = r->FindChild(path.substr(r->name.size() + 1))) return o;
        }
        return nullptr;
    }
    template <class T> T* Get(const std::string& path) const {
        rt::Object* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    void PressKey(const std::string& key) {
        rt::Input::QueueKey(key, true);
        engine.Tick(1.0f / 60);
        // Press and release go into separate frames, so a system sees the key held for one frame.
        rt::Input::QueueKey(key, false);
        engine.Tick(1.0f / 60);
    }
};

} // namespace qrtest
