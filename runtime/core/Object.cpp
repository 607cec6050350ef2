/*
 * Lets a scene object own its components and keep an active flag, while its embedded transform
 * answers the hierarchy questions. Attach stamps a component with its owner, type name and hook
 * mask before the engine is told of it, and SetActive likewise stores the flag before calling the
 * engine. The detail functions turn a type into a short name, cached per type.
 */
#include "runtime/core/Object.h"

#include "runtime/core/Engine.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <typeindex>

namespace rt {

Object::Object(Engine& engine, std::string name_)
    : name(std::move(name_)), engine_(engine), transform_(*this) {}

Object::~Object() = default;

void Object::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    engine_.OnActiveChanged(*this, on);
}

void Object::SetDontDestroyOnLoad() {
    transform_.root()->object().dontDestroyOnLoad_ = true;
}

void Object::RefreshActiveInHierarchy() {
    Transform* p = transform_.parent();
    // The parent's stored flag is read instead of walking up to the root, so a parent must be
    // refreshed before its children.
    activeInHierarchy_ = activeSelf_ && (!p || p->object().activeInHierarchy_);
}

void Object::Attach(std::unique_ptr<Component> c, const std::string& typeName, uint32_t hooks,
                    const detail::HookWalks* walks) {
    c->object_ = this;
    c->typeName_ = &engine_.InternTypeName(typeName);
    c->hooks_ = static_cast<uint8_t>(hooks);
    // Taken before the move, which leaves c null; the component itself keeps its address when the
    // vector grows.
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_.OnComponentAttached(ref, *walks);
}

Component* Object::GetComponentByName(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->TypeName() == typeName) return c.get();
    return nullptr;
}

Object* Object::FindChild(std::string_view pathOrName) const {
    Transform* t = transform_.Find(pathOrName);
    // Find returns its starting transform for an empty path, so that case becomes null here.
    return t && t != &transform_ ? &t->object() : nullptr;
}

Object* Object::GetChild(int index) const {
    Transform* t = transform_.GetChild(index);
    return t ? &t->object() : nullptr;
}

std::string Object::Path() const {
    std::string p = name;
    for (Transform* t = transform_.parent(); t; t = t->parent())
        p = t->object().name + "/" + p;
    return p;
}

namespace detail {
namespace {
std::map<std::type_index, std::string>& TypeNames() {
    static std::map<std::type_index, std::string> names;
    return names;
}
} // namespace

void SetTypeName(const std::type_info& info, const std::string& name) {
    TypeNames()[info] = name;
}

const std::string& TypeNameFor(const std::type_info& info) {
    auto& names = TypeNames();
    auto it = names.find(info);
    if (it != names.end()) return it->second;
    int status = 0;
    char* dem = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && dem) ? dem : info.name();
    std::free(dem);
    // Strip namespaces and template arguments' noise: "game::Level_manager" -> "Level_manager".
    auto lt = full.find('<');
    // Cutting at '<' first keeps a "::" inside template arguments out of the search:
    // "a::Box<b::C>" has the head "a::Box" and ends up as "Box<b::C>".
    std::string head = lt == std::string::npos ? full : full.substr(0, lt);
    auto colon = head.rfind("::");
    std::string shortName = colon == std::string::npos ? full : full.substr(colon + 2);
    return names.emplace(info, shortName).first->second;
}
} // namespace detail

} // namespace rt
