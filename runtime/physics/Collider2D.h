#pragma once
// Collision shapes. A collider belongs to the Rigidbody2D on its object or its nearest parent; a
// collider without one is static. Shapes follow the object's world scale and its pose relative to
// the body. Changes take effect at the next physics step or query.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

#include <optional>
#include <vector>

class b2Body;
class b2Fixture;

namespace rt {

namespace physics_detail {
struct WorldImpl;
}
class PhysicsWorld;
class Rigidbody2D;

struct ContactPoint2D {
    Vec2 point;
    Vec2 normal; // from the receiver's collider towards the other one
    float separation = 0;
};

// What a collision callback receives. `collider`/`rigidbody`/`object` are the other party (what was
// hit); `otherCollider`/`otherRigidbody`/`otherObject` are the receiver's own side.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    Object* object = nullptr;
    Object* otherObject = nullptr;
    Handle<Object> objectHandle;
    Handle<Object> otherObjectHandle;
    std::vector<ContactPoint2D> contacts;
    Vec2 relativeVelocity; // the other party's velocity relative to the receiver's at first touch
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    // Setters take effect at the next physics step (or query).
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on) { Set(isTrigger_, on, false); }
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o) { Set(offset_, o, true); }
    float friction() const { return friction_; }
    void SetFriction(float f) { Set(friction_, f, false); }
    float bounciness() const { return bounciness_; }
    void SetBounciness(float b) { Set(bounciness_, b, false); }
    bool usedByEffector() const { return usedByEffector_; }
    void SetUsedByEffector(bool on) { Set(usedByEffector_, on, false); }

    // The body this collider moves with (self or nearest parent), or null when static.
    Rigidbody2D* attachedRigidbody() const;
    // Rebuilds the shape at the next step.
    void Refresh() { Touch(true); }
    // Built into the simulation (enabled, active, stepped or queried once).
    bool IsBuilt() const { return !fixtures_.empty(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    friend struct physics_detail::WorldImpl;
    // The shape kind, so the per-step work needs no type queries.
    enum class Kind : uint8_t { Box, Circle, Polygon, Edge };
    explicit Collider2D(Kind kind) : kind_(kind) {}
    template <class V> void Set(V& field, const V& value, bool geometry) {
        if (field == value) return;
        field = value;
        Touch(geometry);
    }
    // Queues this collider for the next step: a rebuild, or only its material and trigger flags.
    void Touch(bool geometry);

    bool isTrigger_ = false;
    Vec2 offset_{};
    float friction_ = 0.4f;
    float bounciness_ = 0;
    bool usedByEffector_ = false;

    Kind kind_;
    PhysicsWorld* world_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    b2Body* body_ = nullptr;    // the body the fixtures are on
    b2Body* ownBody_ = nullptr; // a static body of its own when no Rigidbody2D is attached
    Vec3 builtScale_{};
    Vec2 builtRelPos_{};
    float builtRelAngle_ = 0;
    int builtLayer_ = 0;         // the object's layer when the fixtures were last filtered
    std::size_t watchIndex_ = 0; // slot in the world's collider list
    bool dirty_ = true;          // the shape must be rebuilt
    bool queued_ = false;        // waiting in the world's queue
    std::size_t queueIndex_ = 0; // its slot there, while queued
};

class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() : Collider2D(Kind::Box) {}
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s) { Set(size_, s, true); }

private:
    Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() : Collider2D(Kind::Circle) {}
    float radius() const { return radius_; }
    void SetRadius(float r) { Set(radius_, r, true); }

private:
    float radius_ = 0.5f;
};

// Any simple outline (no self-crossings), either winding, convex or not: it is split into convex
// pieces for the solver. Points closer than the solver's slop are merged.
class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D() : Collider2D(Kind::Polygon) {}
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> p) { Set(points_, p, true); }

private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// An open polyline, solid from both sides. Points closer than the solver's slop are merged. When a
// line is split into pieces, each piece names its neighbours' nearest points as ghosts (in its own
// local space, like the points), so bodies slide across the joins as if the line were one.
class EdgeCollider2D : public Collider2D {
public:
    EdgeCollider2D() : Collider2D(Kind::Edge) {}
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> p) { Set(points_, p, true); }
    std::optional<Vec2> ghostBefore() const { return ghostBefore_; }
    std::optional<Vec2> ghostAfter() const { return ghostAfter_; }
    void SetGhosts(std::optional<Vec2> before, std::optional<Vec2> after) {
        Set(ghostBefore_, before, true);
        Set(ghostAfter_, after, true);
    }
    // Number of simulated segments (after merging near points); 0 until built.
    int segmentCount() const { return static_cast<int>(fixtures_.size() / 2); }

private:
    friend struct physics_detail::WorldImpl;
    std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
    std::optional<Vec2> ghostBefore_, ghostAfter_;
};

} // namespace rt
