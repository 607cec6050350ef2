/*
 * Keeps one process-wide clock setting behind a mutex and works out the reading on demand. With
 * the real source it is the system time plus an offset; with the frame source it is a base time
 * plus accumulated seconds. Each public method takes the lock itself, so none may call another
 * while holding it.
 */
#include "runtime/storage/Clock.h"

#include <cmath>
#include <mutex>

namespace rt {
namespace {

struct State {
    Clock::Source source = Clock::Source::Real;
    // Real: seconds added to the system clock. Frames: the reading is base + elapsed.
    double offset = 0;
    DateTime base;
    double elapsed = 0;
};

std::mutex& Lock() {
    static std::mutex m;
    return m;
}

State& Get() {
    static State s;
    return s;
}

// The caller holds the lock. The small addition absorbs rounding: sixty frames of 1/60 s may sum
// to just under 1 and still count as one second.
DateTime Read(const State& s) {
    if (s.source == Clock::Source::Real) return DateTime::Now().AddSeconds(s.offset);
    // Whole seconds only, so fractions of frames add up instead of being rounded away.
    return s.base.AddSeconds(std::floor(s.elapsed + 1e-6));
}

} // namespace

DateTime Clock::Now() {
    std::lock_guard<std::mutex> lock(Lock());
    return Read(Get());
}

void Clock::Set(const DateTime& t) {
    std::lock_guard<std::mutex> lock(Lock());
    State& s = Get();
    if (s.source == Source::Real) {
        s.offset = t.SecondsSince(DateTime::Now());
    } else {
        s.base = t;
        s.elapsed = 0;
    }
}

void Clock::Advance(double seconds) {
    if (!std::isfinite(seconds)) return;
    std::lock_guard<std::mutex> lock(Lock());
    State& s = Get();
    if (s.source == Source::Real)
        s.offset += seconds;
    else
        s.elapsed += seconds;
}

void Clock::SetSource(Source source) {
    std::lock_guard<std::mutex> lock(Lock());
    State& s = Get();
    if (s.source == source) return;
    // Must be read before the source changes, because Read picks its formula by it.
    DateTime now = Read(s);
    s.source = source;
    if (source == Source::Real) {
        s.offset = now.SecondsSince(DateTime::Now());
    } else {
        s.base = now;
        s.elapsed = 0;
    }
}

Clock::Source Clock::source() {
    std::lock_guard<std::mutex> lock(Lock());
    return Get().source;
}

void Clock::Frame(double unscaledDt) {
    // Zero, negative and non-finite steps are dropped, so frames cannot move the clock back;
    // Advance can.
    if (!std::isfinite(unscaledDt) || unscaledDt <= 0) return;
    std::lock_guard<std::mutex> lock(Lock());
    State& s = Get();
    if (s.source == Source::Frames) s.elapsed += unscaledDt;
}

void Clock::Reset() {
    std::lock_guard<std::mutex> lock(Lock());
    Get() = State{};
}

} // namespace rt
