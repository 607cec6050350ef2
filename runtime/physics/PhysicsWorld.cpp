/*
 * Keeps a Box2D world in step with components and carries the results back. Components register
 * through Add, and Box2D objects are made later, in Sync, which takes changed transforms and then
 * updates bodies, colliders and joints in that order, since each stage needs the one before it.
 * Step runs Sync, applies constant forces, advances Box2D and writes poses back to transforms.
 * Contact callbacks arrive while Box2D is locked, so they only buffer events; Dispatch calls the
 * game's handlers afterwards. The PhysicsWorld methods are a thin front over WorldImpl, which
 * holds the shared lists, queue and events.
 */
#include "runtime/physics/PhysicsWorld.h"

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Transform.h"
#include "runtime/physics/detail/Convex.h"
#include "runtime/physics/detail/WorldImpl.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <typeinfo>

namespace rt {

namespace {
PhysicsWorld* g_currentWorld = nullptr;
} // namespace

// A new world becomes current at once and remembers the one it displaced, so worlds can nest: the
// destructor hands the role back.
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>(*this)) {
    previousCurrent_ = g_currentWorld;
    g_currentWorld = this;
}

PhysicsWorld::~PhysicsWorld() {
    // If MakeCurrent has since chosen another world, that choice is left alone.
    if (g_currentWorld == this) g_currentWorld = previousCurrent_;
}

PhysicsWorld& PhysicsWorld::Current() {
    // For callers that cannot work without a world: the process ends here instead of returning
    // null. CurrentOrNull is the variant to use where having no world is acceptable.
    if (!g_currentWorld) {
        Log::Error("No physics world exists");
        std::abort();
    }
    return *g_currentWorld;
}
PhysicsWorld* PhysicsWorld::CurrentOrNull() {
    return g_currentWorld;
}
void PhysicsWorld::MakeCurrent() {
    g_currentWorld = this;
}

Vec2 PhysicsWorld::gravity() const {
    return physics_detail::FromB2(impl_->world.GetGravity());
}
void PhysicsWorld::SetGravity(Vec2 g) {
    impl_->world.SetGravity(physics_detail::ToB2(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Layers out of range are ignored silently. The range check also keeps the shifts below within
    // the mask.
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    // The table is kept symmetric: ignoring layers 2 and 5 clears bit 5 of collides[2] and bit 2
    // of collides[5]. ShouldCollide reads just one of the two entries and relies on this.
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->collides[x] &= ~(1u << y);
        else
            impl_->collides[x] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    // Existing contacts between the layers must be filtered again.
    for (b2Body* body = impl_->world.GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* c = physics_detail::ColliderOf(f);
            if (c && (c->object().layer == a || c->object().layer == b)) f->Refilter();
        }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // Out of range reads as "not ignored", in line with the setter, which refuses to store such a
    // pair.
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (impl_->collides[a] & (1u << b)) == 0;
}

void PhysicsWorld::AdoptExisting(Engine& engine) {
    impl_->Adopt(engine);
}

void PhysicsWorld::Simulate(float dt) {
    // Steps even when autoSimulation is off. Contact events raised here stay buffered until
    // AfterPhysicsStep dispatches them.
    impl_->Step(dt);
}
void PhysicsWorld::FlushPending() {
    // Builds and updates Box2D objects from the components without advancing time, for code that
    // needs the world to match them before the next step.
    impl_->Sync();
}
int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::contactCount() const {
    int n = 0;
    // An entry above zero adds one however large its count is, so this is not a count of Box2D
    // contacts.
    for (const auto& [pair, count] : impl_->touching)
        n += count > 0 ? 1 : 0;
    return n;
}

void PhysicsWorld::PhysicsStep(float dt) {
    if (autoSimulation) impl_->Step(dt);
}
void PhysicsWorld::AfterPhysicsStep() {
    // Not tied to autoSimulation, so events from manual Simulate calls are delivered here too.
    impl_->Dispatch();
}

void PhysicsWorld::ComponentRemoved(Component& c) {
    // The casts need the component's derived part to be intact still. Colliders pass true so that
    // the other side of a contact hears its exit.
    if (auto* rb = dynamic_cast<Rigidbody2D*>(&c))
        impl_->Remove(rb);
    else if (auto* col = dynamic_cast<Collider2D*>(&c))
        impl_->Remove(col, true);
    else if (auto* j = dynamic_cast<Joint2D*>(&c))
        impl_->Remove(j);
    else if (auto* f = dynamic_cast<ConstantForce2D*>(&c))
        impl_->Remove(f);
}

} // namespace rt

namespace rt::physics_detail {

namespace {
// Shorter edges make Box2D's normals unstable; points closer than this are merged.
constexpr float kMinEdge = 2.0f * b2_linearSlop;

// Keeps the order of the remaining entries, which a swap with the last would not. A missing entry
// is no error.
template <class T> void EraseOne(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

// World pose of a transform as a Box2D transform (z angle only).
b2Transform PoseOf(const Transform& t) {
    // Position z is dropped here; WriteBack puts the transform's own z back when it stores a
    // simulated pose.
    Vec3 p = t.position();
    return b2Transform(b2Vec2(p.x, p.y), b2Rot(t.eulerZ() * kDeg2Rad));
}

// Brings an angle into -pi..pi. fmod keeps the sign and leaves less than one full turn, so a
// single correction is enough: 5 becomes 5 - 6.283 = -1.283, and -4 becomes 2.283.
float WrapRadians(float a) {
    a = std::fmod(a, 2.0f * b2_pi);
    if (a > b2_pi) a -= 2.0f * b2_pi;
    if (a < -b2_pi) a += 2.0f * b2_pi;
    return a;
}

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    // Dynamic, and also what a value outside the enum would become.
    default:
        return b2_dynamicBody;
    }
}

// Inline form of isActiveAndEnabled for the per-step loops over every component.
inline bool Live(const Component& c) {
    return c.enabled() && !c.IsRemoved() && c.object().activeInHierarchy();
}

// Shoelace sum, made absolute so that winding does not matter. For corners (0,0), (2,0), (2,1),
// (0,1) the crosses are 0, 2, 2, 0 and the area is 2. An empty list gives 0.
float PolygonArea(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
        a += b2Cross(p[i], p[(i + 1) % p.size()]);
    return 0.5f * std::fabs(a);
}
} // namespace

WorldImpl::WorldImpl(PhysicsWorld& o) : owner(o), world(b2Vec2(0, -9.81f)) {
    for (uint32_t& m : collides)
        m = kAllLayers;
    // Box2D reports back to this object: contact begin, end and pre-solve, pair filtering, and
    // joints or fixtures that die along with a body.
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    // A default b2BodyDef is a static body at the origin with angle 0. Joints without a connected
    // body attach to it, which is why their connectedAnchor is a world point.
    b2BodyDef def;
    ground = world.CreateBody(&def);
}

WorldImpl::~WorldImpl() {
    // The b2World frees everything; components must only forget their pointers.
    for (auto* rb : bodies) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
    }
    for (auto [t, c] : colliders) {
        c->world_ = nullptr;
        c->queued_ = false;
        // The fixture and body pointers must go as well as world_, or a component that outlives
        // the world would keep addresses inside freed Box2D memory.
        c->fixtures_.clear();
        c->body_ = c->ownBody_ = nullptr;
    }
    for (auto* j : joints) {
        j->world_ = nullptr;
        j->joint_ = nullptr;
    }
    for (auto* f : forces)
        f->world_ = nullptr;
    // Detached so that nothing calls into this half-destroyed object while the Box2D world is torn
    // down.
    world.SetContactListener(nullptr);
    world.SetDestructionListener(nullptr);
}

// ---------------------------------------------------------------- registration

void WorldImpl::Watch(Engine& e, int delta) {
    // Counts registered bodies and colliders per engine. An engine is listed while its count is
    // above zero, and TakeMoved reads the changed transforms of listed engines only. Joints and
    // forces are not counted, as their own transforms are not followed.
    for (auto it = engines.begin(); it != engines.end(); ++it)
        if (it->first == &e) {
            if ((it->second += delta) <= 0) engines.erase(it);
            return;
        }
    if (delta > 0) engines.emplace_back(&e, delta);
}

void WorldImpl::Unwatch(const Transform& t, Rigidbody2D* rb, Collider2D* c) {
    // onTransform is keyed by address, so an entry must not outlast the last body or collider
    // registered on that transform.
    if (auto it = onTransform.find(&t); it != onTransform.end()) {
        if (rb) EraseOne(it->second.bodies, rb);
        if (c) EraseOne(it->second.colliders, c);
        if (it->second.bodies.empty() && it->second.colliders.empty()) onTransform.erase(it);
    }
    Watch(t.object().engine(), -1);
}

// Only registers. The Box2D body is made by SyncBodies the first time the component is found
// active and enabled, so body_ can stay null for a long time after this.
void WorldImpl::Add(Rigidbody2D* rb) {
    rb->world_ = &owner;
    bodies.push_back(rb);
    onTransform[&rb->transform()].bodies.push_back(rb);
    Watch(rb->object().engine(), 1);
}
void WorldImpl::Add(Collider2D* c) {
    c->world_ = &owner;
    // Remembers its own position in the list, so Remove can take it out without a search.
    c->watchIndex_ = colliders.size();
    colliders.push_back({&c->object().transform(), c});
    onTransform[&c->transform()].colliders.push_back(c);
    Watch(c->object().engine(), 1);
    Queue(*c, true);
}

// Two levels of work share one queue: with geometry set the shapes are rebuilt, without it only
// material and flags are reapplied. A second call while queued can raise the level to a rebuild
// but never lower it, and adds no second entry.
void WorldImpl::Queue(Collider2D& c, bool geometry) {
    if (geometry) c.dirty_ = true;
    if (c.queued_) return;
    c.queued_ = true;
    // Lets Remove blank this slot directly instead of searching the queue.
    c.queueIndex_ = queue.size();
    queue.push_back(&c);
}
void WorldImpl::Add(Joint2D* j) {
    j->world_ = &owner;
    // Left dirty so that SyncJoints builds it once the bodies it needs exist.
    j->dirty_ = true;
    joints.push_back(j);
}
void WorldImpl::Add(ConstantForce2D* f) {
    f->world_ = &owner;
    forces.push_back(f);
}

void WorldImpl::Adopt(Engine& engine) {
    // Bodies first, so the colliders below them attach at once.
    for (int pass = 0; pass < 2; ++pass)
        engine.ForEachObject([&](Object& o) {
            for (auto& comp : o.components()) {
                Component* c = comp.get();
                // Components already removed are skipped, and so are those with world_ set.
                // Adopting the same engine twice therefore registers nothing twice.
                if (c->IsRemoved()) continue;
                if (pass == 0) {
                    if (auto* rb = dynamic_cast<Rigidbody2D*>(c); rb && !rb->world_) Add(rb);
                } else if (auto* col = dynamic_cast<Collider2D*>(c); col && !col->world_) {
                    Add(col);
                } else if (auto* j = dynamic_cast<Joint2D*>(c); j && !j->world_) {
                    Add(j);
                } else if (auto* f = dynamic_cast<ConstantForce2D*>(c); f && !f->world_) {
                    Add(f);
                }
            }
        });
}

void WorldImpl::Remove(Rigidbody2D* rb) {
    if (rb->world_ != &owner) return;
    // Must come before DestroyBody. It reads the body's pose to pin other objects' joints to the
    // world, and it destroys those joints itself; if Box2D took them down with the body,
    // SayGoodbye would mark them broken for good.
    ReleaseJointsTo(*rb);
    if (rb->body_) {
        // Colliders on it become static (or join a parent body) at the next step; its own joints end.
        world.DestroyBody(rb->body_);
        rb->body_ = nullptr;
    }
    rb->world_ = nullptr;
    EraseOne(bodies, rb);
    Unwatch(rb->transform(), rb, nullptr);
}

void WorldImpl::Remove(Collider2D* c, bool notify) {
    if (c->world_ != &owner) return;
    // Destroying touching fixtures makes Box2D call EndContact, which appends exit events.
    // Whatever lies from this index on was caused by this removal and is split off below.
    std::size_t firstEvent = events.size();
    DestroyFixtures(*c);
    movesAlone.erase(c);
    // Cleared before any handler runs, so a handler that leads back here for the same collider
    // stops at the world_ check.
    c->world_ = nullptr;
    // Its slot is emptied, not erased: the others keep their order, and removing a whole drawing
    // does not move the rest of the queue once per collider.
    if (c->queued_ && c->queueIndex_ < queue.size() && queue[c->queueIndex_] == c)
        queue[c->queueIndex_] = nullptr;
    c->queued_ = false;
    std::size_t i = c->watchIndex_;
    // Swap with the last entry and pop, so removal costs the same however long the list is. The
    // moved entry must learn its new index. When c is itself the last, it is copied onto itself
    // and popped.
    if (i < colliders.size() && colliders[i].collider == c) {
        colliders[i] = colliders.back();
        colliders[i].collider->watchIndex_ = i;
        colliders.pop_back();
    }
    Unwatch(c->transform(), nullptr, c);
    if (notify)
        DeliverRemovalExits(firstEvent, *c);
    else
        events.resize(std::min(events.size(), firstEvent)); // a destructor: nobody can be told
}

void WorldImpl::ReleaseJointsTo(Rigidbody2D& rb) {
    for (Joint2D* j : joints) {
        // builtConnected_ tells which body the joint was configured against, so joints that have
        // only been assigned this body and never built are passed over.
        if (j->builtConnected_ != &rb) continue;
        // Both this and connectedBody become empty, so the next BuildJoint sees the same
        // connection as before and keeps the values computed below instead of configuring afresh.
        j->builtConnected_ = nullptr;
        j->connectedBody.reset();
        // Without a Box2D body there is no pose to convert the anchor and angle with.
        if (!rb.body_) continue;
        // The same world point and the same angle measured against the world's zero.
        j->connectedAnchor = FromB2(rb.body_->GetWorldPoint(physics_detail::ToB2(j->connectedAnchor)));
        // The ground's angle is 0, so the body's angle moves into the reference. With own angle
        // 0.1, connected 0.5 and reference 0.2, the joint reads 0.5 - 0.1 - 0.2 = 0.2. Afterwards
        // the reference is -0.3 and it reads 0 - 0.1 + 0.3 = 0.2, unchanged.
        j->referenceAngle_ -= rb.body_->GetAngle();
        if (j->joint_) {
            world.DestroyJoint(j->joint_);
            j->joint_ = nullptr;
        }
        j->dirty_ = true;
    }
}

void WorldImpl::Remove(Joint2D* j) {
    if (j->world_ != &owner) return;
    if (j->joint_) world.DestroyJoint(j->joint_);
    j->joint_ = nullptr;
    j->world_ = nullptr;
    EraseOne(joints, j);
}

void WorldImpl::Remove(ConstantForce2D* f) {
    if (f->world_ != &owner) return;
    f->world_ = nullptr;
    EraseOne(forces, f);
}

// Box2D calls this for joints that die with a body, not for those passed to DestroyJoint.
// ReleaseJointsTo has already dealt with joints whose connected body goes, so what arrives here is
// a joint on the removed body's own object. broken_ makes SyncJoints skip it from then on.
void WorldImpl::SayGoodbye(b2Joint* joint) {
    if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) {
        j->joint_ = nullptr;
        j->broken_ = true;
    }
}

void WorldImpl::SayGoodbye(b2Fixture* fixture) {
    Collider2D* c = ColliderOf(fixture);
    // Only fixtures still listed went with their body; the collider rebuilds (static, or on a parent).
    if (!c || std::erase(c->fixtures_, fixture) == 0) return;
    // The last fixture is gone and the body is about to be. body_ has to be cleared, or
    // DestroyFixtures in the coming rebuild would call into the destroyed body.
    if (c->fixtures_.empty()) {
        c->body_ = nullptr;
        Queue(*c, true);
    }
}

// ---------------------------------------------------------------- bodies

b2Body* WorldImpl::BuildBody(Rigidbody2D& rb) {
    if (rb.body_) return rb.body_;
    b2BodyDef def;
    b2Transform pose = PoseOf(rb.transform());
    def.position = pose.p;
    def.angle = pose.q.GetAngle();
    def.type = ToB2(rb.bodyType);
    // Velocities set before the body existed are handed over here. The angular one is passed
    // unconverted, and Box2D reads it as radians per second.
    def.linearVelocity = physics_detail::ToB2(rb.pendingVelocity_);
    def.angularVelocity = rb.pendingAngularVelocity_;
    def.linearDamping = rb.drag;
    def.angularDamping = rb.angularDrag;
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.freezeRotation;
    def.bullet = rb.bullet;
    def.enabled = rb.simulated && rb.isActiveAndEnabled();
    // Gives the way back from a Box2D body to its component. DestroyFixtures uses it to find whose
    // mass to recompute.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world.CreateBody(&def);
    // A snapshot of what Box2D has been told, which ApplyBodyFields compares against. The values
    // are matched by position, so their order must follow the fields of applied_.
    rb.applied_ = {rb.bodyType,        rb.mass,
                   rb.gravityScale,    rb.drag,
                   rb.angularDrag,     rb.freezeRotation,
                   rb.simulated,       rb.bullet,
                   rb.useCenterOfMass, rb.centerOfMassOverride,
                   def.enabled};
    ApplyMass(rb);
    // Colliders below it that were static (or on another body) move onto it.
    for (Collider2D* c : rb.object().GetComponentsInChildren<Collider2D>(true))
        if (c->world_ == &owner) Queue(*c, true);
    rb.transform().ClearChanged(); // built where it stands: no teleport due
    return rb.body_;
}

void WorldImpl::ApplyMass(Rigidbody2D& rb) {
    b2Body* body = rb.body_;
    if (!body || body->GetType() != b2_dynamicBody) return;
    // Box2D first sums mass, centre and inertia over the fixtures. Those sums provide the
    // proportions, and the component's mass then replaces the total.
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    // Keeps the mass positive, as Box2D would turn a mass of zero or less into 1.
    float m = std::max(rb.mass, 1e-4f);
    b2Vec2 center = rb.useCenterOfMass ? physics_detail::ToB2(rb.centerOfMassOverride)
                                       : (md.mass > 0 ? md.center : b2Vec2(0, 0));
    // Shapes give the inertia's shape; the mass field gives its size.
    float centralI =
        md.mass > 0 ? (md.I - md.mass * b2Dot(md.center, md.center)) * (m / md.mass) : m * 0.125f;
    // With rotation fixed, Box2D reports no inertia about the centre, so the fallback is used to
    // keep the value handed back positive.
    if (centralI <= 0) centralI = m * 0.125f;
    md.mass = m;
    md.center = center;
    md.I = centralI + m * b2Dot(center, center);
    body->SetMassData(&md);
}

// Pushes only the fields that differ from the snapshot. Setters such as SetType and SetEnabled do
// real work in Box2D, dropping contacts for example, so calling them unchanged on each sync would
// disturb the simulation.
void WorldImpl::ApplyBodyFields(Rigidbody2D& rb) {
    auto& a = rb.applied_;
    b2Body* body = rb.body_;
    bool massDirty = false;
    if (a.bodyType != rb.bodyType) {
        body->SetType(ToB2(rb.bodyType));
        body->SetAwake(true);
        a.bodyType = rb.bodyType;
        // SetType and SetFixedRotation make Box2D recompute mass from the fixtures, which would
        // lose the component's mass, so ApplyMass has to run again.
        massDirty = true;
    }
    if (a.gravityScale != rb.gravityScale) body->SetGravityScale(a.gravityScale = rb.gravityScale);
    if (a.drag != rb.drag) body->SetLinearDamping(a.drag = rb.drag);
    if (a.angularDrag != rb.angularDrag) body->SetAngularDamping(a.angularDrag = rb.angularDrag);
    if (a.bullet != rb.bullet) body->SetBullet(a.bullet = rb.bullet);
    if (a.freezeRotation != rb.freezeRotation) {
        body->SetFixedRotation(a.freezeRotation = rb.freezeRotation);
        massDirty = true;
    }
    if (a.mass != rb.mass || a.useCenterOfMass != rb.useCenterOfMass ||
        !(a.centerOfMassOverride == rb.centerOfMassOverride)) {
        a.mass = rb.mass;
        a.useCenterOfMass = rb.useCenterOfMass;
        a.centerOfMassOverride = rb.centerOfMassOverride;
        massDirty = true;
    }
    // A disabled or inactive component keeps its Box2D body, merely switched off, so turning it on
    // again needs no rebuild.
    bool enabled = rb.simulated && Live(rb);
    if (a.enabled != enabled) body->SetEnabled(a.enabled = enabled);
    a.simulated = rb.simulated;
    // Comes after the type change, because ApplyMass does nothing unless the body is dynamic by
    // now.
    if (massDirty) ApplyMass(rb);
}

Rigidbody2D* WorldImpl::BodyFor(const Collider2D& c) const {
    // The nearest ancestor wins, starting with the collider's own object. A Rigidbody2D whose body
    // is not built is passed over, so its colliders are static meanwhile; BuildBody queues them
    // again when the body appears.
    for (Transform* t = &c.transform(); t; t = t->parent())
        if (auto* rb = t->object().GetComponent<Rigidbody2D>(); rb && rb->body_) return rb;
    return nullptr;
}

// ---------------------------------------------------------------- colliders

void WorldImpl::TakeStaticSlot(const Collider2D& c) {
    // Static colliders share bodies, at most kStaticsPerBody to each. openChunks lists the indices
    // of those with room, and a new body is made only when none has any.
    if (openChunks.empty()) {
        b2BodyDef def; // static, at the origin: shapes are built in world space
        staticChunks.push_back({world.CreateBody(&def), 0});
        openChunks.push_back(static_cast<int>(staticChunks.size()) - 1);
    }
    const int k = openChunks.back();
    // A chunk leaves the open list at the moment it becomes full; ReleaseStaticSlot puts it back
    // on the first release.
    if (++staticChunks[static_cast<std::size_t>(k)].count == kStaticsPerBody) openChunks.pop_back();
    onStaticChunk[&c] = k;
}

bool WorldImpl::ReleaseStaticSlot(Collider2D& c) {
    auto it = onStaticChunk.find(&c);
    // False means the collider is not on a shared body and nothing was touched. On true the
    // fixtures are destroyed, but c.fixtures_ still lists them and the caller has to clear it.
    if (it == onStaticChunk.end()) return false;
    StaticChunk& chunk = staticChunks[static_cast<std::size_t>(it->second)];
    for (b2Fixture* f : c.fixtures_)
        chunk.body->DestroyFixture(f);
    // The test sees the count before the decrement, so only a chunk that was full is listed again.
    // One that already had room is still listed and would otherwise appear twice.
    if (chunk.count-- == kStaticsPerBody) openChunks.push_back(it->second);
    onStaticChunk.erase(it);
    return true;
}

void WorldImpl::DestroyFixtures(Collider2D& c) {
    if (ReleaseStaticSlot(c)) {
        // Its fixtures are off the shared body; the body stays for others.
    } else if (c.ownBody_) {
        // Cleared before DestroyBody on purpose: SayGoodbye then finds no listed fixture and does
        // not queue this collider for another rebuild.
        c.fixtures_.clear();
        world.DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
    } else if (c.body_) {
        for (b2Fixture* f : c.fixtures_)
            c.body_->DestroyFixture(f);
        c.fixtures_.clear();
        // The body has lost some shapes, so its centre and inertia are worked out again from those
        // left.
        if (auto* rb = reinterpret_cast<Rigidbody2D*>(c.body_->GetUserData().pointer)) ApplyMass(*rb);
    }
    c.fixtures_.clear();
    c.body_ = nullptr;
    // Stays set while the collider has no shapes, so the next time it is queued and live it is
    // rebuilt, not just given its material.
    c.dirty_ = true;
}

// True when the collider's shape no longer matches where its object is relative to its body.
bool WorldImpl::ColliderMoved(Collider2D& c) {
    Rigidbody2D* rb = BodyFor(c);
    // Attached to the wrong thing: another body is now the nearest, or there is none and the
    // collider is on neither its own static body nor a shared one.
    if (rb ? rb->body_ != c.body_ : c.ownBody_ == nullptr && !onStaticChunk.contains(&c)) return true;
    const Transform& t = c.transform();
    // Scale is baked into the shape's points, so no movement of a body can make up for a change.
    if (!(t.lossyScale() == c.builtScale_)) return true;
    if (!rb && c.ownBody_) {
        // Its own static body: moving the body is enough.
        b2Transform pose = PoseOf(t);
        // Shapes on an own body are stored relative to it, so they follow without a rebuild.
        c.ownBody_->SetTransform(pose.p, pose.q.GetAngle());
        return false;
    }
    if (!rb) {
        // On a shared body, in world space: a move rebuilds it, once, on a body of its own.
        b2Transform pose = PoseOf(t);
        if (std::fabs(pose.p.x - c.builtRelPos_.x) > 1e-5f ||
            std::fabs(pose.p.y - c.builtRelPos_.y) > 1e-5f ||
            std::fabs(WrapRadians(pose.q.GetAngle() - c.builtRelAngle_)) > 1e-5f) {
            // From the rebuild on it has its own body, so later moves take the cheap path above.
            // The mark stays until the collider is removed.
            movesAlone.insert(&c);
            return true;
        }
        return false;
    }
    b2Transform pose = PoseOf(t);
    // Compares against the body's current pose, so SyncBodies must have teleported the body first.
    // A collider that merely travels with its body then shows no change.
    b2Vec2 rel = b2MulT(rb->body_->GetTransform(), pose.p);
    float relAngle = WrapRadians(pose.q.GetAngle() - rb->body_->GetAngle());
    // The difference is wrapped too, because angles just either side of half a turn are
    // neighbours: 3.14159 against -3.14159 differs by 6.28318, which wraps to about -0.000005 and
    // counts as unmoved.
    return std::fabs(rel.x - c.builtRelPos_.x) > 1e-5f || std::fabs(rel.y - c.builtRelPos_.y) > 1e-5f ||
           std::fabs(WrapRadians(relAngle - c.builtRelAngle_)) > 1e-5f;
}

void WorldImpl::BuildCollider(Collider2D& c) {
    // Removes the old shapes first and also sets dirty_, so the flag may be cleared only after
    // this call.
    DestroyFixtures(c);
    c.dirty_ = false;
    const Transform& t = c.transform();
    Rigidbody2D* rb = BodyFor(c);
    b2Body* body = nullptr;
    if (rb) {
        // Three homes are possible: the nearest built rigidbody, an own static body for a collider
        // known to move, or a slot on a shared static body.
        body = rb->body_;
    } else if (movesAlone.contains(&c)) {
        b2BodyDef def;
        b2Transform pose = PoseOf(t);
        def.position = pose.p;
        def.angle = pose.q.GetAngle();
        body = c.ownBody_ = world.CreateBody(&def);
    } else {
        TakeStaticSlot(c);
        body = staticChunks[static_cast<std::size_t>(onStaticChunk[&c])].body;
    }
    const b2Transform bodyXf = body->GetTransform();
    // Collider-local point -> body space, through the object's full world transform (scale included).
    auto toBody = [&](Vec2 local) {
        // Each point goes through the world and back, so scaling, mirroring and parent rotation
        // end up in the shape itself.
        Vec3 w = t.TransformPoint(Vec3(local + c.offset_, 0));
        return b2MulT(bodyXf, b2Vec2(w.x, w.y));
    };

    b2FixtureDef fd;
    // Density only weights shapes against each other; ApplyMass scales the result to the
    // component's mass.
    fd.density = 1;
    fd.friction = c.friction_;
    fd.restitution = c.bounciness_;
    fd.isSensor = c.isTrigger_;
    fd.userData.pointer = FixtureTag(c);
    c.builtLayer_ = c.object().layer;
    auto add = [&](const b2Shape& shape) {
        // CreateFixture copies the shape, so callers may pass one that lives on the stack.
        fd.shape = &shape;
        c.fixtures_.push_back(body->CreateFixture(&fd));
    };
    // A convex piece of at most b2_maxPolygonVertices points.
    auto addPolygon = [&](const std::vector<b2Vec2>& pts) {
        // Box2D swaps a degenerate outline (one its welding would collapse) for a unit box; refuse it here.
        if (pts.size() < 3 || PolygonArea(pts) < b2_linearSlop * b2_linearSlop) return;
        // Checks each edge, including the one that closes the outline. The area test alone would
        // let through a long shape with one very short side.
        for (std::size_t i = 0; i < pts.size(); ++i)
            if (b2Distance(pts[i], pts[(i + 1) % pts.size()]) < b2_linearSlop) return;
        b2PolygonShape poly;
        poly.Set(pts.data(), static_cast<int32>(pts.size()));
        add(poly);
    };

    Vec3 scale = t.lossyScale();
    if (c.kind_ == Collider2D::Kind::Box) {
        Vec2 h = static_cast<BoxCollider2D&>(c).size() * 0.5f;
        // A mirrored scale reverses the order of the corners, which does no harm: b2PolygonShape
        // computes the hull itself.
        addPolygon({toBody({-h.x, -h.y}), toBody({h.x, -h.y}), toBody({h.x, h.y}), toBody({-h.x, h.y})});
    } else if (c.kind_ == Collider2D::Kind::Circle) {
        b2CircleShape shape;
        shape.m_p = toBody({0, 0});
        // A circle cannot become an ellipse, so the larger axis decides: radius 0.5 with scale (2,
        // -3) gives 1.5. A result of 0 makes no fixture.
        shape.m_radius =
            static_cast<CircleCollider2D&>(c).radius() * std::max(std::fabs(scale.x), std::fabs(scale.y));
        if (shape.m_radius > 0) add(shape);
    } else if (c.kind_ == Collider2D::Kind::Polygon) {
        // Converted before being split, so the shortest allowed edge applies to the final size and
        // not to unscaled local points.
        std::vector<Vec2> outline;
        for (Vec2 p : static_cast<PolygonCollider2D&>(c).points())
            outline.push_back(FromB2(toBody(p)));
        // Any simple outline: concave or with many points, it becomes several convex fixtures.
        for (const std::vector<Vec2>& piece : ConvexPieces(outline, b2_maxPolygonVertices, kMinEdge)) {
            std::vector<b2Vec2> pts;
            for (Vec2 p : piece)
                pts.push_back(physics_detail::ToB2(p));
            addPolygon(pts);
        }
    } else {
        auto* edge = static_cast<EdgeCollider2D*>(&c);
        const std::vector<Vec2>& points = edge->points();
        std::vector<b2Vec2> q;
        for (std::size_t i = 0; i < points.size(); ++i) {
            b2Vec2 b = toBody(points[i]);
            // Points too close to the last kept one are skipped. The final point replaces that one
            // instead, unless it is the only one kept, so the chain still ends where it was drawn.
            if (q.empty() || b2Distance(q.back(), b) >= kMinEdge)
                q.push_back(b);
            else if (i + 1 == points.size() && q.size() > 1)
                q.back() = b; // keep the true end point
        }
        if (q.size() >= 2) {
            std::size_t n = q.size();
            // Picks the neighbour beyond an end of the chain, which Box2D uses to smooth
            // collisions at the joint. For a free end at (2,0) after (1,0) it returns (3,0).
            auto ghost = [&](std::optional<Vec2> local, b2Vec2 end, b2Vec2 inner) {
                if (local) {
                    b2Vec2 g = toBody(*local);
                    if (b2Distance(g, end) >= kMinEdge) return g;
                }
                return end + (end - inner); // straight on: a free end has no corner to catch on
            };
            b2Vec2 before = ghost(edge->ghostBefore(), q[0], q[1]);
            b2Vec2 after = ghost(edge->ghostAfter(), q[n - 1], q[n - 2]);
            // With points q0, q1, q2 the first segment has neighbours before and q2, the second q0
            // and after. Two segments make four fixtures.
            for (std::size_t i = 0; i + 1 < n; ++i) {
                b2Vec2 prev = i > 0 ? q[i - 1] : before;
                b2Vec2 next = i + 2 < n ? q[i + 2] : after;
                // Two one-sided edges back to back: solid from both sides, smooth across every join.
                b2EdgeShape front, back;
                front.SetOneSided(prev, q[i], q[i + 1], next);
                back.SetOneSided(next, q[i + 1], q[i], prev);
                add(front);
                add(back);
            }
        }
    }

    c.body_ = body;
    c.builtScale_ = scale;
    // A collider on its own static body needs no record, because ColliderMoved simply moves that
    // body to the object.
    if (rb || !c.ownBody_) {
        // Where it was built relative to its body (a shared static body's is the world's origin).
        b2Transform pose = PoseOf(t);
        b2Vec2 rel = b2MulT(bodyXf, pose.p);
        c.builtRelPos_ = {rel.x, rel.y};
        c.builtRelAngle_ = WrapRadians(pose.q.GetAngle() - body->GetAngle());
    }
    // Done once all fixtures are on, since adding a fixture with density makes Box2D recompute the
    // body's mass.
    if (rb) ApplyMass(*rb);
}

void WorldImpl::ApplyMaterial(Collider2D& c) {
    for (b2Fixture* f : c.fixtures_) {
        // The tag is written again because it carries the effector bit that PreSolve tests, next
        // to the collider itself.
        f->GetUserData().pointer = FixtureTag(c);
        f->SetSensor(c.isTrigger_);
        f->SetFriction(c.friction_);
        f->SetRestitution(c.bounciness_);
    }
    // Touching contacts mixed the old material when they began; sleeping bodies on a shape that
    // just became a trigger must wake to fall.
    if (!c.body_) return;
    c.body_->SetAwake(true);
    for (b2ContactEdge* e = c.body_->GetContactList(); e; e = e->next) {
        b2Contact* k = e->contact;
        if (ColliderOf(k->GetFixtureA()) == &c || ColliderOf(k->GetFixtureB()) == &c) {
            k->ResetFriction();
            k->ResetRestitution();
            e->other->SetAwake(true);
        }
    }
}

// ---------------------------------------------------------------- joints

void WorldImpl::BuildJoint(Joint2D& j) {
    auto* own = j.GetComponent<Rigidbody2D>();
    if (!own || !own->body_) return; // stays dirty until its body exists
    Rigidbody2D* other = j.connectedBody.get();
    if (other && !other->body_) return;
    // Cleared before the check for a body joined to itself, so the warning is logged once and not
    // on each sync. Disabling the joint sets the flag again, so enabling it makes another try.
    j.dirty_ = false;
    b2Body* a = own->body_;
    b2Body* b = other ? other->body_ : ground;
    if (a == b) {
        Log::Warning("Joint on '" + j.object().Path() + "' connects a body to itself");
        return;
    }
    if (other != j.builtConnected_) j.configured_ = false; // a new connection configures afresh
    j.builtConnected_ = other;
    b2Vec2 localA = physics_detail::ToB2(j.anchor);
    auto* dist = j.kind_ == Joint2D::Kind::Distance ? static_cast<DistanceJoint2D*>(&j) : nullptr;
    if (!j.configured_) {
        if (j.autoConfigureConnectedAnchor)
            j.connectedAnchor = FromB2(b->GetLocalPoint(a->GetWorldPoint(localA)));
        // Has to follow the anchor step, since it measures to the connectedAnchor that step may
        // just have set.
        if (dist && dist->autoConfigureDistance)
            dist->distance = b2Distance(a->GetWorldPoint(localA),
                                        b->GetWorldPoint(physics_detail::ToB2(j.connectedAnchor)));
        // Taken even if both auto options are off: the angle between the bodies at this moment is
        // the joint's zero.
        j.referenceAngle_ = b->GetAngle() - a->GetAngle();
        j.configured_ = true;
    }
    b2Vec2 localB = physics_detail::ToB2(j.connectedAnchor);
    b2Joint* made = nullptr;
    // Generic because the three definition types have the same anchor fields but no common base
    // that declares them.
    auto connect = [&](auto& d) {
        d.bodyA = a;
        d.bodyB = b;
        d.localAnchorA = localA;
        d.localAnchorB = localB;
        d.collideConnected = j.enableCollision;
    };
    if (j.kind_ == Joint2D::Kind::Hinge) {
        auto* hinge = static_cast<HingeJoint2D*>(&j);
        b2RevoluteJointDef d;
        connect(d);
        d.referenceAngle = j.referenceAngle_;
        // Box2D measures the connected body against this one; the component the other way round.
        d.enableMotor = hinge->useMotor;
        d.motorSpeed = -hinge->motorSpeed * kDeg2Rad;
        d.maxMotorTorque = hinge->maxMotorTorque;
        d.enableLimit = hinge->useLimits;
        // Negating swaps the ends: -30..60 degrees for the component is -60..30 for Box2D. min and
        // max also keep the range in order if the two were entered the wrong way round.
        d.lowerAngle = std::min(-hinge->upperAngle, -hinge->lowerAngle) * kDeg2Rad;
        d.upperAngle = std::max(-hinge->upperAngle, -hinge->lowerAngle) * kDeg2Rad;
        made = world.CreateJoint(&d);
    } else if (dist) {
        b2DistanceJointDef d;
        connect(d);
        // Length never goes below b2_linearSlop. Equal minimum and maximum make a rigid rod; a
        // rope lowers the minimum to 0.
        d.length = std::max(dist->distance, b2_linearSlop);
        d.maxLength = d.length;
        d.minLength = dist->maxDistanceOnly ? 0.0f : d.length;
        made = world.CreateJoint(&d);
    } else {
        b2WeldJointDef d;
        connect(d);
        d.referenceAngle = j.referenceAngle_;
        made = world.CreateJoint(&d);
    }
    // SayGoodbye needs this to find the component when the joint dies with its body.
    made->GetUserData().pointer = reinterpret_cast<uintptr_t>(&j);
    j.joint_ = made;
}

// Only a hinge's motor and limits are pushed to a live joint. Anchors, distance and
// enableCollision are read by BuildJoint, so a change there shows after the joint is next rebuilt.
void WorldImpl::SyncJointFields(Joint2D& j) {
    if (j.kind_ == Joint2D::Kind::Hinge) {
        auto* hinge = static_cast<HingeJoint2D*>(&j);
        auto* r = static_cast<b2RevoluteJoint*>(j.joint_);
        r->EnableMotor(hinge->useMotor);
        r->SetMotorSpeed(-hinge->motorSpeed * kDeg2Rad);
        r->SetMaxMotorTorque(hinge->maxMotorTorque);
        r->EnableLimit(hinge->useLimits);
        float lower = -hinge->upperAngle * kDeg2Rad, upper = -hinge->lowerAngle * kDeg2Rad;
        r->SetLimits(std::min(lower, upper), std::max(lower, upper));
    }
}

// ---------------------------------------------------------------- the step

void WorldImpl::Sync() {
    // Box2D is locked while it steps, and bodies and fixtures cannot be created or destroyed from
    // inside its callbacks.
    if (world.IsLocked()) return;
    TakeMoved();
    SyncBodies();
    SyncColliders();
    SyncJoints();
}

void WorldImpl::TakeMoved() {
    moved.clear();
    for (auto& [engine, count] : engines) {
        // Transforms without a registered body or collider are dropped here. The pointers put in
        // moved lead into onTransform, so they may be used only until SyncColliders clears the
        // list.
        engine->changedTransforms().TakeInto(takeScratch);
        for (Transform* t : takeScratch)
            if (auto it = onTransform.find(t); it != onTransform.end()) moved.emplace_back(t, &it->second);
    }
}

void WorldImpl::SyncBodies() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody2D& rb = *bodies[i];
        if (!rb.body_) {
            // An inactive body that was never built stays unbuilt. Once built it keeps its body
            // and ApplyBodyFields switches it on and off.
            if (!rb.isActiveAndEnabled()) continue;
            BuildBody(rb);
        }
        ApplyBodyFields(rb);
    }
    for (auto [t, on] : moved) {
        if (!t->hasChanged) continue; // built just now, or cleared by someone else
        for (Rigidbody2D* rb : on->bodies) {
            if (!rb->body_) continue;
            // A script moved it: teleport. The flag stays up for the collider pass (a rescale rebuilds
            // its shapes) and comes down after it.
            b2Transform pose = PoseOf(*t);
            // A listed transform whose pose is still equal, as after a mere rescale, is neither
            // teleported nor woken.
            if (!(pose.p == rb->body_->GetPosition()) || pose.q.GetAngle() != rb->body_->GetAngle()) {
                rb->body_->SetTransform(pose.p, pose.q.GetAngle());
                rb->body_->SetAwake(true);
            }
        }
    }
}

bool WorldImpl::AnyLayerIgnored() const {
    for (uint32_t m : collides)
        if (m != kAllLayers) return true;
    return false;
}

void WorldImpl::SyncColliders() {
    // Moved colliders: only those on the changed list are looked at, never the many that stay put.
    for (auto [t, on] : moved) {
        if (!t->hasChanged) continue;
        // ColliderMoved does more than test: it repositions a collider's own static body in
        // passing and asks for a rebuild only when that is not enough.
        for (Collider2D* c : on->colliders)
            if (!c->dirty_ && !c->fixtures_.empty() && ColliderMoved(*c)) Queue(*c, true);
    }
    // Layers only matter to contacts while some pair of layers is ignored.
    if (AnyLayerIgnored())
        for (const Watched& w : colliders) {
            Collider2D* c = w.collider;
            int layer = w.transform->object().layer;
            if (layer == c->builtLayer_) continue;
            // Stored first, so the refiltering happens once per change of layer.
            c->builtLayer_ = layer;
            // Contacts it has are filtered again; pairs it may now make are looked for.
            for (b2Fixture* f : c->fixtures_)
                f->Refilter();
            if (c->body_) c->body_->SetAwake(true);
        }
    if (!queue.empty()) {
        // Taken out whole, so anything queued while this runs goes into a fresh queue and waits
        // for the next sync.
        auto work = std::move(queue);
        queue.clear();
        for (Collider2D* c : work) {
            if (!c) continue; // removed while queued
            c->queued_ = false;
            if (!Live(*c)) {
                // The extra tests catch a collider that holds a body or a shared slot although its
                // geometry gave no fixtures.
                if (!c->fixtures_.empty() || c->ownBody_ || onStaticChunk.contains(c)) DestroyFixtures(*c);
            } else if (c->dirty_) {
                BuildCollider(*c);
            } else {
                ApplyMaterial(*c);
            }
        }
    }
    // Seen: a collider's move, or a built body's teleport. An unbuilt body's flag stays up, as it did
    // when every flag was read (it is built where it stands, which clears it).
    for (auto [t, on] : moved) {
        // Colliders count as seen whether or not they moved, so the flag is lowered and the next
        // change is noticed anew.
        bool seen = !on->colliders.empty();
        for (Rigidbody2D* rb : on->bodies)
            seen = seen || rb->body_ != nullptr;
        if (seen) t->ClearChanged();
    }
    moved.clear();
}

void WorldImpl::SyncJoints() {
    for (std::size_t i = 0; i < joints.size(); ++i) {
        Joint2D& j = *joints[i];
        // Its own body was removed, so there is nothing to rebuild it on.
        if (j.broken_) continue;
        bool live = Live(j);
        // A new connectedBody (or one assigned while unbuilt): rebuilt against it.
        if (j.joint_ && (!live || j.connectedBody.get() != j.builtConnected_)) {
            world.DestroyJoint(j.joint_);
            j.joint_ = nullptr;
            j.dirty_ = true;
        }
        if (!live) {
            // Makes enabling the joint build it again. configured_ is untouched, so the anchor,
            // distance and angle survive.
            j.dirty_ = true;
            continue;
        }
        // BuildJoint may return without a joint and leave the flag set, in which case the next
        // sync tries again.
        if (j.dirty_ && !j.joint_) BuildJoint(j);
        if (j.joint_) SyncJointFields(j);
    }
}

void WorldImpl::Step(float dt) {
    // Also stops a step started from inside a Box2D callback of a step already running.
    if (dt <= 0 || world.IsLocked()) return;
    Sync();
    // Follows Sync, so bodies built this very step are pushed as well. Box2D clears accumulated
    // forces after a step, so they are applied anew each time.
    for (ConstantForce2D* f : forces) {
        if (!f->isActiveAndEnabled()) continue;
        auto* rb = f->GetComponent<Rigidbody2D>();
        if (!rb || !rb->body_ || rb->body_->GetType() != b2_dynamicBody) continue;
        b2Body* body = rb->body_;
        body->ApplyForceToCenter(physics_detail::ToB2(f->force), true);
        // Rotated by the body's angle into world space: with the body turned 90 degrees, a
        // relative force of (1,0) pushes along (0,1).
        body->ApplyForceToCenter(b2Mul(body->GetTransform().q, physics_detail::ToB2(f->relativeForce)), true);
        body->ApplyTorque(f->torque, true);
    }
    stepping = true;
    lastInvDt = 1.0f / dt;
    world.Step(dt, owner.velocityIterations, owner.positionIterations);
    stepping = false;
    WriteBack();
}

void WorldImpl::WriteBack() {
    for (Rigidbody2D* rb : bodies) {
        b2Body* body = rb->body_;
        // Bodies that are off, asleep or static have not been moved by the solver, so their
        // transforms are left untouched.
        if (!body || !body->IsEnabled() || !body->IsAwake() || body->GetType() == b2_staticBody) continue;
        Transform& t = rb->transform();
        b2Vec2 p = body->GetPosition();
        // Our own move is not a script's move: what it lists (the subtree, as nothing else is listed
        // since the sync took the list) is taken back at once, flags and all.
        ChangedTransforms& changed = rb->object().engine().changedTransforms();
        std::size_t mark = changed.mark();
        t.SetPositionAndRotation(Vec3(p.x, p.y, t.position().z),
                                 Quat::FromEulerZ(body->GetAngle() * kRad2Deg));
        changed.RetractSince(mark);
    }
}

// ---------------------------------------------------------------- contacts

bool WorldImpl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    // A fixture without a collider is not subject to layers.
    if (!a || !b) return true;
    int la = a->object().layer, lb = b->object().layer;
    // Layers outside the table collide with everything. The check also guards the array index and
    // the shift.
    if (la < 0 || la >= kLayerCount || lb < 0 || lb >= kLayerCount) return true;
    return (collides[la] & (1u << lb)) != 0;
}

namespace {
// Physics' own components hear no contacts; anything else (a game behaviour) may.
bool MayListen(const Component& c) {
    // Type identity by address: a type seen twice only costs a needless (empty) call.
    static const std::type_info* const silent[] = {&typeid(Rigidbody2D),       &typeid(BoxCollider2D),
                                                   &typeid(CircleCollider2D),  &typeid(PolygonCollider2D),
                                                   &typeid(EdgeCollider2D),    &typeid(HingeJoint2D),
                                                   &typeid(DistanceJoint2D),   &typeid(FixedJoint2D),
                                                   &typeid(SurfaceEffector2D), &typeid(ConstantForce2D)};
    // This is the dynamic type and must match exactly, so a class derived from one of those listed
    // counts as a possible listener.
    const std::type_info* t = &typeid(c);
    for (const std::type_info* s : silent)
        if (t == s) return false;
    return true;
}

bool AnyListener(const Object& o) {
    for (const auto& comp : o.components())
        if (!comp->IsRemoved() && MayListen(*comp)) return true;
    return false;
}

// Someone on the collider's object or on its body's object may hear about its contacts.
bool Heard(const Collider2D& c) {
    if (AnyListener(c.object())) return true;
    Rigidbody2D* rb = c.attachedRigidbody();
    return rb && &rb->object() != &c.object() && AnyListener(rb->object());
}
} // namespace

void WorldImpl::BeginContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b || a == b) return;
    auto key = std::minmax<const Collider2D*>(a, b);
    if (touching[key]++ > 0) return; // already touching through another fixture
    // Most drawn-line pieces and loose props have nobody listening: no event to buffer.
    if (!Heard(*a) && !Heard(*b)) return;
    ContactEvent ev;
    ev.a = a;
    ev.b = b;
    ev.begin = true;
    // One sensor is enough to make the contact a trigger, which then has no points or velocities,
    // as Box2D computes no manifold for sensors.
    ev.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    if (!ev.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        int n = contact->GetManifold()->pointCount;
        for (int i = 0; i < n; ++i)
            ev.points.push_back({FromB2(wm.points[i]), FromB2(wm.normal), wm.separations[i]});
        // Velocity depends on where it is measured on a turning body, so both are taken at the
        // first contact point, or at A's centre of mass if there is none.
        b2Vec2 at = n > 0 ? wm.points[0] : contact->GetFixtureA()->GetBody()->GetWorldCenter();
        // Recorded now because the solver has yet to respond to this contact; by the time Dispatch
        // runs, the impact has already changed the velocities.
        ev.velocityA = FromB2(contact->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(at));
        ev.velocityB = FromB2(contact->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(at));
    }
    events.push_back(std::move(ev));
}

void WorldImpl::EndContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b || a == b) return;
    auto key = std::minmax<const Collider2D*>(a, b);
    auto it = touching.find(key);
    if (it == touching.end()) return;
    if (--it->second > 0) return;
    touching.erase(it);
    if (!Heard(*a) && !Heard(*b)) return;
    ContactEvent ev;
    ev.a = a;
    ev.b = b;
    // Exit events carry no points or velocities. They can arise outside a step too, when a
    // touching fixture is destroyed.
    ev.begin = false;
    ev.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    events.push_back(std::move(ev));
}

void WorldImpl::PreSolve(b2Contact* contact, const b2Manifold*) {
    // Every touching contact comes here every step: decide from the fixtures' tags alone.
    if (!((contact->GetFixtureA()->GetUserData().pointer | contact->GetFixtureB()->GetUserData().pointer) &
          kEffectorTag))
        return;
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    auto effector = [](Collider2D* c) -> SurfaceEffector2D* {
        if (!c->usedByEffector_) return nullptr;
        auto* e = c->object().GetComponent<SurfaceEffector2D>();
        return e && e->isActiveAndEnabled() ? e : nullptr;
    };
    // The manifold's normal points from A to B, which fixes the signs used below.
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    // The solver drives (vB - vA) along (n.y, -n.x) to the tangent speed.
    b2Vec2 tangent(wm.normal.y, -wm.normal.x);
    // Suppose the belt has speed 2 and lies flat. As A its normal is (0,1), the tangent (1,0) and
    // the result 2. As B the normal is (0,-1), the tangent (-1,0), and subtracting gives 2 again;
    // either way the other body is carried right.
    float speed = 0;
    if (auto* e = effector(a))
        speed += e->speed * b2Dot(physics_detail::ToB2(e->transform().right().xy()), tangent);
    if (auto* e = effector(b))
        speed -= e->speed * b2Dot(physics_detail::ToB2(e->transform().right().xy()), tangent);
    // Set even when it is 0, because a contact keeps its tangent speed and would go on driving
    // after the effector is switched off.
    contact->SetTangentSpeed(speed);
}

namespace {
// The naming follows the listener's view: collider, rigidbody and object are the other side, while
// the "other" fields are the listener's own.
Collision2D CollisionFor(Collider2D& self, Collider2D& other, const ContactEvent& ev, bool selfIsA) {
    Collision2D col;
    col.collider = &other;
    col.otherCollider = &self;
    col.rigidbody = other.attachedRigidbody();
    col.otherRigidbody = self.attachedRigidbody();
    col.object = &other.object();
    col.otherObject = &self.object();
    col.objectHandle = col.object;
    col.otherObjectHandle = col.otherObject;
    for (ContactPoint2D p : ev.points) {
        // Stored normals run from A to B. Flipping them for B makes them run from the listener's
        // side to the other in both cases.
        if (!selfIsA) p.normal = -p.normal;
        col.contacts.push_back(p);
    }
    // The other side's velocity minus the listener's: with A at (3,0) and B at rest, A hears
    // (-3,0) and B hears (3,0).
    col.relativeVelocity = selfIsA ? ev.velocityB - ev.velocityA : ev.velocityA - ev.velocityB;
    return col;
}
} // namespace

void WorldImpl::Deliver(const ContactEvent& ev, bool selfIsA) {
    const Handle<Collider2D>& selfH = selfIsA ? ev.a : ev.b;
    const Handle<Collider2D>& otherH = selfIsA ? ev.b : ev.a;
    // Events hold handles because a collider can be destroyed between the step and the delivery;
    // such an event is dropped.
    if (!selfH || !otherH) return;
    // Taken, not shared: a handler may remove a collider, whose exits are delivered from in here.
    std::vector<Handle<Component>> listeners = std::move(listenerScratch);
    listeners.clear();
    // Those on its object, then on its body's object.
    Collider2D& self = *selfH;
    // Listeners are collected before the first call, so handlers may add or remove components
    // without upsetting this loop. One added by a handler does not hear the current event.
    for (auto& comp : self.object().components())
        if (MayListen(*comp)) listeners.emplace_back(comp.get());
    if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->object() != &self.object())
        for (auto& comp : rb->object().components())
            if (MayListen(*comp)) listeners.emplace_back(comp.get());
    for (auto& h : listeners) {
        // Handlers may destroy anything: look again before every call.
        if (!selfH || !otherH) break;
        Component* comp = h.get();
        if (!comp || comp->IsRemoved()) continue;
        if (ev.trigger) {
            if (ev.begin)
                comp->OnTriggerEnter2D(*otherH);
            else
                comp->OnTriggerExit2D(*otherH);
        } else {
            // Built per call: an earlier handler may have removed a body it names.
            Collision2D col = CollisionFor(*selfH, *otherH, ev, selfIsA);
            if (ev.begin)
                comp->OnCollisionEnter2D(col);
            else
                comp->OnCollisionExit2D(col);
        }
    }
    listeners.clear();
    // Hands the buffer back so its memory is reused by the next delivery.
    listenerScratch = std::move(listeners);
}

void WorldImpl::Dispatch() {
    if (events.empty()) return;
    // Handlers may cause new events, which go into the emptied list and wait for the next dispatch
    // unless they come from a removal that delivers its own exits.
    auto batch = std::move(events);
    events.clear();
    for (const ContactEvent& ev : batch) {
        // Side A's listeners are called before side B's.
        Deliver(ev, true);
        Deliver(ev, false);
    }
}

void WorldImpl::DeliverRemovalExits(std::size_t firstEvent, const Collider2D& removed) {
    if (firstEvent >= events.size()) return;
    // Moved out before any handler runs, since a handler can remove another collider and change
    // events. Entries before firstEvent stay buffered for Dispatch.
    std::vector<ContactEvent> exits(
        std::make_move_iterator(events.begin() + static_cast<std::ptrdiff_t>(firstEvent)),
        std::make_move_iterator(events.end()));
    events.resize(firstEvent);
    // Only the survivors hear: the removed side is on its way out (its OnDestroy has run).
    for (const ContactEvent& ev : exits)
        Deliver(ev, ev.a.get() != &removed);
}

} // namespace rt::physics_detail
