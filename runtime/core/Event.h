#pragma once
// Multicast events. Handlers are identified by (target, key) so the same handler can unsubscribe
// itself; raising works on a snapshot, so handlers may subscribe or unsubscribe while it runs.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace rt {

struct HandlerId {
    const void* target = nullptr;
    std::string key;
    bool operator==(const HandlerId&) const = default;

    // Identity of a member function bound to an object, like a delegate's target + method.
    template <class C, class M> static HandlerId Of(const C* obj, M method) {
        HandlerId id{obj, std::string(sizeof(M), '\0')};
        std::memcpy(id.key.data(), &method, sizeof(M));
        return id;
    }
};

template <class... Args> class Event {
public:
    using Fn = std::function<void(Args...)>;

    void Subscribe(HandlerId id, Fn fn) { handlers_.push_back({std::move(id), std::move(fn)}); }

    // Subscribe a member function; unsubscribing the same object + method removes it.
    template <class C> void Subscribe(C* obj, void (C::*method)(Args...)) {
        Subscribe(HandlerId::Of(obj, method), [obj, method](Args... a) { (obj->*method)(a...); });
    }
    template <class C> void Unsubscribe(C* obj, void (C::*method)(Args...)) {
        Unsubscribe(HandlerId::Of(obj, method));
    }

    // Removes the most recently added handler with this identity, as a delegate's -= does.
    void Unsubscribe(const HandlerId& id) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (it->id == id) {
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }
    // Removes every handler whose target is `target`.
    void UnsubscribeAll(const void* target) {
        std::erase_if(handlers_, [&](const Entry& e) { return e.id.target == target; });
    }
    bool Contains(const HandlerId& id) const {
        for (const auto& e : handlers_)
            if (e.id == id) return true;
        return false;
    }
    void Clear() { handlers_.clear(); }
    std::size_t Count() const { return handlers_.size(); }
    bool Empty() const { return handlers_.empty(); }

    void Raise(Args... args) const {
        auto snapshot = handlers_;
        for (auto& e : snapshot)
            e.fn(args...);
    }

private:
    struct Entry {
        HandlerId id;
        Fn fn;
    };
    std::vector<Entry> handlers_;
};

} // namespace rt
