#pragma once
// Weak handles: they read as empty once the object or component they name has been removed.
#include <cstddef>
#include <memory>

namespace rt {

// Base of everything a handle can name. The token dies with the owner; handles watch it.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    std::weak_ptr<const void> Token() const { return token_; }
    bool Alive() const { return token_ != nullptr; }

protected:
    void ExpireToken() { token_.reset(); }

private:
    std::shared_ptr<const void> token_ = std::make_shared<char>(0);
};

template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p) {
        if (p && p->Alive())
            token_ = p->Token();
        else
            ptr_ = nullptr;
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.get())) {}

    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() {
        token_.reset();
        ptr_ = nullptr;
    }
    template <class U> Handle<U> As() const { return Handle<U>(dynamic_cast<U*>(get())); }

private:
    std::weak_ptr<const void> token_;
    T* ptr_ = nullptr;
};

} // namespace rt
