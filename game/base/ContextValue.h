#pragma once
// Static names the rest of the game, the content and the automation driver use (a controller's
// `instance`, the coin balance, the session counters, the chosen vehicle) whose values live in the
// current game context, so a new context starts clean without anyone resetting globals.
#include "game/base/GameContext.h"

#include <atomic>
#include <type_traits>

namespace game {

namespace detail {
template <class T> struct ValueOf { using type = T; };
template <class T> struct ValueOf<std::atomic<T>> { using type = T; };
} // namespace detail

// One field of one group of the current context: ContextField<&GameContext::session,
// &SessionCounters::levels>.
template <auto Group, auto Member> class ContextField {
public:
    static auto& Ref() { return GameContext::Current().*Group.*Member; }
    using Value = typename detail::ValueOf<std::remove_reference_t<decltype(Ref())>>::type;

    operator Value() const { return Ref(); }
    Value get() const { return Ref(); }
    ContextField& operator=(Value v) {
        Ref() = v;
        return *this;
    }
    ContextField& operator+=(Value v) {
        Ref() = Ref() + v;
        return *this;
    }
    ContextField& operator-=(Value v) {
        Ref() = Ref() - v;
        return *this;
    }
    Value operator++() { return Ref() = Ref() + 1; }
    Value operator++(int) {
        Value old = Ref();
        Ref() = old + 1;
        return old;
    }
};

// The live controller of type T in the current context.
template <class T> class InstanceSlot {
public:
    operator T*() const { return GameContext::Current().Instance<T>(); }
    T* get() const { return GameContext::Current().Instance<T>(); }
    T* operator->() const { return get(); }
    InstanceSlot& operator=(T* p) {
        GameContext::Current().Instance<T>() = p;
        return *this;
    }
};

} // namespace game
