#pragma once
// Float amounts become integers by rounding half to even (0.5 -> 0, 1.5 -> 2, 2.5 -> 2).
#include <cstdint>

namespace rt {

// Single precision: the value is first held as a 32-bit float, then rounded.
int32_t RoundHalfEven(float value);
int64_t RoundHalfEven(double value);

} // namespace rt
