#pragma once
// Private to rt_physics: the Box2D side of the world. Never include from game code.
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/Joint2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody2D.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace rt::physics_detail {

inline b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}
// A fixture's user data is its collider, with the low bit set while the collider feeds an effector:
// the per-contact effector check then reads only the fixture, which the solver has at hand.
constexpr uintptr_t kEffectorTag = 1;
inline Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer & ~kEffectorTag);
}
inline uintptr_t FixtureTag(const Collider2D& c) {
    return reinterpret_cast<uintptr_t>(&c) | (c.usedByEffector() ? kEffectorTag : 0);
}

struct ContactEvent {
    Handle<Collider2D> a, b;
    bool begin = true;
    bool trigger = false;
    std::vector<ContactPoint2D> points; // normals from a towards b
    Vec2 velocityA, velocityB;          // of each body at the first point
};

struct WorldImpl final : b2ContactListener, b2ContactFilter, b2DestructionListener {
    explicit WorldImpl(PhysicsWorld& owner);
    ~WorldImpl() override;

    // registration (Awake / removal)
    void Add(Rigidbody2D* rb);
    void Add(Collider2D* c);
    void Add(Joint2D* j);
    void Add(ConstantForce2D* f);
    void Adopt(Engine& engine);
    void Remove(Rigidbody2D* rb);
    // `notify`: removed by the engine (not a destructor), so survivors may hear their exits at once.
    void Remove(Collider2D* c, bool notify = false);
    void Remove(Joint2D* j);
    void Remove(ConstantForce2D* f);

    // Brings the simulation in line with components and transforms.
    void Sync();
    void Step(float dt);
    void WriteBack();
    void Dispatch();
    // Delivers one buffered event to the listeners of one side (`selfIsA`: the side of event.a).
    void Deliver(const ContactEvent& ev, bool selfIsA);
    // Exits of contacts with a collider being removed, delivered while it can still be named.
    void DeliverRemovalExits(std::size_t firstEvent, const Collider2D& removed);
    // Re-anchors joints held by `rb` to the world where they hold now, before the body goes.
    void ReleaseJointsTo(Rigidbody2D& rb);
    // Takes the engines' changed transforms, keeping those with bodies or colliders of this world.
    void TakeMoved();
    void SyncBodies();
    void SyncColliders();
    void SyncJoints();
    bool AnyLayerIgnored() const;

    b2Body* BuildBody(Rigidbody2D& rb);
    void ApplyBodyFields(Rigidbody2D& rb);
    void ApplyMass(Rigidbody2D& rb);
    void BuildCollider(Collider2D& c);
    void DestroyFixtures(Collider2D& c);
    bool ColliderMoved(Collider2D& c);
    // Queues a collider for the next Sync: a rebuild when `geometry`, else its flags and material.
    void Queue(Collider2D& c, bool geometry);
    void ApplyMaterial(Collider2D& c);
    void BuildJoint(Joint2D& j);
    void SyncJointFields(Joint2D& j);
    Rigidbody2D* BodyFor(const Collider2D& c) const;

    // b2ContactListener
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    // b2ContactFilter
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    // b2DestructionListener: joints and fixtures that go with a body
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    PhysicsWorld& owner;
    b2World world;
    b2Body* ground = nullptr; // the other end of joints with no connected body
    // Static bodies shared by colliders without a Rigidbody2D (never `ground`: a joint to the world
    // would stop its body colliding with them). Chunks of a bounded size: unhooking a fixture walks
    // its body's fixture list, so clearing a large drawing stays linear.
    static constexpr int kStaticsPerBody = 64;
    struct StaticChunk {
        b2Body* body = nullptr;
        int count = 0;
    };
    std::vector<StaticChunk> staticChunks;
    std::vector<int> openChunks; // chunks with room
    // Colliders on a shared static body, with their chunk; and static colliders that have moved,
    // which get a body of their own from then on (a move then only re-poses it).
    std::unordered_map<const Collider2D*, int> onStaticChunk;
    std::unordered_set<const Collider2D*> movesAlone;
    void TakeStaticSlot(const Collider2D& c);
    // Unhooks the collider's fixtures from its shared body; false when it is on none.
    bool ReleaseStaticSlot(Collider2D& c);
    uint32_t collides[kLayerCount];
    std::vector<Rigidbody2D*> bodies;
    // Every collider with its transform, so the per-step layer check touches little memory.
    struct Watched {
        Transform* transform;
        Collider2D* collider;
    };
    // Swap-removed: each collider knows its slot (Collider2D::watchIndex_).
    std::vector<Watched> colliders;
    std::vector<Collider2D*> queue;
    // The bodies and colliders on one transform, found from the engine's changed list.
    struct OnTransform {
        std::vector<Rigidbody2D*> bodies;
        std::vector<Collider2D*> colliders;
    };
    std::unordered_map<const Transform*, OnTransform> onTransform;
    // Engines with bodies or colliders here, with how many: the changed lists to take.
    std::vector<std::pair<Engine*, int>> engines;
    void Watch(Engine& e, int delta);
    void Unwatch(const Transform& t, Rigidbody2D* rb, Collider2D* c);
    // Taken this sync with what is on them; flags are cleared after the collider pass.
    std::vector<std::pair<Transform*, OnTransform*>> moved;
    std::vector<Transform*> takeScratch;
    std::vector<Joint2D*> joints;
    std::vector<ConstantForce2D*> forces;
    std::vector<ContactEvent> events;
    std::vector<Handle<Component>> listenerScratch; // reused by Deliver, so dispatch does not allocate
    // Touching fixture pairs per collider pair: a collider may be several fixtures.
    std::map<std::pair<const Collider2D*, const Collider2D*>, int> touching;
    bool stepping = false;
    float lastInvDt = 0; // of the last step, for joint reaction forces
};

} // namespace rt::physics_detail
