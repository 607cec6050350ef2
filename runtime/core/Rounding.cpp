#include "runtime/core/Rounding.h"

#include <cmath>
#include <limits>

namespace rt {

int32_t RoundHalfEven(float value) {
    if (std::isnan(value)) return 0;
    // Not relying on the current FP rounding mode: compute the tie rule explicitly.
    float fl = std::floor(value);
    float diff = value - fl;
    float r;
    if (diff > 0.5f) r = fl + 1.0f;
    else if (diff < 0.5f) r = fl;
    else r = (std::fmod(fl, 2.0f) == 0.0f) ? fl : fl + 1.0f;
    if (r >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

int64_t RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    double fl = std::floor(value);
    double diff = value - fl;
    double r;
    if (diff > 0.5) r = fl + 1.0;
    else if (diff < 0.5) r = fl;
    else r = (std::fmod(fl, 2.0) == 0.0) ? fl : fl + 1.0;
    // 2^63 is the first value past the range; -2^63 itself still fits.
    if (r >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (r < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

} // namespace rt
