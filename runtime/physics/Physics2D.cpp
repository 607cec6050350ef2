/*
 * Answers ray, circle and point queries by asking Box2D's broad phase for candidate fixtures and
 * testing each one exactly. A query first syncs the world, so changes made since the last step are
 * seen, then drops fixtures whose collider fails the layer mask or trigger setting. Ray and circle
 * hits are gathered per fixture and reduced to one per collider, nearest first. The single-result
 * calls take the front of that list, and the circle overlap tests are circle casts of zero length.
 */
#include "runtime/physics/Physics2D.h"

#include "runtime/core/Object.h"
#include "runtime/physics/detail/WorldImpl.h"

#include <algorithm>
#include <cmath>

namespace rt {

using physics_detail::ColliderOf;
using physics_detail::FromB2;
using physics_detail::ToB2;

namespace {

// Casts are clipped to this length: Box2D needs finite rays.
constexpr float kMaxCast = 1e5f;

physics_detail::WorldImpl* ReadyWorld() {
    PhysicsWorld* w = PhysicsWorld::CurrentOrNull();
    if (!w) return nullptr;
    w->impl().Sync(); // colliders added or moved since the last step count
    return &w->impl();
}

// The range check comes before the shift, so a layer outside the mask's bits is refused rather
// than shifted by an invalid amount. A mask of 5 (binary 101) accepts layers 0 and 2.
bool Accepts(const Collider2D* c, uint32_t mask, bool triggers) {
    if (!c || (c->isTrigger() && !triggers)) return false;
    int layer = c->object().layer;
    return layer >= 0 && layer < kLayerCount && (mask & (1u << layer)) != 0;
}

// The fraction is of the clipped cast length: a hit at 3 on a cast of 12 gives 0.25. A standing
// test has length 0 and gets fraction 0 instead of a division by zero.
RaycastHit2D MakeHit(Collider2D* c, b2Vec2 point, b2Vec2 normal, float distance, float length) {
    RaycastHit2D h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.object = &c->object();
    h.point = FromB2(point);
    h.normal = FromB2(normal);
    h.distance = distance;
    h.fraction = length > 0 ? distance / length : 0;
    return h;
}

// Each collider once (a collider may be several fixtures), nearest first; ties keep query order.
std::vector<RaycastHit2D> NearestPerCollider(std::vector<RaycastHit2D> hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.distance < b.distance; });
    std::vector<RaycastHit2D> out;
    for (const auto& h : hits)
        if (std::none_of(out.begin(), out.end(),
                         [&](const RaycastHit2D& o) { return o.collider == h.collider; }))
            out.push_back(h);
    return out;
}

// Receives the ray's hits from Box2D, which reports them in no fixed order; sorting is left to
// NearestPerCollider.
class RayCollector final : public b2RayCastCallback {
public:
    RayCollector(uint32_t mask, bool triggers, bool all, float length)
        : mask_(mask), triggers_(triggers), all_(all), length_(length) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* c = ColliderOf(f);
        // Box2D reads -1 as "ignore this fixture and go on", so a filtered collider does not block
        // the ray.
        if (!Accepts(c, mask_, triggers_)) return -1;
        hits.push_back(MakeHit(c, point, normal, fraction * length_, length_));
        // Returning 1 keeps the full ray, so everything along it is reported. Returning the
        // fraction cuts the ray at this hit, so later reports can only be nearer and the search
        // ends sooner.
        return all_ ? 1.0f : fraction;
    }
    std::vector<RaycastHit2D> hits;

private:
    uint32_t mask_;
    bool triggers_, all_;
    float length_;
};

// Gathers candidates by bounding box only; callers must still test the real shape.
class FixtureCollector final : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* f) override {
        fixtures.push_back(f);
        return true;
    }
    std::vector<b2Fixture*> fixtures;
};

std::vector<RaycastHit2D> Ray(Vec2 origin, Vec2 direction, float distance, uint32_t mask, bool all) {
    auto* w = ReadyWorld();
    Vec2 dir = direction.Normalized();
    float length = std::min(distance, kMaxCast);
    // Written as !(length > 0) so that a NaN distance also ends here. An infinite distance was
    // clipped to kMaxCast above.
    if (!w || dir.SqrLength() == 0 || !(length > 0)) return {};
    RayCollector cb(mask, w->owner.queriesHitTriggers, all, length);
    w->world.RayCast(&cb, ToB2(origin), ToB2(origin + dir * length));
    // Box2D's ray tests skip shapes that contain the origin; a ray starting inside hits at once.
    b2Vec2 p = ToB2(origin);
    // A tiny box around the origin finds the candidates and TestPoint decides. Edge shapes contain
    // no point, so a ray starting on one gets no hit from this pass.
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = p + b2Vec2(b2_epsilon, b2_epsilon);
    FixtureCollector found;
    w->world.QueryAABB(&found, box);
    for (b2Fixture* f : found.fixtures) {
        Collider2D* c = ColliderOf(f);
        if (Accepts(c, mask, w->owner.queriesHitTriggers) && f->TestPoint(p))
            cb.hits.push_back(MakeHit(c, p, ToB2(-dir), 0, length));
    }
    return NearestPerCollider(std::move(cb.hits));
}

std::vector<RaycastHit2D> Cast(Vec2 origin, float radius, Vec2 direction, float distance, uint32_t mask) {
    auto* w = ReadyWorld();
    if (!w || radius < 0) return {};
    Vec2 dir = direction.Normalized();
    // A zero direction or a distance of 0 or less gives length 0, which turns the cast into an
    // overlap test at the origin.
    float length = dir.SqrLength() > 0 ? std::min(std::max(distance, 0.0f), kMaxCast) : 0.0f;
    b2Vec2 start = ToB2(origin);
    b2Vec2 translation = ToB2(dir * length);
    b2Vec2 end = start + translation;
    b2AABB box;
    // Covers the whole sweep: radius 0.5 going from (0,0) to (3,0) searches from (-0.5,-0.5) to
    // (3.5,0.5).
    box.lowerBound = b2Min(start, end) - b2Vec2(radius, radius);
    box.upperBound = b2Max(start, end) + b2Vec2(radius, radius);
    FixtureCollector found;
    w->world.QueryAABB(&found, box);

    b2CircleShape circle;
    circle.m_radius = std::max(radius, b2_epsilon);
    b2Transform at(start, b2Rot(0));
    std::vector<RaycastHit2D> hits;
    for (b2Fixture* f : found.fixtures) {
        Collider2D* c = ColliderOf(f);
        if (!Accepts(c, mask, w->owner.queriesHitTriggers)) continue;
        const b2Shape* shape = f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        for (int32 child = 0; child < shape->GetChildCount(); ++child) {
            b2DistanceInput din;
            din.proxyA.Set(shape, child);
            din.proxyB.Set(&circle, 0);
            din.transformA = xf;
            din.transformB = at;
            // Measures between the bare shapes; both radii are added by hand in the comparison
            // below.
            din.useRadii = false;
            b2SimplexCache cache;
            cache.count = 0;
            b2DistanceOutput dout;
            b2Distance(&dout, &cache, &din);
            // Shapes carry a skin radius (edges, polygons); the query circle's is its radius.
            if (dout.distance <= circle.m_radius + shape->m_radius) {
                // The normal points from the collider to the circle's centre. With the centre
                // inside the shape there is no such direction, so a sweep uses the reverse of its
                // motion and a standing test reports a zero normal.
                b2Vec2 n = start - dout.pointA;
                if (n.Normalize() < b2_epsilon) n = length > 0 ? -translation : b2Vec2(0, 0);
                if (length > 0) n.Normalize();
                hits.push_back(MakeHit(c, dout.pointA, n, 0, length));
                continue;
            }
            if (length <= 0) continue;
            b2ShapeCastInput in;
            in.proxyA.Set(shape, child);
            in.proxyB.Set(&circle, 0);
            in.transformA = xf;
            in.transformB = at;
            in.translationB = translation;
            b2ShapeCastOutput out;
            // lambda is the part of the translation covered at first touch: 0.25 on a sweep of 8
            // is a hit at distance 2.
            if (b2ShapeCast(&out, &in) && out.lambda <= 1.0f)
                hits.push_back(MakeHit(c, out.point, out.normal, out.lambda * length, length));
        }
    }
    return NearestPerCollider(std::move(hits));
}

} // namespace

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    auto hits = Ray(origin, direction, distance, layerMask, false);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                uint32_t layerMask) {
    return Ray(origin, direction, distance, layerMask, true);
}

RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                   uint32_t layerMask) {
    auto hits = Cast(origin, radius, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                   uint32_t layerMask) {
    return Cast(origin, radius, direction, distance, layerMask);
}

// All hits of a standing test have distance 0, so with several overlaps this returns the first in
// query order, not the closest.
Collider2D* Physics2D::OverlapCircle(Vec2 point, float radius, uint32_t layerMask) {
    auto hits = Cast(point, radius, {}, 0, layerMask);
    return hits.empty() ? nullptr : hits.front().collider;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask) {
    std::vector<Collider2D*> out;
    for (const auto& h : Cast(point, radius, {}, 0, layerMask))
        out.push_back(h.collider);
    return out;
}

// Returns the first match in query order. Edge colliders have no inside and are not found here;
// OverlapCircle can find them.
Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
    auto* w = ReadyWorld();
    if (!w) return nullptr;
    b2Vec2 p = ToB2(point);
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = p + b2Vec2(b2_epsilon, b2_epsilon);
    FixtureCollector found;
    w->world.QueryAABB(&found, box);
    for (b2Fixture* f : found.fixtures)
        if (Accepts(ColliderOf(f), layerMask, w->owner.queriesHitTriggers) && f->TestPoint(p))
            return ColliderOf(f);
    return nullptr;
}

} // namespace rt
