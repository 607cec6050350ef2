#pragma once
// Small world-space particle effects (dust, sparks, confetti): particles leave the object's position
// in a cone around its up direction, fall with gravity and fade from the start to the end colour.
#include "runtime/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace rt {

class ParticleSystem : public Renderer {
public:
    bool playOnAwake = true;
    float emissionRate = 10; // particles per second while playing
    float startSpeed = 2;    // world units per second
    float startSize = 0.1f;  // world units across
    float startLifetime = 1; // seconds
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    Vec2 gravity{0, 0};     // world units per second squared
    float spreadAngle = 30; // degrees: the width of the cone around the object's up
    int maxParticles = 500;
    bool round = true; // discs; squares otherwise
    uint32_t seed = 0; // 0: taken from the object, so each system differs but repeats

    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1, size = 0.1f;
    };

    void Play();
    void Stop(); // emission stops; the particles alive finish their lives
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the simulation; Update calls it with the frame's scaled time.
    void Simulate(float dt);

    void Awake() override;
    void Update() override;
    bool GetBounds(Bounds2D& out) const override;
    void BuildMesh(Mesh2D& out, float pixelsPerUnit) override;

private:
    float Random01();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float emitCarry_ = 0;
    uint32_t rng_ = 0;
};

} // namespace rt
