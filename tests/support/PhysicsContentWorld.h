#pragma once
// Test support: an engine with a physics world, an in-memory preference store and the real content
// folder, for tests that build content templates and simulate them. Everything built goes with it.
#include "runtime/content/Assets.h"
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
        rt::Log::SetEcho(false);
        rt::SetContentRoot(QR_CONTENT_DIR);
        prefs = rt::PrefStore::InMemory();
        rt::PrefStore::SetCurrent(prefs.get());
        engine.AddSystem(&world);
    }
    ~PhysicsContentWorld() {
        for (rt::Object* o : std::vector<rt::Object*>(engine.roots())) engine.DestroyImmediate(o);
        engine.RemoveSystem(&world);
        rt::PrefStore::SetCurrent(nullptr);
    }
    PhysicsContentWorld(const PhysicsContentWorld&) = delete;
    PhysicsContentWorld& operator=(const PhysicsContentWorld&) = delete;

    rt::Engine engine;
    rt::PhysicsWorld world;
    std::unique_ptr<rt::PrefStore> prefs;
};

} // namespace qrtest
