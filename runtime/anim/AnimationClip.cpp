/*
 * Reads animation clips from JSON, evaluates their curves, and writes weighted mixes of them onto
 * an object tree. FromJson checks the data and sorts the keys, which the curve evaluation relies
 * on; Load reaches it through a cache shared by all callers. ApplyClipSamples maps each state's
 * time into its clip, gathers values per child path and property, and then changes every target
 * once. A failed parse returns null and puts the reason in the caller's string.
 */
#include "runtime/anim/AnimationClip.h"

#include "runtime/content/Assets.h"
#include "runtime/content/JsonAsset.h"
#include "runtime/core/Colorable.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace rt {

namespace {

struct PropName {
    const char* name;
    AnimProperty prop;
};
// Several spellings may map to one property, as the two for rotation do. A new property needs a
// row here and a case in ApplyClipSamples.
constexpr PropName kProps[] = {
    {"localPosition.x", AnimProperty::PositionX},
    {"localPosition.y", AnimProperty::PositionY},
    {"localPosition.z", AnimProperty::PositionZ},
    {"localScale.x", AnimProperty::ScaleX},
    {"localScale.y", AnimProperty::ScaleY},
    {"localScale.z", AnimProperty::ScaleZ},
    {"rotation.z", AnimProperty::RotationZ},
    {"localEulerAngles.z", AnimProperty::RotationZ},
    {"color.r", AnimProperty::ColorR},
    {"color.g", AnimProperty::ColorG},
    {"color.b", AnimProperty::ColorB},
    {"color.a", AnimProperty::ColorA},
    {"alpha", AnimProperty::ColorA},
};

// Lets a parse step report and return in one statement; the caller may pass null when it does not
// want the reason.
std::shared_ptr<AnimationClip> Fail(std::string* why, std::string what) {
    if (why) *why = std::move(what);
    return nullptr;
}

// Built on first use, so loading does not depend on the order in which static objects are set up.
JsonAssetCache<AnimationClip>& Cache() {
    static JsonAssetCache<AnimationClip> cache;
    return cache;
}

} // namespace

float FloatCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    // Written so that NaN holds the first key: every comparison with it is false, and the search
    // below would otherwise return the end and read past it.
    if (!(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key strictly after t. Where two inner keys share a time, the later one
    // becomes the left end, so the value jumps there.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    if (it == keys.end() || it == keys.begin()) return keys.back().value;
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float span = b.time - a.time;
    return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
}

// The last step at or before t decides. With steps (0.5, true) and (1, false), t = 0.2 gives no
// value, 0.7 gives true and 1 gives false. No value means that the object's state is left alone.
std::optional<bool> ActiveCurve::Evaluate(float t) const {
    std::optional<bool> v;
    for (const ActiveStep& s : steps) {
        if (s.time > t) break;
        v = s.active;
    }
    return v;
}

float AnimationClip::LocalTime(float stateTime) const {
    // A time that is not finite (an overflowed clock or speed) starts the clip over.
    if (!(length > 0) || !std::isfinite(stateTime)) return 0;
    // An endless clip has nothing to wrap or clamp against, so only negative times are cut.
    if (!std::isfinite(length)) return std::max(stateTime, 0.0f);
    if (wrapMode == WrapMode::Loop) {
        // The result of fmod keeps the sign of its input, so backward play needs the shift. With a
        // length of 2, a time of 5 gives 1 and -0.5 gives 1.5; exactly 2 wraps to 0, while a clip
        // that plays once stays at 2.
        float t = std::fmod(stateTime, length);
        return t < 0 ? t + length : t;
    }
    return std::clamp(stateTime, 0.0f, length);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, std::string defaultName,
                                                       std::string* why) {
    if (!j.is_object()) return Fail(why, "a clip must be a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    clip->name =
        j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : std::move(defaultName);
    if (j.contains("wrapMode")) {
        // A value that is not a string becomes empty and is then refused below like any unknown
        // mode.
        std::string w = j["wrapMode"].is_string() ? j["wrapMode"].get<std::string>() : "";
        if (w == "once")
            clip->wrapMode = WrapMode::Once;
        else if (w == "loop")
            clip->wrapMode = WrapMode::Loop;
        else
            return Fail(why, "wrapMode must be \"once\" or \"loop\"");
    }
    // Starting from 0 keeps the derived length from going negative when all key times are.
    float lastKey = 0;
    if (j.contains("curves")) {
        const Json& curves = j["curves"];
        if (!curves.is_object()) return Fail(why, "curves must be an object of property -> keys");
        for (auto it = curves.begin(); it != curves.end(); ++it) {
            std::string key = it.key();
            std::string path, prop = key;
            // The last colon splits path from property: "Icon:color.a" animates alpha on the child
            // Icon, while plain "color.a" has an empty path and means the root.
            if (auto colon = key.rfind(':'); colon != std::string::npos) {
                path = key.substr(0, colon);
                prop = key.substr(colon + 1);
            }
            const Json& keys = it.value();
            // Refusing empty arrays here is what allows the calls to back() after sorting.
            if (!keys.is_array() || keys.empty())
                return Fail(why, key + ": expected a non-empty array of [time, value]");
            if (prop == "active") {
                ActiveCurve c{path, {}};
                for (const Json& k : keys) {
                    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_boolean())
                        return Fail(why, key + ": each step is [time, true|false]");
                    c.steps.push_back({k[0].get<float>(), k[1].get<bool>()});
                }
                // A stable sort keeps the file's order for equal times, so the later of two such
                // steps wins in Evaluate.
                std::stable_sort(c.steps.begin(), c.steps.end(),
                                 [](auto& a, auto& b) { return a.time < b.time; });
                lastKey = std::max(lastKey, c.steps.back().time);
                clip->activeCurves.push_back(std::move(c));
                continue;
            }
            const PropName* found = nullptr;
            for (const PropName& p : kProps)
                if (prop == p.name) found = &p;
            if (!found) return Fail(why, key + ": unknown property '" + prop + "'");
            FloatCurve c{path, found->prop, {}};
            for (const Json& k : keys) {
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
                    return Fail(why, key + ": each key is [time, value]");
                c.keys.push_back({k[0].get<float>(), k[1].get<float>()});
            }
            std::stable_sort(c.keys.begin(), c.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
            lastKey = std::max(lastKey, c.keys.back().time);
            clip->curves.push_back(std::move(c));
        }
    }
    // A given length may differ from the last key: a longer one holds the end values, a shorter
    // one cuts off the keys behind it.
    if (j.contains("length")) {
        if (!j["length"].is_number() || j["length"].get<float>() < 0)
            return Fail(why, "length must be a number >= 0");
        clip->length = j["length"].get<float>();
    } else {
        clip->length = lastKey; // the last key ends the clip
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view assetPath, std::string* why) {
    // The file stem serves as the name only when the JSON has none of its own.
    const std::string name = std::filesystem::path(std::string(assetPath)).stem().string();
    return Cache().Get(assetPath, why,
                       [&](const Json& j, std::string* err) { return FromJson(j, name, err); });
}

void AnimationClip::ClearCache() {
    Cache().Clear();
}

// Works in two passes: first it sums over the samples, then it writes to the objects. Numbers are
// averaged by weight, while an on or off state cannot be mixed and is taken from the heaviest
// sample.
void ApplyClipSamples(Object& root, std::span<const ClipSample> samples) {
    struct Acc {
        float sum = 0;
        float weight = 0;
    };
    // The keys are views of the clips' own path strings, so the clips must stay alive until the
    // call ends.
    std::map<std::pair<std::string_view, AnimProperty>, Acc> values;
    struct Step {
        bool active = true;
        // Below any accepted weight, so the first sample with a value is taken; a later one must
        // be strictly heavier.
        float weight = -1;
    };
    std::map<std::string_view, Step> steps;
    for (const ClipSample& s : samples) {
        if (!s.clip || !(s.weight > 0)) continue;
        float t = s.clip->LocalTime(s.time);
        for (const FloatCurve& c : s.clip->curves) {
            Acc& a = values[{c.path, c.property}];
            // Dividing by the summed weight later makes this an average: 10 at weight 0.75 and 20
            // at 0.25 give 12.5. A clip that is alone on a property applies in full even at weight
            // 0.3.
            a.sum += c.Evaluate(t) * s.weight;
            a.weight += s.weight;
        }
        for (const ActiveCurve& c : s.clip->activeCurves)
            if (auto v = c.Evaluate(t); v && s.weight > steps[c.path].weight) steps[c.path] = {*v, s.weight};
    }

    auto target = [&root](std::string_view path) -> Object* {
        return path.empty() ? &root : root.FindChild(path);
    };
    // Values come grouped by path (map order), so each object's transform and colour change once.
    for (auto it = values.begin(); it != values.end();) {
        std::string_view path = it->first.first;
        Object* o = target(path);
        Vec3 pos{}, scale{};
        float rot = 0;
        Color color{};
        bool posSet = false, scaleSet = false, rotSet = false, colorSet = false;
        std::vector<Colorable*> tinted;
        if (o) {
            // The present values are the base, so an axis without a curve keeps what it has.
            pos = o->transform().localPosition();
            scale = o->transform().localScale();
            tinted = o->GetComponents<Colorable>();
        }
        bool channel[4] = {false, false, false, false}; // which of r, g, b, a are animated
        // This loop also advances the outer iterator, so it has to run for a path with no object
        // too; leaving earlier would repeat the same path forever.
        for (; it != values.end() && it->first.first == path; ++it) {
            float v = it->second.sum / it->second.weight;
            switch (it->first.second) {
            case AnimProperty::PositionX:
                pos.x = v;
                posSet = true;
                break;
            case AnimProperty::PositionY:
                pos.y = v;
                posSet = true;
                break;
            case AnimProperty::PositionZ:
                pos.z = v;
                posSet = true;
                break;
            case AnimProperty::ScaleX:
                scale.x = v;
                scaleSet = true;
                break;
            case AnimProperty::ScaleY:
                scale.y = v;
                scaleSet = true;
                break;
            case AnimProperty::ScaleZ:
                scale.z = v;
                scaleSet = true;
                break;
            case AnimProperty::RotationZ:
                rot = v;
                rotSet = true;
                break;
            case AnimProperty::ColorR:
                color.r = v;
                channel[0] = colorSet = true;
                break;
            case AnimProperty::ColorG:
                color.g = v;
                channel[1] = colorSet = true;
                break;
            case AnimProperty::ColorB:
                color.b = v;
                channel[2] = colorSet = true;
                break;
            case AnimProperty::ColorA:
                color.a = v;
                channel[3] = colorSet = true;
                break;
            }
        }
        if (!o) continue;
        if (posSet) o->transform().SetLocalPosition(pos);
        if (scaleSet) o->transform().SetLocalScale(scale);
        if (rotSet) o->transform().SetLocalEulerZ(rot);
        if (colorSet) {
            for (Colorable* c : tinted) {
                // Each tinted component starts from its own colour, so a clip that animates only
                // alpha leaves differing r, g and b untouched.
                Color cur = c->GetColor();
                if (channel[0]) cur.r = color.r;
                if (channel[1]) cur.g = color.g;
                if (channel[2]) cur.b = color.b;
                if (channel[3]) cur.a = color.a;
                c->SetColor(cur);
            }
        }
    }
    // Activation comes after the values, so an object switched on here already has its new pose.
    for (auto& [path, step] : steps)
        if (Object* o = target(path)) o->SetActive(step.active);
}

} // namespace rt
