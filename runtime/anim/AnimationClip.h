#pragma once
// Keyframed values over time for an object and its descendants: transform channels, colour and
// alpha of anything Colorable, and active steps. Files under content/ look like
//
//   { "name": "pop", "length": 0.5, "wrapMode": "once",
//     "curves": { "localScale.x": [[0, 0], [0.5, 1]], "Glow:color.a": [[0, 0], [0.5, 1]],
//                 "Badge:active": [[0, false], [0.25, true]] } }
//
// A curve key is "<property>" for the animated object itself or "<child path>:<property>".
#include "runtime/content/Codec.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Object;

enum class AnimProperty : uint8_t {
    PositionX,
    PositionY,
    PositionZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    RotationZ, // degrees
    ColorR,
    ColorG,
    ColorB,
    ColorA,
};

enum class WrapMode : uint8_t { Once, Loop };

struct Keyframe {
    float time = 0;
    float value = 0;
};

struct FloatCurve {
    std::string path; // "" for the animated object
    AnimProperty property = AnimProperty::PositionX;
    std::vector<Keyframe> keys; // sorted by time
    // Linear between keys, held before the first and after the last.
    float Evaluate(float t) const;
};

struct ActiveStep {
    float time = 0;
    bool active = true;
};

struct ActiveCurve {
    std::string path;
    std::vector<ActiveStep> steps; // sorted by time
    // The last step at or before t; nothing before the first step.
    std::optional<bool> Evaluate(float t) const;
};

class AnimationClip {
public:
    std::string name;
    float length = 0; // seconds
    WrapMode wrapMode = WrapMode::Once;
    std::vector<FloatCurve> curves;
    std::vector<ActiveCurve> activeCurves;

    // The cached clip of a content file (name defaults to the file's stem); nullptr with `why` set.
    static std::shared_ptr<const AnimationClip> Load(std::string_view assetPath, std::string* why = nullptr);
    static std::shared_ptr<AnimationClip> FromJson(const Json& j, std::string defaultName, std::string* why);
    static void ClearCache();

    // Clip time for a state time: wrapped for loops, clamped to [0, length] otherwise.
    float LocalTime(float stateTime) const;
};

// One clip at one time with a blend weight; several are blended into a pose.
struct ClipSample {
    const AnimationClip* clip = nullptr;
    float time = 0; // state time (LocalTime is applied)
    float weight = 1;
};

// Writes the weighted average of the samples onto `root` and its descendants. Only animated
// values change; the active steps come from the heaviest sample that has them.
void ApplyClipSamples(Object& root, std::span<const ClipSample> samples);

} // namespace rt
