#pragma once
// A session counter of the current game context that writes itself to its preference key at every
// change, so an increase made in a scene without the missions' routine is never lost.
#include "game/base/GameContext.h"
#include "runtime/storage/PrefStore.h"

#include <string_view>

namespace game {

template <int SessionCounters::*Member, const std::string_view* Key> class SavedCounter {
public:
    static int& Ref() { return GameContext::Current().session.*Member; }

    operator int() const { return Ref(); }
    int get() const { return Ref(); }
    // Sets the count in memory only (the missions load it from the key).
    static void SetInMemory(int v) { Ref() = v; }
    SavedCounter& operator=(int v) {
        Ref() = v;
        Save();
        return *this;
    }
    SavedCounter& operator+=(int v) {
        // Saturates: a counter only ever grows, and a wrapped one would read as no progress.
        const long long sum = static_cast<long long>(Ref()) + v;
        Ref() = sum > 2147483647LL ? 2147483647 : static_cast<int>(sum);
        Save();
        return *this;
    }
    int operator++() {
        *this += 1;
        return Ref();
    }
    int operator++(int) {
        const int old = Ref();
        *this += 1;
        return old;
    }
    static void Save() { GameContext::Current().prefs().SetInt(*Key, Ref()); }
};

} // namespace game
