/*
 * Plays a clip through one mixer voice and answers state queries without waiting for the mixing
 * thread. EnsureVoice loads the clip, takes a voice and binds the samples. Each playback command
 * stores its sequence number in lastSeq_ and its expected outcome in local_; Current returns that
 * guess until the mixer's report has caught up. The voice is kept across Stop and OnDisable and
 * given back on destruction.
 */
#include "runtime/audio/AudioSource.h"

#include "runtime/audio/AudioSystem.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"

#include <algorithm>
#include <cmath>

namespace rt {

AudioSource::~AudioSource() {
    ReleaseVoice();
}

// The pointer doesn't keep the mixer alive, so fetch it anew for each use and don't store it. It
// is null once the mixer is gone.
AudioMixer* AudioSource::Mixer() const {
    return mixer_.lock().get();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
    Stop();
    codeClip_ = std::move(c);
}

// A clip set from code wins over the path in the `clip` field.
std::shared_ptr<AudioClip> AudioSource::audioClip() const {
    if (codeClip_) return codeClip_;
    return AudioClip::Get(clip.path);
}

bool AudioSource::EnsureVoice() {
    auto c = audioClip();
    if (!c || !c->LoadAudioData()) return false;
    // The system may have changed (a new one, or the old one gone) since the voice was taken.
    AudioSystem* sys = AudioSystem::Current();
    if (!sys) {
        Log::Warning("AudioSource on '" + object().name + "': no AudioSystem, nothing plays");
        return false;
    }
    // A voice number means something only to the mixer that issued it.
    if (voice_ >= 0 && mixer_.lock().get() != &sys->mixer()) ReleaseVoice();
    if (voice_ < 0) {
        mixer_ = sys->mixerRef();
        voice_ = sys->mixer().AcquireVoice();
        if (voice_ < 0) {
            Log::Warning("AudioSource on '" + object().name + "': every voice is in use");
            return false;
        }
        // A fresh voice knows nothing yet: clearing bound_ forces the clip to be sent below, and
        // posting the defaults makes sent_ match what the mixer holds.
        bound_.reset();
        sent_ = {};
        sys->mixer().SetParams(voice_, sent_);
    }
    // Compares the sample data and not the clip, so a clip that was unloaded and decoded again is
    // bound anew. SetClip also stops the voice, hence the reset of local_.
    if (bound_ != c->pcm()) {
        bound_ = c->pcm();
        lastSeq_ = sys->mixer().SetClip(voice_, bound_);
        local_ = {};
    }
    return true;
}

void AudioSource::SendParams() {
    AudioMixer* m = Mixer();
    if (!m || voice_ < 0) return;
    AudioMixer::Params p{volume, pitch, loop, mute};
    // This runs on every LateUpdate; the comparison keeps unchanged values out of the queue.
    if (p == sent_) return;
    sent_ = p;
    m->SetParams(voice_, p);
}

// Can be called twice, as OnDestroy and the destructor may do: after the first call voice_ is -1
// and nothing more is posted.
void AudioSource::ReleaseVoice() {
    if (AudioMixer* m = Mixer(); m && voice_ >= 0) m->ReleaseVoice(voice_);
    voice_ = -1;
    bound_.reset();
    local_ = {};
    mixer_.reset();
}

AudioSource::View AudioSource::Current() const {
    AudioMixer* m = Mixer();
    if (!m) return {}; // no voice, or its system is gone: nothing plays
    if (voice_ < 0) return local_;
    AudioMixer::Report r = m->ReadReport(voice_);
    // With lastSeq_ at 12, a report at 11 is stale and local_ answers; from 12 on the report does.
    if (r.appliedSeq < lastSeq_) return local_; // the mixer has not taken in our last command yet
    return {r.playing, r.paused, r.position};
}

void AudioSource::Play() {
    if (!EnsureVoice()) return;
    // Sent before Play so that the first block already uses the current pitch, loop and volume.
    SendParams();
    double start = 0;
    if (startAt_)
        start = *startAt_;
    else if (pitch < 0)
        start = static_cast<double>(bound_->frames() - 1); // backwards starts at the end
    startAt_.reset();
    lastSeq_ = Mixer()->Play(voice_, start);
    local_ = {bound_->frames() > 0, false, start};
}

void AudioSource::Pause() {
    View v = Current();
    if (!v.playing || v.paused || !Mixer()) return;
    lastSeq_ = Mixer()->Pause(voice_);
    local_ = {true, true, v.position};
}

void AudioSource::UnPause() {
    View v = Current();
    if (!v.paused || !Mixer()) return;
    lastSeq_ = Mixer()->Resume(voice_);
    local_ = {true, false, v.position};
}

void AudioSource::Stop() {
    // Done before the voice check, so a start time that is waiting is dropped even when there is
    // nothing to stop.
    startAt_.reset();
    AudioMixer* m = Mixer();
    if (!m || voice_ < 0) return;
    lastSeq_ = m->Stop(voice_);
    local_ = {};
}

bool AudioSource::isPlaying() const {
    View v = Current();
    return v.playing && !v.paused;
}

bool AudioSource::isPaused() const {
    View v = Current();
    return v.playing && v.paused;
}

float AudioSource::time() const {
    View v = Current();
    // While stopped, a time set earlier is reported as is: frame 24000 at 48000 Hz reads 0.5.
    if (!v.playing && startAt_ && bound_) return static_cast<float>(*startAt_ / bound_->sampleRate);
    if (!bound_ || bound_->sampleRate <= 0) return 0;
    return static_cast<float>(v.position / bound_->sampleRate);
}

void AudioSource::SetTime(float seconds) {
    auto c = audioClip();
    if (!c || !c->LoadAudioData() || !std::isfinite(seconds)) return;
    double frames = static_cast<double>(c->samples());
    // The last frame is the upper limit, 99 for a clip of 100, because a position at the length
    // would end a voice that isn't looping.
    double at = std::clamp(static_cast<double>(seconds) * c->frequency(), 0.0, std::max(frames - 1, 0.0));
    View v = Current();
    // Seeks only if the voice still holds this clip's samples; after a clip change the other
    // branch binds the new ones, which stops the old sound.
    if (v.playing && Mixer() && c->pcm() == bound_) {
        lastSeq_ = Mixer()->Seek(voice_, at);
        local_ = {true, v.paused, at};
    } else {
        // Bind now so time reads back what was set; the next Play starts there.
        if (EnsureVoice()) startAt_ = at;
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    ReleaseVoice();
}

void AudioSource::LateUpdate() {
    SendParams();
}

RT_REGISTER_COMPONENT(AudioSource, "AudioSource") {
    t.Field("clip", &AudioSource::clip);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("loop", &AudioSource::loop);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("mute", &AudioSource::mute);
    t.Method("Play", &AudioSource::Play);
    t.Method("Pause", &AudioSource::Pause);
    t.Method("UnPause", &AudioSource::UnPause);
    t.Method("Stop", &AudioSource::Stop);
    t.Method("SetTime", &AudioSource::SetTime);
    t.Inspect([](const AudioSource& s, Json& out) {
        out["isPlaying"] = s.isPlaying();
        out["time"] = s.time();
    });
}

} // namespace rt
