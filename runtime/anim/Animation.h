#pragma once
// Plays named clips on its object: Play switches at once, CrossFade blends over a time. A state
// that plays once holds its last pose when it ends and then stops.
#include "runtime/anim/AnimationClip.h"
#include "runtime/content/Assets.h"
#include "runtime/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class AnimationState {
public:
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float time = 0;  // seconds since the state started (scaled by speed)
    float speed = 1; // negative runs backwards
    float weight = 0;
    bool enabled = false; // playing
    WrapMode wrapMode = WrapMode::Once;

    float length() const { return clip ? clip->length : 0; }
    float normalizedTime() const { return length() > 0 ? time / length() : 1.0f; }
    void SetNormalizedTime(float t) { time = t * length(); }

private:
    friend class Animation;
    float fadeTarget_ = 1;
    float fadeRate_ = 0; // weight per second toward fadeTarget_; 0 when not fading
};

class Animation : public Component {
public:
    std::vector<AssetPath> clips; // clip files, each named by its "name" or file stem
    std::string clip;             // the default clip
    bool playAutomatically = true;

    // Adds (or replaces) a clip under `name` (the clip's own name when empty).
    void AddClip(std::shared_ptr<const AnimationClip> c, std::string name = "");
    bool HasClip(std::string_view name) const;
    int clipCount() const { return static_cast<int>(states_.size()); }
    AnimationState* operator[](std::string_view name);
    const AnimationState* operator[](std::string_view name) const;

    // Stops every other state; a state already playing keeps its time. False if unknown.
    bool Play();
    bool Play(std::string_view name);
    // Fades `name` in and every other state out, linearly over `seconds`.
    void CrossFade(std::string_view name, float seconds = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Writes the pose of the playing states now.
    void Sample();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    AnimationState* Find(std::string_view name);
    void LoadClips();
    std::vector<std::unique_ptr<AnimationState>> states_;
    bool loaded_ = false;
};

} // namespace rt
