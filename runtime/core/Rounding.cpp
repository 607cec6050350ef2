#include "runtime/core/Rounding.h"

#include <cmath>
#include <limits>

namespace rt {

namespace {
// Not relying on the current FP rounding mode: the tie rule is computed explicitly.
template <class Int, class F> Int RoundTiesToEven(F value) {
    if (std::isnan(value)) return 0;
    F fl = std::floor(value);
    F diff = value - fl;
    F r;
    if (diff > F(0.5))
        r = fl + F(1);
    else if (diff < F(0.5))
        r = fl;
    else
        r = (std::fmod(fl, F(2)) == F(0)) ? fl : fl + F(1);
    // Saturate instead of overflowing (the conversion of an out-of-range float is undefined).
    if (r >= static_cast<F>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (r <= static_cast<F>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return static_cast<Int>(r);
}
} // namespace

int32_t RoundHalfEven(float value) {
    return RoundTiesToEven<int32_t>(value);
}
int64_t RoundHalfEven(double value) {
    return RoundTiesToEven<int64_t>(value);
}

} // namespace rt
