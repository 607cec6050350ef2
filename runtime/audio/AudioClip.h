#pragma once
// Decoded sound: interleaved float PCM in [-1, 1]. Clips named by a content path are cached, so
// every source playing "sounds/tick.wav" shares one decoded copy.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// The samples themselves; immutable once built, so the mixer thread may read them freely.
struct PcmData {
    std::vector<float> samples; // interleaved, frames * channels
    int channels = 1;
    int sampleRate = 44100;
    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

class AudioClip {
public:
    enum class LoadState { Unloaded, Loaded, Failed };

    // The cached clip for a content path, not yet decoded unless it was before (nullptr for an
    // empty path). Decoding happens on LoadAudioData or on first play.
    static std::shared_ptr<AudioClip> Get(std::string_view assetPath);
    // Get + LoadAudioData; nullptr (with `why` set) when the file is missing or cannot be decoded.
    static std::shared_ptr<AudioClip> Load(std::string_view assetPath, std::string* why = nullptr);
    // A clip made in code (tests, generated sounds); not cached.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int sampleRate);
    // Drops every cached clip (sources keep the ones they hold).
    static void ClearCache();

    // Decoders over a whole file in memory; nullptr with `why` set on failure.
    static std::shared_ptr<const PcmData> DecodeWav(const uint8_t* data, std::size_t size, std::string* why);
    static std::shared_ptr<const PcmData> DecodeOgg(const uint8_t* data, std::size_t size, std::string* why);

    const std::string& name() const { return name_; }
    // Decodes now (idempotent). False when the file is missing or malformed.
    bool LoadAudioData();
    void UnloadAudioData();
    LoadState loadState() const { return state_; }
    const std::string& loadError() const { return error_; }

    // Zero until loaded.
    int channels() const { return pcm_ ? pcm_->channels : 0; }
    int frequency() const { return pcm_ ? pcm_->sampleRate : 0; }
    int64_t samples() const { return pcm_ ? pcm_->frames() : 0; } // frames per channel
    float length() const;                                         // seconds
    const std::shared_ptr<const PcmData>& pcm() const { return pcm_; }

private:
    std::string name_;
    bool fromContent_ = false;
    LoadState state_ = LoadState::Unloaded;
    std::string error_;
    std::shared_ptr<const PcmData> pcm_;
};

} // namespace rt
