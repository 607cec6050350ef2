#pragma once
// How each kind of field value is read from JSON, written back and copied when an object is cloned.
#include "runtime/content/Assets.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Log.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace rt {

using Json = nlohmann::json;

// What a field reader needs while one file is read.
struct ReadContext {
    std::string file;     // for messages
    std::string location; // JSON pointer of the value being read
    std::string error;    // set by a failing reader
    // Check pass: values are validated and references only looked up, nothing is built.
    bool checking = false;
    std::function<bool(std::string_view path)> pathExists; // check pass
    std::function<Object*(std::string_view path)> resolve; // build pass (after all objects exist)
    std::vector<std::function<void()>> fixups;             // run once every object of the file exists

    bool Fail(std::string what) {
        error = std::move(what);
        return false;
    }
};

// While cloning: the copy of each object of the cloned subtree.
using ObjectRemap = std::map<const Object*, Object*>;

template <class T, class Enable = void> struct Codec;

template <class T> struct PlainCopy {
    static void Copy(T& dst, const T& src, const ObjectRemap&) { dst = src; }
};

template <> struct Codec<bool> : PlainCopy<bool> {
    static bool Read(const Json& j, bool& v, ReadContext& c) {
        if (!j.is_boolean()) return c.Fail("expected true or false");
        v = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : PlainCopy<T> {
    static bool Read(const Json& j, T& v, ReadContext& c) {
        if (j.is_number_integer()) {
            auto x = j.get<int64_t>();
            if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                x > static_cast<int64_t>(std::numeric_limits<T>::max()))
                return c.Fail("integer out of range");
            v = static_cast<T>(x);
            return true;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // Range first: converting a float outside the integer's range is undefined.
            const double hi = std::ldexp(1.0, std::numeric_limits<T>::digits);
            const double lo = std::is_signed_v<T> ? -hi : 0.0;
            if (!(d >= lo && d < hi)) return c.Fail("integer out of range");
            if (d != std::trunc(d)) return c.Fail("expected a whole number");
            v = static_cast<T>(d);
            return true;
        }
        return c.Fail("expected an integer");
    }
    static Json Write(const T& v) { return v; }
};

template <class T> struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCopy<T> {
    static bool Read(const Json& j, T& v, ReadContext& c) {
        if (!j.is_number()) return c.Fail("expected a number");
        const double d = j.get<double>();
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            return c.Fail("number out of range");
        v = static_cast<T>(d);
        return true;
    }
    static Json Write(const T& v) { return v; }
};

template <class T> struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> : PlainCopy<T> {
    static bool Read(const Json& j, T& v, ReadContext& c) {
        if (!j.is_number_integer()) return c.Fail("expected an integer (enumeration value)");
        v = static_cast<T>(j.get<int>());
        return true;
    }
    static Json Write(const T& v) { return static_cast<int>(v); }
};

template <> struct Codec<std::string> : PlainCopy<std::string> {
    static bool Read(const Json& j, std::string& v, ReadContext& c) {
        if (!j.is_string()) return c.Fail("expected a string");
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

bool ReadFloats(const Json& j, float* out, int minCount, int maxCount, ReadContext& c);

template <> struct Codec<Vec2> : PlainCopy<Vec2> {
    static bool Read(const Json& j, Vec2& v, ReadContext& c) {
        float f[2] = {0, 0};
        if (!ReadFloats(j, f, 2, 2, c)) return false;
        v = {f[0], f[1]};
        return true;
    }
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <> struct Codec<Vec3> : PlainCopy<Vec3> {
    static bool Read(const Json& j, Vec3& v, ReadContext& c) {
        float f[3] = {0, 0, 0};
        if (!ReadFloats(j, f, 2, 3, c)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

// A colour is [r, g, b] or [r, g, b, a] with components 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <> struct Codec<Color> : PlainCopy<Color> {
    static bool Read(const Json& j, Color& v, ReadContext& c);
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <> struct Codec<AssetPath> : PlainCopy<AssetPath> {
    static bool Read(const Json& j, AssetPath& v, ReadContext& c);
    static Json Write(const AssetPath& v) { return v.path; }
};

template <class T> struct Codec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& v, ReadContext& c) {
        if (!j.is_array()) return c.Fail("expected an array");
        v.clear();
        v.resize(j.size());
        std::string base = c.location;
        for (std::size_t i = 0; i < j.size(); ++i) {
            c.location = base + "/" + std::to_string(i);
            if (!Codec<T>::Read(j[i], v[i], c)) return false;
        }
        c.location = base;
        return true;
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& x : v)
            a.push_back(Codec<T>::Write(x));
        return a;
    }
    static void Copy(std::vector<T>& dst, const std::vector<T>& src, const ObjectRemap& remap) {
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            Codec<T>::Copy(dst[i], src[i], remap);
    }
};

// A reference to an object of the same file, by its path ("Root/Child"); null or "" for none.
// A component reference names the object; the component of the field's type is taken from it.
template <class T> struct Codec<Handle<T>> {
    static bool Read(const Json& j, Handle<T>& v, ReadContext& c) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_string()) return c.Fail("expected an object path (string) or null");
        std::string path = j.get<std::string>();
        if (path.empty()) {
            v.reset();
            return true;
        }
        if (c.checking) {
            if (c.pathExists && !c.pathExists(path))
                return c.Fail("no object at path '" + path + "' in this file");
            return true;
        }
        auto resolve = c.resolve;
        std::string where = c.file + ": " + c.location;
        c.fixups.push_back([&v, path, resolve, where] {
            Object* o = resolve ? resolve(path) : nullptr;
            if constexpr (std::is_same_v<T, Object>) {
                v = Handle<Object>(o);
            } else {
                T* comp = o ? o->GetComponent<T>() : nullptr;
                if (o && !comp)
                    Log::Warning(where + ": object '" + path + "' has no component of the field's type");
                v = Handle<T>(comp);
            }
        });
        return true;
    }
    static Json Write(const Handle<T>& v) {
        if (!v) return nullptr;
        if constexpr (std::is_same_v<T, Object>)
            return v->Path();
        else
            return v->object().Path();
    }
    static void Copy(Handle<T>& dst, const Handle<T>& src, const ObjectRemap& remap) {
        T* p = src.get();
        if (!p) {
            dst.reset();
            return;
        }
        const Object* o;
        if constexpr (std::is_same_v<T, Object>)
            o = p;
        else
            o = &p->object();
        auto it = remap.find(o);
        if (it == remap.end()) {
            dst = src; // points outside the cloned subtree: keep the same target
            return;
        }
        if constexpr (std::is_same_v<T, Object>) {
            dst = Handle<Object>(it->second);
        } else {
            // The component at the same position among the copy's components of that type.
            auto srcList = o->GetComponents<T>();
            auto dstList = it->second->GetComponents<T>();
            std::size_t idx = 0;
            while (idx < srcList.size() && srcList[idx] != p)
                ++idx;
            dst = Handle<T>(idx < dstList.size() ? dstList[idx] : nullptr);
        }
    }
};

} // namespace rt
