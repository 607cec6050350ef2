/*
 * Carries commands from the controlling thread to the mixing thread and sums the playing voices
 * into stereo floats. Post numbers a command and puts it in the ring, or in the overflow list when
 * the ring is full. Mix drains the ring through Apply, renders with MixVoice and hands state back
 * through Publish, which ReadReport reads. The ring allows one posting thread and one mixing
 * thread; voices_ belongs to the mixing side alone.
 */
#include "runtime/audio/AudioMixer.h"

#include "runtime/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
// Relaxed access is enough because each value stands alone and no other data is published through
// it. Mix reads both once per call, so a change takes hold at the next block.
std::atomic<float> gListenerVolume{1.0f};
std::atomic<bool> gListenerPause{false};
} // namespace

float AudioListener::volume() {
    return gListenerVolume.load(std::memory_order_relaxed);
}
void AudioListener::SetVolume(float v) {
    // The finite test comes first because std::max(NaN, 0) would return the NaN.
    gListenerVolume.store(std::isfinite(v) ? std::max(v, 0.0f) : 0.0f, std::memory_order_relaxed);
}
bool AudioListener::pause() {
    return gListenerPause.load(std::memory_order_relaxed);
}
void AudioListener::SetPause(bool paused) {
    gListenerPause.store(paused, std::memory_order_relaxed);
}

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(std::max(sampleRate, 1)), queue_(kQueueSize) {
    // Filled from high to low so that voice 0 is handed out first; after that the voice released
    // last is reused first.
    freeVoices_.reserve(kMaxVoices);
    for (int i = kMaxVoices - 1; i >= 0; --i)
        freeVoices_.push_back(i);
}

AudioMixer::~AudioMixer() = default;

int AudioMixer::AcquireVoice() {
    if (freeVoices_.empty()) return -1;
    int v = freeVoices_.back();
    freeVoices_.pop_back();
    return v;
}

// Call it once per acquired voice: a second release would list the same number twice and give it
// to two owners.
void AudioMixer::ReleaseVoice(int voice) {
    if (voice < 0 || voice >= kMaxVoices) return;
    Post({Op::Release, voice});
    // Reuse is safe at once: the new owner's commands queue behind this release.
    freeVoices_.push_back(voice);
}

uint64_t AudioMixer::SetClip(int voice, std::shared_ptr<const PcmData> pcm) {
    Command c{Op::Clip, voice};
    c.pcm = std::move(pcm);
    return Post(std::move(c));
}
uint64_t AudioMixer::SetParams(int voice, const Params& p) {
    Command c{Op::Params, voice};
    c.params = p;
    return Post(std::move(c));
}
uint64_t AudioMixer::Play(int voice, double startFrame) {
    Command c{Op::Play, voice};
    c.frame = startFrame;
    return Post(std::move(c));
}
uint64_t AudioMixer::Pause(int voice) {
    return Post({Op::Pause, voice});
}
uint64_t AudioMixer::Resume(int voice) {
    return Post({Op::Resume, voice});
}
uint64_t AudioMixer::Stop(int voice) {
    return Post({Op::Stop, voice});
}
uint64_t AudioMixer::Seek(int voice, double frame) {
    Command c{Op::Seek, voice};
    c.frame = frame;
    return Post(std::move(c));
}

// Returns 0 for a voice out of range. Real numbers start at 1 and rise across all voices together,
// so 0 never names a command.
uint64_t AudioMixer::Post(Command c) {
    if (c.voice < 0 || c.voice >= kMaxVoices) return 0;
    c.seq = nextSeq_++;
    uint64_t seq = c.seq;
    FlushPending();
    // Keep order: once anything waits, everything after it waits too.
    if (!overflow_.empty() || !TryPush(c)) overflow_.push_back(std::move(c));
    return seq;
}

// Moves from `c` only on success, so Post can still store the command in overflow_ after a
// refusal.
bool AudioMixer::TryPush(Command& c) {
    std::size_t tail = tail_.load(std::memory_order_relaxed);
    std::size_t next = (tail + 1) % kQueueSize;
    // One slot stays empty so that a full ring differs from an empty one: 4096 slots hold 4095
    // commands. The acquire pairs with Mix's release of head_, so a slot is reused only after the
    // mixer is done with it.
    if (next == head_.load(std::memory_order_acquire)) return false;
    queue_[tail] = std::move(c);
    // Must follow the slot write; the release makes the whole command visible to the mixer before
    // the new tail is.
    tail_.store(next, std::memory_order_release);
    return true;
}

void AudioMixer::FlushPending() {
    std::size_t done = 0;
    // Stops at the first refusal, so the commands left over keep their order.
    while (done < overflow_.size() && TryPush(overflow_[done]))
        ++done;
    overflow_.erase(overflow_.begin(), overflow_.begin() + static_cast<std::ptrdiff_t>(done));
}

AudioMixer::Report AudioMixer::ReadReport(int voice) const {
    Report r;
    if (voice < 0 || voice >= kMaxVoices) return r;
    const Published& p = published_[voice];
    // Seqlock read: retry while the mixing side is halfway through publishing this voice.
    for (;;) {
        uint32_t v1 = p.version.load(std::memory_order_acquire);
        r.appliedSeq = p.seq.load(std::memory_order_relaxed);
        r.position = p.pos.load(std::memory_order_relaxed);
        r.playing = p.playing.load(std::memory_order_relaxed);
        r.paused = p.paused.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        uint32_t v2 = p.version.load(std::memory_order_relaxed);
        // An odd version means a write is under way, and a changed one means the fields may be
        // mixed: 4 then 4 is accepted, 5 then 5 or 4 then 6 is read again.
        if (v1 == v2 && (v1 & 1u) == 0) return r;
    }
}

void AudioMixer::Publish(int index, const Voice& v) {
    Published& p = published_[index];
    uint32_t ver = p.version.load(std::memory_order_relaxed);
    // There is a single writer, so a plain load and store can bump the version. The fence after it
    // keeps the odd value ahead of the field writes.
    p.version.store(ver + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    p.seq.store(v.seq, std::memory_order_relaxed);
    p.pos.store(v.pos, std::memory_order_relaxed);
    p.playing.store(v.playing, std::memory_order_relaxed);
    p.paused.store(v.paused, std::memory_order_relaxed);
    p.version.store(ver + 2, std::memory_order_release);
}

void AudioMixer::Apply(Command& c) {
    Voice& v = voices_[c.voice];
    // Recorded even when the command changes nothing, such as a pause on a stopped voice, so a
    // caller comparing numbers sees it was taken in.
    v.seq = c.seq;
    v.dirty = true;
    switch (c.op) {
    case Op::Clip:
        v.pcm = std::move(c.pcm);
        v.playing = false;
        v.paused = false;
        v.pos = 0;
        break;
    case Op::Params:
        v.params = c.params;
        break;
    case Op::Play:
        // An empty clip never starts. MixVoice relies on this, since it wraps by the length and
        // clamps to the last frame.
        v.playing = v.pcm && v.pcm->frames() > 0;
        v.paused = false;
        v.pos = c.frame;
        break;
    case Op::Pause:
        // Keeps the rule that a paused voice is also a playing one.
        if (v.playing) v.paused = true;
        break;
    case Op::Resume:
        v.paused = false;
        break;
    case Op::Stop:
        v.playing = false;
        v.paused = false;
        v.pos = 0;
        break;
    case Op::Seek:
        v.pos = c.frame;
        break;
    case Op::Release: {
        // The number outlives the reset so that the published sequence doesn't fall back to 0.
        uint64_t seq = v.seq;
        v = Voice{};
        v.seq = seq;
        v.dirty = true;
        break;
    }
    }
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames, float gain) {
    const PcmData& pcm = *v.pcm;
    const int64_t n = pcm.frames();
    const double len = static_cast<double>(n);
    // Clip frames per output frame: pitch 2 with a 44100 Hz clip in a 48000 Hz mixer steps by
    // 1.8375.
    const double step = static_cast<double>(v.params.pitch) * pcm.sampleRate / sampleRate_;
    const bool loop = v.params.loop;
    const bool stereo = pcm.channels == 2;
    const float* s = pcm.samples.data();
    double pos = v.pos;
    if (loop) {
        // fmod keeps the sign, so with 100 frames a position of -30 stays -30 and the next line
        // makes it 70.
        pos = std::fmod(pos, len);
        if (pos < 0) pos += len;
    }
    for (int i = 0; i < frames; ++i) {
        if (!loop && (pos >= len || pos < 0)) {
            v.playing = false;
            v.paused = false;
            pos = 0;
            break;
        }
        // Position 2.25 gives i0 = 2 and f = 0.25, that is three quarters of frame 2 and one
        // quarter of frame 3.
        int64_t i0 = std::clamp(static_cast<int64_t>(pos), int64_t{0}, n - 1);
        float f = static_cast<float>(pos - static_cast<double>(i0));
        // Past the last frame a loop blends into frame 0 to close the seam; otherwise the last
        // frame is held.
        int64_t i1 = i0 + 1 < n ? i0 + 1 : (loop ? 0 : n - 1);
        float l, r;
        if (stereo) {
            l = s[2 * i0] + (s[2 * i1] - s[2 * i0]) * f;
            r = s[2 * i0 + 1] + (s[2 * i1 + 1] - s[2 * i0 + 1]) * f;
        } else {
            l = r = s[i0] + (s[i1] - s[i0]) * f;
        }
        out[2 * i] += l * gain;
        out[2 * i + 1] += r * gain;
        pos += step;
        if (loop) {
            // One step can span more than the whole clip, so whole lengths are removed at once:
            // with 100 frames, 250 becomes 50.
            if (pos >= len)
                pos -= len * std::floor(pos / len);
            else if (pos < 0)
                pos += len * std::ceil(-pos / len);
            if (pos >= len) pos = 0; // rounding at the seam
        }
    }
    // A voice whose last sample was just written ends here, not one block later.
    if (v.playing && !loop && (pos >= len || pos < 0)) {
        v.playing = false;
        v.paused = false;
        pos = 0;
    }
    v.pos = pos;
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames < 0) return; // zero still takes in commands and publishes
    std::fill(out, out + static_cast<std::size_t>(frames) * kChannels, 0.0f);

    // Take in every posted command (consumer side of the ring).
    std::size_t head = head_.load(std::memory_order_relaxed);
    // Read once, so commands posted during the drain wait for the next call and the loop stays
    // bounded.
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    while (head != tail) {
        Apply(queue_[head]);
        queue_[head].pcm.reset();
        head = (head + 1) % kQueueSize;
    }
    head_.store(head, std::memory_order_release);

    const bool paused = AudioListener::pause();
    const float master = AudioListener::volume();
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = voices_[i];
        // A global or per-voice pause skips rendering, which leaves `pos` where it is; commands
        // taken in above are still published.
        if (!paused && v.playing && !v.paused && v.pcm) {
            // Mute only zeroes the gain, so the position keeps advancing. A negative volume counts
            // as silence and doesn't invert the wave.
            float gain = v.params.mute ? 0.0f : std::max(v.params.volume, 0.0f) * master;
            MixVoice(v, out, frames, gain);
            v.dirty = true;
        }
        if (v.dirty) {
            Publish(i, v);
            v.dirty = false;
        }
    }
    // The device takes floats in [-1, 1]; many loud voices must clip, not wrap or blow up.
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * kChannels; ++i) {
        float x = out[i];
        out[i] = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
    }
}

} // namespace rt
