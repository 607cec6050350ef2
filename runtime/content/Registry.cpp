/*
 * Keeps the table of component types by name and uses it to create components and run their
 * operations from JSON. Registry::Add asks IsNew first, fills a TypeInfo and hands it to Insert;
 * the lookups then read that table. CallOperation finds a component's type by name, then the
 * method, converts the JSON argument to the kind the method declared, and only then calls it.
 */
#include "runtime/content/Registry.h"

#include "runtime/core/Log.h"
#include "runtime/core/Object.h"

#include <cmath>
#include <limits>

namespace rt {

const char* ArgKindName(ArgKind k) {
    switch (k) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Int:
        return "an integer";
    case ArgKind::Float:
        return "a number";
    case ArgKind::String:
        return "a string";
    case ArgKind::Bool:
        return "true or false";
    }
    return "?";
}

// On failure `out` keeps its old value and `error` names the expected kind; the caller adds which
// operation it was.
bool ArgFromJson(const Json& j, ArgKind kind, Arg& out, std::string& error) {
    auto fail = [&] {
        error = std::string("the operation takes ") + ArgKindName(kind);
        return false;
    };
    switch (kind) {
    case ArgKind::None:
        if (!j.is_null()) return fail();
        out = std::monostate{};
        return true;
    case ArgKind::Int:
        if (j.is_number_integer()) {
            auto v = j.get<int64_t>();
            if (v < INT32_MIN || v > INT32_MAX) return fail();
            out = static_cast<int>(v);
            return true;
        }
        if (j.is_number_float()) {
            // Range first: converting a number outside int's range is undefined.
            const double d = j.get<double>();
            // The range test is negated so that NaN, which fails both comparisons, is refused too.
            // 3.0 is taken as 3, while 3.5 differs from its truncated value and fails.
            if (!(d >= INT32_MIN && d <= INT32_MAX) || d != std::trunc(d)) return fail();
            out = static_cast<int>(d);
            return true;
        }
        return fail();
    case ArgKind::Float:
        // Beyond float's range it would arrive as infinity.
        if (!j.is_number() || !(std::fabs(j.get<double>()) <= std::numeric_limits<float>::max()))
            return fail();
        out = j.get<float>();
        return true;
    case ArgKind::String:
        if (!j.is_string()) return fail();
        out = j.get<std::string>();
        return true;
    case ArgKind::Bool:
        if (!j.is_boolean()) return fail();
        out = j.get<bool>();
        return true;
    }
    return fail();
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

Registry& Registry::Get() {
    // Built on the first call, so registration code can use it however early it runs.
    static Registry r;
    return r;
}

// False for any name already present; the log line appears only when the C++ types differ.
bool Registry::IsNew(const std::string& name, const std::type_info& cppType) const {
    auto it = types_.find(name);
    if (it == types_.end()) return true;
    if (*it->second->cppType != cppType)
        Log::Error("Component type '" + name +
                   "' is already registered for another C++ type; keeping the first");
    return false;
}

// A reserved field name only brings a warning: the type is still stored, with that field.
void Registry::Insert(std::unique_ptr<TypeInfo> info) {
    for (const auto& f : info->fields)
        if (f.name == "type" || f.name == "enabled" || f.name == "comment")
            Log::Warning("Component type '" + info->name + "' registers a field named '" + f.name +
                         "', which content files use for themselves; it cannot be set from content");
    std::string key = info->name;
    // The map owns each TypeInfo through a pointer, so addresses returned by Find stay valid as
    // more types are added.
    types_.emplace(std::move(key), std::move(info));
}

const TypeInfo* Registry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::FindFor(const Component& c) const {
    return Find(c.TypeName());
}

std::vector<std::string> Registry::Names() const {
    std::vector<std::string> out;
    // The map's order makes the names come out sorted.
    for (auto& [k, v] : types_)
        out.push_back(k);
    return out;
}

Component* Registry::AddTo(Object& obj, std::string_view typeName) const {
    const TypeInfo* t = Find(typeName);
    if (!t) return nullptr;
    return obj.AddComponent(t->create(), t->name, t->hooks, t->walks);
}

bool CallOperation(Component& c, std::string_view method, const Json& arg, std::string& error) {
    const TypeInfo* t = Registry::Get().FindFor(c);
    if (!t) {
        error = "component type '" + c.TypeName() + "' has no registered operations";
        return false;
    }
    const MethodInfo* m = t->FindMethod(method);
    if (!m) {
        error = "component '" + t->name + "' has no operation '" + std::string(method) + "'";
        return false;
    }
    Arg a;
    // The stored call reads the variant with std::get, which throws on the wrong alternative, so
    // the conversion must succeed first.
    if (!ArgFromJson(arg, m->arg, a, error)) {
        // Passing 5 to Spinner's Reverse gives "Spinner.Reverse: the operation takes no argument".
        error = t->name + "." + m->name + ": " + error;
        return false;
    }
    m->call(c, a);
    return true;
}

} // namespace rt
