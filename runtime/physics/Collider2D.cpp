/*
 * Connects colliders to the physics world and registers the four shapes' properties. A collider
 * joins the current world in Awake and leaves it in its destructor; in between, setters, enabling
 * and disabling all go through Touch, which queues the change with the world instead of applying
 * it. The registered properties call the same setters, so writing an equal value queues nothing.
 */
#include "runtime/physics/Collider2D.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/physics/ShapeEdits.h"
#include "runtime/physics/detail/WorldImpl.h"

#include <atomic>

namespace rt {

Collider2D::~Collider2D() {
    if (world_) world_->impl().Remove(this);
}

// With no current world the collider stays outside, and Touch can only mark it dirty. The world_
// test keeps a second call from adding it twice.
void Collider2D::Awake() {
    if (auto* w = PhysicsWorld::CurrentOrNull(); w && !world_) w->impl().Add(this);
}
// Enabling rebuilds; disabling (or deactivating the object) takes the shape out at the next step.
void Collider2D::OnEnable() {
    Touch(true);
}
void Collider2D::OnDisable() {
    Touch(false);
}

namespace {
// Atomic: engines on worker threads edit their own lines; each reads its own edits in order.
std::atomic<uint64_t> edgeShapeEdits{1};
} // namespace

// Compare it with an earlier reading to learn whether edges changed. It also rises when an edge is
// enabled or refreshed, and relaxed order means it publishes no other data.
uint64_t EdgeShapeEdits() {
    return edgeShapeEdits.load(std::memory_order_relaxed);
}

// Outside a world only geometry needs a note, since Set has already stored the new value in its
// field.
void Collider2D::Touch(bool geometry) {
    if (geometry && kind_ == Kind::Edge) edgeShapeEdits.fetch_add(1, std::memory_order_relaxed);
    if (world_)
        world_->impl().Queue(*this, geometry);
    else if (geometry)
        dirty_ = true;
}

// Starts at the collider's own object, so its own body wins over a parent's. Nothing is cached, so
// the answer follows reparenting.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->object().GetComponent<Rigidbody2D>()) return rb;
    return nullptr;
}

namespace {
// V is deduced from getter and setter alike, so their types must match exactly. The member
// pointers are captured by value because the lambdas outlive this call.
template <class T, class V>
void Prop(TypeBuilder<T>& t, std::string name, V (Collider2D::*get)() const, void (Collider2D::*set)(V)) {
    t.template Property<V>(
        std::move(name), [get](const T& c) { return (c.*get)(); }, [set](T& c, V v) { (c.*set)(v); });
}
template <class T> void ColliderFields(TypeBuilder<T>& t) {
    Prop(t, "isTrigger", &Collider2D::isTrigger, &Collider2D::SetIsTrigger);
    Prop(t, "offset", &Collider2D::offset, &Collider2D::SetOffset);
    Prop(t, "friction", &Collider2D::friction, &Collider2D::SetFriction);
    Prop(t, "bounciness", &Collider2D::bounciness, &Collider2D::SetBounciness);
    Prop(t, "usedByEffector", &Collider2D::usedByEffector, &Collider2D::SetUsedByEffector);
    t.Method("Refresh", &Collider2D::Refresh);
}
// An optional point as JSON: [] for none, [[x, y]] for one.
std::vector<Vec2> AsList(std::optional<Vec2> v) {
    return v ? std::vector<Vec2>{*v} : std::vector<Vec2>{};
}
// Points after the first are ignored: [[1, 2], [3, 4]] gives (1, 2).
std::optional<Vec2> FromList(const std::vector<Vec2>& v) {
    return v.empty() ? std::nullopt : std::optional<Vec2>(v.front());
}
} // namespace

RT_REGISTER_COMPONENT(BoxCollider2D, "BoxCollider2D") {
    ColliderFields(t);
    t.Property<Vec2>(
        "size", [](const BoxCollider2D& c) { return c.size(); },
        [](BoxCollider2D& c, Vec2 v) { c.SetSize(v); });
}

RT_REGISTER_COMPONENT(CircleCollider2D, "CircleCollider2D") {
    ColliderFields(t);
    t.Property<float>(
        "radius", [](const CircleCollider2D& c) { return c.radius(); },
        [](CircleCollider2D& c, float v) { c.SetRadius(v); });
}

RT_REGISTER_COMPONENT(PolygonCollider2D, "PolygonCollider2D") {
    ColliderFields(t);
    t.Property<std::vector<Vec2>>(
        "points", [](const PolygonCollider2D& c) { return c.points(); },
        [](PolygonCollider2D& c, std::vector<Vec2> p) { c.SetPoints(std::move(p)); });
}

RT_REGISTER_COMPONENT(EdgeCollider2D, "EdgeCollider2D") {
    ColliderFields(t);
    t.Property<std::vector<Vec2>>(
        "points", [](const EdgeCollider2D& c) { return c.points(); },
        [](EdgeCollider2D& c, std::vector<Vec2> p) { c.SetPoints(std::move(p)); });
    // SetGhosts takes both ends, so each property passes the other end's current value back; being
    // equal, it triggers no rebuild of its own.
    t.Property<std::vector<Vec2>>(
        "ghostBefore", [](const EdgeCollider2D& c) { return AsList(c.ghostBefore()); },
        [](EdgeCollider2D& c, std::vector<Vec2> v) { c.SetGhosts(FromList(v), c.ghostAfter()); });
    t.Property<std::vector<Vec2>>(
        "ghostAfter", [](const EdgeCollider2D& c) { return AsList(c.ghostAfter()); },
        [](EdgeCollider2D& c, std::vector<Vec2> v) { c.SetGhosts(c.ghostBefore(), FromList(v)); });
}

} // namespace rt
