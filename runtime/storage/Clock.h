#pragma once
// The game's wall clock (local date and time). Everything that asks "what day is it" asks here, so
// tests and the automation driver can set the date and let it run on from there. In a window it runs
// with the real clock; headless it runs with the frames' unscaled time, so a scripted run of 10 s
// moves it 10 s whatever the machine does meanwhile.
#include "runtime/core/System.h"
#include "runtime/storage/DateTime.h"

namespace rt {

class Clock {
public:
    enum class Source { Real, Frames };

    // Local time now, to the second.
    static DateTime Now();
    // Runs on from `t`.
    static void Set(const DateTime& t);
    // Moves the clock by `seconds` (negative goes back).
    static void Advance(double seconds);
    // Real: follows the system clock (plus any setting); Frames: moves only with Frame(). Switching
    // keeps the current reading.
    static void SetSource(Source source);
    static Source source();
    // One frame of `unscaledDt` seconds passed (only the frame source counts it).
    static void Frame(double unscaledDt);
    // Back to the real clock with no setting (tests).
    static void Reset();
};

// Feeds the frames' unscaled time to the clock.
class ClockSystem : public System {
public:
    void FrameBegin(float unscaledDt) override { Clock::Frame(unscaledDt); }
};

} // namespace rt
