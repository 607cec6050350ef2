/*
 * Turns WAV and Ogg Vorbis bytes into float PCM and keeps one shared clip per content path. Get
 * only makes or finds a cache entry; LoadAudioData resolves the path, reads the file and picks a
 * decoder by extension. The result, good or bad, stays in the clip's state until UnloadAudioData
 * resets it. Clips from FromSamples start out loaded and never enter the cache. Neither the cache
 * nor a clip's state is locked, so these calls belong on one thread.
 */
#include "runtime/audio/AudioClip.h"

#include "runtime/content/Assets.h"
#include "runtime/core/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace rt {

namespace {

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Lets a decoder record its reason and return null in one statement; `why` may be null when the
// caller doesn't want the text.
std::shared_ptr<const PcmData> Fail(std::string* why, std::string what) {
    if (why) *why = std::move(what);
    return nullptr;
}

// Built on first use. std::less<> lets Get search with a string_view without first making a
// std::string.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}

// Only `s` is lowercased, so `tail` must be given in lower case: "A.WAV" matches ".wav", but
// nothing would match ".WAV".
bool EndsWith(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = s[s.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

} // namespace

// Walks the RIFF chunks and stops at the first data chunk, so fmt has to come before it. Chunks of
// other kinds are skipped.
std::shared_ptr<const PcmData> AudioClip::DecodeWav(const uint8_t* data, std::size_t size, std::string* why) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Fail(why, "not a RIFF/WAVE file");
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    const uint8_t* body = nullptr;
    std::size_t bodySize = 0;
    std::size_t at = 12;
    // Keeps the 8-byte chunk header inside the buffer; `avail` below is what remains after that
    // header.
    while (at + 8 <= size) {
        const uint8_t* chunk = data + at;
        std::size_t len = U32(chunk + 4);
        std::size_t avail = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The 16 bytes asked for here cover every field read below, the last being the bit
            // depth at chunk bytes 22 and 23.
            if (len < 16 || len > avail) return Fail(why, "truncated fmt chunk");
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format in the first two bytes of its sub-format.
            if (format == 0xFFFE && len >= 26) format = U16(chunk + 32);
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            body = chunk + 8;
            bodySize = std::min(len, avail); // some writers leave the length unset when streaming
            break;
        }
        // An odd length of 5 advances by 8 + 5 + 1 = 14 bytes; without the pad byte the next chunk
        // header would be read one byte early.
        at += 8 + len + (len & 1); // chunks are padded to even length
    }
    if (!haveFmt) return Fail(why, "no fmt chunk");
    if (!body) return Fail(why, "no data chunk");
    if (channels < 1 || channels > 2) return Fail(why, "only mono and stereo are supported");
    if (rate < 1000 || rate > 384000) return Fail(why, "unsupported sample rate " + std::to_string(rate));
    bool pcm16 = format == 1 && bits == 16;
    bool float32 = format == 3 && bits == 32;
    if (!pcm16 && !float32)
        return Fail(why, "unsupported sample format (format " + std::to_string(format) + ", " +
                             std::to_string(bits) + " bits); PCM16 and float32 are supported");

    auto out = std::make_shared<PcmData>();
    out->channels = channels;
    out->sampleRate = static_cast<int>(rate);
    std::size_t bytesPerFrame = static_cast<std::size_t>(channels) * (bits / 8);
    // The integer division drops a trailing partial frame: 10 bytes of 16-bit stereo, at 4 bytes a
    // frame, give 2 frames.
    std::size_t frames = bodySize / bytesPerFrame;
    out->samples.resize(frames * channels);
    for (std::size_t i = 0; i < out->samples.size(); ++i) {
        const uint8_t* p = body + i * (bits / 8);
        if (pcm16) {
            // The cast to int16_t restores the sign: bytes 00 80 read as 0x8000, become -32768 and
            // end up as -1.0.
            out->samples[i] = static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
        } else {
            // Assembling the bits with U32 first makes this independent of the host's byte order.
            // The value is not clamped here; AudioMixer::Mix clamps the final sum.
            uint32_t u = U32(p);
            float f;
            std::memcpy(&f, &u, sizeof f);
            out->samples[i] = f;
        }
    }
    return out;
}

std::shared_ptr<const PcmData> AudioClip::DecodeOgg(const uint8_t* data, std::size_t size, std::string* why) {
    // The decoder takes its length as an int, so a larger size must be refused before the cast.
    if (size > static_cast<std::size_t>(INT32_MAX)) return Fail(why, "file too large");
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    int frames = stb_vorbis_decode_memory(data, static_cast<int>(size), &channels, &rate, &decoded);
    // The decoder hands over a malloc'd buffer that this function must free on each way out;
    // freeing null does nothing.
    if (frames < 0 || !decoded) {
        std::free(decoded);
        return Fail(why, "not a valid Ogg Vorbis stream");
    }
    if (channels < 1 || channels > 2) {
        std::free(decoded);
        return Fail(why, "only mono and stereo are supported");
    }
    auto out = std::make_shared<PcmData>();
    out->channels = channels;
    out->sampleRate = rate;
    // `frames` counts samples per channel, so the interleaved total is that times the channel
    // count.
    out->samples.resize(static_cast<std::size_t>(frames) * channels);
    for (std::size_t i = 0; i < out->samples.size(); ++i)
        out->samples[i] = decoded[i] / 32768.0f;
    std::free(decoded);
    return out;
}

// Paths are compared as plain text, so two spellings of one file give two separate clips.
std::shared_ptr<AudioClip> AudioClip::Get(std::string_view assetPath) {
    if (assetPath.empty()) return nullptr;
    auto& cache = Cache();
    if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::string(assetPath);
    clip->fromContent_ = true;
    cache.emplace(clip->name_, clip);
    return clip;
}

// A clip that failed stays cached in its failed state, so a second Load returns null with the same
// error and doesn't read the file again.
std::shared_ptr<AudioClip> AudioClip::Load(std::string_view assetPath, std::string* why) {
    auto clip = Get(assetPath);
    if (!clip) {
        if (why) *why = "empty asset path";
        return nullptr;
    }
    if (!clip->LoadAudioData()) {
        if (why) *why = clip->error_;
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int sampleRate) {
    auto pcm = std::make_shared<PcmData>();
    pcm->channels = std::max(channels, 1);
    pcm->sampleRate = std::max(sampleRate, 1);
    pcm->samples = std::move(interleaved);
    // frames() divides by the channel count, so `channels` must be set before this: 7 floats in
    // stereo make 3 frames, and 6 floats are kept.
    pcm->samples.resize(static_cast<std::size_t>(pcm->frames()) * pcm->channels); // drop a partial frame
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->state_ = LoadState::Loaded;
    clip->pcm_ = std::move(pcm);
    return clip;
}

// A later Get for the same path builds a new clip, which no longer shares its samples with clips
// still held from before.
void AudioClip::ClearCache() {
    Cache().clear();
}

bool AudioClip::LoadAudioData() {
    if (state_ == LoadState::Loaded) return true;
    // A failure stays until the clip is unloaded, so playing a broken clip warns once.
    if (!fromContent_ || state_ == LoadState::Failed) return false;
    std::string why;
    auto file = ResolveAsset(name_, &why);
    std::shared_ptr<const PcmData> pcm;
    if (file) {
        std::ifstream in(*file, std::ios::binary);
        // A file that can't be opened yields no bytes, which DecodeWav turns down by its size
        // check.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (EndsWith(name_, ".wav"))
            pcm = DecodeWav(bytes.data(), bytes.size(), &why);
        else if (EndsWith(name_, ".ogg"))
            pcm = DecodeOgg(bytes.data(), bytes.size(), &why);
        else
            why = "unknown audio file type (expected .wav or .ogg)";
    }
    if (!pcm) {
        state_ = LoadState::Failed;
        error_ = name_ + ": " + why;
        Log::Warning("Audio: " + error_);
        return false;
    }
    pcm_ = std::move(pcm);
    state_ = LoadState::Loaded;
    error_.clear();
    return true;
}

// Drops only this clip's reference; a voice that holds the samples keeps them alive. It also
// clears a failure, so the next load tries the file again.
void AudioClip::UnloadAudioData() {
    if (!fromContent_) return; // a clip made in code has nothing to reload from
    pcm_.reset();
    error_.clear();
    state_ = LoadState::Unloaded;
}

float AudioClip::length() const {
    return pcm_ && pcm_->sampleRate > 0
               ? static_cast<float>(pcm_->frames()) / static_cast<float>(pcm_->sampleRate)
               : 0;
}

} // namespace rt
