// Cost of stepping a level through the runtime's physics (components, transform sync, contact
// dispatch, the frame loop) against the same Box2D world driven directly.
#include "bench/Ratio.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/Joint2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody2D.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kPieces = 2000;
constexpr int kLoose = 50;
constexpr int kSteps = 2000;
constexpr float kDt = 0.0166f;
constexpr float kDrive = 40.0f;
// Level runs per measurement, the same for both sides whatever --benchmark_min_time says: one run is
// about 0.3 s, and a couple of runs were too few on a shared machine to average its slow spells out.
constexpr int kRuns = 12;

// A long hilly stroke with hand tremor, sampled every half metre.
rt::Vec2 StrokePoint(int i) {
    float x = 0.5f * static_cast<float>(i);
    return {x, -0.05f * x + 0.6f * std::sin(0.05f * x) + 0.005f * std::sin(1.7f * static_cast<float>(i))};
}
rt::Vec2 LoosePosition(int i) {
    return StrokePoint(40 + 6 * i) + rt::Vec2{0, 1.5f};
}
const rt::Vec2 kChassisAt = StrokePoint(6) + rt::Vec2{0, 1.4f};
const rt::Vec2 kWheelOffsets[2] = {{-0.8f, -0.45f}, {0.8f, -0.45f}};

// Where the runtime's chassis ended, for the direct run to compare its own against.
std::optional<float> g_runtimeTravelled;

// ---------------------------------------------------------------- through the runtime

struct RuntimeLevel {
    rt::Engine engine;
    rt::PhysicsWorld world;
    rt::Object* chassis = nullptr;

    RuntimeLevel() {
        engine.AddSystem(&world);
        for (int p = 0; p < kPieces; ++p) {
            rt::Vec2 a = StrokePoint(p), b = StrokePoint(p + 1);
            rt::Object* o = engine.CreateObject("Piece");
            o->transform().SetPosition({a.x, a.y, 0});
            auto* edge = o->AddComponent<rt::EdgeCollider2D>();
            edge->SetPoints({{0, 0}, b - a});
            std::optional<rt::Vec2> before, after;
            if (p > 0) before = StrokePoint(p - 1) - a;
            if (p + 1 < kPieces) after = StrokePoint(p + 2) - a;
            edge->SetGhosts(before, after);
        }
        chassis = engine.CreateObject("Chassis");
        chassis->transform().SetPosition({kChassisAt.x, kChassisAt.y, 0});
        auto* body = chassis->AddComponent<rt::Rigidbody2D>();
        body->mass = 4;
        chassis->AddComponent<rt::BoxCollider2D>()->SetSize({2.4f, 0.5f});
        chassis->AddComponent<rt::ConstantForce2D>()->force = {kDrive, 0};
        for (rt::Vec2 off : kWheelOffsets) {
            rt::Object* w = engine.CreateObject("Wheel");
            w->transform().SetPosition({kChassisAt.x + off.x, kChassisAt.y + off.y, 0});
            w->AddComponent<rt::Rigidbody2D>();
            auto* c = w->AddComponent<rt::CircleCollider2D>();
            c->SetRadius(0.4f);
            c->SetFriction(0.9f);
            w->AddComponent<rt::HingeJoint2D>()->connectedBody = body;
        }
        for (int i = 0; i < kLoose; ++i) {
            rt::Object* o = engine.CreateObject("Loose");
            rt::Vec2 at = LoosePosition(i);
            o->transform().SetPosition({at.x, at.y, 0});
            o->AddComponent<rt::Rigidbody2D>();
            if (i % 2)
                o->AddComponent<rt::CircleCollider2D>()->SetRadius(0.3f);
            else
                o->AddComponent<rt::BoxCollider2D>()->SetSize({0.6f, 0.6f});
        }
        world.FlushPending();
    }
    ~RuntimeLevel() { engine.RemoveSystem(&world); }
};

void BM_PhysicsRuntime(benchmark::State& state) {
    rt::Log::SetEcho(false);
    float travelled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<RuntimeLevel>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i)
            level->engine.Tick(kDt);
        state.PauseTiming();
        travelled = level->chassis->transform().position().x - kChassisAt.x;
        level.reset();
        state.ResumeTiming();
    }
    state.counters["travelled_m"] = travelled;
    g_runtimeTravelled = travelled;
}
BENCHMARK(BM_PhysicsRuntime)->Unit(benchmark::kMillisecond)->Iterations(kRuns);

// ---------------------------------------------------------------- Box2D by hand, same world

// The runtime's world built by hand: the same calls in the same order (its empty anchor body for
// joints, the moving bodies, then every fixture in the order the colliders were added, then the
// joints), with shapes computed through the same arithmetic. Both runs therefore simulate the same
// world bit for bit (the travelled_m counters agree), so the ratio compares equal physics work.
struct DirectLevel {
    b2World world{b2Vec2(0, -9.81f)};
    b2Body* chassis = nullptr;

    static b2Vec2 V(rt::Vec2 v) { return {v.x, v.y}; }

    b2Body* Dynamic(rt::Vec2 at) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = V(at);
        def.angularDamping = 0.05f;
        return world.CreateBody(&def);
    }
    // A fixture of density 1 whose mass is then set to `mass`, keeping the shape's inertia profile.
    static void AddWithMass(b2Body* b, const b2Shape& shape, float friction, float mass) {
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        fd.friction = friction;
        b->CreateFixture(&fd);
        b->ResetMassData();
        b2MassData md;
        b->GetMassData(&md);
        float centralI = (md.I - md.mass * b2Dot(md.center, md.center)) * (mass / md.mass);
        md.I = centralI + mass * b2Dot(md.center, md.center);
        md.mass = mass;
        b->SetMassData(&md);
    }
    static b2PolygonShape Box(b2Vec2 at, float hx, float hy) {
        // A polygon from its corners (hull and centroid computed), as the runtime builds boxes.
        b2Vec2 corners[4] = {at + b2Vec2(-hx, -hy), at + b2Vec2(hx, -hy), at + b2Vec2(hx, hy),
                             at + b2Vec2(-hx, hy)};
        for (b2Vec2& c : corners)
            c -= at;
        b2PolygonShape box;
        box.Set(corners, 4);
        return box;
    }

    DirectLevel() {
        b2BodyDef anchorDef;
        b2Body* anchor = world.CreateBody(&anchorDef);
        (void)anchor;
        chassis = Dynamic(kChassisAt);
        b2Body* wheels[2] = {Dynamic(kChassisAt + kWheelOffsets[0]), Dynamic(kChassisAt + kWheelOffsets[1])};
        b2Body* loose[kLoose];
        for (int i = 0; i < kLoose; ++i)
            loose[i] = Dynamic(LoosePosition(i));

        for (int p = 0; p < kPieces; ++p) {
            rt::Vec2 a = StrokePoint(p);
            b2BodyDef def;
            def.position = V(a);
            b2Body* piece = world.CreateBody(&def);
            // Points local to the piece (as a drawing tool stores them), placed at the piece and taken
            // back into its body's frame.
            auto local = [&](rt::Vec2 w) { return V(a + (w - a)) - V(a); };
            b2Vec2 pa = local(a), pb = local(StrokePoint(p + 1));
            b2Vec2 before = p > 0 ? local(StrokePoint(p - 1)) : pa + (pa - pb);
            b2Vec2 after = p + 1 < kPieces ? local(StrokePoint(p + 2)) : pb + (pb - pa);
            b2EdgeShape front, back;
            front.SetOneSided(before, pa, pb, after);
            back.SetOneSided(after, pb, pa, before);
            b2FixtureDef fd;
            fd.density = 1;
            fd.friction = 0.4f;
            fd.shape = &front;
            piece->CreateFixture(&fd);
            fd.shape = &back;
            piece->CreateFixture(&fd);
        }
        AddWithMass(chassis, Box(V(kChassisAt), 1.2f, 0.25f), 0.4f, 4);
        b2CircleShape wheel;
        wheel.m_radius = 0.4f;
        for (b2Body* w : wheels)
            AddWithMass(w, wheel, 0.9f, 1);
        b2CircleShape ball;
        ball.m_radius = 0.3f;
        for (int i = 0; i < kLoose; ++i) {
            if (i % 2)
                AddWithMass(loose[i], ball, 0.4f, 1);
            else
                AddWithMass(loose[i], Box(V(LoosePosition(i)), 0.3f, 0.3f), 0.4f, 1);
        }
        for (b2Body* w : wheels) {
            b2RevoluteJointDef j;
            j.Initialize(w, chassis, w->GetPosition());
            world.CreateJoint(&j);
        }
    }
};

void BM_PhysicsDirect(benchmark::State& state) {
    float travelled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<DirectLevel>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) {
            level->chassis->ApplyForceToCenter(b2Vec2(kDrive, 0), true);
            level->world.Step(kDt, 8, 3);
        }
        state.PauseTiming();
        travelled = level->chassis->GetPosition().x - kChassisAt.x;
        level.reset();
        state.ResumeTiming();
    }
    state.counters["travelled_m"] = travelled;
    // 1 when both ran the same simulation to the last bit (needs the runtime case in the same run).
    if (g_runtimeTravelled) state.counters["same_world"] = *g_runtimeTravelled == travelled ? 1 : 0;
}
BENCHMARK(BM_PhysicsDirect)->Unit(benchmark::kMillisecond)->Iterations(kRuns);

} // namespace

// A fixed iteration count puts it in the names Google Benchmark reports.
QR_RATIO("physics_overhead", "BM_PhysicsRuntime/iterations:" + std::to_string(kRuns),
         "BM_PhysicsDirect/iterations:" + std::to_string(kRuns), 1.15, true);
