/*
 * Reads a stored integer and forces it into the caller's range, so damaged data cannot reach the
 * game as an out-of-range number.
 */
#include "game/base/StoredValue.h"

#include "runtime/core/Log.h"
#include "runtime/storage/PrefStore.h"

#include <string>

namespace game {

int32_t ReadClampedInt(rt::PrefStore& prefs, std::string_view key, int32_t def, int32_t lo, int32_t hi) {
    if (!prefs.HasKey(key)) return def;
    const int32_t v = prefs.GetInt(key, def);
    if (v >= lo && v <= hi) return v;
    // With the range 0..10, a stored 40 gives 10 and -3 gives 0. The store is not rewritten, so
    // the next read warns again.
    const int32_t clamped = v < lo ? lo : hi;
    rt::Log::Warning("Stored \"" + std::string(key) + "\" = " + std::to_string(v) + " is outside " +
                     std::to_string(lo) + ".." + std::to_string(hi) + "; using " + std::to_string(clamped));
    return clamped;
}

} // namespace game
