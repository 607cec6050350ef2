#pragma once
// What makes the endless run dangerous and keeps it moving: the spawner of obstacles ahead, the
// remover behind, the zones of the track (camera and start, bonus gates, the fall) and the stall
// checks on the vehicle's body.
#include "game/base/ContextValue.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/core/Routine.h"

#include <vector>

namespace rt {
class Rigidbody2D;
}

namespace game {

class SpawnerScript : public rt::Component {
public:
    std::vector<rt::TemplateRef> SpawnObjects;
    rt::TemplateRef coin;
    std::vector<rt::TemplateRef> rockets;
    std::vector<rt::TemplateRef> topObstacles;
    float timeMin = 1.5f;
    float timeMax = 2;
    float minSpawnDistance = 5;
    int32_t coinsProbability = 1;
    int32_t rocketProbability = 1;
    int32_t topObstaclesProbability = 1;
    rt::Vec3 topObstaclesHeight{0, 0, 0};
    rt::Vec2 prevPos{0, 0};
    int32_t r = 0;
    rt::TemplateRef SpawnObject;
    rt::Handle<rt::Object> lastSpawnedTransform;
    int spawned = 0; // obstacles made since the scene started

    void StartSpawn();
    rt::Routine Spawn();
    // One spawn attempt at the spawner's position; true when it made an obstacle.
    bool SpawnOnce();
    // The chance test: an integer from [-from, from) is 0 (always, for 0).
    static bool probability(int from);

private:
    rt::Object* Make(const rt::TemplateRef& t, rt::Vec3 at);
};

// Removes the obstacles the run has left behind: anything tagged "Pipe" or "Pipeblank" that enters
// the zone or lies left of it (obstacles have no bodies of their own, so the zone also sweeps).
class PipeDestroyerScript : public rt::Component {
public:
    void FixedUpdate() override;
    void OnTriggerEnter2D(rt::Collider2D& other) override;
    static bool Removable(const rt::Object& o);
};

// A zone on the track, for "Player" bodies, once: turns the camera follower on, starts the run's
// scoring and spawning, or pays a bonus.
class EnableFollow : public rt::Component {
public:
    static constexpr int kBonus = 50;
    bool enableFollow = true;
    bool enableSpawn = false;
    bool enableScore = false;
    bool inTrigger = false;
    void OnTriggerEnter2D(rt::Collider2D& other) override;
};

// The fall: a "Player" body entering ends the run.
class GameOverEndlessTrigger : public rt::Component {
public:
    void OnTriggerEnter2D(rt::Collider2D& other) override;
};

// The stall checks on the vehicle's body: too slow for 3 seconds (with a 3-2-1 countdown) or, once
// armed, not moving at all (it blows up).
class idle : public rt::Component {
public:
    static inline InstanceSlot<idle> instance;
    static constexpr float kStuckDelay = 25; // scaled seconds from StartCheck to the stuck check
    static constexpr float kStuckBelow = 0.75f;

    rt::Handle<rt::Rigidbody2D> rigidBody;
    float minSpeed = 1.5f;
    bool isCountdown = false;
    bool isOver = false;
    bool isFire = false;
    bool isStartCheck = false;
    bool isMinVelocity = false;
    rt::Vec3 lastPosition{0, 0, 0};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void StartCheck();
    void StartCheckFire();
    // Game over: every check and the pending arming stop.
    void StopChecks();
    rt::Routine CheckSpeed();
    rt::Routine Idle_s();
    rt::Routine UpdateSpeed();
};

} // namespace game
