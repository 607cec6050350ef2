/*
 * Makes obstacles ahead of the player, clears them away behind, and reacts to the vehicle entering
 * zones or stalling. A zone with enableSpawn set calls EndlessRun::StartGame, while the spawner's
 * own loop begins with StartSpawn and tries again after each random wait. The remover knows
 * obstacles by tag alone, so it needs no link to the spawner. The stall checks run as routines
 * that share flags: one samples speed, one counts down, one looks for a body that has stopped
 * moving. The fall zone and both stall outcomes end in EndlessRun::GameOver.
 */
#include "game/modes/endless/EndlessObstacles.h"

#include "game/core/cameras/SmoothCamera.h"
#include "game/core/mechanisms/HomingMissile.h"
#include "game/modes/endless/EndlessRun.h"
#include "game/services/SoundController.h"
#include "runtime/anim/Animation.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/ui/Text.h"

#include <cmath>
#include <string>

namespace game {

// ---------------------------------------------------------------- spawner

bool SpawnerScript::probability(int from) {
    // k equals its own half only when it is 0, so the chance is 1 in 2 * from. With from = 1 the
    // draw is -1 or 0, an even chance; with from = 5 it is one of ten values, a 10% chance. A
    // larger number therefore means a rarer extra.
    const int k = rt::Random::Range(-from, from);
    return k == k / 2;
}

void SpawnerScript::StartSpawn() {
    // Ends a loop that is already running, so a second call restarts spawning instead of doubling
    // it.
    StopAllRoutines();
    StartRoutine(Spawn());
}

rt::Object* SpawnerScript::Make(const rt::TemplateRef& t, rt::Vec3 at) {
    if (t.empty()) return nullptr;
    rt::Object* o = rt::Instantiate(t, at, rt::Quat::Identity());
    if (!o) rt::Log::Warning("SpawnerScript: could not make '" + t.asset.path + "'");
    return o;
}

bool SpawnerScript::SpawnOnce() {
    // Needs a non-empty SpawnObjects, which Spawn checks before each call. The upper bound is
    // exclusive, so r is a valid index.
    r = rt::Random::Range(0, static_cast<int>(SpawnObjects.size()));
    SpawnObject = SpawnObjects[static_cast<std::size_t>(r)];
    const rt::Vec3 here = transform().position();
    const rt::Vec2 candidate{here.x, here.y + rt::Random::Range(-2.0f, 2.0f)};
    // Distance is measured from the last obstacle made, including the random height. With a
    // minimum of 5 and the last one at (10, 0), a candidate at (14, 2) is about 4.5 away and is
    // refused, while any at x = 16 passes.
    if ((candidate - prevPos).Length() <= minSpawnDistance) return false;
    const rt::Vec3 at{candidate.x, candidate.y, 0};
    rt::Object* obstacle = Make(SpawnObject, at);
    if (!obstacle) return false;
    lastSpawnedTransform = obstacle;
    // Moved only once an obstacle exists, so a refused or failed attempt does not push the next
    // one further away.
    prevPos = candidate;
    ++spawned;
    // The three extras are drawn independently, so one obstacle can bring all of them or none. An
    // empty coin template simply makes nothing.
    if (probability(coinsProbability)) Make(coin, at);
    // An empty list is a scene without that extra, not a template to index.
    if (probability(rocketProbability) && !rockets.empty()) {
        const int pick = rt::Random::Range(0, static_cast<int>(rockets.size()));
        if (rt::Object* rocket = Make(rockets[static_cast<std::size_t>(pick)], at))
            if (auto* missile = rocket->GetComponent<HomingMissile>())
                if (EndlessRun* run = EndlessRun::instance.get()) missile->target = run->currentPlayerBody;
    }
    if (probability(topObstaclesProbability) && !topObstacles.empty()) {
        const int pick = rt::Random::Range(0, static_cast<int>(topObstacles.size()));
        Make(topObstacles[static_cast<std::size_t>(pick)], at + topObstaclesHeight);
    }
    return true;
}

rt::Routine SpawnerScript::Spawn() {
    while (true) {
        if (SpawnObjects.empty()) {
            rt::Log::Warning("SpawnerScript on '" + object().Path() +
                             "': no obstacle templates; spawning stops");
            co_return;
        }
        // The result is ignored: a refused attempt waits as long as a successful one before the
        // next try.
        SpawnOnce();
        // Real time: attempts go on while the game is paused, and a spawner that stands still
        // then makes nothing (every candidate lies near the last obstacle).
        co_await rt::RealSeconds(rt::Random::Range(timeMin, timeMax));
    }
}

RT_REGISTER_COMPONENT(SpawnerScript, "SpawnerScript") {
    t.Field("SpawnObjects", &SpawnerScript::SpawnObjects);
    t.Field("coin", &SpawnerScript::coin);
    t.Field("rockets", &SpawnerScript::rockets);
    t.Field("topObstacles", &SpawnerScript::topObstacles);
    t.Field("timeMin", &SpawnerScript::timeMin);
    t.Field("timeMax", &SpawnerScript::timeMax);
    t.Field("minSpawnDistance", &SpawnerScript::minSpawnDistance);
    t.Field("coinsProbability", &SpawnerScript::coinsProbability);
    t.Field("rocketProbability", &SpawnerScript::rocketProbability);
    t.Field("topObstaclesProbability", &SpawnerScript::topObstaclesProbability);
    t.Field("topObstaclesHeight", &SpawnerScript::topObstaclesHeight);
    t.Field("prevPos", &SpawnerScript::prevPos);
    t.Method("StartSpawn", &SpawnerScript::StartSpawn);
    t.Inspect([](const SpawnerScript& s, rt::Json& out) {
        // Counts obstacles only, not extras, and never goes down; the live figure goes by tag, so
        // it takes in tagged objects from any source.
        out["spawned"] = s.spawned;
        out["live"] = static_cast<int>(s.engine().FindObjectsWithTag("Pipe").size() +
                                       s.engine().FindObjectsWithTag("Pipeblank").size());
    });
}

// ---------------------------------------------------------------- remover

bool PipeDestroyerScript::Removable(const rt::Object& o) {
    return o.tag == "Pipe" || o.tag == "Pipeblank";
}

void PipeDestroyerScript::FixedUpdate() {
    // What the spawner makes stands at the scene's top level: looking there spares a walk through
    // every object (the HUD has hundreds) on every step.
    const float edge = transform().position().x;
    for (rt::Object* o : engine().roots())
        if (Removable(*o) && !o->IsDestroying() && o->transform().position().x < edge) engine().Destroy(o);
}

void PipeDestroyerScript::OnTriggerEnter2D(rt::Collider2D& other) {
    rt::Object* o = &other.object();
    // A collider may sit on a child of its body, so the body's object is the one tested and
    // destroyed; without a body, the collider's own object is.
    if (other.attachedRigidbody()) o = &other.attachedRigidbody()->object();
    if (Removable(*o) && !o->IsDestroying()) engine().Destroy(o);
}

RT_REGISTER_COMPONENT(PipeDestroyerScript, "PipeDestroyerScript") {}

// ---------------------------------------------------------------- zones

void EnableFollow::OnTriggerEnter2D(rt::Collider2D& other) {
    if (inTrigger || other.object().tag != "Player") return;
    // Set before anything else, so a vehicle with several "Player" colliders pays or starts once.
    // The zone stays spent even when no run is found.
    inTrigger = true;
    EndlessRun* run = EndlessRun::instance.get();
    if (!run) {
        rt::Log::Warning("EnableFollow on '" + object().Path() + "': no endless run");
        return;
    }
    if (enableFollow)
        if (auto* f = run->follower.get()) f->SetEnabled(true);
    if (enableSpawn) run->StartGame();
    if (enableScore) {
        run->AddScore(kBonus);
        // The sound setting silences only the chime; the bonus is already paid.
        if (!DisableSound::isDisabled)
            if (auto* chime = GetComponent<rt::AudioSource>()) chime->Play();
    }
}

RT_REGISTER_COMPONENT(EnableFollow, "EnableFollow") {
    t.Field("enableFollow", &EnableFollow::enableFollow);
    t.Field("enableSpawn", &EnableFollow::enableSpawn);
    t.Field("enableScore", &EnableFollow::enableScore);
    t.Field("inTrigger", &EnableFollow::inTrigger);
}

void GameOverEndlessTrigger::OnTriggerEnter2D(rt::Collider2D& other) {
    if (other.object().tag != "Player") return;
    if (EndlessRun* run = EndlessRun::instance.get()) run->GameOver();
}

RT_REGISTER_COMPONENT(GameOverEndlessTrigger, "GameOverEndlessTrigger") {}

// ---------------------------------------------------------------- stall checks

namespace {

void HideCountdown() {
    if (EndlessRun* run = EndlessRun::instance.get())
        if (run->coutdown) run->coutdown->object().SetActive(false);
}

} // namespace

void idle::Awake() {
    instance = this;
    rigidBody = GetComponent<rt::Rigidbody2D>();
}

void idle::Start() {
    StartRoutine(UpdateSpeed());
}

void idle::OnDestroy() {
    // A newer body may have taken the slot in Awake; only the current holder clears it.
    if (instance == this) instance = nullptr;
}

void idle::StartCheck() {
    // The slow-speed check begins now, while the stuck check waits kStuckDelay, leaving the
    // vehicle time to get going.
    StartRoutine(CheckSpeed());
    Invoke("StartCheckFire", kStuckDelay, [this] { StartCheckFire(); });
}

void idle::StartCheckFire() {
    if (EndlessRun* run = EndlessRun::instance.get())
        if (run->fireParticles) run->fireParticles->SetActive(true);
    isStartCheck = true;
}

void idle::StopChecks() {
    StopAllRoutines();
    CancelInvoke();
}

rt::Routine idle::CheckSpeed() {
    while (true) {
        rt::Rigidbody2D* rb = rigidBody.get();
        if (!rb) co_return;
        // Only horizontal speed counts, so a body that merely falls or bounces in place is slow.
        if (std::fabs(rb->velocity().x) > minSpeed) {
            isMinVelocity = false;
        } else if (!isCountdown && !isOver) {
            // Set before the countdown starts, because Idle_s gives up as soon as it reads false.
            // During a countdown nothing sets it again, so a single fast sample is enough to
            // cancel at the next number.
            isMinVelocity = true;
            StartRoutine(Idle_s());
        }
        co_await rt::Seconds(0.5);
    }
}

rt::Routine idle::Idle_s() {
    rt::Log::Info("start idle");
    isCountdown = true;
    EndlessRun* run = EndlessRun::instance.get();
    rt::ui::Text* label = run && run->coutdown ? run->coutdown.get() : nullptr;
    if (label) label->object().SetActive(true);
    for (int i = 3;;) {
        if (label) {
            label->text = std::to_string(i);
            if (auto* anim = label->object().GetComponent<rt::Animation>()) {
                // Stopped first so that the clip plays from its beginning for each number.
                anim->Stop();
                anim->Play("coutdown");
            }
        }
        if (!isMinVelocity) {
            HideCountdown();
            isCountdown = false;
            co_return;
        }
        co_await rt::Seconds(1);
        co_await rt::EndOfFrame{};
        rt::Log::Info(std::to_string(i));
        // Shows 3, 2 and 1 with a second after each, then reaches 0 and ends the run about three
        // seconds after the start.
        if (--i == 0) {
            isCountdown = false;
            HideCountdown();
            // Set with no wait after isCountdown is cleared, so CheckSpeed cannot slip in and
            // start another countdown.
            isOver = true;
            if (EndlessRun* r = EndlessRun::instance.get()) r->GameOver();
            co_return;
        }
    }
}

rt::Routine idle::UpdateSpeed() {
    while (true) {
        if (!isFire && isStartCheck) {
            // Movement since the stored position, times 100: 0.005 units gives 0.5, which counts
            // as stuck, and 0.01 gives 1, which does not. Vertical movement counts here too.
            float s = (transform().position() - lastPosition).Length() * 100;
            co_await rt::EndOfFrame{};
            lastPosition = transform().position();
            // Lets physics advance before the second measurement; two frames can pass without a
            // step, and even a moving body would then seem still.
            co_await rt::FixedStep{};
            if (s <= kStuckBelow) {
                co_await rt::EndOfFrame{};
                co_await rt::EndOfFrame{};
                s = (transform().position() - lastPosition).Length() * 100;
                rt::Log::Info("last speed: " + std::to_string(s));
                // Both measurements must be low, so one still moment, such as the top of a bounce,
                // does not blow the vehicle up.
                if (s <= kStuckBelow) {
                    const rt::Vec3 at = transform().position();
                    EndlessRun* run = EndlessRun::instance.get();
                    if (run && !run->explosion.empty())
                        rt::Instantiate(run->explosion, at, rt::Quat::Identity());
                    if (run && !run->fire.empty()) rt::Instantiate(run->fire, at, rt::Quat::Identity());
                    isFire = true;
                    isCountdown = false;
                    HideCountdown();
                    isOver = true;
                    // The vehicle goes: the root tagged "MainPlayer" above this body.
                    rt::Object* vehicle = &object();
                    // If nothing above carries the tag, the walk ends at the topmost parent and
                    // that object goes.
                    while (vehicle->transform().parent() && vehicle->tag != "MainPlayer")
                        vehicle = &vehicle->transform().parent()->object();
                    // Called while the vehicle still exists; its destruction is requested only
                    // afterwards.
                    if (run) run->GameOver();
                    engine().Destroy(vehicle);
                    co_return;
                }
            }
        }
        // Until the check is armed this is the loop's only wait; without it the routine would
        // never hand control back.
        co_await rt::EndOfFrame{};
    }
}

RT_REGISTER_COMPONENT(idle, "idle") {
    t.Field("minSpeed", &idle::minSpeed);
    t.Field("isCountdown", &idle::isCountdown);
    t.Field("isOver", &idle::isOver);
    t.Field("isFire", &idle::isFire);
    t.Field("isStartCheck", &idle::isStartCheck);
    t.Field("isMinVelocity", &idle::isMinVelocity);
    t.Field("lastPosition", &idle::lastPosition);
    t.Method("StartCheck", &idle::StartCheck);
    t.Method("StartCheckFire", &idle::StartCheckFire);
}

} // namespace game
