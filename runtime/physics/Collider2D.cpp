#include "runtime/physics/Collider2D.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/physics/detail/WorldImpl.h"

namespace rt {

Collider2D::~Collider2D() {
    if (world_) world_->impl().Remove(this);
}

void Collider2D::Awake() {
    if (auto* w = PhysicsWorld::CurrentOrNull(); w && !world_) w->impl().Add(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->object().GetComponent<Rigidbody2D>()) return rb;
    return nullptr;
}

namespace {
template <class T> void ColliderFields(TypeBuilder<T>& t) {
    t.Field("isTrigger", &Collider2D::isTrigger);
    t.Field("offset", &Collider2D::offset);
    t.Field("friction", &Collider2D::friction);
    t.Field("bounciness", &Collider2D::bounciness);
    t.Field("usedByEffector", &Collider2D::usedByEffector);
    t.Method("Refresh", &Collider2D::Refresh);
}
} // namespace

RT_REGISTER_COMPONENT(BoxCollider2D, "BoxCollider2D") {
    ColliderFields(t);
    t.Field("size", &BoxCollider2D::size);
}

RT_REGISTER_COMPONENT(CircleCollider2D, "CircleCollider2D") {
    ColliderFields(t);
    t.Field("radius", &CircleCollider2D::radius);
}

RT_REGISTER_COMPONENT(PolygonCollider2D, "PolygonCollider2D") {
    ColliderFields(t);
    t.Property<std::vector<Vec2>>(
        "points", [](const PolygonCollider2D& c) { return c.points; },
        [](PolygonCollider2D& c, std::vector<Vec2> p) { c.SetPoints(std::move(p)); });
}

RT_REGISTER_COMPONENT(EdgeCollider2D, "EdgeCollider2D") {
    ColliderFields(t);
    t.Property<std::vector<Vec2>>(
        "points", [](const EdgeCollider2D& c) { return c.points; },
        [](EdgeCollider2D& c, std::vector<Vec2> p) { c.SetPoints(std::move(p)); });
    t.Field("useGhostBefore", &EdgeCollider2D::useGhostBefore);
    t.Field("ghostBefore", &EdgeCollider2D::ghostBefore);
    t.Field("useGhostAfter", &EdgeCollider2D::useGhostAfter);
    t.Field("ghostAfter", &EdgeCollider2D::ghostAfter);
}

} // namespace rt
