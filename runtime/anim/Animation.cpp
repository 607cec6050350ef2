/*
 * Keeps one state per named clip, moves the states through time, and writes their blended pose to
 * the object. Play and CrossFade only choose which states are enabled and with what weight; Update
 * then advances time and fades, has Sample pass the enabled states to ApplyClipSamples, and
 * afterwards ends the states that play once. Clips come from files on Awake or from AddClip, and
 * must be present before they are played by name.
 */
#include "runtime/anim/Animation.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

#include <algorithm>

namespace rt {

void Animation::AddClip(std::shared_ptr<const AnimationClip> c, std::string name) {
    if (!c) return;
    if (name.empty()) name = c->name;
    AnimationState* s = Find(name);
    if (!s) {
        // Each state is allocated on its own, so pointers handed out by operator[] stay valid when
        // the vector grows.
        states_.push_back(std::make_unique<AnimationState>());
        s = states_.back().get();
        s->name = std::move(name);
    }
    s->clip = std::move(c);
    // Replacing a clip resets the wrap mode to the new clip's, while time, speed, weight and
    // enabled carry on.
    s->wrapMode = s->clip->wrapMode;
}

AnimationState* Animation::Find(std::string_view name) {
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

bool Animation::HasClip(std::string_view name) const {
    return (*this)[name] != nullptr;
}
AnimationState* Animation::operator[](std::string_view name) {
    return Find(name);
}
const AnimationState* Animation::operator[](std::string_view name) const {
    return const_cast<Animation*>(this)->Find(name);
}

bool Animation::Play() {
    return Play(clip);
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = Find(name);
    if (!target) {
        Log::Warning("Animation on '" + object().name + "': no clip named '" + std::string(name) + "'");
        return false;
    }
    for (auto& s : states_) {
        // Cleared for the target as well, or an unfinished CrossFade would go on pulling its
        // weight away from 1.
        s->fadeRate_ = 0;
        if (s.get() == target) continue;
        s->enabled = false;
        s->weight = 0;
    }
    // Only a stopped state is rewound; one that runs backwards starts from its end.
    if (!target->enabled) target->time = target->speed < 0 ? target->length() : 0;
    target->enabled = true;
    target->weight = 1;
    // The first pose is written now, so the object does not show its old pose until the next
    // Update.
    Sample();
    return true;
}

void Animation::CrossFade(std::string_view name, float seconds) {
    // Written so that NaN also takes this way, and so that the division by seconds below never
    // meets zero.
    if (!(seconds > 0)) {
        Play(name);
        return;
    }
    AnimationState* target = Find(name);
    if (!target) {
        Log::Warning("Animation on '" + object().name + "': no clip named '" + std::string(name) + "'");
        return;
    }
    for (auto& s : states_) {
        if (s.get() == target) {
            // A state already playing fades on from its present weight and time, so reversing a
            // fade halfway does not jump.
            if (!s->enabled) {
                s->enabled = true;
                s->weight = 0;
                s->time = s->speed < 0 ? s->length() : 0;
            }
            s->fadeTarget_ = 1;
        } else if (s->enabled) {
            s->fadeTarget_ = 0;
        } else {
            continue;
        }
        // A fade of 0.5 s changes the weight by 2 per second. A state at 0.4 that fades out is
        // therefore done after 0.2 s.
        s->fadeRate_ = 1.0f / seconds;
    }
}

void Animation::Stop() {
    for (auto& s : states_) {
        s->enabled = false;
        s->weight = 0;
        s->time = 0;
        s->fadeRate_ = 0;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = Find(name)) {
        s->enabled = false;
        s->weight = 0;
        s->time = 0;
        s->fadeRate_ = 0;
    }
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* s = (*this)[name];
    return s && s->enabled;
}

void Animation::Sample() {
    std::vector<ClipSample> samples;
    for (auto& s : states_)
        if (s->enabled && s->weight > 0) samples.push_back({s->clip.get(), s->time, s->weight});
    if (!samples.empty()) ApplyClipSamples(object(), samples);
}

void Animation::LoadClips() {
    if (loaded_) return;
    // Set before the loop, so files that fail are reported once and not tried again.
    loaded_ = true;
    for (const AssetPath& p : clips) {
        std::string why;
        if (auto c = AnimationClip::Load(p.path, &why))
            AddClip(c);
        else
            Log::Warning("Animation on '" + object().name + "': " + why);
    }
}

void Animation::Awake() {
    LoadClips();
}

void Animation::OnEnable() {
    // A state still enabled from before carries on; the default clip starts only when nothing
    // plays.
    if (playAutomatically && !clip.empty() && !isPlaying()) Play(clip);
}

void Animation::Update() {
    float dt = engine().time().deltaTime;
    for (auto& s : states_) {
        if (!s->enabled) continue;
        s->time += dt * s->speed;
        if (s->fadeRate_ > 0) {
            float step = s->fadeRate_ * dt;
            // The step is cut at the target, so the weight lands on it exactly and the equality
            // test below can end the fade.
            s->weight = s->weight < s->fadeTarget_ ? std::min(s->weight + step, s->fadeTarget_)
                                                   : std::max(s->weight - step, s->fadeTarget_);
            if (s->weight == s->fadeTarget_) s->fadeRate_ = 0;
            if (s->weight <= 0) {
                s->enabled = false;
                s->time = 0;
            }
        }
    }
    Sample();
    // A state that plays once ends after its last pose has been written.
    for (auto& s : states_) {
        if (!s->enabled || s->wrapMode != WrapMode::Once) continue;
        // With a length of 1, a time of 1.05 has just been sampled as the pose at 1, so the state
        // can stop without losing its last pose. Backward play ends at 0.
        bool done = s->speed >= 0 ? s->time >= s->length() : s->time <= 0;
        if (done) {
            s->enabled = false;
            s->weight = 0;
            s->time = 0;
            s->fadeRate_ = 0;
        }
    }
}

RT_REGISTER_COMPONENT(Animation, "Animation") {
    t.Field("clips", &Animation::clips);
    t.Field("clip", &Animation::clip);
    t.Field("playAutomatically", &Animation::playAutomatically);
    // The casts choose one of the overloads, since the bare name would be ambiguous.
    t.Method("Play", static_cast<bool (Animation::*)(std::string_view)>(&Animation::Play));
    t.Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
    t.Inspect([](const Animation& a, Json& out) { out["isPlaying"] = a.isPlaying(); });
}

} // namespace rt
