#pragma once
// Scene queries against the current PhysicsWorld. Masks are bit sets of object layers.
#include "runtime/core/Math.h"
#include "runtime/physics/PhysicsWorld.h"

#include <limits>
#include <vector>

namespace rt {

class Collider2D;
class Rigidbody2D;
class Object;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Object* object = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    float fraction = 0; // of the cast's length
    explicit operator bool() const { return collider != nullptr; }
};

namespace Physics2D {
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Nearest hit along the ray, or an empty hit. A ray that starts inside a collider (not an edge)
// hits it at distance 0, at the origin, with the normal against the ray.
RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                     uint32_t layerMask = kAllLayers);
// Every collider the ray crosses (each once), nearest first.
std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                     uint32_t layerMask = kAllLayers);
// A circle swept along direction. A zero direction (or distance) tests the circle where it stands;
// colliders overlapping the start are hit at distance 0.
RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                        uint32_t layerMask = kAllLayers);
std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                                        uint32_t layerMask = kAllLayers);
Collider2D* OverlapCircle(Vec2 point, float radius, uint32_t layerMask = kAllLayers);
std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask = kAllLayers);
Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
} // namespace Physics2D

} // namespace rt
