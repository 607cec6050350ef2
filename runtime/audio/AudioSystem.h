#pragma once
// Owns the mixer and the output device. With a device, SDL's audio thread runs the mixer; headless
// (or when no device opens) a silent device runs the same mixer on the main thread by each frame's
// real time, so sources keep time and finish exactly as they would when heard.
// Add it to an engine with engine.AddSystem(&audio); remove it before it dies.
#include "runtime/audio/AudioMixer.h"
#include "runtime/core/System.h"

#include <memory>
#include <vector>

namespace rt {

class AudioSystem : public System {
public:
    enum class Output { Device, Silent };
    explicit AudioSystem(Output output = Output::Device, int sampleRate = 48000);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The most recently created live system; sources play through it.
    static AudioSystem* Current();

    AudioMixer& mixer() { return *mixer_; }
    std::weak_ptr<AudioMixer> mixerRef() const { return mixer_; }
    // True when sound really goes to a device.
    bool hasDevice() const { return device_ != nullptr; }

    void FrameBegin(float unscaledDt) override;
    void FrameEnd() override;

private:
    struct Device;
    std::shared_ptr<AudioMixer> mixer_;
    std::unique_ptr<Device> device_;
    double silentCarry_ = 0; // fraction of a frame not yet mixed by the silent device
    std::vector<float> scratch_;
    AudioSystem* previous_ = nullptr;
};

} // namespace rt
