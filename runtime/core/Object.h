#pragma once
// A scene object: name, tag, layer, active flag, a transform and its components.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Transform.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace rt {

class Engine;

class Object : public Tracked {
public:
    Object(Engine& engine, std::string name);
    ~Object() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Engine& engine() const { return engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    uint64_t InstanceId() const { return id_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // Kept across scene loads (applies to the root of this object's hierarchy).
    void SetDontDestroyOnLoad();
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    // Destroy was called; the object goes away at the end of the frame.
    bool IsDestroying() const { return destroying_; }

    template <class T, class... A> T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c), detail::TypeNameFor(typeid(T)), detail::HooksOf<T>(), &detail::kHookWalks<T>);
        return raw;
    }
    // For factories that know the type only at run time (content loading). `walks`, when given, must be
    // detail::kHookWalks of the component's exact type.
    Component* AddComponent(std::unique_ptr<Component> c, const std::string& typeName, uint32_t hooks,
                            const detail::HookWalks* walks = nullptr) {
        Component* raw = c.get();
        Attach(std::move(c), typeName, hooks, walks ? walks : &detail::kVirtualHookWalks);
        return raw;
    }

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then children depth-first in order; inactive objects only if asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        VisitSubtree([&](Object& o) {
            if (found) return false;
            if (!includeInactive && !o.activeInHierarchy()) return false;
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        VisitSubtree([&](Object& o) {
            if (!includeInactive && !o.activeInHierarchy()) return false;
            for (T* t : o.GetComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    // Self first, then each parent in turn.
    template <class T> T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->object().GetComponent<T>()) return c;
        return nullptr;
    }
    Component* GetComponentByName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Children
    Object* FindChild(std::string_view pathOrName) const;
    Object* GetChild(int index) const;
    int childCount() const { return transform_.childCount(); }
    // "Root/Child/Grandchild"
    std::string Path() const;

    // Depth-first walk (self first); returning false from fn skips that object's children.
    template <class F> void VisitSubtree(F&& fn) {
        if (!fn(*this)) return;
        for (std::size_t i = 0; i < transform_.children().size(); ++i)
            transform_.children()[i]->object().VisitSubtree(fn);
    }

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c, const std::string& typeName, uint32_t hooks,
                const detail::HookWalks* walks);
    void RefreshActiveInHierarchy();

    Engine& engine_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t id_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
    bool destroying_ = false;
};

template <class T> T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}

} // namespace rt
