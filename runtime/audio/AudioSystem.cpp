#include "runtime/audio/AudioSystem.h"

#include "runtime/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace rt {

namespace {
AudioSystem* gCurrent = nullptr;

void MixCallback(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(user);
    mixer->Mix(reinterpret_cast<float*>(stream),
               bytes / static_cast<int>(sizeof(float) * AudioMixer::kChannels));
}
} // namespace

struct AudioSystem::Device {
    SDL_AudioDeviceID id = 0;
    bool subsystem = false;
    ~Device() {
        if (id) SDL_CloseAudioDevice(id); // waits for a running callback to return
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

AudioSystem::AudioSystem(Output output, int sampleRate) : mixer_(std::make_shared<AudioMixer>(sampleRate)) {
    if (output == Output::Device) {
        auto dev = std::make_unique<Device>();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("Audio: no audio subsystem (") + SDL_GetError() + "), playing silently");
        } else {
            dev->subsystem = true;
            SDL_AudioSpec want{};
            SDL_AudioSpec have{};
            want.freq = mixer_->sampleRate();
            want.format = AUDIO_F32SYS;
            want.channels = AudioMixer::kChannels;
            want.samples = 512;
            want.callback = MixCallback;
            want.userdata = mixer_.get();
            // No allowed changes: SDL converts to whatever the hardware wants, the mixer keeps its rate.
            dev->id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (dev->id == 0) {
                Log::Warning(std::string("Audio: no output device (") + SDL_GetError() +
                             "), playing silently");
            } else {
                SDL_PauseAudioDevice(dev->id, 0);
                device_ = std::move(dev);
            }
        }
    }
    previous_ = gCurrent;
    gCurrent = this;
}

AudioSystem::~AudioSystem() {
    device_.reset(); // the callback has stopped before the mixer goes
    if (gCurrent == this) gCurrent = previous_;
}

AudioSystem* AudioSystem::Current() {
    return gCurrent;
}

void AudioSystem::FrameBegin(float unscaledDt) {
    if (device_) return;
    // Silent device: mix this frame's worth of audio here, in blocks, and throw it away.
    double want = static_cast<double>(unscaledDt) * mixer_->sampleRate() + silentCarry_;
    auto frames = static_cast<int64_t>(want);
    silentCarry_ = want - static_cast<double>(frames);
    constexpr int kBlock = 1024;
    scratch_.resize(static_cast<std::size_t>(kBlock) * AudioMixer::kChannels);
    // A zero-length frame still takes in posted commands, so state reads settle.
    do {
        int n = static_cast<int>(std::min<int64_t>(frames, kBlock));
        mixer_->Mix(scratch_.data(), n);
        frames -= n;
    } while (frames > 0);
}

void AudioSystem::FrameEnd() {
    mixer_->FlushPending();
}

} // namespace rt
