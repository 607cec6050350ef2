/*
 * Plays short named sounds on a fixed pool of audio sources that Awake adds to its own object.
 * Callers use the static Effect, which forwards to the scene's current instance or does nothing
 * without one. Play filters the request, picks a voice in turn, loads the clip by name and records
 * it.
 */
#include "game/services/SoundEffects.h"

#include "game/services/SoundController.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"

#include <algorithm>

namespace game {

namespace {
constexpr std::size_t kPlayedKept = 64;
constexpr int kMaxVoices = 16;
} // namespace

void SoundEffects::Awake() {
    instance = this;
    // At least one voice and at most 16 are made, whatever the scene data asks for: 0 becomes 1
    // and 40 becomes 16.
    const int n = std::clamp(voices, 1, kMaxVoices);
    if (n != voices)
        rt::Log::Warning("SoundEffects: " + std::to_string(voices) + " voices held to " + std::to_string(n));
    for (int i = 0; i < n; ++i) {
        auto* s = object().AddComponent<rt::AudioSource>();
        s->playOnAwake = false;
        s->loop = false;
        sources_.emplace_back(s);
    }
}

void SoundEffects::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SoundEffects::Effect(std::string_view name) {
    if (instance) instance->Play(std::string(name));
}

void SoundEffects::Play(const std::string& name) {
    if (DisableSound::isDisabled) return;
    // Names come from scene data: only a plain file name under sounds/.
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
        rt::Log::Warning("SoundEffects: '" + name + "' is not an effect name");
        return;
    }
    const double now = rt::Time::realtimeSinceStartup();
    // Only a request that passes sets the time, so a steady stream is thinned out and not
    // silenced. With a gap of 0.08, requests at 0, 0.05 and 0.10 seconds play the first and third.
    if (auto it = lastAt_.find(name); it != lastAt_.end() && now - it->second < repeatGap) return;
    lastAt_[name] = now;

    rt::AudioSource* voice = nullptr;
    // The search starts at next_ and wraps round. With six voices, next_ at 4, and voices 4 and 5
    // busy, k = 2 gives voice 0 if it is free, and next_ becomes 1.
    for (std::size_t k = 0; k < sources_.size() && !voice; ++k) {
        auto& h = sources_[(next_ + k) % sources_.size()];
        if (h && !h->isPlaying()) {
            voice = h.get();
            next_ = (next_ + k + 1) % sources_.size();
        }
    }
    if (!voice && !sources_.empty()) { // every voice busy: the oldest started gives way
        voice = sources_[next_].get();
        next_ = (next_ + 1) % sources_.size();
    }
    // Reached when the pool is empty or the chosen handle no longer has a source. The warning
    // appears once per object, not on each effect.
    if (!voice) {
        if (!warnedNoVoice_)
            rt::Log::Warning("SoundEffects on '" + object().Path() + "': no voice to play on");
        warnedNoVoice_ = true;
        return;
    }
    voice->Stop();
    voice->clip = rt::AssetPath{"sounds/" + name + ".wav"};
    voice->volume = volume;
    voice->Play();
    played_.push_back(name);
    if (played_.size() > kPlayedKept) played_.erase(played_.begin());
}

void SoundEffects::StopAll() {
    for (auto& h : sources_)
        if (h) h->Stop();
}

RT_REGISTER_COMPONENT(SoundEffects, "SoundEffects") {
    t.Field("voices", &SoundEffects::voices);
    t.Field("volume", &SoundEffects::volume);
    t.Field("repeatGap", &SoundEffects::repeatGap);
    t.Method("Play", &SoundEffects::Play);
    t.Method("StopAll", &SoundEffects::StopAll);
    t.Inspect([](const SoundEffects& s, rt::Json& out) { out["played"] = s.played(); });
}

} // namespace game
