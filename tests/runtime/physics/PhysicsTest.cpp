// 2D physics through the runtime: bodies and transforms, colliders, contacts and their dispatch,
// joints, effectors, queries, drawn-line seams and determinism.
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/Joint2D.h"
#include "runtime/physics/Physics2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using rt::Vec2;

class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { rt::Log::SetEcho(false); }
};
[[maybe_unused]] const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

// Records every contact callback it hears.
class ContactLog : public rt::Component {
public:
    void OnTriggerEnter2D(rt::Collider2D& other) override { triggerEnters.push_back(&other); }
    void OnTriggerExit2D(rt::Collider2D& other) override { triggerExits.push_back(&other); }
    void OnCollisionEnter2D(const rt::Collision2D& c) override { collisionEnters.push_back(c); }
    void OnCollisionExit2D(const rt::Collision2D& c) override { collisionExits.push_back(c); }
    std::vector<rt::Collider2D*> triggerEnters, triggerExits;
    std::vector<rt::Collision2D> collisionEnters, collisionExits;
};

// One engine with one physics world; the world leaves the engine before it dies.
class Scene {
public:
    Scene() { engine.AddSystem(&world); }
    ~Scene() { engine.RemoveSystem(&world); }

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Tick(engine.time().fixedDeltaTime);
    }
    float dt() const { return engine.time().fixedDeltaTime; }

    rt::Object* Ball(Vec2 at, float radius = 0.5f, rt::Transform* parent = nullptr) {
        rt::Object* o = engine.CreateObject("Ball", parent);
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<rt::Rigidbody2D>();
        o->AddComponent<rt::CircleCollider2D>()->SetRadius(radius);
        return o;
    }
    rt::Object* StaticBox(std::string name, Vec2 at, Vec2 size, int layer = 0) {
        rt::Object* o = engine.CreateObject(std::move(name));
        o->layer = layer;
        o->transform().SetPosition({at.x, at.y, 0});
        o->AddComponent<rt::BoxCollider2D>()->SetSize(size);
        return o;
    }
    static Vec2 Pos(rt::Object* o) { return o->transform().position().xy(); }

    rt::Engine engine;
    rt::PhysicsWorld world;
};

// ---------------------------------------------------------------- bodies and transforms

TEST(PhysicsBodies, FreeFallFollowsTheIntegratorAndHalfGTSquared) {
    Scene s;
    rt::Object* ball = s.Ball({0, 100});
    const int n = 120;
    s.Step(n);
    const float g = 9.81f, h = s.dt(), t = n * h;
    // Semi-implicit Euler: v_k = k g h, y_n = y0 - g h^2 n (n + 1) / 2.
    EXPECT_NEAR(Scene::Pos(ball).y, 100 - g * h * h * n * (n + 1) / 2, 1e-3);
    EXPECT_NEAR(Scene::Pos(ball).y, 100 - 0.5f * g * t * t, 0.02f * 0.5f * g * t * t);
    EXPECT_NEAR(ball->GetComponent<rt::Rigidbody2D>()->velocity().y, -g * t, 1e-3);
    EXPECT_FLOAT_EQ(Scene::Pos(ball).x, 0);
    EXPECT_FALSE(ball->transform().hasChanged) << "the world's own write-back is not a script move";
}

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
    for (int i = 0; i < 120; ++i) engine.Tick(engine.time().fixedDeltaTime);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.05f) << "fell and landed";
    EXPECT_EQ(world.bodyCount(), 1);
    engine.RemoveSystem(&world);
}

TEST(PhysicsBodies, ScriptMovesTeleportTheBody) {
    Scene s;
    rt::Object* ball = s.Ball({0, 0});
    auto* rb = ball->GetComponent<rt::Rigidbody2D>();
    rb->gravityScale = 0;
    s.Step(2);
    ball->transform().SetPosition({5, 7, 0});
    ball->transform().SetEulerZ(30);
    s.Step();
    EXPECT_NEAR(rb->position().x, 5, 1e-5);
    EXPECT_NEAR(rb->position().y, 7, 1e-5);
    EXPECT_NEAR(rb->rotation(), 30, 1e-3);
}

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
    s.Step(30);
    EXPECT_LT(Scene::Pos(box).y, 9.0f);
    // Switching the type must keep the mass of the field: an impulse of 6 on 3 kg adds 2 m/s.
    rb->gravityScale = 0;
    s.Step();
    Vec2 before = rb->velocity();
    rb->AddForce({6, 0}, rt::ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x - before.x, 2.0f, 1e-4);
}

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
    EXPECT_NEAR(rb->velocity().x, 2.0f * 60 * s.dt(), 1e-3);
    cf->SetEnabled(false);
    float v = rb->velocity().x;
    s.Step(30);
    EXPECT_FLOAT_EQ(rb->velocity().x, v);
}

// ---------------------------------------------------------------- colliders

TEST(PhysicsColliders, ShapesFollowTheWorldScaleOfTheirObject) {
    Scene s;
    rt::Object* box = s.StaticBox("Box", {0, 0}, {1, 1});
    box->transform().SetLocalScale({2, 3, 1});
    rt::Object* circle = s.engine.CreateObject("Circle");
    circle->transform().SetPosition({10, 0, 0});
    circle->transform().SetLocalScale({3, 3, 1});
    circle->AddComponent<rt::CircleCollider2D>()->SetRadius(0.5f);
    // A child collider of a scaled body: offset and radius both grow with the parent.
    rt::Object* parent = s.engine.CreateObject("Parent");
    parent->transform().SetPosition({20, 0, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    parent->AddComponent<rt::Rigidbody2D>()->gravityScale = 0;
    rt::Object* child = s.engine.CreateObject("Child", &parent->transform());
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
        rt::Collider2D* hit = rt::Physics2D::OverlapPoint(p.point);
        EXPECT_EQ(hit ? &hit->object() : nullptr, p.expected);
    }
    EXPECT_EQ(child->GetComponent<rt::CircleCollider2D>()->attachedRigidbody(),
              parent->GetComponent<rt::Rigidbody2D>());

    // Rescaling at run time rebuilds the shape.
    box->transform().SetLocalScale({4, 4, 1});
    rt::Collider2D* hit = rt::Physics2D::OverlapPoint({1.9f, 0});
    EXPECT_EQ(hit ? &hit->object() : nullptr, box);
}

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
        if (change == Change::Disable) box->SetEnabled(false);
        else if (change == Change::Deactivate) ground->SetActive(false);
        else box->SetIsTrigger(true);
        s.Step(60);
        EXPECT_LT(Scene::Pos(ball).y, -2.0f);
        if (change != Change::Trigger) {
            EXPECT_FALSE(box->IsBuilt());
        }
    }
}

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
    EXPECT_TRUE(ballLog->collisionExits.empty());
    EXPECT_TRUE(ballLog->triggerEnters.empty());
}

TEST(PhysicsContacts, TriggerReportsOneEnterAndExitPerPassIncludingToTheBodyOfAChildCollider) {
    Scene s;
    // A multi-segment trigger line: several fixtures, still one collider.
    rt::Object* gate = s.engine.CreateObject("Gate");
    auto* edge = gate->AddComponent<rt::EdgeCollider2D>();
    edge->SetPoints({{-2, 0}, {-1, 0.1f}, {0, 0}, {1, 0.1f}, {2, 0}});
    edge->SetIsTrigger(true);
    auto* gateLog = gate->AddComponent<ContactLog>();

    rt::Object* body = s.engine.CreateObject("Body");
    body->transform().SetPosition({0, 2, 0});
    body->AddComponent<rt::Rigidbody2D>();
    auto* bodyLog = body->AddComponent<ContactLog>();
    rt::Object* shell = s.engine.CreateObject("Shell", &body->transform());
    auto* shellCollider = shell->AddComponent<rt::CircleCollider2D>();
    auto* shellLog = shell->AddComponent<ContactLog>();

    s.world.autoSimulation = false;
    s.Step(60);
    EXPECT_TRUE(gateLog->triggerEnters.empty());
    EXPECT_FLOAT_EQ(Scene::Pos(body).y, 2);

    s.world.autoSimulation = true;
    s.Step(90);
    ASSERT_LT(Scene::Pos(body).y, -3) << "fell right through";
    for (ContactLog* log : {gateLog, bodyLog, shellLog}) {
        EXPECT_EQ(log->triggerEnters.size(), 1u);
        EXPECT_EQ(log->triggerExits.size(), 1u);
        EXPECT_TRUE(log->collisionEnters.empty());
    }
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
        rt::Engine& e = engine();
        if (self) {
            e.DestroyImmediate(&object());
            return; // `this` is gone
        }
        e.DestroyImmediate(c.object);
    }
};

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
    ball->layer = 6;
    s.world.IgnoreLayerCollision(6, 4);
    EXPECT_TRUE(s.world.GetIgnoreLayerCollision(4, 6));
    s.Step(60);
    EXPECT_LT(Scene::Pos(ball).y, -1);

    s.world.IgnoreLayerCollision(6, 4, false);
    ball->transform().SetPosition({0, 2, 0});
    ball->GetComponent<rt::Rigidbody2D>()->SetVelocity({0, 0});
    s.Step(90);
    EXPECT_NEAR(Scene::Pos(ball).y, 1.0f, 0.05f);
}

// ---------------------------------------------------------------- effectors

TEST(PhysicsEffectors, SurfaceEffectorCarriesABoxAlongItsRightAtItsSpeed) {
    struct Case {
        float angle, speed, expectedVx;
        bool boxFirst; // creation order decides which side of the contact the belt is on
    };
    for (const Case& c : {Case{0, 2, 2, false}, Case{180, 2, -2, false}, Case{0, -1.5f, -1.5f, false},
                          Case{0, 2, 2, true}, Case{180, 2, -2, true}}) {
        SCOPED_TRACE(std::to_string(c.angle) + " " + std::to_string(c.speed) + (c.boxFirst ? " box first" : ""));
        Scene s;
        rt::Object* box = s.engine.CreateObject("Box");
        box->transform().SetPosition({0, 1.0f, 0});
        rt::Rigidbody2D* rb = nullptr;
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
            bob->AddComponent<rt::HingeJoint2D>()->anchor = {-2, 0};
        } else if (kind == Kind::Distance) {
            auto* j = bob->AddComponent<rt::DistanceJoint2D>();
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
        if (kind == Kind::Fixed) {
            EXPECT_GT(lowest, 4.95f);
            EXPECT_NEAR(bob->GetComponent<rt::Rigidbody2D>()->rotation(), 0, 1.0f);
        } else {
            EXPECT_LT(lowest, 3.5f) << "it swings";
        }
        EXPECT_TRUE(bob->GetComponent<rt::Joint2D>()->IsBuilt());
    }
}

TEST(PhysicsJoints, HingeToAMovingBodyFollowsItAndRemovingTheJointFreesTheBody) {
    Scene s;
    rt::Object* carrier = s.engine.CreateObject("Carrier");
    carrier->transform().SetPosition({0, 5, 0});
    auto* carrierBody = carrier->AddComponent<rt::Rigidbody2D>();
    carrierBody->SetIsKinematic(true);
    carrierBody->SetVelocity({1, 0});
    rt::Object* bob = s.Ball({0, 3}, 0.2f);
    auto* hinge = bob->AddComponent<rt::HingeJoint2D>();
    hinge->anchor = {0, 2};
    hinge->connectedBody = carrierBody;
    s.Step(120);
    EXPECT_NEAR(Scene::Pos(carrier).x, 120 * s.dt(), 1e-3);
    EXPECT_NEAR(Vec2::Distance(Scene::Pos(bob), Scene::Pos(carrier)), 2.0f, 0.02f);
    EXPECT_GT(Scene::Pos(bob).x, 1.0f);

    s.engine.Destroy(hinge);
    s.Step(60);
    EXPECT_LT(Scene::Pos(bob).y, 1.0f) << "falls free";
}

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
    EXPECT_NEAR(rb->rotation(), 90 * 60 * s.dt(), 3.0f);
    EXPECT_NEAR(Vec2::Distance(Scene::Pos(wheel), {0, 0}), 0, 0.01f);
}

// ---------------------------------------------------------------- queries

TEST(PhysicsQueries, RaycastsAndCastsSeeOnlyTheLayersOfTheirMask) {
    Scene s;
    rt::Object* near = s.StaticBox("Near", {3, 0}, {1, 1}, 0);
    rt::Object* mid = s.StaticBox("Mid", {6, 0}, {1, 1}, 3);
    rt::Object* far = s.StaticBox("Far", {9, 0}, {1, 1}, 5);
    struct Case {
        uint32_t mask;
        float distance;
        rt::Object* expected;
        float hitX;
    };
    for (const Case& c : {Case{rt::kAllLayers, 100, near, 2.5f}, Case{1u << 5, 100, far, 8.5f},
                          Case{(1u << 3) | (1u << 5), 100, mid, 5.5f}, Case{1u << 7, 100, nullptr, 0},
                          Case{1u << 3, 4, nullptr, 0}}) {
        SCOPED_TRACE(std::to_string(c.mask) + " " + std::to_string(c.distance));
        rt::RaycastHit2D hit = rt::Physics2D::Raycast({0, 0}, {2, 0}, c.distance, c.mask);
        ASSERT_EQ(hit.object, c.expected);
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
    EXPECT_EQ(rt::Physics2D::RaycastAll({0, 0}, {1, 0}, 100, ~(1u << 3)).size(), 2u);

    rt::RaycastHit2D swept = rt::Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 100, 1u << 3);
    EXPECT_EQ(swept.object, mid);
    EXPECT_NEAR(swept.distance, 5.0f, 0.03f);
    EXPECT_NEAR(swept.normal.x, -1, 1e-3);
    // Zero direction: an overlap test where the circle stands.
    rt::RaycastHit2D still = rt::Physics2D::CircleCast({6.8f, 0}, 0.5f, {0, 0});
    EXPECT_EQ(still.object, mid);
    EXPECT_FLOAT_EQ(still.distance, 0);
    EXPECT_EQ(rt::Physics2D::CircleCastAll({0, 0}, 0.5f, {1, 0}).size(), 3u);

    EXPECT_EQ(rt::Physics2D::OverlapCircle({4.7f, 0}, 0.3f), nullptr);
    rt::Collider2D* touching = rt::Physics2D::OverlapCircle({5.3f, 0}, 0.3f);
    EXPECT_EQ(touching ? &touching->object() : nullptr, mid);
    EXPECT_EQ(rt::Physics2D::OverlapCircle({5.3f, 0}, 0.3f, ~(1u << 3)), nullptr);
    EXPECT_EQ(rt::Physics2D::OverlapPoint({6.2f, 0.2f}, 1u << 3), mid->GetComponent<rt::Collider2D>());
    EXPECT_EQ(rt::Physics2D::OverlapPoint({6.2f, 0.2f}, 1u << 5), nullptr);
}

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

// ---------------------------------------------------------------- content

TEST(PhysicsContent, ComponentsReadTheirFieldsFromContentJson) {
    rt::Engine engine;
    rt::PhysicsWorld world;
    rt::Object* o = engine.CreateObject("Thing");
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
    auto* edge = static_cast<rt::EdgeCollider2D*>(read(
        "EdgeCollider2D", R"({"points": [[0, 0], [1, 0]], "ghostAfter": [[2, 0.5]], "usedByEffector": true})"));
    auto* hinge = static_cast<rt::HingeJoint2D*>(read("HingeJoint2D", R"({"motorSpeed": 45, "useMotor": true})"));
    read("SurfaceEffector2D", R"({"speed": 3})");
    read("ConstantForce2D", R"({"relativeForce": [0, 4]})");
    read("CircleCollider2D", R"({"radius": 0.25, "isTrigger": true})");
    ASSERT_TRUE(rb && edge && hinge);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FLOAT_EQ(rb->mass, 2.5f);
    EXPECT_EQ(rb->velocity(), (Vec2{1, 2}));
    EXPECT_TRUE(rb->freezeRotation);
    EXPECT_EQ(edge->points().size(), 2u);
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
        for (int i = 0; i <= segments; ++i) pts.push_back(StrokePoint(i, segments));
        s.engine.CreateObject("Stroke")->AddComponent<rt::EdgeCollider2D>()->SetPoints(pts);
    } else {
        const int per = segments / pieces;
        for (int p = 0; p < pieces; ++p) {
            // Each piece sits at its first point; its points and ghosts are local to it.
            Vec2 origin = StrokePoint(p * per, segments);
            rt::Object* o = s.engine.CreateObject("Piece" + std::to_string(p));
            o->transform().SetPosition({origin.x, origin.y, 0});
            std::vector<Vec2> pts;
            for (int i = p * per; i <= (p + 1) * per; ++i) pts.push_back(StrokePoint(i, segments) - origin);
            auto* edge = o->AddComponent<rt::EdgeCollider2D>();
            edge->SetPoints(pts);
            std::optional<Vec2> before, after;
            if (p > 0) before = StrokePoint(p * per - 1, segments) - origin;
            if (p + 1 < pieces) after = StrokePoint((p + 1) * per + 1, segments) - origin;
            edge->SetGhosts(before, after);
        }
    }
    // Just above the line at x = 1 (where it is at y = -0.498).
    rt::Object* wheel = s.Ball({1.0f, 0.1f}, 0.5f);
    wheel->GetComponent<rt::CircleCollider2D>()->SetFriction(0.8f);
    s.Step(240);
    auto* rb = wheel->GetComponent<rt::Rigidbody2D>();
    return {rb->velocity().Length(), Scene::Pos(wheel).x - 1.0f};
}

TEST(PhysicsDrawnLines, AWheelRollsAcrossTwoHundredPiecesAsOnOneLine) {
    RollResult one = RollDownStroke(1);
    RollResult pieces = RollDownStroke(200);
    float diff = std::fabs(pieces.speed - one.speed) / one.speed;
    std::printf("[seam] one line %.4f m/s, 200 pieces %.4f m/s, difference %.3f%%, travelled %.2f m\n", one.speed,
                pieces.speed, 100 * diff, pieces.travelled);
    ASSERT_GT(pieces.travelled, 15.0f) << "crossed well over a hundred joins";
    EXPECT_LT(diff, 0.02f);
}

// ---------------------------------------------------------------- determinism

std::vector<float> RunStack() {
    Scene s;
    s.StaticBox("Ground", {0, 0}, {30, 1});
    for (int i = 0; i < 6; ++i) {
        rt::Object* b = s.engine.CreateObject("Box" + std::to_string(i));
        b->transform().SetPosition({0.3f * static_cast<float>(i % 2), 1.0f + 1.05f * static_cast<float>(i), 0});
        b->transform().SetEulerZ(5.0f * static_cast<float>(i));
        b->AddComponent<rt::Rigidbody2D>();
        b->AddComponent<rt::BoxCollider2D>();
    }
    rt::Object* bob = s.Ball({4, 8}, 0.3f);
    bob->AddComponent<rt::HingeJoint2D>()->anchor = {-2, 1};
    rt::Object* ball = s.Ball({-3, 6});
    ball->GetComponent<rt::Rigidbody2D>()->SetVelocity({3, 0});
    std::vector<float> trace;
    for (int i = 0; i < 300; ++i) {
        s.Step();
        for (rt::Object* o : s.engine.AllObjects()) {
            trace.push_back(o->transform().position().x);
            trace.push_back(o->transform().position().y);
            trace.push_back(o->transform().eulerZ());
        }
    }
    return trace;
}

TEST(PhysicsDeterminism, TheSameSceneGivesTheSameTrajectoryBitForBit) {
    std::vector<float> a = RunStack();
    std::vector<float> b = RunStack();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "value " << i;
}

} // namespace
