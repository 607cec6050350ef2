#pragma once
// Plays one clip through the current AudioSystem. Transport calls answer at once (isPlaying is true
// right after Play) and later reads follow what the mixer reports, so a clip that ends, loops or is
// sought shows the same time and state whether or not a device is open.
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/content/Assets.h"
#include "runtime/core/Component.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace rt {

class AudioSource : public Component {
public:
    AssetPath clip;          // content path of the clip (.wav or .ogg)
    bool playOnAwake = true; // plays whenever the source becomes enabled
    bool loop = false;
    float volume = 1;
    float pitch = 1; // playback rate; negative plays backwards (from the end when started)
    bool mute = false;

    ~AudioSource() override;

    // A clip made or loaded in code; takes the place of `clip` until cleared with nullptr.
    void SetClip(std::shared_ptr<AudioClip> c);
    // The clip Play would use (may still be undecoded).
    std::shared_ptr<AudioClip> audioClip() const;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;
    bool isPaused() const;
    // Playback position in seconds of the clip.
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    struct View {
        bool playing = false;
        bool paused = false;
        double position = 0; // clip frames
    };
    AudioMixer* Mixer() const;
    bool EnsureVoice(); // a voice with the current clip bound; false when nothing can play
    void SendParams();
    void ReleaseVoice();
    View Current() const;

    std::shared_ptr<AudioClip> codeClip_;
    std::weak_ptr<AudioMixer> mixer_;
    int voice_ = -1;
    std::shared_ptr<const PcmData> bound_; // what the voice has; keeps the samples alive
    AudioMixer::Params sent_;
    uint64_t lastSeq_ = 0;          // last transport command sent
    View local_;                    // state right after that command
    std::optional<double> startAt_; // set while stopped by SetTime: where the next Play starts
};

} // namespace rt
