#pragma once
// Our mixer: every playing voice is resampled by its pitch (linear interpolation, negative pitch
// plays backwards) and summed into a stereo float stream. The main thread only posts commands into
// a lock-free queue and reads what the mixing thread last published, so neither side ever waits
// for the other. Mix() is the whole audio thread's job and can be driven by hand.
#include "runtime/audio/AudioClip.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

class AudioMixer {
public:
    static constexpr int kMaxVoices = 256;
    static constexpr int kChannels = 2; // the output is always interleaved stereo

    struct Params {
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool mute = false;
        bool operator==(const Params&) const = default;
    };
    // What the mixing side last saw of a voice. `appliedSeq` is the last command it has taken in,
    // so the caller knows whether its own more recent commands are already reflected.
    struct Report {
        uint64_t appliedSeq = 0;
        double position = 0; // in clip frames
        bool playing = false;
        bool paused = false;
    };

    explicit AudioMixer(int sampleRate = 48000);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int sampleRate() const { return sampleRate_; }

    // ---- main thread. Each command returns its sequence number.
    int AcquireVoice(); // -1 when every voice is taken
    void ReleaseVoice(int voice);
    uint64_t SetClip(int voice, std::shared_ptr<const PcmData> pcm);
    uint64_t SetParams(int voice, const Params& p);
    uint64_t Play(int voice, double startFrame);
    uint64_t Pause(int voice);
    uint64_t Resume(int voice);
    uint64_t Stop(int voice);
    uint64_t Seek(int voice, double frame);
    Report ReadReport(int voice) const;
    // Commands that found the queue full wait on the main thread; this retries them (every post does too).
    void FlushPending();
    int voicesInUse() const { return static_cast<int>(kMaxVoices - freeVoices_.size()); }

    // ---- mixing thread (or a test): fills frames * 2 floats; zero frames only takes in commands.
    void Mix(float* out, int frames);

private:
    enum class Op : uint8_t { Clip, Params, Play, Pause, Resume, Stop, Seek, Release };
    struct Command {
        Command(Op o = Op::Stop, int v = 0) : op(o), voice(v) {}
        Op op;
        int voice;
        uint64_t seq = 0;
        double frame = 0;
        Params params;
        std::shared_ptr<const PcmData> pcm;
    };
    struct Voice {
        std::shared_ptr<const PcmData> pcm;
        Params params;
        double pos = 0;
        bool playing = false;
        bool paused = false;
        uint64_t seq = 0;
        bool dirty = false;
    };
    struct Published {
        std::atomic<uint32_t> version{0};
        std::atomic<uint64_t> seq{0};
        std::atomic<double> pos{0};
        std::atomic<bool> playing{false};
        std::atomic<bool> paused{false};
    };
    static constexpr std::size_t kQueueSize = 4096;

    uint64_t Post(Command c);
    bool TryPush(Command& c);
    void Apply(Command& c);
    void MixVoice(Voice& v, float* out, int frames, float gain);
    void Publish(int index, const Voice& v);

    int sampleRate_;
    // Single-producer single-consumer ring: head_ written by the mixing side, tail_ by the main side.
    std::vector<Command> queue_; // kQueueSize slots, allocated once
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
    std::vector<Command> overflow_; // main thread only
    uint64_t nextSeq_ = 1;          // main thread only
    std::vector<int> freeVoices_;   // main thread only

    std::array<Voice, kMaxVoices> voices_;        // mixing side only
    std::array<Published, kMaxVoices> published_; // written by mixing side, read by main
};

} // namespace rt
