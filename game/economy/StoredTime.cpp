/*
 * Turns moments into preference text and back, and formats spans for timer labels. Both directions
 * go through the culture that is current at the time of the call. A read that finds no usable text
 * falls back to the present.
 */
#include "game/economy/StoredTime.h"

#include "game/base/GameContext.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/CultureDateTime.h"
#include "runtime/storage/PrefStore.h"

#include <cmath>

namespace game {

namespace {
rt::DateTime NowThroughText() {
    const rt::DateTime now = rt::Clock::Now();
    return rt::Culture::Current().Parse(rt::Culture::Current().Format(now)).value_or(now);
}
} // namespace

rt::DateTime ReadStoredTime(std::string_view key) {
    auto& prefs = Prefs();
    if (prefs.HasKey(key))
        if (auto t = rt::Culture::Current().Parse(prefs.GetString(key))) return *t;
    return NowThroughText();
}

void WriteStoredTime(std::string_view key, const rt::DateTime& t) {
    Prefs().SetString(key, rt::Culture::Current().Format(t));
}

// The negated comparison also catches NaN, which a plain test for s < 0 would let through. Hours
// do not wrap into days: 90000 seconds gives 25:0:0.
std::string SpanText(double s) {
    // A moment already passed: the timer has run out, it does not count backwards.
    if (!(s >= 0)) return "00:00:00";
    const int hours = static_cast<int>(std::floor(static_cast<float>(s / 3600.0)));
    const int minutes = static_cast<int>(std::floor(static_cast<float>(std::fmod(s, 3600.0)) / 60.0f));
    const int seconds = static_cast<int>(std::floor(static_cast<float>(std::fmod(s, 60.0))));
    return std::to_string(hours) + ":" + std::to_string(minutes) + ":" + std::to_string(seconds);
}

} // namespace game
