#pragma once
// Component types describe their fields (for loading content) and their public operations (for
// authored button actions and the automation driver) once, in the component's own file:
//
//   RT_REGISTER_COMPONENT(Spinner, "Spinner") {
//       t.Field("speed", &Spinner::speed);
//       t.Method("Reverse", &Spinner::Reverse);
//   }
//
// That defines `void RegisterComponent_Spinner(rt::Registry&)` in the enclosing namespace. Nothing
// registers by itself: each library lists its types in one function (see its Registration.h; the list
// declares them with RT_DECLARE_COMPONENT_REGISTRATION), and whoever loads content calls those first.
// So what is registered never depends on which object files the linker happened to keep.
#include "runtime/content/Codec.h"
#include "runtime/core/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

namespace rt {

enum class ArgKind { None, Int, Float, String, Bool };
using Arg = std::variant<std::monostate, int, float, std::string, bool>;
const char* ArgKindName(ArgKind k);
// Converts a JSON argument (from a content file or the automation driver) to the kind an operation takes.
bool ArgFromJson(const Json& j, ArgKind kind, Arg& out, std::string& error);

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const Json&, ReadContext&)> read;
    std::function<Json(const Component&)> write;
    std::function<void(Component& dst, const Component& src, const ObjectRemap&)> copy;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

struct TypeInfo {
    std::string name;
    const std::type_info* cppType = nullptr;
    uint32_t hooks = 0;
    const detail::HookWalks* walks = nullptr;           // the frame walks for exactly this type
    std::function<std::unique_ptr<Component>()> create; // makes exactly this type
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Extra state for the automation driver's object answers (text, fill, colour, points...).
    std::function<void(const Component&, Json&)> inspect;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A data member of T (or of one of its bases).
    template <class M, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](Component& c, const Json& j, ReadContext& ctx) {
            return Codec<M>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        f.write = [member](const Component& c) { return Codec<M>::Write(static_cast<const T&>(c).*member); };
        f.copy = [member](Component& dst, const Component& src, const ObjectRemap& remap) {
            Codec<M>::Copy(static_cast<T&>(dst).*member, static_cast<const T&>(src).*member, remap);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A value reached through a getter and a setter.
    template <class V>
    TypeBuilder& Property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [set](Component& c, const Json& j, ReadContext& ctx) {
            // References inside the value are filled in by fixups later, so the value must outlive
            // this call and reach the setter only after them.
            auto v = std::make_shared<V>();
            std::size_t pending = ctx.fixups.size();
            bool ok = Codec<V>::Read(j, *v, ctx);
            if (ctx.fixups.size() != pending) {
                T* target = &static_cast<T&>(c);
                ctx.fixups.push_back([set, v, target, ok] {
                    if (ok) set(*target, std::move(*v));
                });
            } else if (ok && !ctx.checking) {
                set(static_cast<T&>(c), std::move(*v));
            }
            return ok;
        };
        f.write = [get](const Component& c) { return Codec<V>::Write(get(static_cast<const T&>(c))); };
        f.copy = [get, set](Component& dst, const Component& src, const ObjectRemap&) {
            set(static_cast<T&>(dst), get(static_cast<const T&>(src)));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class C, class R>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, R (C::*fn)()) {
        return AddMethod(std::move(name), ArgKind::None, [fn](T& t, const Arg&) { (t.*fn)(); });
    }
    template <class C, class R, class A>
    requires std::is_base_of_v<C, T> TypeBuilder& Method(std::string name, R (C::*fn)(A)) {
        using P = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<P, bool>) {
            return AddMethod(std::move(name), ArgKind::Bool,
                             [fn](T& t, const Arg& a) { (t.*fn)(std::get<bool>(a)); });
        } else if constexpr (std::is_integral_v<P>) {
            return AddMethod(std::move(name), ArgKind::Int,
                             [fn](T& t, const Arg& a) { (t.*fn)(static_cast<P>(std::get<int>(a))); });
        } else if constexpr (std::is_floating_point_v<P>) {
            return AddMethod(std::move(name), ArgKind::Float,
                             [fn](T& t, const Arg& a) { (t.*fn)(static_cast<P>(std::get<float>(a))); });
        } else {
            static_assert(std::is_constructible_v<P, std::string>,
                          "operations take int, float, string or bool");
            return AddMethod(std::move(name), ArgKind::String,
                             [fn](T& t, const Arg& a) { (t.*fn)(P(std::get<std::string>(a))); });
        }
    }

    TypeBuilder& Inspect(std::function<void(const T&, Json&)> fn) {
        info_.inspect = [fn](const Component& c, Json& out) { fn(static_cast<const T&>(c), out); };
        return *this;
    }

private:
    TypeBuilder& AddMethod(std::string name, ArgKind kind, std::function<void(T&, const Arg&)> fn) {
        info_.methods.push_back(
            {std::move(name), kind, [fn](Component& c, const Arg& a) { fn(static_cast<T&>(c), a); }});
        return *this;
    }
    TypeInfo& info_;
};

class Registry {
public:
    static Registry& Get();

    // Registering a name again with the same C++ type does nothing, so the app and tests may each
    // register what they need; the same name with another type is an error and keeps the first.
    template <class T> void Add(std::string name, void (*describe)(TypeBuilder<T>&)) {
        if (!IsNew(name, typeid(T))) return;
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->cppType = &typeid(T);
        info->hooks = detail::HooksOf<T>();
        info->walks = &detail::kHookWalks<T>;
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        detail::SetTypeName(typeid(T), info->name);
        TypeBuilder<T> b(*info);
        describe(b);
        Insert(std::move(info));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* FindFor(const Component& c) const; // by the component's type name
    std::vector<std::string> Names() const;
    // Adds a component of a registered type to an object; nullptr if the type is unknown.
    Component* AddTo(Object& obj, std::string_view typeName) const;

private:
    bool IsNew(const std::string& name, const std::type_info& cppType) const;
    void Insert(std::unique_ptr<TypeInfo> info);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

// Calls a registered operation on a component; false with `error` set when it does not exist or
// the argument does not fit.
bool CallOperation(Component& c, std::string_view method, const Json& arg, std::string& error);

} // namespace rt

#define RT_DECLARE_COMPONENT_REGISTRATION(Type) void RegisterComponent_##Type(::rt::Registry& registry)
#define RT_REGISTER_COMPONENT(Type, Name)                                                                    \
    static void rt_describe_##Type(::rt::TypeBuilder<Type>& t);                                              \
    RT_DECLARE_COMPONENT_REGISTRATION(Type);                                                                 \
    RT_DECLARE_COMPONENT_REGISTRATION(Type) {                                                                \
        registry.Add<Type>(Name, &rt_describe_##Type);                                                       \
    }                                                                                                        \
    static void rt_describe_##Type([[maybe_unused]] ::rt::TypeBuilder<Type>& t)
