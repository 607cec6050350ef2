#pragma once
// Process-wide random numbers: integers from [min, max), floats from [min, max] inclusive.
#include <cstdint>

namespace rt {

class Random {
public:
    // min when min == max; with max < min the range is (max, min].
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float Value(); // [0, 1]
    static void InitState(uint64_t seed);
    static void Reseed(); // back to an unpredictable seed
};

} // namespace rt
