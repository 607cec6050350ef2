// 2D physics through the runtime: bodies and transforms, colliders, contacts and their dispatch,
// joints, effectors, queries, drawn-line seams and determinism.
#include "runtime/Registration.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/Joint2D.h"
#include "runtime/physics/Physics2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/physics/detail/Convex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using rt::Vec2;

// Switches off the log's echo once for the whole test program. Counting and searching log lines
// still work, and the tests on dropped input depend on both.
class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { rt::Log::SetEcho(false); }
};
// The static initialiser registers the environment before main runs the tests, which GoogleTest
// requires. GoogleTest owns and deletes the object, so nothing here frees it; the variable exists
// only to make the call happen.
[[maybe_unused]] const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

// Records every contact callback it hears.
class ContactLog : public rt::Component {
public:
    void OnTriggerEnter2D(rt::Collider2D& other) override { triggerEnters.push_back(&other); }
    void OnTriggerExit2D(rt::Collider2D& other) override { triggerExits.push_back(&other); }
    void OnCollisionEnter2D(const rt::Collision2D& c) override { collisionEnters.push_back(c); }
    void OnCollisionExit2D(const rt::Collision2D& c) override { collisionExits.push_back(c); }
    // Plain pointers that own nothing. After a removal an entry may point to a destroyed collider,
    // so compare its address and do not read through it.
    std::vector<rt::Collider2D*> triggerEnters, triggerExits;
    // Whole copies, so contact points and velocities can be read after the callback has returned;
    // the collider pointers inside may still outlive what they point to.
    std::vector<rt::Collision2D> collisionEnters, collisionExits;
};

// One engine with one physics world; the world leaves the engine before it dies.
class Scene {
public:
    Scene() { engine.AddSystem(&world); }
    ~Scene() { engine.RemoveSystem(&world); }

    // Ticks by exactly one fixed step at a time, so at time scale 1 a call with n advances the
    // physics by n steps. The expected values below count on it, with 60 steps to the second.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.Tick(engine.time().fixedDeltaTime);
    }
    float dt() const { return engine.time().fixedDeltaTime; }

    // Makes a body with default settings, so it falls unless the test turns gravity off. Without a
    // parent, `at` is the world position.
    rt::Object* Ball(Vec2 at, float radius = 0.5f, rt::Transform* parent = nullptr) {
        rt::Object* o = engine.CreateObject("Ball", parent);
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<rt::Rigidbody2D>();
        o->AddComponent<rt::CircleCollider2D>()->SetRadius(radius);
        return o;
    }
    // Adds no Rigidbody2D, which is what makes the box static. With a size of {20, 1} at the
    // origin its top is at y = 0.5, so a ball of radius 0.5 rests at y = 1.0, a height many tests
    // below expect.
    rt::Object* StaticBox(std::string name, Vec2 at, Vec2 size, int layer = 0) {
        rt::Object* o = engine.CreateObject(std::move(name));
        o->layer = layer;
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<rt::BoxCollider2D>()->SetSize(size);
        return o;
    }
    static Vec2 Pos(rt::Object* o) { return o->transform().position().xy(); }

    // The engine is declared first, so the world is destroyed before it. By then the destructor
    // body has already taken the world out of the engine; keep this order.
    rt::Engine engine;
    rt::PhysicsWorld world;
};

// ---------------------------------------------------------------- bodies and transforms

TEST(PhysicsBodies, FreeFallFollowsTheIntegratorAndHalfGTSquared) {
    // At 60 steps a second 120 steps are 2 s. The stepped sum gives a drop of 9.81 / 3600 * 120 *
    // 121 / 2 = 19.78, against 19.62 from the continuous formula.
    Scene s;
    rt::Object* ball = s.Ball({0, 100});
    const int n = 120;
    s.Step(n);
    const float g = 9.81f, h = s.dt(), t = n * h;
    // Semi-implicit Euler: v_k = k g h, y_n = y0 - g h^2 n (n + 1) / 2.
    EXPECT_NEAR(Scene::Pos(ball).y, 100 - g * h * h * n * (n + 1) / 2, 1e-3);
    // Allows 2% of the drop, about 0.39, which covers the 0.16 between the stepped and the
    // continuous result.
    EXPECT_NEAR(Scene::Pos(ball).y, 100 - 0.5f * g * t * t, 0.02f * 0.5f * g * t * t);
    EXPECT_NEAR(ball->GetComponent<rt::Rigidbody2D>()->velocity().y, -g * t, 1e-3);
    EXPECT_FLOAT_EQ(Scene::Pos(ball).x, 0);
    EXPECT_FALSE(ball->transform().hasChanged) << "the world's own write-back is not a script move";
}

// Builds the engine by hand because Scene creates its world before any object. Here the components
// exist first and AdoptExisting has to find them.
TEST(PhysicsBodies, AWorldMadeAfterTheSceneAdoptsItsComponents) {
    rt::Engine engine;
    rt::Object* ground = engine.CreateObject("Ground");
    ground->AddComponent<rt::BoxCollider2D>()->SetSize({10, 1});
    rt::Object* ball = engine.CreateObject("Ball");
    ball->transform().SetPosition({0, 3, 0});
    ball->AddComponent<rt::Rigidbody2D>();
    ball->AddComponent<rt::CircleCollider2D>();
    rt::PhysicsWorld world;
    engine.AddSystem(&world);
    world.AdoptExisting(engine);
    world.AdoptExisting(engine); // twice is harmless
    for (int i = 0; i < 120; ++i)
        engine.Tick(engine.time().fixedDeltaTime);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f) << "fell and landed";
    // Counts the ball alone: the ground has no Rigidbody2D, and the second adoption did not add
    // the ball again.
    EXPECT_EQ(world.bodyCount(), 1);
    // Has to come before the function returns, since the world is destroyed before the engine.
    engine.RemoveSystem(&world);
}

TEST(PhysicsBodies, ScriptMovesTeleportTheBody) {
    Scene s;
    rt::Object* ball = s.Ball({0, 0});
    auto* rb = ball->GetComponent<rt::Rigidbody2D>();
    rb->gravityScale = 0;
    // The body is built and has been written back at least once before the script moves it, so
    // this tests a move of a live body, not its starting place.
    s.Step(2);
    ball->transform().SetPosition({5, 7, 0});
    ball->transform().SetEulerZ(30);
    // The step picks up the changed transform. With no gravity and no speed the body must then be
    // exactly where the script put it, turned by 30 degrees.
    s.Step();
    EXPECT_NEAR(rb->position().x, 5, 1e-5);
    EXPECT_NEAR(rb->position().y, 7, 1e-5);
    EXPECT_NEAR(rb->rotation(), 30, 1e-3);
}

// Goes from kinematic to dynamic, checking that gravity starts to act and that the mass still
// comes from the field and not from the shape.
TEST(PhysicsBodies, KinematicBodyStaysUntilMadeDynamicThenFallsWithItsMass) {
    Scene s;
    rt::Object* box = s.engine.CreateObject("Box");
    box->transform().SetPosition({0, 10, 0});
    auto* rb = box->AddComponent<rt::Rigidbody2D>();
    box->AddComponent<rt::BoxCollider2D>()->SetSize({4, 4}); // shape area 16: the mass field must win
    rb->SetIsKinematic(true);
    rb->mass = 3;
    s.Step(30);
    EXPECT_FLOAT_EQ(Scene::Pos(box).y, 10);

    rb->SetIsKinematic(false);
    // Half a second of fall is about 1.27, which takes the box from 10 to about 8.73, below the
    // 9.0 checked.
    s.Step(30);
    EXPECT_LT(Scene::Pos(box).y, 9.0f);
    // Switching the type must keep the mass of the field: an impulse of 6 on 3 kg adds 2 m/s.
    rb->gravityScale = 0;
    s.Step();
    Vec2 before = rb->velocity();
    // An impulse changes the velocity at once, so no step is needed before reading it. A mass
    // equal to the area of 16 would give 0.375 instead of 2.
    rb->AddForce({6, 0}, rt::ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x - before.x, 2.0f, 1e-4);
}

// Either switch alone must hold the ball exactly in place for 60 ticks, and setting both back must
// let it fall again.
TEST(PhysicsBodies, TimeScaleZeroStopsSteppingAndAutoSimulationOffToo) {
    struct Case {
        const char* name;
        float timeScale;
        bool autoSimulation;
    };
    for (const Case& c : {Case{"time scale 0", 0.0f, true}, Case{"auto simulation off", 1.0f, false}}) {
        SCOPED_TRACE(c.name);
        Scene s;
        rt::Object* ball = s.Ball({0, 10});
        s.engine.time().timeScale = c.timeScale;
        s.world.autoSimulation = c.autoSimulation;
        s.Step(60);
        EXPECT_FLOAT_EQ(Scene::Pos(ball).y, 10);
        s.engine.time().timeScale = 1;
        s.world.autoSimulation = true;
        s.Step(10);
        EXPECT_LT(Scene::Pos(ball).y, 10);
    }
}

TEST(PhysicsBodies, ConstantForceAcceleratesWhileEnabled) {
    Scene s;
    rt::Object* ball = s.Ball({0, 0});
    auto* rb = ball->GetComponent<rt::Rigidbody2D>();
    rb->gravityScale = 0;
    rb->mass = 2;
    auto* cf = ball->AddComponent<rt::ConstantForce2D>();
    cf->force = {4, 0}; // 2 m/s^2 on 2 kg
    s.Step(60);
    // The force gives 2 m/s^2 for 60 steps of 1/60 s, so the speed reaches 2 m/s.
    EXPECT_NEAR(rb->velocity().x, 2.0f * 60 * s.dt(), 1e-3);
    cf->SetEnabled(false);
    // With the force off and no gravity nothing may change the speed, so it is compared with the
    // value at the moment of disabling.
    float v = rb->velocity().x;
    s.Step(30);
    EXPECT_FLOAT_EQ(rb->velocity().x, v);
}

// A NaN or infinite velocity, force or torque made the body's position NaN, and every body touching
// it after; such input is dropped with one log line and the body goes on as before.
TEST(PhysicsBodies, VelocitiesForcesAndTorquesThatAreNotFiniteAreDroppedWithOneLine) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Each case is a callable, so six different entry points share the same checks; the lambdas
    // read the NaN and infinity above by reference.
    const struct {
        const char* name;
        std::function<void(rt::Rigidbody2D&)> call;
    } cases[] = {
        {"velocity",
         [&](rt::Rigidbody2D& r) {
             r.SetVelocity({kNaN, 0});
         }},
        {"angular velocity", [&](rt::Rigidbody2D& r) { r.SetAngularVelocity(kInf); }},
        {"force",
         [&](rt::Rigidbody2D& r) {
             r.AddForce({0, -kInf});
         }},
        {"impulse",
         [&](rt::Rigidbody2D& r) {
             r.AddForce({kNaN, kNaN}, rt::ForceMode2D::Impulse);
         }},
        {"force at a point",
         [&](rt::Rigidbody2D& r) {
             // The force is an ordinary one here. What gets it dropped is the point, finite but as
             // far out as 2e19.
             r.AddForceAtPosition({1, 0}, {2e19f, 0});
         }},
        {"torque", [&](rt::Rigidbody2D& r) { r.AddTorque(kNaN, rt::ForceMode2D::Impulse); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        rt::Object* ball = s.Ball({1, 2});
        auto* rb = ball->GetComponent<rt::Rigidbody2D>();
        rb->gravityScale = 0;
        s.Step();
        // Read after the first step, so log lines from building the scene do not count towards the
        // single line expected.
        const std::size_t before = rt::Log::Count();
        c.call(*rb);
        EXPECT_EQ(rt::Log::Count() - before, 1u);
        EXPECT_TRUE(rt::Log::Contains("dropped", before));
        s.Step(10);
        // Compared exactly, not within a tolerance: with gravity off, dropped input must leave the
        // body untouched through ten more steps.
        EXPECT_EQ(Scene::Pos(ball), (Vec2{1, 2}));
        EXPECT_EQ(rb->velocity(), (Vec2{0, 0}));
        EXPECT_EQ(rb->angularVelocity(), 0.0f);
    }
}

// The point of attack is 0.5 to the right of the centre. An impulse of 2 there adds 2 / 2 = 1 m/s
// upwards and turns the disc with 0.5 * 2 / 0.25 = 4 rad/s, counter-clockwise for an upward push.
TEST(PhysicsBodies, ForcesOffCentreAndTorquesTurnTheBodyByItsInertia) {
    // A disc of radius 0.5 and mass 2: I = m r^2 / 2 = 0.25 about its centre.
    struct Case {
        const char* name;
        bool impulse;
        bool torque;
        float amount;     // torque, or the y force at (centre.x + 0.5, centre.y)
        Vec2 expectedDv;  // per unit of `scale`
        float expectedDw; // rad/s per unit of `scale`, counter-clockwise
    };
    for (const Case& c : {Case{"impulse at the rim", true, false, 2, {0, 1}, 4},
                          Case{"impulse at the rim, downwards", true, false, -2, {0, -1}, -4},
                          Case{"angular impulse", true, true, 1, {0, 0}, 4},
                          Case{"force at the rim for one step", false, false, 2, {0, 1}, 4},
                          Case{"torque for one step", false, true, -1, {0, 0}, -4}}) {
        SCOPED_TRACE(c.name);
        Scene s;
        rt::Object* disc = s.Ball({3, 4}, 0.5f);
        auto* rb = disc->GetComponent<rt::Rigidbody2D>();
        rb->gravityScale = 0;
        rb->mass = 2;
        // Without this the spin would fade and the angle checked after 30 more steps would come
        // out short.
        rb->angularDrag = 0;
        // Builds the body with its mass and inertia before the push, and the next line confirms
        // the inertia that the expected numbers rest on.
        s.Step();
        ASSERT_NEAR(rb->inertia(), 0.25f, 1e-4);
        const rt::ForceMode2D mode = c.impulse ? rt::ForceMode2D::Impulse : rt::ForceMode2D::Force;
        if (c.torque)
            rb->AddTorque(c.amount, mode);
        else
            rb->AddForceAtPosition({0, c.amount}, {3.5f, 4}, mode);
        // An impulse acts in full at once, while a force acts for one step, so the change it makes
        // is the table's value times the step length.
        const float scale = c.impulse ? 1.0f : s.dt();
        if (!c.impulse) s.Step(); // forces act over the next step
        EXPECT_NEAR(rb->velocity().x, c.expectedDv.x * scale, 1e-4);
        EXPECT_NEAR(rb->velocity().y, c.expectedDv.y * scale, 1e-4);
        EXPECT_NEAR(rb->angularVelocity(), c.expectedDw * scale * rt::kRad2Deg, 1e-2);
        if (c.impulse) {
            s.Step(30);
            // Half a second at 4 rad/s is 2 rad, about 114.6 degrees. A reading above 180 is
            // folded to its negative twin, so 245.4 compares as -114.6 for the clockwise cases.
            EXPECT_NEAR(rb->rotation() > 180 ? rb->rotation() - 360 : rb->rotation(),
                        c.expectedDw * 30 * s.dt() * rt::kRad2Deg, 0.5f)
                << "and keeps turning";
        }
    }
}

// Takes one body through dynamic, kinematic, dynamic, static and dynamic again, checking at each
// change which velocity survives and that the mass stays at 3.
TEST(PhysicsBodies, SwitchingBetweenKinematicAndDynamicKeepsVelocityAndTheFieldsMass) {
    Scene s;
    rt::Object* box = s.engine.CreateObject("Box");
    box->transform().SetPosition({0, 20, 0});
    auto* rb = box->AddComponent<rt::Rigidbody2D>();
    box->AddComponent<rt::BoxCollider2D>()->SetSize({2, 2}); // area 4: the field's 3 kg must win
    rb->mass = 3;
    rb->SetVelocity({2, 0});
    s.Step();
    // Dynamic -> kinematic: it keeps moving as it was, and gravity stops acting.
    rb->SetIsKinematic(true);
    s.Step();
    // Sampled one step after the switch, so the type change has taken effect; from here on the
    // velocity must stay exactly the same.
    Vec2 v = rb->velocity();
    s.Step(30);
    EXPECT_EQ(rb->velocity(), v) << "a kinematic body keeps its velocity";
    EXPECT_NEAR(v.x, 2, 1e-4);
    float x = Scene::Pos(box).x;
    s.Step(10);
    EXPECT_NEAR(Scene::Pos(box).x - x, 10 * s.dt() * v.x, 1e-3);
    // Kinematic -> dynamic: the velocity carries on, gravity acts again, the mass is the field's.
    rb->SetIsKinematic(false);
    s.Step();
    EXPECT_NEAR(rb->velocity().x, v.x, 1e-4);
    // One step of gravity takes 9.81 / 60, about 0.16 m/s, off the vertical speed carried over
    // from the kinematic phase.
    EXPECT_NEAR(rb->velocity().y, v.y - 9.81f * s.dt(), 1e-3);
    Vec2 before = rb->velocity();
    rb->AddForce({6, 0}, rt::ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x - before.x, 2.0f, 1e-4);
    // Static stops it; back to dynamic it starts from rest with the same mass.
    rb->bodyType = rt::RigidbodyType2D::Static;
    s.Step();
    EXPECT_EQ(rb->velocity(), (Vec2{0, 0}));
    rb->bodyType = rt::RigidbodyType2D::Dynamic;
    rb->gravityScale = 0;
    s.Step();
    // An impulse of 3 on 3 kg gives 1 m/s from rest, so the mass also survived the time as a
    // static body.
    rb->AddForce({0, 3}, rt::ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-4);
}

// ---------------------------------------------------------------- colliders

TEST(PhysicsColliders, ShapesFollowTheWorldScaleOfTheirObject) {
    Scene s;
    rt::Object* box = s.StaticBox("Box", {0, 0}, {1, 1});
    // The unit box becomes 2 wide and 3 tall, reaching 1 to the side and 1.5 up. Hence {0.9, 1.4}
    // is inside, while {1.1, 0} and {0, 1.6} are just outside.
    box->transform().SetLocalScale({2, 3, 1});
    rt::Object* circle = s.engine.CreateObject("Circle");
    circle->transform().SetPosition({10, 0, 0});
    // Grows the radius from 0.5 to 1.5, so the right edge lies at x = 11.5, between the probes at
    // 11.4 and 11.6.
    circle->transform().SetLocalScale({3, 3, 1});
    circle->AddComponent<rt::CircleCollider2D>()->SetRadius(0.5f);
    // A child collider of a scaled body: offset and radius both grow with the parent.
    rt::Object* parent = s.engine.CreateObject("Parent");
    parent->transform().SetPosition({20, 0, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    parent->AddComponent<rt::Rigidbody2D>()->gravityScale = 0;
    rt::Object* child = s.engine.CreateObject("Child", &parent->transform());
    // The parent's scale of 2 doubles both numbers: the centre lies at 20 + 2 = 22 and the radius
    // is 0.5, so x = 22.4 hits and 21.4 misses.
    child->transform().SetLocalPosition({1, 0, 0});
    child->AddComponent<rt::CircleCollider2D>()->SetRadius(0.25f);

    struct Probe {
        Vec2 point;
        rt::Object* expected;
    };
    for (const Probe& p : {Probe{{0.9f, 1.4f}, box}, Probe{{1.1f, 0}, nullptr}, Probe{{0, 1.6f}, nullptr},
                           Probe{{11.4f, 0}, circle}, Probe{{11.6f, 0}, nullptr}, Probe{{22.4f, 0}, child},
                           Probe{{21.4f, 0}, nullptr}}) {
        SCOPED_TRACE(std::to_string(p.point.x) + "," + std::to_string(p.point.y));
        // No step has run in this test, so the query itself must see colliders that were only just
        // added.
        rt::Collider2D* hit = rt::Physics2D::OverlapPoint(p.point);
        EXPECT_EQ(hit ? &hit->object() : nullptr, p.expected);
    }
    // The child has no Rigidbody2D of its own, so its collider belongs to the nearest body above
    // it, the parent's.
    EXPECT_EQ(child->GetComponent<rt::CircleCollider2D>()->attachedRigidbody(),
              parent->GetComponent<rt::Rigidbody2D>());

    // Rescaling at run time rebuilds the shape.
    box->transform().SetLocalScale({4, 4, 1});
    // The box now reaches 2 to the side. The point at 1.9 lay outside the earlier reach of 1, so a
    // hit shows the new shape is in use, again without a step.
    rt::Collider2D* hit = rt::Physics2D::OverlapPoint({1.9f, 0});
    EXPECT_EQ(hit ? &hit->object() : nullptr, box);
}

// Lets a ball come to rest for a second, then takes its support away in one of three ways. The
// change has to set the resting ball falling by itself, as nothing else touches the ball.
TEST(PhysicsColliders, DisablingDeactivatingOrMakingATriggerLetsARestingBodyThrough) {
    enum class Change { Disable, Deactivate, Trigger };
    for (Change change : {Change::Disable, Change::Deactivate, Change::Trigger}) {
        SCOPED_TRACE(static_cast<int>(change));
        Scene s;
        rt::Object* ground = s.StaticBox("Ground", {0, 0}, {20, 1});
        auto* box = ground->GetComponent<rt::BoxCollider2D>();
        rt::Object* ball = s.Ball({0, 1.5f});
        s.Step(60);
        ASSERT_NEAR(Scene::Pos(ball).y, 1.0f, 0.05f) << "resting on the ground";
        if (change == Change::Disable)
            box->SetEnabled(false);
        else if (change == Change::Deactivate)
            ground->SetActive(false);
        else
            box->SetIsTrigger(true);
        s.Step(60);
        // A second of free fall is close to 5 units, so from 1.0 the ball ends well below -2.
        EXPECT_LT(Scene::Pos(ball).y, -2.0f);
        // A trigger keeps its shape because it still senses overlaps; a disabled or inactive
        // collider must have given its shape up.
        if (change != Change::Trigger) {
            EXPECT_FALSE(box->IsBuilt());
        }
    }
}

// New and resized colliders wait in a queue until they are built. This removes some while they
// wait and checks that the rest are still built.
TEST(PhysicsColliders, CollidersRemovedWhileQueuedLeaveTheOthersToBeBuilt) {
    Scene s;
    std::vector<rt::Object*> boxes;
    for (int i = 0; i < 20; ++i)
        boxes.push_back(s.StaticBox("Box" + std::to_string(i), {3.0f * static_cast<float>(i), 0}, {2, 1}));
    // Queued to be built; every other one leaves before the step, at once or at the end of the frame.
    for (int i = 0; i < 20; i += 2) {
        // Of the even boxes, 0, 4, 8 and so on go at once and 2, 6, 10 and so on at the end of the
        // frame, so both ways of leaving meet the same queue.
        if (i % 4 == 0)
            s.engine.DestroyImmediate(boxes[static_cast<std::size_t>(i)]);
        else
            s.engine.Destroy(boxes[static_cast<std::size_t>(i)]);
    }
    s.Step();
    for (int i = 1; i < 20; i += 2)
        EXPECT_TRUE(boxes[static_cast<std::size_t>(i)]->GetComponent<rt::BoxCollider2D>()->IsBuilt()) << i;
    EXPECT_EQ(s.engine.AllObjects().size(), 10u);
    // Queued again (a new size), and half of those leave: the rest are rebuilt and hold a ball.
    for (int i = 1; i < 20; i += 2)
        boxes[static_cast<std::size_t>(i)]->GetComponent<rt::BoxCollider2D>()->SetSize({2.5f, 1});
    // Takes away 1, 5, 9, 13 and 17 after their new size was queued, which leaves 3, 7, 11, 15 and
    // 19 to be rebuilt.
    for (int i = 1; i < 20; i += 4)
        s.engine.Destroy(boxes[static_cast<std::size_t>(i)]);
    // Box 3 stands at x = 3 * 3 = 9, right under the ball, so a rebuilt collider is shown to be
    // solid and not merely marked as built.
    rt::Object* ball = s.Ball({9, 1.5f});
    s.Step(60);
    EXPECT_NEAR(Scene::Pos(ball).y, 1.0f, 0.05f) << "resting on box 3";
    for (int i = 3; i < 20; i += 4)
        EXPECT_TRUE(boxes[static_cast<std::size_t>(i)]->GetComponent<rt::BoxCollider2D>()->IsBuilt()) << i;
}

// Colliders without a body share static bodies in groups (fixtures in world space): each must still
// be found, hit and named as itself, leave alone, and move where its object goes.
TEST(PhysicsColliders, StaticCollidersSharingBodiesStayApartWhenHitRemovedAddedOrMoved) {
    Scene s;
    // More than one shared body's worth, every third one turned by 45 degrees.
    std::vector<rt::Object*> boxes;
    // Boxes 2 wide stand 3 apart, which leaves gaps of 1, so a point query at one box cannot hit
    // its unturned neighbour.
    for (int i = 0; i < 150; ++i) {
        boxes.push_back(s.StaticBox("Box" + std::to_string(i), {3.0f * static_cast<float>(i), 0}, {2, 1}));
        if (i % 3 == 0) boxes.back()->transform().SetEulerZ(45);
    }
    s.Step();
    auto at = [&](int i) { return 3.0f * static_cast<float>(i); };
    // Turns a hit into its object, or null for a miss, so a check compares who was hit and not
    // only that something was.
    auto hitAt = [](Vec2 p) {
        rt::Collider2D* hit = rt::Physics2D::OverlapPoint(p);
        return hit ? &hit->object() : nullptr;
    };
    // The turned box lies along its diagonal (0.85 out on its long axis), not over its unturned corner.
    EXPECT_EQ(hitAt({at(3) + 0.6f, 0.6f}), boxes[3]);
    // In the frame of the turned box this point lies 0.95 across its short axis, outside the half
    // height of 0.5. The same offset on the unturned box 4 is inside, so only the rotation tells
    // the two apart.
    EXPECT_EQ(hitAt({at(3) + 0.9f, -0.45f}), nullptr);
    EXPECT_EQ(hitAt({at(4) + 0.9f, -0.45f}), boxes[4]);

    // Every third one goes (across the shared bodies), then new ones take the freed places.
    for (int i = 1; i < 150; i += 3)
        s.engine.Destroy(boxes[static_cast<std::size_t>(i)]);
    // Fifty boxes leave here. The loop after it then checks every position, so a survivor on the
    // same shared body that vanished or was named wrongly would show.
    s.Step();
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(hitAt({at(i), 0}), i % 3 == 1 ? nullptr : boxes[static_cast<std::size_t>(i)]) << i;
    // Eighty newcomers for fifty freed places, so some take over an old place and others need a
    // new one.
    std::vector<rt::Object*> added;
    for (int i = 0; i < 80; ++i)
        added.push_back(s.StaticBox("Added" + std::to_string(i), {at(i), 10}, {2, 1}));

    // Balls on a survivor, on a gap and on a newcomer: each contact names the collider it touched.
    rt::Object* onSurvivor = s.Ball({at(101), 1.5f});
    rt::Object* onGap = s.Ball({at(100), 1.5f});
    rt::Object* onAdded = s.Ball({at(70), 11.5f});
    std::vector<ContactLog*> logs;
    for (rt::Object* b : {onSurvivor, onGap, onAdded})
        logs.push_back(b->AddComponent<ContactLog>());
    s.Step(60);
    EXPECT_NEAR(Scene::Pos(onSurvivor).y, 1.0f, 0.05f);
    EXPECT_LT(Scene::Pos(onGap).y, -2.0f) << "nothing left where box 100 was";
    EXPECT_NEAR(Scene::Pos(onAdded).y, 11.0f, 0.05f);
    ASSERT_EQ(logs[0]->collisionEnters.size(), 1u);
    // The contact must name the one box that was hit, not another collider on the same shared
    // body.
    EXPECT_EQ(logs[0]->collisionEnters[0].object, boxes[101]);
    EXPECT_TRUE(logs[1]->collisionEnters.empty());
    ASSERT_EQ(logs[2]->collisionEnters.size(), 1u);
    EXPECT_EQ(logs[2]->collisionEnters[0].object, added[70]);

    // Others on the same shared bodies built and removed again: the resting ball hears nothing.
    for (int i = 0; i < 80; i += 2)
        s.engine.Destroy(added[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 40; ++i)
        s.StaticBox("Late" + std::to_string(i), {at(i), -20}, {2, 1});
    // Only the survivor's ball is followed from here on: the box under the ball at index 70 was
    // among the even ones just destroyed.
    s.Step(30);
    EXPECT_NEAR(Scene::Pos(onSurvivor).y, 1.0f, 0.05f);
    EXPECT_TRUE(logs[0]->collisionExits.empty());
    EXPECT_EQ(logs[0]->collisionEnters.size(), 1u);

    // A static box moved at run time is where its object is, every move after the first too.
    rt::Object* moving = boxes[102];
    for (Vec2 to : {Vec2{-50, 0}, Vec2{-60, 5}, Vec2{-70, 5}}) {
        moving->transform().SetPosition({to.x, to.y, 0});
        s.Step();
        EXPECT_EQ(hitAt(to), moving) << to.x;
        EXPECT_EQ(hitAt({at(102), 0}), nullptr) << to.x;
    }
    moving->transform().SetEulerZ(90); // turned: now 1 wide and 2 tall
    s.Step();
    // Standing upright the box reaches 1 up and 0.5 to the side, so a point 0.9 above its centre
    // hits and one 0.9 to the left misses.
    EXPECT_EQ(hitAt({-70, 5.9f}), moving);
    EXPECT_EQ(hitAt({-70.9f, 5}), nullptr);
    rt::Object* onMoved = s.Ball({-70, 7.5f});
    s.Step(60);
    EXPECT_NEAR(Scene::Pos(onMoved).y, 6.5f, 0.05f) << "resting on the moved box";
}

// A ray straight down at x = 0 first meets the flat line at y = 0, then the middle point of the
// new line at y = -3. No step runs in between, so the query has to see the new points at once.
TEST(PhysicsColliders, EdgeSetPointsRebuildsTheLine) {
    Scene s;
    rt::Object* line = s.engine.CreateObject("Line");
    auto* edge = line->AddComponent<rt::EdgeCollider2D>();
    edge->SetPoints({{-5, 0}, {5, 0}});
    EXPECT_NEAR(rt::Physics2D::Raycast({0, 5}, {0, -1}).point.y, 0, 1e-4);
    edge->SetPoints({{-5, -2}, {0, -3}, {5, -2}});
    EXPECT_NEAR(rt::Physics2D::Raycast({0, 5}, {0, -1}).point.y, -3, 1e-4);
    EXPECT_EQ(edge->segmentCount(), 2);
}

// Even-odd point-in-polygon, and the distance to the outline, as an oracle independent of the solver.
bool InsideOutline(const std::vector<Vec2>& p, Vec2 q) {
    bool in = false;
    // Here j trails i by one and starts at the last point, so the closing edge is included.
    // Counting an edge only when one end is strictly above q and the other is not makes a shared
    // corner count once, and it skips level edges, which would divide by zero.
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    return in;
}
// Finds the nearest point on each edge by projecting q onto it and clamping to the ends. Two equal
// points in a row would divide by zero, so the outlines must not repeat a point.
float DistanceToOutline(const std::vector<Vec2>& p, Vec2 q) {
    float best = 1e9f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], b = p[(i + 1) % p.size()], ab = b - a;
        float t =
            std::clamp(((q.x - a.x) * ab.x + (q.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
        best = std::min(best, Vec2::Distance(q, a + ab * t));
    }
    return best;
}
// The shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one, so
// callers that want a size take the absolute value.
float Area(const std::vector<Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i)
        a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return 0.5f * a;
}

struct Outline {
    const char* name;
    std::vector<Vec2> points;
};
// Supplies shapes that are hard to split in different ways: inner corners, clockwise winding, many
// points and a point in the middle of a straight side.
std::vector<Outline> Outlines() {
    std::vector<Vec2> star, comb, disc;
    for (int i = 0; i < 10; ++i) {
        // Steps by a tenth of a turn and alternates the radii 2.0 and 0.8, so every second point
        // is an inward corner.
        float a = 0.6283185f * static_cast<float>(i), r = i % 2 ? 0.8f : 2.0f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    for (int i = 0; i < 5; ++i) { // teeth up, counter-clockwise from the bottom right
        float x = 4.0f - static_cast<float>(i);
        comb.insert(comb.end(), {{x, 2}, {x - 0.5f, 2}, {x - 0.5f, 0.5f}, {x - 1, 0.5f}});
    }
    // The two bottom corners close the comb: five teeth of four points plus these two make 22.
    comb.insert(comb.begin(), Vec2{4, 0});
    comb.push_back({-1, 0});
    // Sixteen points are already convex but exceed the limit of 8 per piece, so even this shape
    // has to be split.
    for (int i = 0; i < 16; ++i) {
        float a = 0.3926991f * static_cast<float>(i);
        disc.push_back({1.5f * std::cos(a), 1.5f * std::sin(a)});
    }
    return {{"L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
            {"U clockwise", {{0, 0}, {0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}}},
            {"star", star},
            {"comb of 22 points", comb},
            {"16-sided disc", disc},
            {"square with a straight run", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}}};
}

// Checks the splitter directly: each piece is convex, has 3 to 8 points and runs
// counter-clockwise, and the pieces together have the area of the outline.
TEST(PhysicsColliders, ConvexPiecesTileAnySimpleOutline) {
    for (const Outline& o : Outlines()) {
        SCOPED_TRACE(o.name);
        auto pieces = rt::physics_detail::ConvexPieces(o.points, 8, 0.01f);
        ASSERT_FALSE(pieces.empty());
        float total = 0;
        for (const auto& piece : pieces) {
            ASSERT_GE(piece.size(), 3u);
            EXPECT_LE(piece.size(), 8u);
            for (std::size_t i = 0; i < piece.size(); ++i) {
                Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], c = piece[(i + 2) % piece.size()];
                // Strictly greater than 0 also rules out three points in a row on one line, which
                // the square with the straight run would otherwise let through.
                EXPECT_GT((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), 0)
                    << "convex, counter-clockwise";
            }
            total += Area(piece);
        }
        // The clockwise U has a negative area while its pieces count positive, hence the absolute
        // values. The allowance is a thousandth of the area, 0.005 for the L of area 5.
        EXPECT_NEAR(total, std::fabs(Area(o.points)), 1e-3f * std::fabs(Area(o.points)))
            << "no overlap, no gap";
    }
    // Points on one line enclose nothing and give no pieces instead of a flat one; a plain square
    // must not be split at all.
    EXPECT_EQ(rt::physics_detail::ConvexPieces({{0, 0}, {1, 0}, {2, 0}}, 8, 0.01f).size(), 0u) << "no area";
    EXPECT_EQ(rt::physics_detail::ConvexPieces({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 8, 0.01f).size(), 1u);
}

// Compares the collider with the even-odd test on a grid of points. An interior point that misses
// would mean a gap between pieces, and an outside point that hits would mean a notch was filled
// in.
TEST(PhysicsColliders, APolygonColliderIsSolidExactlyInsideItsOutline) {
    for (const Outline& o : Outlines()) {
        SCOPED_TRACE(o.name);
        Scene s;
        rt::Object* shape = s.engine.CreateObject("Shape");
        // Placed away from the origin, so the outline's local points have to be moved with the
        // object; the queries add the same offset.
        shape->transform().SetPosition({10, -5, 0});
        shape->AddComponent<rt::PolygonCollider2D>()->SetPoints(o.points);
        int inside = 0;
        for (float y = -3; y <= 3.01f; y += 0.13f)
            for (float x = -3; x <= 5.01f; x += 0.13f) {
                Vec2 q{x, y};
                if (DistanceToOutline(o.points, q) < 0.03f) continue; // the solver's skin
                bool expected = InsideOutline(o.points, q);
                inside += expected;
                ASSERT_EQ(rt::Physics2D::OverlapPoint(q + Vec2{10, -5}) != nullptr, expected)
                    << x << "," << y;
            }
        // Guards against an empty test: if the grid barely met the shape, the comparisons above
        // would prove little.
        EXPECT_GT(inside, 20);
    }
}

// The cup is hollow between x = -2 and 2 with its floor at y = 1. A collider built from its convex
// hull would close the top at y = 4.
TEST(PhysicsColliders, AConcaveCupHoldsABallAndAConcaveBodyTakesItsMass) {
    Scene s;
    rt::Object* cup = s.engine.CreateObject("Cup");
    cup->AddComponent<rt::PolygonCollider2D>()->SetPoints(
        {{-3, 0}, {3, 0}, {3, 4}, {2, 4}, {2, 1}, {-2, 1}, {-2, 4}, {-3, 4}});
    rt::Object* ball = s.Ball({1.2f, 3}, 0.4f);
    // The sideways throw sends the ball towards the cup's wall, so the inner sides are tested as
    // well as the floor.
    ball->GetComponent<rt::Rigidbody2D>()->SetVelocity({4, 0});
    s.Step(180);
    // The floor at 1 plus the radius of 0.4 gives 1.4.
    EXPECT_NEAR(Scene::Pos(ball).y, 1.4f, 0.05f) << "rests on the cup's floor, not on its hull";
    EXPECT_GT(Scene::Pos(ball).x, -2.0f);
    EXPECT_LT(Scene::Pos(ball).x, 2.0f);

    rt::Object* ell = s.engine.CreateObject("L");
    ell->transform().SetPosition({20, 0, 0});
    auto* rb = ell->AddComponent<rt::Rigidbody2D>();
    rb->gravityScale = 0;
    rb->mass = 3;
    ell->AddComponent<rt::PolygonCollider2D>()->SetPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
    s.Step();
    rb->AddForce({6, 0}, rt::ForceMode2D::Impulse);
    // The impulse of 6 on 3 kg gives 2 m/s. Were the mass applied to each piece of the L in turn,
    // the body would be heavier and slower.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4) << "one mass over all its pieces";
    // The L's centre of mass: area 5, from a 3x1 bar at (1.5, 0.5) and a 1x2 bar at (0.5, 2).
    EXPECT_NEAR(rb->centerOfMass().x, (3 * 1.5f + 2 * 0.5f) / 5, 1e-3);
    EXPECT_NEAR(rb->centerOfMass().y, (3 * 0.5f + 2 * 2.0f) / 5, 1e-3);
}

// ---------------------------------------------------------------- contacts

TEST(PhysicsContacts, CollisionNamesBothSidesWithNormalsAndImpactVelocity) {
    Scene s;
    rt::Object* ground = s.StaticBox("Ground", {0, 0}, {20, 1});
    rt::Object* ball = s.Ball({0, 3.5f});
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* groundLog = ground->AddComponent<ContactLog>();
    s.Step(120);

    ASSERT_EQ(ballLog->collisionEnters.size(), 1u);
    ASSERT_EQ(groundLog->collisionEnters.size(), 1u);
    const rt::Collision2D& c = ballLog->collisionEnters[0];
    // In a report `collider` is what was hit and `otherCollider` is the receiver's own. The ground
    // has no body, so `rigidbody` is null while the receiver's is set.
    EXPECT_EQ(c.collider, ground->GetComponent<rt::Collider2D>());
    EXPECT_EQ(c.otherCollider, ball->GetComponent<rt::Collider2D>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.otherRigidbody, ball->GetComponent<rt::Rigidbody2D>());
    EXPECT_EQ(c.object, ground);
    EXPECT_EQ(c.otherObjectHandle.get(), ball);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, -1, 1e-4) << "from the receiver towards what it hit";
    EXPECT_NEAR(groundLog->collisionEnters[0].contacts[0].normal.y, 1, 1e-4);
    // Fell about 2.5 m: the ground approaches the ball at about sqrt(2 g h).
    EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.5f), 0.4f);
    EXPECT_NEAR(groundLog->collisionEnters[0].relativeVelocity.y, -c.relativeVelocity.y, 1e-5);
    // The ball stays on the ground, so no exit may have come, and a solid contact must not show up
    // as a trigger.
    EXPECT_TRUE(ballLog->collisionExits.empty());
    EXPECT_TRUE(ballLog->triggerEnters.empty());
}

TEST(PhysicsContacts, TriggerReportsOneEnterAndExitPerPassIncludingToTheBodyOfAChildCollider) {
    Scene s;
    // A multi-segment trigger line: several fixtures, still one collider.
    rt::Object* gate = s.engine.CreateObject("Gate");
    auto* edge = gate->AddComponent<rt::EdgeCollider2D>();
    // Five points make four segments, and the body crosses near a joint. Enters counted per
    // segment would give more than the single one expected.
    edge->SetPoints({{-2, 0}, {-1, 0.1f}, {0, 0}, {1, 0.1f}, {2, 0}});
    edge->SetIsTrigger(true);
    auto* gateLog = gate->AddComponent<ContactLog>();

    rt::Object* body = s.engine.CreateObject("Body");
    body->transform().SetPosition({0, 2, 0});
    body->AddComponent<rt::Rigidbody2D>();
    auto* bodyLog = body->AddComponent<ContactLog>();
    // The collider sits on a child while the body is on the parent, and both have a log, so the
    // test can see that both objects are told.
    rt::Object* shell = s.engine.CreateObject("Shell", &body->transform());
    auto* shellCollider = shell->AddComponent<rt::CircleCollider2D>();
    auto* shellLog = shell->AddComponent<ContactLog>();

    // With simulation off a second passes without movement or callbacks, which also shows that
    // adding the trigger alone reports nothing.
    s.world.autoSimulation = false;
    s.Step(60);
    EXPECT_TRUE(gateLog->triggerEnters.empty());
    EXPECT_FLOAT_EQ(Scene::Pos(body).y, 2);

    s.world.autoSimulation = true;
    // A second and a half is a fall of about 11 units, so the body has entered and left the gate.
    s.Step(90);
    ASSERT_LT(Scene::Pos(body).y, -3) << "fell right through";
    for (ContactLog* log : {gateLog, bodyLog, shellLog}) {
        EXPECT_EQ(log->triggerEnters.size(), 1u);
        EXPECT_EQ(log->triggerExits.size(), 1u);
        EXPECT_TRUE(log->collisionEnters.empty());
    }
    // The gate is told of the child's collider, the one that touched it; the parent's log is told
    // of the gate's edge.
    EXPECT_EQ(gateLog->triggerEnters[0], shellCollider);
    EXPECT_EQ(bodyLog->triggerEnters[0], edge);
}

// Destroys at once, from inside its own callback, the object it hit or its own object.
class Destroyer : public rt::Component {
public:
    bool self = false;
    int calls = 0;
    void OnCollisionEnter2D(const rt::Collision2D& c) override {
        ++calls;
        // Fetched before anything is destroyed, since in the self case no member of this component
        // may be used afterwards.
        rt::Engine& e = engine();
        if (self) {
            e.DestroyImmediate(&object());
            return; // `this` is gone
        }
        e.DestroyImmediate(c.object);
    }
};

// A handler may destroy its own object or the one it hit while contacts are still being reported.
// The dispatch has to skip whatever is gone instead of calling it.
TEST(PhysicsContacts, HandlersMayDestroyEitherSideMidDispatch) {
    for (bool self : {false, true}) {
        SCOPED_TRACE(self ? "destroys itself" : "destroys the other");
        Scene s;
        s.StaticBox("Ground", {0, 0}, {20, 1});
        rt::Object* ground = s.engine.Find("Ground");
        auto* groundLog = ground->AddComponent<ContactLog>();
        rt::Object* ball = s.Ball({0, 2});
        auto* destroyer = ball->AddComponent<Destroyer>();
        destroyer->self = self;
        auto* after = ball->AddComponent<ContactLog>(); // runs after the destroyer on the same side
        // Handles turn false when their object is destroyed, so they can be tested safely where
        // the raw pointers can no longer be used.
        rt::Handle<rt::Object> ballHandle(ball), groundHandle(ground);
        rt::Handle<ContactLog> afterHandle(after);
        s.Step(90);
        if (self) {
            EXPECT_FALSE(ballHandle);
            ASSERT_TRUE(groundHandle);
            // The ground's side comes after or before; either way at most one call, none after removal.
            EXPECT_LE(groundLog->collisionEnters.size(), 1u);
        } else {
            EXPECT_FALSE(groundHandle);
            ASSERT_TRUE(ballHandle);
            // The destroyer runs once, and the log added after it on the same ball hears nothing,
            // because the collider it would be told about has gone by then.
            EXPECT_EQ(destroyer->calls, 1);
            EXPECT_TRUE(afterHandle->collisionEnters.empty()) << "its other collider was gone";
            s.Step(60);
            EXPECT_LT(Scene::Pos(ball).y, -1) << "the ground's body went with it";
        }
    }
}

TEST(PhysicsContacts, IgnoredLayerPairsPassThrough) {
    Scene s;
    s.StaticBox("Floor", {0, 0}, {20, 1}, 4);
    rt::Object* ball = s.Ball({0, 2});
    // Set after the collider was added but before the first step, so the filter has to use the
    // object's current layer.
    ball->layer = 6;
    s.world.IgnoreLayerCollision(6, 4);
    // Set as (6, 4) and read back as (4, 6): the pair has no order.
    EXPECT_TRUE(s.world.GetIgnoreLayerCollision(4, 6));
    s.Step(60);
    EXPECT_LT(Scene::Pos(ball).y, -1);

    // Passing false turns the pair back on. The ball is then put back at its start with no speed,
    // so the second run differs from the first in the filter alone.
    s.world.IgnoreLayerCollision(6, 4, false);
    ball->transform().SetPosition({0, 2, 0});
    ball->GetComponent<rt::Rigidbody2D>()->SetVelocity({0, 0});
    s.Step(90);
    EXPECT_NEAR(Scene::Pos(ball).y, 1.0f, 0.05f);
}

TEST(PhysicsContacts, ALayerChangedAtRunTimeTakesEffectAtTheNextStep) {
    // Layers 4 and 6 ignore each other; a ball rests on a floor until one of them moves to a layer
    // the other does not collide with, and lands again when it moves back.
    for (bool floorChanges : {false, true}) {
        SCOPED_TRACE(floorChanges ? "the floor's layer" : "the ball's layer");
        Scene s;
        s.world.IgnoreLayerCollision(6, 4);
        rt::Object* floor = s.StaticBox("Floor", {0, 0}, {20, 1}, 4);
        // The ball starts on layer 0, which the ignored pair does not concern, so it can come to
        // rest first.
        rt::Object* ball = s.Ball({0, 1.5f});
        s.Step(60);
        ASSERT_NEAR(Scene::Pos(ball).y, 1.0f, 0.05f) << "layers 0 and 4 collide";
        if (floorChanges) {
            // For the floor's turn the ball first moves to layer 4, which still collides with the
            // floor on 4. Moving the floor to 6 then makes the pair ignored by a change on the
            // static side.
            ball->layer = 4;
            s.Step(60);
            ASSERT_NEAR(Scene::Pos(ball).y, 1.0f, 0.05f) << "4 with 4 collides";
            floor->layer = 6;
        } else {
            ball->layer = 6;
        }
        s.Step(30);
        // Half a second of fall is about 1.27, which takes the ball from 1.0 to about -0.27.
        EXPECT_LT(Scene::Pos(ball).y, 0.0f) << "the resting contact was filtered again";
        EXPECT_EQ(s.world.contactCount(), 0);
    }
}

// Destroying one side of a touching pair: the survivor hears the exit, naming what went.
TEST(PhysicsContacts, RemovingAColliderTellsTheOtherSideItLeft) {
    // The collider can go together with its object or alone, and both ways must lead to the same
    // exit report.
    enum class What { Object, Component };
    for (bool trigger : {false, true})
        for (What what : {What::Object, What::Component}) {
            SCOPED_TRACE(std::string(trigger ? "trigger" : "collision") +
                         (what == What::Object ? ", object destroyed" : ", collider destroyed"));
            Scene s;
            rt::Object* ground = s.StaticBox("Ground", {0, 0}, {20, 1});
            auto* groundCollider = ground->GetComponent<rt::BoxCollider2D>();
            groundCollider->SetIsTrigger(trigger);
            rt::Object* ball = s.Ball({0, trigger ? 0.8f : 1.2f}); // in the trigger, or falling onto the box
            // Without gravity the ball stays inside the trigger, where it overlaps the box from y
            // = 0.3 to 0.5, so an exit can only come from the removal. In the solid case gravity
            // presses the ball on the box.
            ball->GetComponent<rt::Rigidbody2D>()->gravityScale = trigger ? 0.0f : 1.0f;
            auto* ballLog = ball->AddComponent<ContactLog>();
            s.Step(30);
            ASSERT_EQ((trigger ? ballLog->triggerEnters.size() : ballLog->collisionEnters.size()), 1u);
            // Kept as an address for comparison only; once the collider is destroyed it must not
            // be read.
            const rt::Collider2D* gone = groundCollider;
            if (what == What::Object)
                s.engine.Destroy(ground);
            else
                s.engine.Destroy(groundCollider);
            s.Step(); // removals happen at the end of this frame
            // The exit must be of the same kind as the enter was, and the other list has to stay
            // empty.
            if (trigger) {
                ASSERT_EQ(ballLog->triggerExits.size(), 1u);
                EXPECT_EQ(ballLog->triggerExits[0], gone);
                EXPECT_TRUE(ballLog->collisionExits.empty());
            } else {
                ASSERT_EQ(ballLog->collisionExits.size(), 1u);
                const rt::Collision2D& c = ballLog->collisionExits[0];
                EXPECT_EQ(c.collider, gone);
                EXPECT_EQ(c.otherCollider, ball->GetComponent<rt::Collider2D>());
                EXPECT_EQ(c.otherRigidbody, ball->GetComponent<rt::Rigidbody2D>());
                EXPECT_TRUE(ballLog->triggerExits.empty());
            }
            s.Step(30);
            // The removal must not be reported a second time by later steps, and no contact may be
            // left behind in the world.
            EXPECT_EQ(ballLog->triggerExits.size() + ballLog->collisionExits.size(), 1u) << "once";
            EXPECT_EQ(s.world.contactCount(), 0);
        }
}

// A survivor's exit handler may itself destroy things while the removal is under way.
class DestroyOnExit : public rt::Component {
public:
    rt::Object* victim = nullptr;
    int exits = 0;
    void OnCollisionExit2D(const rt::Collision2D&) override {
        ++exits;
        // Destroys the victim from inside the exit callback. Clearing the pointer afterwards keeps
        // a later exit from destroying the same object again.
        if (victim) engine().DestroyImmediate(victim);
        victim = nullptr;
    }
};

TEST(PhysicsContacts, AnExitHandlerMayDestroyMoreDuringARemoval) {
    Scene s;
    rt::Object* ground = s.StaticBox("Ground", {0, 0}, {20, 1});
    rt::Object* ball = s.Ball({0, 1.5f});
    rt::Object* other = s.Ball({3, 1.5f});
    auto* handler = ball->AddComponent<DestroyOnExit>();
    // Both balls come to rest on the ground, so its removal has two contacts to end.
    s.Step(60);
    handler->victim = other; // also resting on the ground: its own exit comes during its removal
    rt::Handle<rt::Object> otherHandle(other);
    // The exit handler runs inside this call and destroys the second ball, so the list of contacts
    // being ended shrinks while the world is working through it.
    s.engine.DestroyImmediate(ground);
    // The destroyed ball was not touching this one, so the ground's exit is the only one the
    // handler hears.
    EXPECT_EQ(handler->exits, 1);
    EXPECT_FALSE(otherHandle);
    s.Step(60);
    EXPECT_LT(Scene::Pos(ball).y, -1) << "the ground went";
}

// ---------------------------------------------------------------- effectors

TEST(PhysicsEffectors, SurfaceEffectorCarriesABoxAlongItsRightAtItsSpeed) {
    struct Case {
        float angle, speed, expectedVx;
        bool boxFirst; // creation order decides which side of the contact the belt is on
    };
    // Turning the belt by 180 degrees points its right side to the left, so a speed of 2 carries
    // the box at -2; a negative speed on an unturned belt also runs left.
    for (const Case& c : {Case{0, 2, 2, false}, Case{180, 2, -2, false}, Case{0, -1.5f, -1.5f, false},
                          Case{0, 2, 2, true}, Case{180, 2, -2, true}}) {
        SCOPED_TRACE(std::to_string(c.angle) + " " + std::to_string(c.speed) +
                     (c.boxFirst ? " box first" : ""));
        Scene s;
        rt::Object* box = s.engine.CreateObject("Box");
        box->transform().SetPosition({0, 1.0f, 0});
        rt::Rigidbody2D* rb = nullptr;
        // Adds the box's components before or after the belt is made, which is how the flag swaps
        // the creation order of the two colliders.
        auto addBox = [&] {
            rb = box->AddComponent<rt::Rigidbody2D>();
            box->AddComponent<rt::BoxCollider2D>();
        };
        if (c.boxFirst) addBox();
        rt::Object* belt = s.StaticBox("Belt", {0, 0}, {40, 1});
        belt->transform().SetEulerZ(c.angle);
        belt->GetComponent<rt::BoxCollider2D>()->SetUsedByEffector(true);
        auto* effector = belt->AddComponent<rt::SurfaceEffector2D>();
        effector->speed = c.speed;
        if (!c.boxFirst) addBox();
        s.Step(120);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 0.05f * std::fabs(c.expectedVx));
        // With the effector off the belt is an ordinary still surface, so the box must slow to a
        // stop within two seconds.
        effector->SetEnabled(false);
        s.Step(120);
        EXPECT_NEAR(rb->velocity().x, 0, 0.05f) << "friction stops it once the belt is off";
    }
}

// ---------------------------------------------------------------- joints

TEST(PhysicsJoints, EachJointHoldsItsBodyToTheWorld) {
    enum class Kind { Hinge, Distance, Fixed };
    for (Kind kind : {Kind::Hinge, Kind::Distance, Kind::Fixed}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Scene s;
        rt::Object* bob = s.Ball({2, 5}, 0.2f);
        const Vec2 pivot{0, 5};
        if (kind == Kind::Hinge) {
            // The anchor is local to the bob: {2, 5} plus {-2, 0} is the pivot {0, 5}. With no
            // connected body the joint holds to the world there.
            bob->AddComponent<rt::HingeJoint2D>()->anchor = {-2, 0};
        } else if (kind == Kind::Distance) {
            auto* j = bob->AddComponent<rt::DistanceJoint2D>();
            // Turned off so that the anchor set on the next line is used. Without a connected body
            // it is a point in the world.
            j->autoConfigureConnectedAnchor = false;
            j->connectedAnchor = pivot;
        } else {
            bob->AddComponent<rt::FixedJoint2D>()->anchor = {-2, 0};
        }
        float lowest = 5;
        for (int i = 0; i < 120; ++i) {
            s.Step();
            lowest = std::min(lowest, Scene::Pos(bob).y);
            ASSERT_NEAR(Vec2::Distance(Scene::Pos(bob), pivot), 2.0f, 0.02f) << "step " << i;
        }
        // A fixed joint carries the weight with almost no sag and no turn, while the other two let
        // the bob swing down by more than 1.5.
        if (kind == Kind::Fixed) {
            EXPECT_GT(lowest, 4.95f);
            EXPECT_NEAR(bob->GetComponent<rt::Rigidbody2D>()->rotation(), 0, 1.0f);
        } else {
            EXPECT_LT(lowest, 3.5f) << "it swings";
        }
        EXPECT_TRUE(bob->GetComponent<rt::Joint2D>()->IsBuilt());
    }
}

// The hinge is tied to a moving body, so its anchor has to travel along; destroying only the joint
// must then let the bob go.
TEST(PhysicsJoints, HingeToAMovingBodyFollowsItAndRemovingTheJointFreesTheBody) {
    Scene s;
    rt::Object* carrier = s.engine.CreateObject("Carrier");
    carrier->transform().SetPosition({0, 5, 0});
    auto* carrierBody = carrier->AddComponent<rt::Rigidbody2D>();
    carrierBody->SetIsKinematic(true);
    carrierBody->SetVelocity({1, 0});
    rt::Object* bob = s.Ball({0, 3}, 0.2f);
    auto* hinge = bob->AddComponent<rt::HingeJoint2D>();
    // The bob at {0, 3} plus {0, 2} is {0, 5}, the carrier's own position, so the distance to keep
    // is 2.
    hinge->anchor = {0, 2};
    hinge->connectedBody = carrierBody;
    s.Step(120);
    // Two seconds at 1 m/s move the kinematic carrier by 2, unaffected by the weight hanging from
    // it.
    EXPECT_NEAR(Scene::Pos(carrier).x, 120 * s.dt(), 1e-3);
    EXPECT_NEAR(Vec2::Distance(Scene::Pos(bob), Scene::Pos(carrier)), 2.0f, 0.02f);
    EXPECT_GT(Scene::Pos(bob).x, 1.0f);

    // Removes the joint and leaves both bodies. A second of fall takes the bob well below 1.
    s.engine.Destroy(hinge);
    s.Step(60);
    EXPECT_LT(Scene::Pos(bob).y, 1.0f) << "falls free";
}

// The anchor is left at its default, which puts the hinge at the wheel's centre, so the motor
// turns the wheel on the spot while the hinge carries its weight.
TEST(PhysicsJoints, HingeMotorTurnsCounterClockwiseAtItsSpeed) {
    Scene s;
    rt::Object* wheel = s.Ball({0, 0});
    auto* hinge = wheel->AddComponent<rt::HingeJoint2D>();
    hinge->useMotor = true;
    hinge->motorSpeed = 90;
    s.Step(60);
    auto* rb = wheel->GetComponent<rt::Rigidbody2D>();
    EXPECT_NEAR(rb->angularVelocity(), 90, 0.5f);
    EXPECT_NEAR(hinge->jointSpeed(), 90, 0.5f);
    // A second at 90 degrees per second is a quarter turn; the allowance of 3 degrees covers the
    // time to reach that speed.
    EXPECT_NEAR(rb->rotation(), 90 * 60 * s.dt(), 3.0f);
    EXPECT_NEAR(Vec2::Distance(Scene::Pos(wheel), {0, 0}), 0, 0.01f);
}

TEST(PhysicsJoints, ARopeHoldsOnlyItsLengthAndARodHoldsItBothWays) {
    for (bool rope : {true, false}) {
        SCOPED_TRACE(rope ? "rope" : "rod");
        Scene s;
        rt::Object* bob = s.Ball({0, 4}, 0.2f); // 1 m below the pivot
        auto* j = bob->AddComponent<rt::DistanceJoint2D>();
        j->autoConfigureConnectedAnchor = false;
        j->connectedAnchor = {0, 5};
        // The bob starts 1 from the pivot and the joint's length is 2, so the length must be set
        // by hand and not measured from the starting places.
        j->autoConfigureDistance = false;
        j->distance = 2;
        j->maxDistanceOnly = rope;
        float longest = 0;
        // Three steps tell the two apart: a slack rope has not acted yet, while a rod has already
        // pushed the bob out to its length.
        s.Step(3);
        float early = Vec2::Distance(Scene::Pos(bob), {0, 5});
        for (int i = 0; i < 120; ++i) {
            s.Step();
            longest = std::max(longest, Vec2::Distance(Scene::Pos(bob), {0, 5}));
        }
        if (rope) {
            // The stepped fall over 3 steps uses 3 * 4 in place of 3 * 3: 0.5 * 9.81 * 0.05 *
            // 0.0667 is about 0.016, so the distance is about 1.016.
            EXPECT_NEAR(early, 1.0f + 0.5f * 9.81f * (3 * s.dt()) * (4 * s.dt()), 0.01f)
                << "slack: falls freely";
        } else {
            EXPECT_NEAR(early, 2.0f, 0.02f) << "a rod pushes out at once";
        }
        // The longest distance covers the moment the falling bob reaches the end of the rope,
        // where it must not overshoot by more than 0.03.
        EXPECT_LT(longest, 2.03f);
        EXPECT_NEAR(Vec2::Distance(Scene::Pos(bob), {0, 5}), 2.0f, 0.02f) << "hangs at full length";
    }
}

// Joint angles are in degrees, counted from the pose the bar was released in, and the bar must
// come to rest on the lower limit.
TEST(PhysicsJoints, HingeLimitsStopTheSwingAtTheNearLimit) {
    struct Case {
        float lower, upper, expected;
    };
    // A bar released level, hinged at its left end, swings clockwise (negative angles) under gravity.
    // (A bar, not a small bob far from its pivot: the solver holds a limit on such a bob only loosely.)
    for (const Case& c : {Case{-30, 30, -30}, Case{-10, 60, -10}, Case{-60, -20, -60}, Case{20, -45, -45}}) {
        SCOPED_TRACE(std::to_string(c.lower) + ".." + std::to_string(c.upper));
        Scene s;
        rt::Object* bar = s.engine.CreateObject("Bar");
        // The bar is 2 long with its centre at {1, 5}, so the anchor {-1, 0} puts the hinge at its
        // left end, {0, 5}.
        bar->transform().SetPosition({1, 5, 0});
        bar->AddComponent<rt::Rigidbody2D>();
        bar->AddComponent<rt::BoxCollider2D>()->SetSize({2, 0.2f});
        auto* hinge = bar->AddComponent<rt::HingeJoint2D>();
        hinge->anchor = {-1, 0};
        hinge->useLimits = true;
        hinge->lowerAngle = c.lower;
        hinge->upperAngle = c.upper;
        // The last case gives the limits the wrong way round, 20 and -45. The joint must treat
        // them as the range -45 to 20, so the test sorts them as well.
        float lo = std::min(c.lower, c.upper), hi = std::max(c.lower, c.upper);
        for (int i = 0; i < 240; ++i) {
            s.Step();
            if (i > 30) { // the one starting above its range falls into it first
                ASSERT_GE(hinge->jointAngle(), lo - 1.0f) << "step " << i;
                ASSERT_LE(hinge->jointAngle(), hi + 1.0f) << "step " << i;
            }
        }
        EXPECT_NEAR(hinge->jointAngle(), c.expected, 0.5f);
        // The body's rotation may read 330 where the joint says -30. The remainder by 360 turns
        // their difference of 360 into 0.
        EXPECT_NEAR(std::remainder(bar->GetComponent<rt::Rigidbody2D>()->rotation() - c.expected, 360.0f), 0,
                    0.5f);
        // Takes the bar's left end back into the world and checks that the hinge point has not
        // drifted while the limit was pushing.
        EXPECT_NEAR(Vec2::Distance(bar->transform().TransformPoint({-1, 0, 0}).xy(), {0, 5}), 0, 0.01f);
    }
}

// When the connected body is destroyed the joint must not break or jump: it changes over to the
// world at the place where the body last held it.
TEST(PhysicsJoints, RemovingTheConnectedBodyLeavesTheJointHeldToTheWorldWhereItWas) {
    enum class Kind { Hinge, Distance, Fixed };
    for (Kind kind : {Kind::Hinge, Kind::Distance, Kind::Fixed}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Scene s;
        // A carrier that moves and turns, so its place at removal differs from where it began.
        rt::Object* carrier = s.engine.CreateObject("Carrier");
        carrier->transform().SetPosition({0, 5, 0});
        auto* carrierBody = carrier->AddComponent<rt::Rigidbody2D>();
        carrierBody->SetIsKinematic(true);
        carrierBody->SetVelocity({1, 0});
        carrierBody->SetAngularVelocity(30);
        rt::Object* bob = s.Ball({0, 3}, 0.2f);
        rt::Joint2D* joint = nullptr;
        if (kind == Kind::Distance) {
            auto* d = bob->AddComponent<rt::DistanceJoint2D>();
            d->autoConfigureConnectedAnchor = false;
            d->connectedAnchor = {0, 0}; // the carrier's origin, 2 m above the bob
            joint = d;
        } else if (kind == Kind::Hinge) {
            joint = bob->AddComponent<rt::HingeJoint2D>();
            joint->anchor = {0, 2};
        } else {
            joint = bob->AddComponent<rt::FixedJoint2D>();
            joint->anchor = {0, 2};
        }
        joint->connectedBody = carrierBody;
        s.Step(60);
        // After 60 steps the carrier has moved by about 1 and turned by about 30 degrees. This
        // point is the one the joint has to keep.
        const Vec2 held = Scene::Pos(carrier);
        ASSERT_GT(held.x, 0.9f);
        const float angleBefore =
            kind == Kind::Hinge ? static_cast<rt::HingeJoint2D*>(joint)->jointAngle() : 0;
        const float bobTurn = bob->GetComponent<rt::Rigidbody2D>()->rotation();
        s.engine.Destroy(carrier);
        s.Step(); // removed at the end of this frame
        EXPECT_FALSE(joint->connectedBody);
        // The anchor was local to the carrier and is now a world position, so it has to equal the
        // place where the carrier was.
        EXPECT_NEAR(joint->connectedAnchor.x, held.x, 0.02f);
        EXPECT_NEAR(joint->connectedAnchor.y, held.y, 0.02f);
        // The angle was measured against a carrier that had turned by about 30 degrees. The joint
        // made anew against the world must carry that on; starting from 0 again would miss the
        // allowance of 3 degrees.
        if (kind == Kind::Hinge) {
            s.Step();
            EXPECT_TRUE(joint->IsBuilt());
            EXPECT_NEAR(static_cast<rt::HingeJoint2D*>(joint)->jointAngle(), angleBefore, 3.0f) << "no jump";
        }
        float farthest = 0;
        for (int i = 0; i < 120; ++i) {
            s.Step();
            // The distance joint keeps the bob 2 away from the held point, while the other two
            // keep the bob's own anchor on it.
            float d = kind == Kind::Distance
                          ? Vec2::Distance(Scene::Pos(bob), held)
                          : Vec2::Distance(bob->transform().TransformPoint({0, 2, 0}).xy(), held);
            // Brings both measures to the same meaning, the error from the ideal, so a single
            // limit serves the three kinds.
            farthest = std::max(farthest, kind == Kind::Distance ? std::fabs(d - 2.0f) : d);
        }
        EXPECT_TRUE(joint->IsBuilt());
        EXPECT_LT(farthest, 0.03f) << "still held at the same world point";
        if (kind == Kind::Fixed) {
            float turn = bob->GetComponent<rt::Rigidbody2D>()->rotation() - bobTurn;
            EXPECT_NEAR(std::remainder(turn, 360.0f), 0, 1.5f) << "the weld keeps the angle it had";
        }
    }
}

// A joint whose connected body changes must take the places of both bodies at that moment as its
// new rest pose.
TEST(PhysicsJoints, AssigningAnotherConnectedBodyJoinsTheBodyToItWhereItIs) {
    Scene s;
    // Makes a kinematic body, which keeps its given velocity whatever hangs from it, and returns
    // the body because that is what the joint is tied to.
    auto carrier = [&](const char* name, Vec2 at, Vec2 velocity) {
        rt::Object* o = s.engine.CreateObject(name);
        o->transform().SetPosition({at.x, at.y, 0});
        auto* rb = o->AddComponent<rt::Rigidbody2D>();
        rb->SetIsKinematic(true);
        rb->SetVelocity(velocity);
        return rb;
    };
    rt::Rigidbody2D* still = carrier("Still", {0, 5}, {0, 0});
    // Six to the side and 3 below the bob, so a joint that kept the old offset would pull the bob
    // visibly out of place.
    rt::Rigidbody2D* rising = carrier("Rising", {6, 0}, {0, 1});
    rt::Object* bob = s.Ball({0, 3}, 0.2f);
    auto* j = bob->AddComponent<rt::FixedJoint2D>();
    j->connectedBody = still;
    s.Step(30);
    ASSERT_NEAR(Scene::Pos(bob).y, 3, 0.02f);
    // A plain assignment while the joint is live; the steps after it have to notice the change and
    // build the joint again.
    j->connectedBody = rising;
    s.Step(60);
    EXPECT_NEAR(Scene::Pos(bob).x, 0, 0.02f) << "joined where it was, not snapped to the new body";
    // Sixty steps at 1 m/s lift the bob by 1, from 3 to 4.
    EXPECT_NEAR(Scene::Pos(bob).y, 3 + 60 * s.dt(), 0.03f) << "and now rises with it";
    EXPECT_TRUE(j->IsBuilt());
}

// ---------------------------------------------------------------- queries

TEST(PhysicsQueries, RaycastsAndCastsSeeOnlyTheLayersOfTheirMask) {
    Scene s;
    // Three unit boxes in a row on layers 0, 3 and 5, with their near faces at x = 2.5, 5.5 and
    // 8.5.
    rt::Object* near = s.StaticBox("Near", {3, 0}, {1, 1}, 0);
    rt::Object* mid = s.StaticBox("Mid", {6, 0}, {1, 1}, 3);
    rt::Object* far = s.StaticBox("Far", {9, 0}, {1, 1}, 5);
    struct Case {
        uint32_t mask;
        float distance;
        rt::Object* expected;
        float hitX;
    };
    // A mask has one bit per layer. With bits 3 and 5 set the nearer of the two boxes wins; layer
    // 7 holds nothing; and a reach of 4 ends before the face at 5.5.
    for (const Case& c : {Case{rt::kAllLayers, 100, near, 2.5f}, Case{1u << 5, 100, far, 8.5f},
                          Case{(1u << 3) | (1u << 5), 100, mid, 5.5f}, Case{1u << 7, 100, nullptr, 0},
                          Case{1u << 3, 4, nullptr, 0}}) {
        SCOPED_TRACE(std::to_string(c.mask) + " " + std::to_string(c.distance));
        // The direction is 2 long on purpose: the hit distance must still be in world units, 2.5
        // for the first box and not half of it.
        rt::RaycastHit2D hit = rt::Physics2D::Raycast({0, 0}, {2, 0}, c.distance, c.mask);
        ASSERT_EQ(hit.object, c.expected);
        // A miss has no collider or point to check, and in those cases the expected object is null
        // as well.
        if (!hit) continue;
        EXPECT_NEAR(hit.point.x, c.hitX, 1e-4);
        EXPECT_NEAR(hit.distance, c.hitX, 1e-4);
        EXPECT_NEAR(hit.normal.x, -1, 1e-5);
        EXPECT_EQ(hit.collider, c.expected->GetComponent<rt::Collider2D>());
    }
    auto all = rt::Physics2D::RaycastAll({0, 0}, {1, 0});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].object, near);
    EXPECT_EQ(all[1].object, mid);
    EXPECT_EQ(all[2].object, far);
    // All layers except 3, so the middle box drops out and two hits remain.
    EXPECT_EQ(rt::Physics2D::RaycastAll({0, 0}, {1, 0}, 100, ~(1u << 3)).size(), 2u);

    rt::RaycastHit2D swept = rt::Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 100, 1u << 3);
    EXPECT_EQ(swept.object, mid);
    // The distance is how far the centre travels. It stops one radius before the face, at 5.5 -
    // 0.5 = 5.0.
    EXPECT_NEAR(swept.distance, 5.0f, 0.03f);
    EXPECT_NEAR(swept.normal.x, -1, 1e-3);
    // Zero direction: an overlap test where the circle stands.
    rt::RaycastHit2D still = rt::Physics2D::CircleCast({6.8f, 0}, 0.5f, {0, 0});
    // The circle at 6.8 reaches left to 6.3, inside the middle box that ends at 6.5, so it is hit
    // without moving.
    EXPECT_EQ(still.object, mid);
    EXPECT_FLOAT_EQ(still.distance, 0);
    EXPECT_EQ(rt::Physics2D::CircleCastAll({0, 0}, 0.5f, {1, 0}).size(), 3u);

    // From 4.7 the circle reaches only to 5.0, short of the face at 5.5; from 5.3 it reaches 5.6
    // and overlaps.
    EXPECT_EQ(rt::Physics2D::OverlapCircle({4.7f, 0}, 0.3f), nullptr);
    rt::Collider2D* touching = rt::Physics2D::OverlapCircle({5.3f, 0}, 0.3f);
    EXPECT_EQ(touching ? &touching->object() : nullptr, mid);
    EXPECT_EQ(rt::Physics2D::OverlapCircle({5.3f, 0}, 0.3f, ~(1u << 3)), nullptr);
    EXPECT_EQ(rt::Physics2D::OverlapPoint({6.2f, 0.2f}, 1u << 3), mid->GetComponent<rt::Collider2D>());
    EXPECT_EQ(rt::Physics2D::OverlapPoint({6.2f, 0.2f}, 1u << 5), nullptr);
}

// A line has no inside, so a ray must meet it from above and from below, once each time, with the
// normal pointing back to where the ray came from.
TEST(PhysicsQueries, AnEdgeIsHitFromBothSidesOnce) {
    Scene s;
    rt::Object* line = s.engine.CreateObject("Line");
    line->AddComponent<rt::EdgeCollider2D>()->SetPoints({{-3, 2}, {3, 2}});
    for (float fromY : {6.0f, -6.0f}) {
        SCOPED_TRACE(fromY);
        auto hits = rt::Physics2D::RaycastAll({0, fromY}, {0, fromY > 0 ? -1.0f : 1.0f});
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_NEAR(hits[0].point.y, 2, 1e-4);
        EXPECT_NEAR(hits[0].normal.y, fromY > 0 ? 1 : -1, 1e-5);
    }
}

TEST(PhysicsQueries, ARayStartingInsideAColliderHitsItAtOnce) {
    Scene s;
    rt::Object* box = s.StaticBox("Box", {0, 0}, {2, 2});
    rt::Object* disc = s.engine.CreateObject("Disc");
    disc->transform().SetPosition({10, 0, 0});
    disc->AddComponent<rt::CircleCollider2D>()->SetRadius(1);
    rt::Object* ell = s.engine.CreateObject("L");
    ell->transform().SetPosition({20, 0, 0});
    ell->AddComponent<rt::PolygonCollider2D>()->SetPoints({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
    rt::Object* far = s.StaticBox("Far", {5, 0}, {1, 1});
    struct Case {
        Vec2 origin, direction;
        rt::Object* expected;
    };
    // The origins lie inside the shapes; the last two lie in the upright and in the foot of the L.
    // The last direction is not of unit length, so the expected normal is taken from the
    // normalised one.
    for (const Case& c : {Case{{0.3f, 0.2f}, {1, 0}, box}, Case{{10.5f, -0.2f}, {0, 1}, disc},
                          Case{{20.5f, 2.5f}, {1, 0}, ell}, Case{{22.5f, 0.5f}, {-1, 1}, ell}}) {
        SCOPED_TRACE(c.expected->name);
        rt::RaycastHit2D hit = rt::Physics2D::Raycast(c.origin, c.direction, 50);
        ASSERT_EQ(hit.object, c.expected);
        EXPECT_FLOAT_EQ(hit.distance, 0);
        EXPECT_FLOAT_EQ(hit.fraction, 0);
        // There is no surface point to report from inside, so the hit is the origin itself, at
        // distance 0, with the normal set against the ray.
        EXPECT_EQ(hit.point, c.origin);
        Vec2 against = -c.direction.Normalized();
        EXPECT_NEAR(hit.normal.x, against.x, 1e-5);
        EXPECT_NEAR(hit.normal.y, against.y, 1e-5);
    }
    // From inside the box through the next one: the box at 0, then the far box at its face.
    auto all = rt::Physics2D::RaycastAll({0.3f, 0}, {1, 0}, 8);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object, box);
    EXPECT_EQ(all[1].object, far);
    // The far box has its face at 4.5 and the ray starts at 0.3, which leaves 4.2.
    EXPECT_NEAR(all[1].distance, 4.2f, 1e-4);
    // Starting in the L's notch is outside it: the ray meets its inner wall.
    rt::RaycastHit2D notch = rt::Physics2D::Raycast({22, 2}, {-1, 0}, 5);
    EXPECT_EQ(notch.object, ell);
    // The L stands at x = 20 and its inner wall is at 21, so from 22 the ray travels 1.
    EXPECT_NEAR(notch.distance, 1.0f, 1e-4);
    EXPECT_FALSE(rt::Physics2D::Raycast({0.3f, 0}, {1, 0}, 8, 1u << 3)) << "the mask still applies";
}

// ---------------------------------------------------------------- content

TEST(PhysicsContent, ComponentsReadTheirFieldsFromContentJson) {
    // The type names must be registered before anything can be looked up or added by name.
    rt::RegisterRuntimeTypes(rt::Registry::Get());
    rt::Engine engine;
    rt::PhysicsWorld world;
    rt::Object* o = engine.CreateObject("Thing");
    // Adds the component, then passes each JSON value to the reader of the field with that name.
    // An unknown type gives null, and an unknown key or a failed read is reported by name while
    // the rest go on.
    auto read = [&](std::string_view type, const char* json) {
        rt::Component* c = rt::Registry::Get().AddTo(*o, type);
        EXPECT_NE(c, nullptr) << type;
        if (!c) return c;
        const rt::TypeInfo* info = rt::Registry::Get().Find(type);
        rt::Json j = rt::Json::parse(json);
        rt::ReadContext ctx;
        for (auto& [key, value] : j.items()) {
            const rt::FieldInfo* f = info->FindField(key);
            EXPECT_NE(f, nullptr) << type << "." << key;
            if (f) {
                EXPECT_TRUE(f->read(*c, value, ctx)) << type << "." << key << ": " << ctx.error;
            }
        }
        return c;
    };
    auto* rb = static_cast<rt::Rigidbody2D*>(
        read("Rigidbody2D", R"({"bodyType": 1, "mass": 2.5, "velocity": [1, 2], "freezeRotation": true})"));
    auto* edge = static_cast<rt::EdgeCollider2D*>(
        read("EdgeCollider2D",
             R"({"points": [[0, 0], [1, 0]], "ghostAfter": [[2, 0.5]], "usedByEffector": true})"));
    auto* hinge =
        static_cast<rt::HingeJoint2D*>(read("HingeJoint2D", R"({"motorSpeed": 45, "useMotor": true})"));
    read("SurfaceEffector2D", R"({"speed": 3})");
    read("ConstantForce2D", R"({"relativeForce": [0, 4]})");
    read("CircleCollider2D", R"({"radius": 0.25, "isTrigger": true})");
    // Stops here if a type could not be added, before the pointers are used below.
    ASSERT_TRUE(rb && edge && hinge);
    // The number 1 in the content has to come out as a kinematic body.
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FLOAT_EQ(rb->mass, 2.5f);
    EXPECT_EQ(rb->velocity(), (Vec2{1, 2}));
    EXPECT_TRUE(rb->freezeRotation);
    EXPECT_EQ(edge->points().size(), 2u);
    // Only ghostAfter is in the content. A list with one point means a ghost is there, and a key
    // left out means there is none.
    EXPECT_FALSE(edge->ghostBefore().has_value());
    EXPECT_EQ(edge->ghostAfter(), std::optional<Vec2>(Vec2{2, 0.5f}));
    EXPECT_TRUE(edge->usedByEffector());
    EXPECT_TRUE(hinge->useMotor);
    EXPECT_FLOAT_EQ(hinge->motorSpeed, 45);
    EXPECT_FLOAT_EQ(o->GetComponent<rt::CircleCollider2D>()->radius(), 0.25f);
    EXPECT_TRUE(o->GetComponent<rt::CircleCollider2D>()->isTrigger());
    EXPECT_FLOAT_EQ(o->GetComponent<rt::SurfaceEffector2D>()->speed, 3);
    EXPECT_EQ(o->GetComponent<rt::ConstantForce2D>()->relativeForce, (Vec2{0, 4}));
}

// ---------------------------------------------------------------- drawn lines

// A stroke down a gentle concave slope, as a drawing tool would sample it, hand tremor included: the
// small kinks are where a wheel on bare two-sided pieces loses speed (about 5% here).
Vec2 StrokePoint(int i, int count) {
    // The stroke covers 60 units across, with a slope that eases from -0.5 to -0.26. The tremor
    // follows the index, not x, so callers have to use the same count to get the same points.
    float x = 60.0f * static_cast<float>(i) / static_cast<float>(count);
    return {x, -0.5f * x + 0.002f * x * x + 0.005f * std::sin(1.7f * static_cast<float>(i))};
}

struct RollResult {
    float speed;
    float travelled;
};

// Rolls a wheel for 4 s down the stroke, drawn as one collider or as `pieces` joined pieces.
RollResult RollDownStroke(int pieces) {
    Scene s;
    const int segments = 400;
    if (pieces == 1) {
        std::vector<Vec2> pts;
        for (int i = 0; i <= segments; ++i)
            pts.push_back(StrokePoint(i, segments));
        s.engine.CreateObject("Stroke")->AddComponent<rt::EdgeCollider2D>()->SetPoints(pts);
    } else {
        // With 200 pieces each gets 2 segments. The count has to divide 400, or the end of the
        // stroke would be left off.
        const int per = segments / pieces;
        for (int p = 0; p < pieces; ++p) {
            // Each piece sits at its first point; its points and ghosts are local to it.
            Vec2 origin = StrokePoint(p * per, segments);
            rt::Object* o = s.engine.CreateObject("Piece" + std::to_string(p));
            o->transform().SetPosition({origin.x, origin.y, 0});
            std::vector<Vec2> pts;
            // The last index is included, so neighbouring pieces share their joining point and
            // leave no gap.
            for (int i = p * per; i <= (p + 1) * per; ++i)
                pts.push_back(StrokePoint(i, segments) - origin);
            auto* edge = o->AddComponent<rt::EdgeCollider2D>();
            edge->SetPoints(pts);
            // A ghost is the neighbour's next point beyond the join. With 2 segments per piece,
            // piece 1 holds the points 2 to 4 and gets 1 and 5 as ghosts; the first and the last
            // piece have none on their outer side.
            std::optional<Vec2> before, after;
            if (p > 0) before = StrokePoint(p * per - 1, segments) - origin;
            if (p + 1 < pieces) after = StrokePoint((p + 1) * per + 1, segments) - origin;
            edge->SetGhosts(before, after);
        }
    }
    // Just above the line at x = 1 (where it is at y = -0.498).
    rt::Object* wheel = s.Ball({1.0f, 0.1f}, 0.5f);
    // Gives the wheel enough grip to roll, as the test is about rolling over the joins and not
    // sliding.
    wheel->GetComponent<rt::CircleCollider2D>()->SetFriction(0.8f);
    s.Step(240);
    auto* rb = wheel->GetComponent<rt::Rigidbody2D>();
    return {rb->velocity().Length(), Scene::Pos(wheel).x - 1.0f};
}

TEST(PhysicsDrawnLines, AWheelRollsAcrossTwoHundredPiecesAsOnOneLine) {
    RollResult one = RollDownStroke(1);
    RollResult pieces = RollDownStroke(200);
    // Relative to the speed on the single line, so the limit below is a share and not a number of
    // metres per second.
    float diff = std::fabs(pieces.speed - one.speed) / one.speed;
    std::printf("[seam] one line %.4f m/s, 200 pieces %.4f m/s, difference %.3f%%, travelled %.2f m\n",
                one.speed, pieces.speed, 100 * diff, pieces.travelled);
    // Makes sure the wheel really rolled a long way; one that got stuck early would make the speed
    // comparison meaningless.
    ASSERT_GT(pieces.travelled, 15.0f) << "crossed well over a hundred joins";
    // Two percent lies clearly below the loss of about 5% seen on pieces without ghosts, so losing
    // the ghosts would fail here.
    EXPECT_LT(diff, 0.02f);
}

// ---------------------------------------------------------------- determinism

std::vector<float> RunStack() {
    Scene s;
    s.StaticBox("Ground", {0, 0}, {30, 1});
    // Shifting every other box by 0.3 and turning each one 5 degrees more than the last makes the
    // stack topple with many uneven contacts, where a change in solving order would soon show.
    for (int i = 0; i < 6; ++i) {
        rt::Object* b = s.engine.CreateObject("Box" + std::to_string(i));
        b->transform().SetPosition(
            {0.3f * static_cast<float>(i % 2), 1.0f + 1.05f * static_cast<float>(i), 0});
        b->transform().SetEulerZ(5.0f * static_cast<float>(i));
        b->AddComponent<rt::Rigidbody2D>();
        b->AddComponent<rt::BoxCollider2D>();
    }
    rt::Object* bob = s.Ball({4, 8}, 0.3f);
    // Adds a swinging joint, and the ball after it is thrown at the stack, so joints and impacts
    // are part of the comparison too.
    bob->AddComponent<rt::HingeJoint2D>()->anchor = {-2, 1};
    rt::Object* ball = s.Ball({-3, 6});
    ball->GetComponent<rt::Rigidbody2D>()->SetVelocity({3, 0});
    std::vector<float> trace;
    for (int i = 0; i < 300; ++i) {
        s.Step();
        // Records three numbers per object and step. Nine objects over 300 steps give 8100 values,
        // and the order in which the engine lists its objects is compared along with them.
        for (rt::Object* o : s.engine.AllObjects()) {
            trace.push_back(o->transform().position().x);
            trace.push_back(o->transform().position().y);
            trace.push_back(o->transform().eulerZ());
        }
    }
    return trace;
}

TEST(PhysicsDeterminism, TheSameSceneGivesTheSameTrajectoryBitForBit) {
    // Each run has its own engine and world, so anything that leaks from the first run into the
    // second through shared state would also show as a difference.
    std::vector<float> a = RunStack();
    std::vector<float> b = RunStack();
    ASSERT_EQ(a.size(), b.size());
    // Compares without any tolerance and stops at the first difference; the index divided by 27
    // gives the step in which it arose. A NaN would fail as well, since it is not equal to itself.
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "value " << i;
}

} // namespace
