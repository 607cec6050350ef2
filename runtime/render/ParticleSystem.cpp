/*
 * Emits, moves and draws short-lived particles in world space. Each Update runs Simulate, which
 * moves and ages the live particles, removes the expired ones and then, while playing, calls Emit
 * for the new ones that are due. GetBounds and BuildMesh read the same particle list, so they show
 * the state left by the last step or direct Emit.
 */
#include "runtime/render/ParticleSystem.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"

#include <algorithm>

namespace rt {

RT_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem") {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("emissionRate", &ParticleSystem::emissionRate);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("endColor", &ParticleSystem::endColor);
    t.Field("gravity", &ParticleSystem::gravity);
    t.Field("spreadAngle", &ParticleSystem::spreadAngle);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("round", &ParticleSystem::round);
    t.Field("seed", &ParticleSystem::seed);
    t.Property<int>(
        "sortingOrder", [](const ParticleSystem& p) { return p.sortingOrder(); },
        [](ParticleSystem& p, int order) { p.SetSortingOrder(order); });
    t.Method("Play", &ParticleSystem::Play);
    t.Method("Stop", &ParticleSystem::Stop);
    t.Method("Clear", &ParticleSystem::Clear);
    t.Method("Emit", &ParticleSystem::Emit);
    t.Inspect([](const ParticleSystem& p, Json& out) {
        out["particles"] = p.particleCount();
        out["playing"] = p.isPlaying();
    });
}

// A generator of its own, so effects never shift the game's seeded random sequence.
float ParticleSystem::Random01() {
    // Seeded on first use: zero marks an unseeded state. The `| 1u` matters because xorshift would
    // stay at zero forever, and from a nonzero state it never reaches zero.
    if (rng_ == 0) {
        uint64_t s = seed ? seed : object().InstanceId() * 2654435761u;
        rng_ = static_cast<uint32_t>(s ^ (s >> 32)) | 1u;
    }
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    playing_ = true;
}

// Live particles are left to age out; only the fraction owed to the next emission is dropped.
void ParticleSystem::Stop() {
    playing_ = false;
    emitCarry_ = 0;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

// Works whether or not the system is playing. Particles beyond maxParticles are dropped, not
// queued, and a negative maximum counts as zero.
void ParticleSystem::Emit(int count) {
    Vec2 origin = transform().position().xy();
    Vec2 up = transform().up().xy().Normalized();
    if (up.SqrLength() == 0) up = {0, 1};
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(0, maxParticles); ++i) {
        // Spread is centred on the up direction: a spreadAngle of 30 gives angles from -15 to 15
        // degrees.
        float a = (Random01() - 0.5f) * spreadAngle * kDeg2Rad;
        Vec2 dir{up.x * std::cos(a) - up.y * std::sin(a), up.x * std::sin(a) + up.y * std::cos(a)};
        Particle p;
        p.position = origin;
        p.velocity = dir * startSpeed;
        // Kept above zero because BuildMesh divides by it.
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        // Velocity changes before position, so with gravity -10 and dt 0.1 a resting particle
        // moves -0.1 in its first step.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    // Expiry comes before emission, so freed places can be refilled in the same step and new
    // particles start at age 0.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (playing_ && emissionRate > 0) {
        // The fraction carries over between steps: at rate 25 and dt 0.1, 2.5 emits 2 and keeps
        // 0.5, then 3.0 emits 3.
        emitCarry_ += emissionRate * dt;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

bool ParticleSystem::GetBounds(Bounds2D& out) const {
    if (particles_.empty()) return false;
    out = {};
    float r = 0;
    for (const Particle& p : particles_) {
        out.Encapsulate(p.position);
        r = std::max(r, p.size * 0.5f);
    }
    // The largest half-size pads the whole box, so it may be looser than needed but never cuts a
    // square short.
    out.Expand(r);
    return true;
}

void ParticleSystem::BuildMesh(Mesh2D& out, float pixelsPerUnit) {
    for (const Particle& p : particles_) {
        Color c = Color::Lerp(startColor, endColor, p.age / p.lifetime);
        float r = p.size * 0.5f;
        if (round) {
            AppendDisc(out, p.position, r, c, pixelsPerUnit);
            continue;
        }
        int a = out.Add(p.position + Vec2{-r, -r}, c);
        int b = out.Add(p.position + Vec2{r, -r}, c);
        int d = out.Add(p.position + Vec2{r, r}, c);
        int e = out.Add(p.position + Vec2{-r, r}, c);
        out.Triangle(a, b, d);
        out.Triangle(a, d, e);
    }
}

} // namespace rt
