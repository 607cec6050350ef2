#pragma once
// Run-time listeners of UI elements (a button's onClick, a slider's onValueChanged). They are for code
// only: authored actions from content live apart and are never touched by these calls.
#include "runtime/core/Event.h"

#include <string>

namespace rt::ui {

template <class... Args> class UiEvent : public Event<Args...> {
public:
    using typename Event<Args...>::Fn;

    // Returns the id RemoveListener takes.
    HandlerId AddListener(Fn fn) {
        HandlerId id{this, "listener#" + std::to_string(++next_)};
        this->Subscribe(id, std::move(fn));
        return id;
    }
    void AddListener(HandlerId id, Fn fn) { this->Subscribe(std::move(id), std::move(fn)); }
    template <class C> void AddListener(C* obj, void (C::*method)(Args...)) { this->Subscribe(obj, method); }
    void RemoveListener(const HandlerId& id) { this->Unsubscribe(id); }
    template <class C> void RemoveListener(C* obj, void (C::*method)(Args...)) {
        this->Unsubscribe(obj, method);
    }
    void RemoveAllListeners() { this->Clear(); }
    void Invoke(Args... args) const { this->Raise(args...); }

private:
    unsigned next_ = 0;
};

} // namespace rt::ui
