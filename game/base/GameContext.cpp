/*
 * Contexts nest: constructing one makes it current and remembers the one before it, and destroying
 * the current one brings that one back.
 */
#include "game/base/GameContext.h"

#include "runtime/core/Log.h"
#include "runtime/storage/PrefStore.h"

namespace game {

namespace {
GameContext* current = nullptr;
} // namespace

GameContext::GameContext(std::unique_ptr<rt::PrefStore> prefs, PlatformServices services)
    : prefs_(prefs ? std::move(prefs) : rt::PrefStore::InMemory()), platform(std::move(services)),
      wallet(*prefs_), previous_(current) {
    current = this;
}

GameContext::~GameContext() {
    if (current == this) current = previous_;
}

GameContext* GameContext::CurrentOrNull() {
    return current;
}

GameContext& GameContext::Current() {
    if (current) return *current;
    // Built once, on the first call that finds no context, and never deleted, so values written to
    // it are still there on later such calls.
    static GameContext* standIn = [] {
        rt::Log::Warning("GameContext: no game context was made; a stand-in over an in-memory store is used");
        auto* c = new GameContext(rt::PrefStore::InMemory());
        current = nullptr; // the stand-in answers only while no real context exists
        return c;
    }();
    return *standIn;
}

std::size_t GameContext::NextSlot() {
    static std::size_t next = 0;
    // A type takes its number on first use and all contexts share the numbering, so SlotOf can
    // cache it.
    return next++;
}

} // namespace game
