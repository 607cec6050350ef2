#pragma once
// Collision shapes. A collider belongs to the Rigidbody2D on its object or its nearest parent; a
// collider without one is static. Shapes follow the object's world scale and its pose relative to
// the body. The plain fields take effect at the next physics step.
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

    bool isTrigger = false;
    Vec2 offset{};
    float friction = 0.4f;
    float bounciness = 0;
    bool usedByEffector = false;

    // The body this collider moves with (self or nearest parent), or null when static.
    Rigidbody2D* attachedRigidbody() const;
    // Rebuilds the shape at the next step (after changing geometry by hand).
    void Refresh() { dirty_ = true; }
    // Built into the simulation (enabled, active, stepped or flushed once).
    bool IsBuilt() const { return !fixtures_.empty(); }

    void Awake() override;

protected:
    friend struct physics_detail::WorldImpl;
    struct Applied {
        bool isTrigger = false, usedByEffector = false;
        Vec2 offset{};
        float friction = 0, bounciness = 0;
        Vec2 size{};
        float radius = 0;
    };
    PhysicsWorld* world_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    b2Body* body_ = nullptr;     // the body the fixtures are on
    b2Body* ownBody_ = nullptr;  // a static body of its own when no Rigidbody2D is attached
    Applied applied_;
    Vec3 builtScale_{};
    Vec2 builtRelPos_{};
    float builtRelAngle_ = 0;
    bool dirty_ = true;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
};

// A convex outline (the hull of the points); more than 8 points are thinned to 8 evenly picked ones.
class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    void SetPoints(std::vector<Vec2> p) {
        points = std::move(p);
        Refresh();
    }
};

// An open polyline, solid from both sides. Points closer than the solver's slop are merged. When a
// line is split into pieces, each piece names its neighbours' nearest points as ghosts, so bodies
// slide across the joins as if the line were one.
class EdgeCollider2D : public Collider2D {
public:
    std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
    // Ghosts are in this object's local space, like the points.
    bool useGhostBefore = false;
    Vec2 ghostBefore{};
    bool useGhostAfter = false;
    Vec2 ghostAfter{};

    void SetPoints(std::vector<Vec2> p) {
        points = std::move(p);
        Refresh();
    }
    void SetGhosts(std::optional<Vec2> before, std::optional<Vec2> after) {
        useGhostBefore = before.has_value();
        ghostBefore = before.value_or(Vec2{});
        useGhostAfter = after.has_value();
        ghostAfter = after.value_or(Vec2{});
        Refresh();
    }
    // Number of simulated segments (after merging near points); 0 until built.
    int segmentCount() const { return static_cast<int>(fixtures_.size() / 2); }
};

} // namespace rt
