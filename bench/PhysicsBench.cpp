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

// A long hilly stroke with hand tremor, sampled every half metre.
rt::Vec2 StrokePoint(int i) {
    float x = 0.5f * static_cast<float>(i);
    return {x, -0.05f * x + 0.6f * std::sin(0.05f * x) + 0.005f * std::sin(1.7f * static_cast<float>(i))};
}
rt::Vec2 LoosePosition(int i) { return StrokePoint(40 + 6 * i) + rt::Vec2{0, 1.5f}; }
const rt::Vec2 kChassisAt = StrokePoint(6) + rt::Vec2{0, 1.4f};
const rt::Vec2 kWheelOffsets[2] = {{-0.8f, -0.45f}, {0.8f, -0.45f}};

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
            if (i % 2) o->AddComponent<rt::CircleCollider2D>()->SetRadius(0.3f);
            else o->AddComponent<rt::BoxCollider2D>()->SetSize({0.6f, 0.6f});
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
        for (int i = 0; i < kSteps; ++i) level->engine.Tick(kDt);
        state.PauseTiming();
        travelled = level->chassis->transform().position().x - kChassisAt.x;
        level.reset();
        state.ResumeTiming();
    }
    state.counters["travelled_m"] = travelled;
}
BENCHMARK(BM_PhysicsRuntime)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- Box2D by hand, same world

struct DirectLevel {
    b2World world{b2Vec2(0, -9.81f)};
    b2Body* chassis = nullptr;

    static b2Vec2 V(rt::Vec2 v) { return {v.x, v.y}; }

    b2Body* Dynamic(rt::Vec2 at, const b2Shape& shape, float friction, float mass) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = V(at);
        def.angularDamping = 0.05f;
        b2Body* b = world.CreateBody(&def);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        fd.friction = friction;
        b->CreateFixture(&fd);
        b2MassData md;
        b->GetMassData(&md);
        float k = mass / md.mass;
        md.I = (md.I - md.mass * b2Dot(md.center, md.center)) * k + mass * b2Dot(md.center, md.center);
        md.mass = mass;
        b->SetMassData(&md);
        return b;
    }

    DirectLevel() {
        for (int p = 0; p < kPieces; ++p) {
            b2BodyDef def;
            def.position = V(StrokePoint(p));
            b2Body* piece = world.CreateBody(&def);
            b2Vec2 a = V(StrokePoint(p)), b = V(StrokePoint(p + 1));
            b2Vec2 before = p > 0 ? V(StrokePoint(p - 1)) : a + (a - b);
            b2Vec2 after = p + 1 < kPieces ? V(StrokePoint(p + 2)) : b + (b - a);
            b2Vec2 o = def.position;
            b2EdgeShape front, back;
            front.SetOneSided(before - o, a - o, b - o, after - o);
            back.SetOneSided(after - o, b - o, a - o, before - o);
            b2FixtureDef fd;
            fd.friction = 0.4f;
            fd.shape = &front;
            piece->CreateFixture(&fd);
            fd.shape = &back;
            piece->CreateFixture(&fd);
        }
        b2PolygonShape box;
        box.SetAsBox(1.2f, 0.25f);
        chassis = Dynamic(kChassisAt, box, 0.4f, 4);
        b2CircleShape wheel;
        wheel.m_radius = 0.4f;
        for (rt::Vec2 off : kWheelOffsets) {
            b2Body* w = Dynamic(kChassisAt + off, wheel, 0.9f, 1);
            b2RevoluteJointDef j;
            j.Initialize(w, chassis, w->GetPosition());
            world.CreateJoint(&j);
        }
        b2CircleShape ball;
        ball.m_radius = 0.3f;
        b2PolygonShape crate;
        crate.SetAsBox(0.3f, 0.3f);
        for (int i = 0; i < kLoose; ++i) {
            if (i % 2) Dynamic(LoosePosition(i), ball, 0.4f, 1);
            else Dynamic(LoosePosition(i), crate, 0.4f, 1);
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
}
BENCHMARK(BM_PhysicsDirect)->Unit(benchmark::kMillisecond);

} // namespace

QR_RATIO("physics_overhead", "BM_PhysicsRuntime", "BM_PhysicsDirect", 1.15, true);
