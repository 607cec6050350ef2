#pragma once
// Base of every behaviour. The engine calls the hooks below at fixed moments of the frame.
#include "runtime/core/Handle.h"
#include "runtime/core/Routine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rt {

class Object;
class Transform;
class Engine;
class Collider2D;
struct Collision2D;
class Renderer;
namespace detail {
struct HookAccess;
}

// Which per-frame hooks a component type overrides; only those are put on the engine's call lists.
enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookGUI = 1u << 3,
};

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    Object& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    // The registered (or plain C++) type name, used by content files and automation.
    const std::string& TypeName() const { return *typeName_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    // Removed from its object (handles to it read empty).
    bool IsRemoved() const { return destroyed_; }

    // Lifecycle hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnGUI() {}

    // Routines run until they end, are stopped, or the object is deactivated or destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Delayed calls on scaled time, cancellable by name.
    void Invoke(std::string name, float seconds, std::function<void()> fn);
    void InvokeRepeating(std::string name, float seconds, float repeatRate, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke(); // every delayed call of this component
    bool IsInvoking(std::string_view name) const;

    // The render system asks every component of the scene each frame; a virtual call is much cheaper
    // than a dynamic_cast there.
    virtual Renderer* AsRenderer() { return nullptr; }

    // Components come from slabs kept per size (ComponentStorage.cpp): one type's components sit
    // side by side in creation order, so the per-frame hook walks read memory in sequence.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

    // Shorthands for the object's searches.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

private:
    friend class Engine;
    friend class Object;
    friend struct detail::HookAccess;
    Object* object_ = nullptr;
    const std::string* typeName_ = nullptr;
    uint8_t hooks_ = 0; // HookBits; a byte keeps the component, and so each hook walk, smaller
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable has run and OnDisable has not
    bool destroyed_ = false;     // marked for removal at the end of the frame
};

namespace detail {
template <class T> constexpr uint32_t HooksOf() {
    uint32_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) h |= kHookGUI;
    return h;
}

// The per-frame walks call a hook on a run of components of one type that sit next to each other on
// the engine's list. A type known at compile time gets its own walk, which calls its hook directly
// (no virtual dispatch, and small hooks inline); the walk must only be given components of exactly
// that type. Components whose type is known only at run time use the virtual walk.
using HookWalk = void (*)(Component* const* items, std::size_t count);
struct HookWalks {
    HookWalk walk[4]; // by hook: Update, FixedUpdate, LateUpdate, GUI; null for hooks not overridden
};

struct HookAccess {
    // Awoken, enabled, on an active object and not removed: checked right before each call, so a
    // change made by an earlier hook applies to later components in the same walk.
    static bool Live(const Component* c) { return c->enabledCalled_; }
};

template <class T, uint32_t Bit> void WalkHook(Component* const* items, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = items[i];
        if (!HookAccess::Live(c)) continue;
        if constexpr (std::is_same_v<T, Component>) {
            if constexpr (Bit == kHookUpdate)
                c->Update();
            else if constexpr (Bit == kHookFixedUpdate)
                c->FixedUpdate();
            else if constexpr (Bit == kHookLateUpdate)
                c->LateUpdate();
            else
                c->OnGUI();
        } else {
            T* t = static_cast<T*>(c);
            if constexpr (Bit == kHookUpdate)
                t->T::Update();
            else if constexpr (Bit == kHookFixedUpdate)
                t->T::FixedUpdate();
            else if constexpr (Bit == kHookLateUpdate)
                t->T::LateUpdate();
            else
                t->T::OnGUI();
        }
    }
}

template <class T, uint32_t Bit> constexpr HookWalk WalkFor() {
    return (HooksOf<T>() & Bit) ? &WalkHook<T, Bit> : nullptr;
}
template <class T>
inline constexpr HookWalks kHookWalks{{WalkFor<T, kHookUpdate>(), WalkFor<T, kHookFixedUpdate>(),
                                       WalkFor<T, kHookLateUpdate>(), WalkFor<T, kHookGUI>()}};
// For components whose exact type the caller does not know.
inline constexpr HookWalks kVirtualHookWalks{
    {&WalkHook<Component, kHookUpdate>, &WalkHook<Component, kHookFixedUpdate>,
     &WalkHook<Component, kHookLateUpdate>, &WalkHook<Component, kHookGUI>}};

const std::string& TypeNameFor(const std::type_info& info);
// Registered types use their registered name everywhere.
void SetTypeName(const std::type_info& info, const std::string& name);
} // namespace detail

} // namespace rt
