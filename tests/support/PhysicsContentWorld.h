#pragma once
// Test support: an engine with a physics world, an in-memory preference store and the real content
// folder, for tests that build content templates and simulate them. Everything built goes with it.
#include "game/Registration.h"
#include "game/base/GameContext.h"
#include "runtime/Registration.h"
#include "runtime/content/Assets.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/storage/PrefStore.h"

#include <memory>
#include <vector>

namespace qrtest {

class PhysicsContentWorld {
public:
    PhysicsContentWorld() {
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameTypes(rt::Registry::Get());
        rt::Log::SetEcho(false);
        rt::SetContentRoot(QR_CONTENT_DIR);
        rt::PrefStore::SetCurrent(prefs);
        engine.AddSystem(&world);
    }
    ~PhysicsContentWorld() {
        for (rt::Object* o : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(o);
        engine.RemoveSystem(&world);
        rt::PrefStore::SetCurrent(nullptr);
    }
    PhysicsContentWorld(const PhysicsContentWorld&) = delete;
    PhysicsContentWorld& operator=(const PhysicsContentWorld&) = delete;

    // First, so it outlives the engine and every object it holds.
    game::GameContext context{rt::PrefStore::InMemory()};
    rt::Engine engine;
    rt::PhysicsWorld world;
    rt::PrefStore* prefs = &context.prefs();
};

} // namespace qrtest
