/*
 * Draws integers and floats from one shared 64-bit Mersenne Twister, created and randomly seeded
 * on first use. InitState restarts its sequence from a given seed, and every later draw moves it
 * on for all callers.
 */
#include "runtime/core/Random.h"

#include <random>

namespace rt {
namespace {
std::mt19937_64& Generator() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}
} // namespace

int Random::Range(int min, int max) {
    // Returns without a draw, so the sequence does not advance.
    if (min == max) return min;
    auto& e = Generator();
    if (min < max) {
        std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
        return static_cast<int>(d(e));
    }
    // Range(5, 2) draws from 3 to 5.
    std::uniform_int_distribution<int64_t> d(static_cast<int64_t>(max) + 1, min);
    return static_cast<int>(d(e));
}

float Random::Range(float min, float max) {
    if (min == max) return min;
    // Drawing from 24 bits and dividing by 2^24 - 1 reaches both ends exactly.
    std::uniform_int_distribution<uint32_t> d(0, (1u << 24) - 1);
    float t = static_cast<float>(d(Generator())) / static_cast<float>((1u << 24) - 1);
    float v = min + (max - min) * t;
    // Rounding in max - min can miss the end: from -1e8 to 1 the sum gives 0.
    if (t == 1.0f) v = max;
    return v;
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

void Random::InitState(uint64_t seed) {
    Generator().seed(seed);
}

void Random::Reseed() {
    Generator().seed(std::random_device{}());
}

} // namespace rt
