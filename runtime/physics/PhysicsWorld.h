#pragma once
// The 2D physics system: owns the simulation, keeps bodies in step with transforms and delivers
// contact callbacks. Add it to an engine with engine.AddSystem(&world); remove it before it dies.
// Contact callbacks are buffered and delivered after each step, to the components (other than
// physics' own) on each collider's object and its body's object. When a collider is removed, the
// other side of each contact it had hears the exit at once, during the removal, while the removed
// collider can still be named (later it would be gone); the removed side hears nothing more.
#include "runtime/core/Math.h"
#include "runtime/core/System.h"

#include <cstdint>
#include <memory>

namespace rt {

class Engine;

namespace physics_detail {
struct WorldImpl;
}

constexpr int kLayerCount = 32;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The most recently created world that is still alive (components register with it).
    static PhysicsWorld& Current();
    static PhysicsWorld* CurrentOrNull();
    void MakeCurrent();

    // Off: the engine's physics steps do nothing (Simulate still steps by hand).
    bool autoSimulation = true;
    // Queries report trigger colliders too.
    bool queriesHitTriggers = true;
    int velocityIterations = 8;
    int positionIterations = 3;

    Vec2 gravity() const;
    void SetGravity(Vec2 g);

    // Collision matrix of layers 0..31 (symmetric), by Object::layer. Changes here, and to an object's
    // layer, take effect at the next step (contacts already made are filtered again).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Components register with the current world when they wake; this takes in those of an engine
    // that were made before the world.
    void AdoptExisting(Engine& engine);

    // One step of `dt` seconds, whether or not autoSimulation is on.
    void Simulate(float dt);
    // Creates bodies, fixtures and joints of components added since the last step.
    void FlushPending();

    int bodyCount() const;
    int contactCount() const; // touching contacts

    void PhysicsStep(float dt) override;
    void AfterPhysicsStep() override;
    void ComponentRemoved(Component& c) override;

    physics_detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
    PhysicsWorld* previousCurrent_ = nullptr;
};

} // namespace rt
