#pragma once
// Values read from the preference store are input: a hand-edited or damaged store may hold any
// 32-bit number. Each read site states the range its meaning allows.
#include <cstdint>
#include <string_view>

namespace rt {
class PrefStore;
}

namespace game {

// The stored integer (or `def` when missing), clamped to [lo, hi] with one log line naming the key
// when it had to be. `def` itself is not checked: it is the read site's own value.
int32_t ReadClampedInt(rt::PrefStore& prefs, std::string_view key, int32_t def, int32_t lo, int32_t hi);

} // namespace game
