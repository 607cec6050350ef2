// Level mechanisms in a live physics world: bombs, the cutter, release on touch, coins, the homing
// missile, the hover thruster, the saw, the rope, the keyboard release and the centre of mass.
#include "game/base/GameContext.h"
#include "game/core/Registration.h"
#include "game/core/level/Level_manager.h"
#include "game/core/mechanisms/CoinTrigger.h"
#include "game/core/mechanisms/CutTrigger.h"
#include "game/core/mechanisms/EnableRigidbody.h"
#include "game/core/mechanisms/ExplosionForAllTrigger.h"
#include "game/core/mechanisms/ExplosionTrigger.h"
#include "game/core/mechanisms/HomingMissile.h"
#include "game/core/mechanisms/Pila.h"
#include "game/core/mechanisms/Player.h"
#include "game/core/mechanisms/ReloadlLevelTrigger.h"
#include "game/core/mechanisms/Rope.h"
#include "game/core/mechanisms/Thruster2D.h"
#include "game/core/mechanisms/centerOfmass.h"
#include "game/economy/EndlessManager.h"
#include "game/economy/Registration.h"
#include "game/services/Registration.h"
#include "game/ui/Registration.h"
#include "runtime/Registration.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Joint2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/render/Camera.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/storage/PrefStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using rt::Vec2;
using rt::Vec3;

// Each test builds small objects in a live engine, advances it with Step or Tick, and checks what
// the mechanisms leave behind: velocities, surviving objects, spawned effects, warnings or coin
// totals. Most objects overlap from the start, so the trigger callbacks come in the first step and
// any force shows in the velocity one step later. Random pushes become predictable by reseeding
// the shared generator before the mechanism draws from it. Effects are built from the boom fixture
// below and recognised by the object name Boom. Tests that loop over cases destroy their objects
// after each round, because later lookups go by name.
const rt::TemplateRef kBoom{rt::AssetPath{"fixtures/boom.json"}};

// An engine with a weightless physics world, the test fixtures as content and a memory pref store.
class Mechanisms : public ::testing::Test {
protected:
    // First, so it outlives the engine and every object it holds.
    std::unique_ptr<game::GameContext> context;
    // The types are registered before anything is built, and the preference store is made current
    // before a component can run. Gravity is zero so that a measured velocity comes from the
    // mechanism alone; tests that need falling bodies set their own.
    void SetUp() override {
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameUiTypes(rt::Registry::Get());
        game::RegisterGameServicesTypes(rt::Registry::Get());
        game::RegisterGameEconomyTypes(rt::Registry::Get());
        game::RegisterGameCoreTypes(rt::Registry::Get());
        rt::Log::SetEcho(false);
        rt::SetContentRoot(QR_TEST_FIXTURES);
        rt::Input::Reset();
        // The context owns the store, and prefs only borrows a pointer to it. An in-memory store
        // keeps saved values, such as the coin total, from leaking from one test into the next.
        context = std::make_unique<game::GameContext>(rt::PrefStore::InMemory());
        prefs = &context->prefs();
        rt::PrefStore::SetCurrent(prefs);
        engine.AddSystem(&world);
        engine.AddSystem(&input);
        world.SetGravity({0, 0});
        rt::Random::InitState(7);
    }
    void TearDown() override {
        // Loops over a copy of the root list, because destroying a root changes the list that the
        // engine holds.
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        // Both systems are members declared after the engine and so are destroyed before it. They
        // are detached here, once the objects are gone, so that the engine is not left with
        // pointers to dead systems.
        engine.RemoveSystem(&input);
        engine.RemoveSystem(&world);
        rt::PrefStore::SetCurrent(nullptr);
        rt::Input::Reset();
        // Time scale, the random state, the current store and the input state are reached through
        // static calls and outlive the fixture, so each is put back for the next test.
        rt::Time::SetTimeScale(1);
        rt::Random::Reseed();
    }

    float dt() const { return engine.time().fixedDeltaTime; }
    // One physics step per frame.
    void Step(int n = 1) {
        // Each frame lasts exactly one fixed step, which is why expected velocities can be written
        // as force / mass * dt().
        for (int i = 0; i < n; ++i)
            engine.Tick(dt());
    }
    // Counts real seconds, not scaled ones, and rounds to the nearest whole frame. With a step of
    // 0.02, 0.25 s is 12.5 steps and runs 13; cutting off the fraction could lose a frame to
    // floating-point error.
    void RunSeconds(double s) { Step(static_cast<int>(std::lround(s / dt()))); }

    // A dynamic circle of radius 0.25. Angular drag is zero so that spin does not fade, and the
    // mass is a parameter because tests divide the expected force by it.
    rt::Object* Ball(const std::string& name, std::string tag, Vec2 at, float mass = 1) {
        rt::Object* o = engine.CreateObject(name);
        o->tag = std::move(tag);
        o->transform().SetPosition({at.x, at.y, 0});
        auto* rb = o->AddComponent<rt::Rigidbody2D>();
        rb->mass = mass;
        rb->angularDrag = 0;
        o->AddComponent<rt::CircleCollider2D>()->SetRadius(0.25f);
        return o;
    }
    // The mechanism is added last, when its trigger collider is already complete. The returned
    // pointer is good only while the object lives: a bomb or a coin destroys its own object when
    // it goes off.
    template <class T> T* TriggerBox(const std::string& name, Vec2 at, Vec2 size = {2, 2}) {
        rt::Object* o = engine.CreateObject(name);
        o->transform().SetPosition({at.x, at.y, 0});
        auto* box = o->AddComponent<rt::BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return o->AddComponent<T>();
    }
    // Objects already marked for destruction are left out, so the result is the number that will
    // survive the frame.
    int Count(const std::string& name) const {
        int n = 0;
        engine.ForEachObject([&](rt::Object& o) { n += o.name == name && !o.IsDestroying(); });
        return n;
    }
    rt::Object* Named(const std::string& name) const { return engine.Find(name); }
    // Angles in (-180, 180].
    static float Angle(rt::Object* o) { return std::remainder(o->transform().localEulerZ(), 360.0f); }
    static Vec2 Velocity(rt::Object* o) { return o->GetComponent<rt::Rigidbody2D>()->velocity(); }
    // The push the next two draws give after seeding.
    static Vec2 PushFor(uint64_t seed, float force) {
        // Seeding before and after the draw leaves the generator at the start of the same
        // sequence. A mechanism that draws next therefore gets exactly the push returned here,
        // provided nothing else draws in between.
        rt::Random::InitState(seed);
        Vec2 p = game::ExplosionTrigger::RandomPush(force);
        rt::Random::InitState(seed);
        return p;
    }
    // A seed whose push moves both ways, so a missing or doubled push shows.
    static uint64_t SeedForFullPush(float force) {
        // Each axis is either 0 or -force, so about one seed in four moves both ways and the
        // search ends after a few tries. The last call to PushFor leaves the generator seeded with
        // the value returned.
        for (uint64_t s = 1;; ++s)
            if (PushFor(s, force).x != 0 && PushFor(s, force).y != 0) return s;
    }

    // Members are destroyed in reverse order: input and world go first, then the engine, then the
    // context declared at the top.
    rt::Engine engine;
    rt::PhysicsWorld world;
    rt::InputSystem input;
    rt::PrefStore* prefs = nullptr;
};

// ---------------------------------------------------------------- bombs

TEST_F(Mechanisms, RandomPushIsOneOfFourVectorsEvenlyWithTheFirstDrawAlongX) {
    const float F = 3500;
    rt::Random::InitState(12345);
    std::map<std::pair<float, float>, int> seen;
    const int draws = 8000;
    for (int i = 0; i < draws; ++i) {
        Vec2 p = game::ExplosionTrigger::RandomPush(F);
        ++seen[{p.x, p.y}];
    }
    ASSERT_EQ(seen.size(), 4u);
    // The integer Range leaves out its upper bound, so Range(-1, 1) gives -1 or 0. Pushes
    // therefore go left, down, both or nowhere, never right or up.
    for (auto key : {std::pair{0.f, 0.f}, std::pair{-F, 0.f}, std::pair{0.f, -F}, std::pair{-F, -F}}) {
        ASSERT_TRUE(seen.count(key)) << key.first << "," << key.second;
        // 8000 draws over four outcomes give 2000 each, with 200 either way allowed. The fixed
        // seed makes the counts the same on every run.
        EXPECT_NEAR(seen[key], draws / 4, draws / 4 * 0.1) << key.first << "," << key.second;
    }
    // a is the first draw, b the second.
    for (uint64_t seed = 1; seed < 40; ++seed) {
        // Swapping the two axes would leave the distribution above unchanged, so the draw order
        // needs its own check against two plain draws from the same seed.
        rt::Random::InitState(seed);
        const int a = rt::Random::Range(-1, 1);
        const int b = rt::Random::Range(-1, 1);
        rt::Random::InitState(seed);
        Vec2 p = game::ExplosionTrigger::RandomPush(F);
        EXPECT_EQ(p.x, a * F);
        EXPECT_EQ(p.y, b * F);
    }
}

TEST_F(Mechanisms, BombReactsOnceWhenTwoPartsEnterInTheSameStep) {
    const uint64_t seed = SeedForFullPush(game::ExplosionTrigger::kPush);
    const Vec2 push = PushFor(seed, game::ExplosionTrigger::kPush);
    auto* bomb = TriggerBox<game::ExplosionTrigger>("Bomb", {3, 4});
    bomb->explosion = kBoom;
    bomb->transform().SetEulerZ(30);
    // The balls are 0.8 apart with radii of 0.25, so both lie inside the trigger without touching.
    // Any velocity they gain must come from the bomb.
    rt::Object* a = Ball("WheelA", "Player", {2.6f, 4});
    rt::Object* b = Ball("WheelB", "Player", {3.4f, 4});
    Step(); // both enter
    EXPECT_EQ(Count("Boom"), 1);
    rt::Object* boom = Named("Boom");
    ASSERT_NE(boom, nullptr);
    EXPECT_FLOAT_EQ(boom->transform().position().x, 3);
    EXPECT_FLOAT_EQ(boom->transform().position().y, 4);
    EXPECT_NEAR(boom->transform().eulerZ(), 0, 1e-4) << "the effect is not rotated with the bomb";
    EXPECT_EQ(Named("Bomb"), nullptr) << "removed at the end of the frame";
    Step(); // the force acts in this step
    // Both balls have mass 1, so one step of the force gives a velocity of push * dt().
    const Vec2 expected = push * dt();
    Vec2 va = Velocity(a), vb = Velocity(b);
    // The order in which the physics world reports the two contacts is left open: whichever ball
    // moved is taken as the pushed one. The chosen seed guarantees an x part, so this test can
    // tell them apart.
    const bool aPushed = std::fabs(va.x) > 1e-3f;
    const Vec2 pushed = aPushed ? va : vb, still = aPushed ? vb : va;
    EXPECT_NEAR(pushed.x, expected.x, 1e-3);
    EXPECT_NEAR(pushed.y, expected.y, 1e-3);
    EXPECT_NEAR(still.Length(), 0, 1e-4) << "only the first piece is pushed";
    EXPECT_EQ(Count("Boom"), 1);
}

TEST_F(Mechanisms, WhoSetsTheBombsOff) {
    struct Case {
        const char* tag;
        bool timed;
        bool explodes;
    } cases[] = {
        {"Player", false, true},      {"Untagged", false, false},
        {"MainPlayer", false, false}, {"Untagged", true, true}, // the timed bomb takes anything
        {"Player", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.timed ? " timed" : " plain"));
        const float force = c.timed ? game::ExplosionForAllTrigger::kPush : game::ExplosionTrigger::kPush;
        // Done again for every case, because the previous round used up its draws. The generator
        // must stay untouched from here until the bomb goes off inside Step.
        const Vec2 push = PushFor(SeedForFullPush(force), force);
        if (c.timed)
            TriggerBox<game::ExplosionForAllTrigger>("Bomb", {0, 0})->explosion = kBoom;
        else
            TriggerBox<game::ExplosionTrigger>("Bomb", {0, 0})->explosion = kBoom;
        rt::Object* ball = Ball("Ball", c.tag, {0, 0}, 2);
        // The first step reports the overlap and adds the force, and the second turns that force
        // into velocity.
        Step(2);
        EXPECT_EQ(Count("Boom"), c.explodes ? 1 : 0);
        EXPECT_EQ(Named("Bomb") == nullptr, c.explodes);
        const Vec2 v = Velocity(ball);
        // The ball has mass 2, so it gains half the velocity that a ball of mass 1 would.
        const Vec2 expected = c.explodes ? push / 2 * dt() : Vec2{0, 0};
        EXPECT_NEAR(v.x, expected.x, 1e-3);
        EXPECT_NEAR(v.y, expected.y, 1e-3);
        // The next round looks for Bomb and Boom by name, so leftovers from this one would spoil
        // its counts.
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
    }
}

TEST_F(Mechanisms, TimedBombGoesOffAfterEightScaledSeconds) {
    auto* bomb = TriggerBox<game::ExplosionForAllTrigger>("Bomb", {5, -2});
    bomb->explosion = kBoom;
    Step();
    // A fuse that ran on real time would go off during these ten seconds, since the delay is
    // eight.
    rt::Time::SetTimeScale(0);
    for (int i = 0; i < 600; ++i)
        engine.Tick(1.0f / 60); // ten real seconds, frozen
    EXPECT_NE(Named("Bomb"), nullptr);
    rt::Time::SetTimeScale(0.5f);
    // At half speed 15.8 real seconds are 7.9 scaled ones, just short of the fuse. The 0.4 s that
    // follow add 0.2 and carry it past eight.
    RunSeconds(15.8); // 7.9 scaled seconds
    EXPECT_NE(Named("Bomb"), nullptr);
    EXPECT_EQ(Count("Boom"), 0);
    RunSeconds(0.4);
    rt::Time::SetTimeScale(1);
    EXPECT_EQ(Named("Bomb"), nullptr);
    ASSERT_EQ(Count("Boom"), 1);
    EXPECT_FLOAT_EQ(Named("Boom")->transform().position().x, 5);
    EXPECT_FLOAT_EQ(Named("Boom")->transform().position().y, -2);
    // Longer than a whole fuse, so a timer that started over would show a second Boom.
    RunSeconds(9);
    EXPECT_EQ(Count("Boom"), 1) << "the fuse does not go off twice";
}

TEST_F(Mechanisms, TimedBombSetOffEarlyDoesNotExplodeAgain) {
    TriggerBox<game::ExplosionForAllTrigger>("Bomb", {0, 0})->explosion = kBoom;
    Step();
    RunSeconds(7);
    // The rock sets the bomb off about one second before its fuse would end. The two seconds run
    // afterwards pass the eight-second mark, where a fuse still pending would make a second
    // effect.
    Ball("Rock", "Untagged", {0, 0});
    Step();
    EXPECT_EQ(Count("Boom"), 1);
    RunSeconds(2);
    EXPECT_EQ(Count("Boom"), 1);
}

// ---------------------------------------------------------------- cutter and release

TEST_F(Mechanisms, CutterLiftsThePieceAndRemovesItsFirstJointOnly) {
    struct Case {
        const char* bodyTag;
        const char* colliderTag; // the collider sits on a child when this differs from the body's
        bool cuts;
    } cases[] = {
        {"Player", "Player", true},
        {"Player", "Untagged", true},  // the body's object decides
        {"Untagged", "Player", false}, // a tagged child collider of an untagged body does not count
        {"Untagged", "Untagged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bodyTag) + "/" + c.colliderTag);
        rt::Object* anchor = Ball("Anchor", "Untagged", {0, 10});
        rt::Object* body = engine.CreateObject("Piece");
        body->tag = c.bodyTag;
        auto* rb = body->AddComponent<rt::Rigidbody2D>();
        rb->mass = 2;
        rt::Object* holder = body;
        // For mixed tags the collider moves to a child with its own tag. Collider and body then
        // disagree, which shows whose tag the cutter reads.
        if (std::string(c.bodyTag) != c.colliderTag) {
            holder = engine.CreateObject("Shape", &body->transform());
            holder->tag = c.colliderTag;
        }
        auto* col = holder->AddComponent<rt::CircleCollider2D>();
        auto* first = body->AddComponent<rt::DistanceJoint2D>();
        first->connectedBody = anchor->GetComponent<rt::Rigidbody2D>();
        // With only a maximum distance the pieces may come closer to each other, so the joint that
        // remains does not hold the body back as it rises towards the anchor above it.
        first->maxDistanceOnly = true;
        auto* second = body->AddComponent<rt::DistanceJoint2D>();
        second->connectedBody = anchor->GetComponent<rt::Rigidbody2D>();
        second->maxDistanceOnly = true;
        auto* cutter = engine.CreateObject("Cutter")->AddComponent<game::CutTrigger>();
        Step();

        // The collision is built by hand and passed straight to the handler. This fixes exactly
        // which object carries the collider and which the body, and no real contact adds a
        // velocity of its own.
        rt::Collision2D hit;
        hit.collider = col;
        hit.rigidbody = rb;
        hit.object = holder;
        cutter->OnCollisionEnter2D(hit);
        // One frame lets the removal of the joint finish and the force act, so both can be checked
        // together.
        Step();
        auto joints = body->GetComponents<rt::Joint2D>();
        if (c.cuts) {
            ASSERT_EQ(joints.size(), 1u);
            EXPECT_EQ(joints[0], second);
            // The body has mass 2, so a force gives kLift / 2 * dt(). An impulse would lack the
            // dt() factor and give a much larger speed.
            EXPECT_NEAR(rb->velocity().y, game::CutTrigger::kLift / 2 * dt(), 1e-3)
                << "a force, not an impulse";
            // The same hit is used again. The first joint is gone, so the one that was second is
            // now first in line and is cut.
            cutter->OnCollisionEnter2D(hit); // every new collision cuts again
            Step();
            EXPECT_TRUE(body->GetComponents<rt::Joint2D>().empty());
        } else {
            EXPECT_EQ(joints.size(), 2u);
            EXPECT_NEAR(rb->velocity().Length(), 0, 1e-5);
        }
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
    }
}

TEST_F(Mechanisms, CutterInAFallCutsTheRealContact) {
    world.SetGravity({0, -9.81f});
    engine.CreateObject("Cutter")->AddComponent<rt::BoxCollider2D>()->SetSize({4, 1});
    Named("Cutter")->AddComponent<game::CutTrigger>();
    rt::Object* piece = Ball("Wheel", "Player", {0, 1.5f});
    // The rope is slack on purpose: its anchor is 48.5 above the wheel and its length is 100. It
    // cannot stop the fall, so the wheel reaches the cutter with the joint still attached.
    auto* rope = piece->AddComponent<rt::DistanceJoint2D>();
    rope->connectedAnchor = {0, 50};
    rope->autoConfigureConnectedAnchor = false;
    rope->maxDistanceOnly = true;
    rope->autoConfigureDistance = false;
    rope->distance = 100;
    // The wheel's lower edge is at 1.25 and the cutter's top at 0.5. Falling 0.75 takes about 0.4
    // s, which leaves time for the contact and the removal.
    RunSeconds(1);
    EXPECT_EQ(piece->GetComponent<rt::Joint2D>(), nullptr);
}

TEST_F(Mechanisms, ReleaseOnTouchOnlyForVehicleParts) {
    for (const char* tag : {"Player", "Untagged"}) {
        SCOPED_TRACE(tag);
        world.SetGravity({0, -9.81f});
        rt::Object* plank = engine.CreateObject("Plank");
        auto* rb = plank->AddComponent<rt::Rigidbody2D>();
        // A kinematic body ignores gravity, so the plank hangs in place until something makes it
        // dynamic.
        rb->SetIsKinematic(true);
        plank->AddComponent<rt::BoxCollider2D>()->SetSize({4, 0.5f});
        plank->AddComponent<game::EnableRigidbody>();
        Ball("Wheel", tag, {0, 1.5f});
        // The wheel falls 1.0 to the plank's top at 0.25 in about 0.45 s. A released plank then
        // has about half a second to drop below -0.1, while an untouched one stays at 0.
        RunSeconds(1);
        const bool released = std::string(tag) == "Player";
        EXPECT_EQ(rb->isKinematic(), !released);
        EXPECT_EQ(plank->transform().position().y < -0.1f, released) << "a released plank falls";
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
    }
}

// ---------------------------------------------------------------- coins

TEST_F(Mechanisms, CoinPaysOnceToTheVehicleAndGoesWithTheEndlessController) {
    // The total is static and keeps its value between tests, so each coin test sets its own
    // starting number.
    game::EndlessManager::coins = 10;
    rt::Object* em = engine.CreateObject("EndlessManager");
    auto* manager = em->AddComponent<game::EndlessManager>();
    TriggerBox<game::CoinTrigger>("Coin", {0, 0}, {1, 1});
    Step();
    EXPECT_EQ(game::EndlessManager::coins, 10);
    Ball("Rock", "Untagged", {0, 0}); // terrain or a loose body does not collect it
    Step(3);
    EXPECT_EQ(game::EndlessManager::coins, 10);
    ASSERT_NE(Named("Coin"), nullptr);
    // Two parts of one vehicle enter in the same step: one pickup, one coin.
    Ball("Body", "Player", {0, 0.1f});
    Ball("Wheel", "Player", {0, -0.1f});
    // Both parts enter before the coin is gone. Paying for each contact would give 12, but the
    // expected total is 11, with one coin in the current run and the new total already stored in
    // the preferences.
    Step();
    EXPECT_EQ(game::EndlessManager::coins, 11);
    EXPECT_EQ(manager->currentCoins, 1);
    EXPECT_EQ(prefs->GetInt("coins", 0), 11);
    EXPECT_EQ(Named("Coin"), nullptr);
    Step(5);
    EXPECT_EQ(game::EndlessManager::coins, 11);
}

TEST_F(Mechanisms, CoinWithoutEndlessControllerWarnsAndStays) {
    game::EndlessManager::coins = 3;
    // The instance pointer is static, so this checks that no manager from an earlier test is still
    // registered.
    ASSERT_EQ(game::EndlessManager::instance, nullptr);
    // Marks the current end of the log. Contains then looks only at later messages, so a warning
    // from another test cannot satisfy the check.
    const auto since = rt::Log::Count();
    TriggerBox<game::CoinTrigger>("Coin", {0, 0}, {1, 1});
    Ball("Rock", "Player", {0, 0});
    Step(2);
    EXPECT_TRUE(rt::Log::Contains("Warning: CoinTrigger on 'Coin'", since));
    EXPECT_EQ(game::EndlessManager::coins, 3);
    EXPECT_NE(Named("Coin"), nullptr);
}

// ---------------------------------------------------------------- missile

class Missile : public Mechanisms {
protected:
    // Builds a missile at one point, facing up, and a car at another as its target. Both colliders
    // are triggers, so an overlap never pushes either of them off course. The car is tagged
    // MainPlayer, not Player, so reaching it does not count as hitting a vehicle part.
    game::HomingMissile* Make(Vec2 at, Vec2 targetAt) {
        target = Ball("Car", "MainPlayer", targetAt);
        target->GetComponent<rt::Collider2D>()->SetIsTrigger(true);
        rt::Object* m = engine.CreateObject("Missile");
        m->transform().SetPosition({at.x, at.y, 0});
        auto* rb = m->AddComponent<rt::Rigidbody2D>();
        // Without drag the spin changes only when the missile sets it, which the test with the
        // lost target relies on.
        rb->angularDrag = 0;
        auto* col = m->AddComponent<rt::CircleCollider2D>();
        col->SetRadius(0.1f);
        col->SetIsTrigger(true);
        auto* missile = m->AddComponent<game::HomingMissile>();
        missile->target = target;
        missile->explosionEffect = kBoom;
        return missile;
    }
    // Not owned. It points to the car of the latest Make call and is stale once the roots are
    // cleared.
    rt::Object* target = nullptr;
};

TEST_F(Missile, SteersTowardsItsTargetAlongItsUpAxis) {
    // The spin is the turn rate of 200 times the sine of the angle between the up axis and the
    // direction to the target. A target at a right angle gives the full 200, and one at 45 degrees
    // to the right gives -200 * 0.7071, about -141.4.
    struct Case {
        Vec2 target;
        float spin; // degrees per second, counter-clockwise
    } cases[] = {
        {{10, 0}, -200}, // to the right: turn clockwise
        {{-10, 0}, 200}, // to the left
        {{0, 10}, 0},    // straight ahead
        {{10, 10}, -200 * 0.70710678f},
        {{0, 0}, 0}, // on top of it: no direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.target.x) + "," + std::to_string(c.target.y));
        game::HomingMissile* m = Make({0, 0}, c.target);
        Step();
        rt::Rigidbody2D* rb = m->rb.get();
        ASSERT_NE(rb, nullptr);
        EXPECT_NEAR(rb->angularVelocity(), c.spin, 0.05f);
        // The velocity is set along the up axis as it was before this step's turn, so after one
        // step it still points straight up even when the spin is at its highest.
        EXPECT_NEAR(rb->velocity().x, 0, 1e-4);
        EXPECT_NEAR(rb->velocity().y, m->speed, 1e-4);
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
    }
}

TEST_F(Missile, TurnsAwayAtFiveSecondsAndExplodesAtSix) {
    rt::Object* em = engine.CreateObject("EndlessManager");
    em->AddComponent<game::EndlessManager>();
    game::HomingMissile* m = Make({0, 0}, {30, 40});
    // With no turning the missile flies straight up from the origin, so its height grows by speed
    // times the time elapsed.
    m->rotateSpeed = 0; // keep the course: only the schedule is watched here
    const float speed = m->speed;
    Step();
    RunSeconds(4.9);
    EXPECT_EQ(m->offset.x, 0);
    EXPECT_EQ(m->offset.y, 0);
    // Crosses the five-second mark. The offset was still zero just before it, so the two checks
    // close in on the moment of change from both sides.
    RunSeconds(0.2);
    EXPECT_EQ(m->offset.y, -100);
    RunSeconds(0.6); // 5.8 s
    ASSERT_NE(Named("Missile"), nullptr);
    const Vec3 at = Named("Missile")->transform().position();
    EXPECT_EQ(Count("Boom"), 0);
    RunSeconds(0.4);
    EXPECT_EQ(Named("Missile"), nullptr);
    ASSERT_EQ(Count("Boom"), 1);
    // The missile explodes partway through the last 0.4 s. The effect must therefore appear above
    // the last recorded position, but by less than 0.4 s of flight.
    const float boomY = Named("Boom")->transform().position().y;
    EXPECT_GT(boomY, at.y) << "where the missile was when it blew up";
    EXPECT_LT(boomY, at.y + speed * 0.4f);
}

TEST_F(Missile, LosingTheTargetKeepsVelocityAndSpinUntilItExplodes) {
    game::HomingMissile* m = Make({0, 0}, {10, 0});
    Step(10);
    engine.Destroy(target);
    // Destroy takes effect at the end of a frame, so one step is run before the velocity and spin
    // are taken as reference values.
    Step();
    const Vec2 v = m->rb->velocity();
    const float spin = m->rb->angularVelocity();
    EXPECT_NE(spin, 0);
    RunSeconds(3);
    ASSERT_NE(Named("Missile"), nullptr);
    EXPECT_NEAR(m->rb->angularVelocity(), spin, 1e-3);
    EXPECT_NEAR(m->rb->velocity().x, v.x, 1e-3);
    EXPECT_NEAR(m->rb->velocity().y, v.y, 1e-3);
    // Together with the three seconds above this passes the sixth second, so the explosion comes
    // on schedule even without a target.
    RunSeconds(3);
    EXPECT_EQ(Named("Missile"), nullptr);
    EXPECT_EQ(Count("Boom"), 1);
}

TEST_F(Missile, HittingAVehiclePartPushesItAndExplodesOnce) {
    // Whether a push moves both ways depends on the two draws and not on the force, so the seed
    // found with 2500 also serves for m->force below.
    const uint64_t seed = SeedForFullPush(2500);
    rt::Object* em = engine.CreateObject("EndlessManager");
    em->AddComponent<game::EndlessManager>();
    game::HomingMissile* m = Make({0, 0}, {0, 20});
    // A missile that stands still stays on top of the wheel, so the overlap is certain to be
    // reported in the first step.
    m->speed = 0;
    rt::Object* wheel = Ball("Wheel", "Player", {0, 0});
    // Reseeds after the scene is built and just before the steps, so the draws made on impact
    // match this push.
    const Vec2 push = PushFor(seed, m->force);
    Step(2);
    EXPECT_EQ(Named("Missile"), nullptr);
    EXPECT_EQ(Count("Boom"), 1);
    EXPECT_NEAR(Velocity(wheel).x, push.x * dt(), 1e-3);
    EXPECT_NEAR(Velocity(wheel).y, push.y * dt(), 1e-3);
    // Runs past the six-second limit to show that the scheduled explosion does not follow the one
    // caused by the hit.
    RunSeconds(7);
    EXPECT_EQ(Count("Boom"), 1);
}

TEST_F(Missile, WithoutEndlessControllerItWarnsAndStillFlies) {
    const auto since = rt::Log::Count();
    game::HomingMissile* m = Make({0, 0}, {10, 0});
    Step(2);
    EXPECT_TRUE(rt::Log::Contains("Warning: HomingMissile on 'Missile'", since));
    EXPECT_NEAR(m->rb->velocity().Length(), 5, 1e-4);
}

// ---------------------------------------------------------------- thruster

// A thruster facing the ground (its up axis points down) under a vehicle body, on layer 1; the
// ground is on layer 0 and the thruster looks for layer 0 only. Its strength is negative so the
// push along its up axis lifts.
class Thruster : public Mechanisms {
protected:
    // The ground's top lies at y = 0, so height is also the distance from the thruster's centre
    // down to the ground. With fixed set to false no joint is made, and the vehicle and the
    // thruster stay separate bodies.
    game::Thruster2D* Make(bool fixed, float height) {
        ground = engine.CreateObject("Ground");
        ground->AddComponent<rt::BoxCollider2D>()->SetSize({20, 1});
        ground->transform().SetPosition({0, -0.5f, 0});

        vehicle = Ball("Vehicle", "Player", {0, height + 1});
        vehicle->layer = 1;
        rt::Object* t = engine.CreateObject("Thruster");
        t->layer = 1;
        t->transform().SetPosition({0, height, 0});
        t->transform().SetEulerZ(180);
        auto* rb = t->AddComponent<rt::Rigidbody2D>();
        rb->mass = 3;
        rb->angularDrag = 0;
        t->AddComponent<rt::BoxCollider2D>()->SetSize({0.2f, 0.2f});
        rt::Object* flame = engine.CreateObject("Flame", &t->transform());
        flame->AddComponent<rt::ParticleSystem>()->playOnAwake = false;
        if (fixed)
            t->AddComponent<rt::FixedJoint2D>()->connectedBody = vehicle->GetComponent<rt::Rigidbody2D>();
        // Added after the body, its mass, the flame child and the joint, because the thruster
        // reads its mass and its flame at the moment it is created.
        auto* th = t->AddComponent<game::Thruster2D>();
        th->thrusterStrength = -400;
        th->thrusterDistance = 2;
        // This is a bit mask, unlike the layer index on the objects: bit 0 selects layer 0. The
        // thruster and the vehicle are on layer 1 and so cannot be taken for the ground.
        th->layer = 1u << 0;
        return th;
    }
    rt::Object* ground = nullptr;
    rt::Object* vehicle = nullptr;
};

TEST_F(Thruster, TakesItsMassAndFlameAtCreation) {
    // No step is run before the checks, so the values must already be there when Make returns.
    game::Thruster2D* th = Make(true, 1);
    EXPECT_FLOAT_EQ(th->mass, 3);
    ASSERT_TRUE(th->particle);
    EXPECT_EQ(th->particle->object().name, "Flame");
    EXPECT_FALSE(th->hover);
}

TEST_F(Thruster, WithoutAFixedJointItNeverPushes) {
    game::Thruster2D* th = Make(false, 1);
    // Just past the 0.2 s after which a thruster on a fixed joint is armed. This one has to stay
    // off, and its flame speed must remain at 0.5.
    RunSeconds(0.25);
    EXPECT_FALSE(th->hover);
    EXPECT_FLOAT_EQ(th->particle->startSpeed, 0.5f);
    RunSeconds(2);
    EXPECT_NEAR(th->transform().position().y, 1, 1e-5);
    EXPECT_NEAR(th->GetComponent<rt::Rigidbody2D>()->velocity().Length(), 0, 1e-5);
}

TEST_F(Thruster, FixedToAVehicleItPushesHarderNearerTheGround) {
    struct Case {
        float height;
        bool hits;
    } cases[] = {{0.5f, true}, {1.0f, true}, {1.5f, true}, {2.5f, false}};
    // The thruster reaches 2 units, so the first three heights find the ground and 2.5 does not.
    // That case is armed all the same, but gives no push.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        game::Thruster2D* th = Make(true, c.height);
        Step();
        EXPECT_FALSE(th->hover) << "armed only after 0.2 s";
        RunSeconds(0.25);
        ASSERT_TRUE(th->hover);
        // Momentum of the pair, whatever the joint does inside it.
        auto pairVelocity = [&] {
            // Mass-weighted mean velocity of the thruster (3) and the vehicle (1). Forces inside
            // the joint are equal and opposite and cancel in the sum, so only the outside push
            // changes it.
            return (3 * th->GetComponent<rt::Rigidbody2D>()->velocity().y + Velocity(vehicle).y) / 4;
        };
        const float vBefore = pairVelocity();
        Step();
        const float dv = pairVelocity() - vBefore;
        if (c.hits) {
            // F = mass * dt * (1 - h / d) * strength along up; the pair (3 + 1) moves as one.
            const float force = 3 * dt() * (1 - c.height / 2) * 400;
            // One percent is allowed because the pair has been lifting since it was armed and is
            // no longer exactly at its starting height.
            EXPECT_NEAR(dv, force / 4 * dt(), force / 4 * dt() * 0.01f);
            EXPECT_GT(dv, 0) << "lifts";
            // Flame speed is five times the distance to the ground: 2.5 at height 0.5 and 7.5 at
            // height 1.5. When nothing is in reach it is a flat 5.
            EXPECT_NEAR(th->particle->startSpeed, c.height * 5, 0.02f);
            // The flame points down the ray, at the ground, and its particles fly that way.
            const Vec3 flameUp = th->particle->transform().up();
            EXPECT_NEAR(flameUp.x, 0, 1e-4);
            EXPECT_NEAR(flameUp.y, -1, 1e-4);
            th->particle->Emit(5);
            Step();
            ASSERT_GT(th->particle->particleCount(), 0);
            for (const auto& particle : th->particle->particles())
                EXPECT_LT(particle.velocity.y, 0) << "flames fly down";
        } else {
            EXPECT_NEAR(dv, 0, 1e-6);
            EXPECT_FLOAT_EQ(th->particle->startSpeed, 5);
        }
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
    }
}

// ---------------------------------------------------------------- saw

TEST_F(Mechanisms, SawTurnsTheSameAngleEveryFrameWhateverTheFrameTime) {
    // Ten frames at 3 degrees each give -30 at either frame rate. A turn measured per second would
    // differ by a factor of four between the two.
    for (float frame : {1.0f / 30, 1.0f / 120}) {
        SCOPED_TRACE(frame);
        rt::Object* saw = engine.CreateObject("Saw");
        saw->AddComponent<game::Pila>()->speed = 3;
        for (int i = 0; i < 10; ++i)
            engine.Tick(frame);
        EXPECT_NEAR(Angle(saw), -30, 1e-3);
        engine.DestroyImmediate(saw);
    }
}

TEST_F(Mechanisms, SawOutOfSightKeepsItsAngleUntilSeenAgain) {
    auto ctx = rt::RenderContext::CreateOffscreen(200, 100);
    ASSERT_TRUE(ctx);
    rt::RenderSystem render(ctx.get());
    // The render system is local to this test while the engine belongs to the fixture, so it has
    // to be removed again at the end, before it goes out of scope.
    engine.AddSystem(&render);
    rt::Object* camObj = engine.CreateObject("Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<rt::Camera>();
    rt::Object* saw = engine.CreateObject("Saw");
    saw->AddComponent<rt::SpriteRenderer>()->size = {1, 1};
    auto* pila = saw->AddComponent<game::Pila>();
    pila->speed = 2;
    const float frame = 1.0f / 60;
    // Five frames at 2 degrees each turn the saw to -10 while the camera can see it.
    for (int i = 0; i < 5; ++i)
        engine.Tick(frame);
    const float seen = Angle(saw);
    EXPECT_NEAR(seen, -10, 1e-3);

    saw->transform().SetPosition({100, 0, 0});
    engine.Tick(frame); // turns once more, then the frame's drawing finds it out of view
    EXPECT_FALSE(pila->enabled());
    const float hidden = Angle(saw);
    for (int i = 0; i < 30; ++i)
        engine.Tick(frame);
    EXPECT_FLOAT_EQ(Angle(saw), hidden);

    saw->transform().SetPosition({0, 0, 0});
    engine.Tick(frame);
    EXPECT_TRUE(pila->enabled());
    // In the frame before this one the saw was still disabled when its update was due, and only
    // the drawing switched it on again. The first new turn of 2 degrees therefore comes here.
    engine.Tick(frame);
    EXPECT_NEAR(Angle(saw), hidden - 2, 1e-3);
    engine.RemoveSystem(&render);
}

// ---------------------------------------------------------------- rope, release key, centre of mass

TEST_F(Mechanisms, RopeHangsFromItsParentAndDrawsBetweenItsEnds) {
    rt::Object* hook = engine.CreateObject("Hook");
    hook->transform().SetPosition({4, 6, 0});
    rt::Object* rope = engine.CreateObject("Rope", &hook->transform());
    rope->transform().SetLocalPosition({0, -3, 0});
    rope->AddComponent<rt::Rigidbody2D>();
    auto* joint = rope->AddComponent<rt::DistanceJoint2D>();
    // Automatic setup is off, so the anchor read below is the one the rope component wrote.
    joint->autoConfigureConnectedAnchor = false;
    rt::Object* shooter = engine.CreateObject("Shooter");
    shooter->transform().SetPosition({1, 2, 0});
    rt::Object* end = engine.CreateObject("End");
    end->transform().SetPosition({-3, 5, 0});
    auto* line = rope->AddComponent<rt::LineRenderer>();
    line->SetEnabled(false);
    auto* r = rope->AddComponent<game::Rope>();
    r->forCreating = true;
    r->ropeShooter = shooter;
    r->connect = end;
    r->lineRenderer = line;
    engine.Tick(1.0f / 60);
    // This is the hook's world position. The rope itself hangs at (4, 3), so using its own
    // position would give a y of 3.
    EXPECT_FLOAT_EQ(joint->connectedAnchor.x, 4);
    EXPECT_FLOAT_EQ(joint->connectedAnchor.y, 6);
    EXPECT_TRUE(line->enabled());
    ASSERT_EQ(line->positionCount(), 2);
    // Moving the end after the first frame shows that the line follows its objects continuously
    // and was not just set up once.
    end->transform().SetPosition({7, 8, 0});
    engine.Tick(1.0f / 60);
    EXPECT_FLOAT_EQ(line->GetPosition(0).x, 1);
    EXPECT_FLOAT_EQ(line->GetPosition(0).y, 2);
    EXPECT_FLOAT_EQ(line->GetPosition(1).x, 7);
    EXPECT_FLOAT_EQ(line->GetPosition(1).y, 8);
}

TEST_F(Mechanisms, PlayKeyReleasesTheBody) {
    struct Case {
        const char* key;
        bool released;
    } cases[] = {{"space", true}, {"return", false}, {"p", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        rt::Object* car = Ball("Car", "MainPlayer", {0, 0});
        auto* rb = car->GetComponent<rt::Rigidbody2D>();
        rb->SetIsKinematic(true);
        car->AddComponent<game::Player>()->rb = rb;
        // Two frames without a key show that the body is not released merely by starting the
        // component.
        Step(2);
        EXPECT_TRUE(rb->isKinematic());
        // Queued before the step, so the input system delivers the press within that frame.
        rt::Input::QueueKey(c.key, true);
        Step();
        EXPECT_EQ(rb->bodyType == rt::RigidbodyType2D::Dynamic, c.released);
        // The key is let go and a frame is run, so that it does not count as still held in the
        // next case.
        rt::Input::QueueKey(c.key, false);
        Step();
        engine.DestroyImmediate(car);
    }
}

TEST_F(Mechanisms, CentreOfMassFromOwnPositionOrAuthoredPoint) {
    // The parent stands at (10, 10), so the body's local (3, 1) differs from its world (13, 11).
    // Expecting (3.5, 0.75) shows that the local position is the one used.
    struct Case {
        bool vectorCentr;
        Vec2 expected;
    } cases[] = {
        {true, {3 + 0.5f, 1 - 0.25f}}, // local position plus offset
        {false, {-0.4f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vectorCentr);
        rt::Object* root = engine.CreateObject("Car");
        root->transform().SetPosition({10, 10, 0});
        rt::Object* body = engine.CreateObject("Body", &root->transform());
        body->transform().SetLocalPosition({3, 1, 0});
        auto* rb = body->AddComponent<rt::Rigidbody2D>();
        body->AddComponent<rt::BoxCollider2D>();
        auto* com = body->AddComponent<game::centerOfmass>();
        com->vectorCentr = c.vectorCentr;
        // The third component has no counterpart in a 2D centre of mass, and the large 9 must not
        // show up in the result.
        com->offset = {0.5f, -0.25f, 9};
        com->centerOfMass = {-0.4f, 0.2f};
        Step();
        EXPECT_NEAR(rb->centerOfMass().x, c.expected.x, 1e-5);
        EXPECT_NEAR(rb->centerOfMass().y, c.expected.y, 1e-5);
        // The reference to the object is filled in only when the centre comes from the position.
        // With an authored point it stays empty.
        EXPECT_EQ(com->center.get(), c.vectorCentr ? body : nullptr);
        engine.DestroyImmediate(root);
    }
}

// ---------------------------------------------------------------- fall-out zone, content

TEST_F(Mechanisms, FallOutZoneWithoutLevelControllerOnlyWarns) {
    ASSERT_EQ(game::Level_manager::instance, nullptr);
    const auto since = rt::Log::Count();
    TriggerBox<game::ReloadlLevelTrigger>("Pit", {0, 0});
    // The rock stays inside the zone while the wheel is added one unit below it. The two do not
    // touch, so the later warning can come only from the wheel.
    Ball("Rock", "Untagged", {0, 0.5f});
    Step(2);
    EXPECT_FALSE(rt::Log::Contains("ReloadlLevelTrigger", since)) << "only vehicle pieces count";
    Ball("Wheel", "Player", {0, -0.5f});
    Step(2);
    EXPECT_TRUE(rt::Log::Contains("Warning: ReloadlLevelTrigger on 'Pit'", since));
}

// Authored content reaches the mechanisms through their registered names and fields.
TEST_F(Mechanisms, MechanismsLoadFromContent) {
    // Object references are written as paths from the root, such as Rig/Car, and effects as asset
    // paths. No frame is run after loading, so the checks see the values as read, before any
    // mechanism acts on them.
    const char* json = R"({"name": "Rig", "children": [
        {"name": "Car", "components": [{"type": "Rigidbody2D"}]},
        {"name": "Missile", "components": [
            {"type": "HomingMissile", "target": "Rig/Car", "explosionEffect": "fixtures/boom.json",
             "speed": 7, "rotateSpeed": 90, "force": 1200, "offset": [1, 2]}]},
        {"name": "Bomb", "components": [
            {"type": "ExplosionTrigger", "explosion": "fixtures/boom.json"},
            {"type": "ExplosionForAllTrigger", "explosion": "fixtures/boom.json"},
            {"type": "CoinTrigger"}, {"type": "CutTrigger"}, {"type": "EnableRigidbody"},
            {"type": "ReloadlLevelTrigger"}]},
        {"name": "Saw", "components": [{"type": "Pila", "speed": 4}]},
        {"name": "Thruster", "components": [
            {"type": "Thruster2D", "thrusterStrength": 30, "thrusterDistance": 2.5, "layer": 8}]},
        {"name": "Rope", "components": [{"type": "LineRenderer"},
            {"type": "Rope", "ropeShooter": "Rig/Car", "connect": "Rig/Saw", "lineRenderer": "Rig/Rope",
             "forCreating": false}]},
        {"name": "Key", "components": [{"type": "Player", "rb": "Rig/Car"}]},
        {"name": "Mass", "components": [
            {"type": "centerOfmass", "offset": [1, 2, 0], "vectorCentr": true, "centerOfMass": [3, 4]}]}
    ]})";
    auto file = rt::ContentLoader::PrepareText("mechanisms.json", json);
    ASSERT_TRUE(file) << rt::ContentLoader::LastError();
    auto roots = rt::ContentLoader::Build(*file);
    ASSERT_EQ(roots.size(), 1u);
    rt::Object* rig = roots[0];
    rt::Object* car = rig->FindChild("Car");
    auto* m = rig->FindChild("Missile")->GetComponent<game::HomingMissile>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->target.get(), car);
    // Equality with kBoom shows that the path in the text becomes the same template reference that
    // the code uses.
    EXPECT_EQ(m->explosionEffect, kBoom);
    EXPECT_FLOAT_EQ(m->speed, 7);
    EXPECT_FLOAT_EQ(m->rotateSpeed, 90);
    EXPECT_FLOAT_EQ(m->force, 1200);
    EXPECT_FLOAT_EQ(m->offset.y, 2);
    rt::Object* bomb = rig->FindChild("Bomb");
    EXPECT_EQ(bomb->GetComponent<game::ExplosionTrigger>()->explosion, kBoom);
    EXPECT_EQ(bomb->GetComponent<game::ExplosionForAllTrigger>()->explosion, kBoom);
    EXPECT_NE(bomb->GetComponent<game::CoinTrigger>(), nullptr);
    EXPECT_NE(bomb->GetComponent<game::CutTrigger>(), nullptr);
    EXPECT_NE(bomb->GetComponent<game::EnableRigidbody>(), nullptr);
    EXPECT_NE(bomb->GetComponent<game::ReloadlLevelTrigger>(), nullptr);
    EXPECT_FLOAT_EQ(rig->FindChild("Saw")->GetComponent<game::Pila>()->speed, 4);
    auto* th = rig->FindChild("Thruster")->GetComponent<game::Thruster2D>();
    EXPECT_FLOAT_EQ(th->thrusterStrength, 30);
    EXPECT_FLOAT_EQ(th->thrusterDistance, 2.5f);
    // The number is kept as a mask, so 8 selects layer 3 and not layer 8.
    EXPECT_EQ(th->layer, 8u);
    auto* rope = rig->FindChild("Rope")->GetComponent<game::Rope>();
    EXPECT_EQ(rope->ropeShooter.get(), car);
    EXPECT_EQ(rope->connect.get(), rig->FindChild("Saw"));
    // The field holds a component but the content names an object, so loading has to pick the
    // component of the field's type on that object. The same goes for the body named in Key.
    EXPECT_EQ(rope->lineRenderer.get(), rig->FindChild("Rope")->GetComponent<rt::LineRenderer>());
    EXPECT_EQ(rig->FindChild("Key")->GetComponent<game::Player>()->rb.get(),
              car->GetComponent<rt::Rigidbody2D>());
    auto* com = rig->FindChild("Mass")->GetComponent<game::centerOfmass>();
    EXPECT_TRUE(com->vectorCentr);
    EXPECT_FLOAT_EQ(com->offset.y, 2);
    EXPECT_FLOAT_EQ(com->centerOfMass.x, 3);
}

} // namespace
