// Audio through the runtime: file decoding, the mixer's resampling and transport, and sources
// keeping time on the silent device exactly as they would on a real one.
#include "runtime/Registration.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/content/Assets.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Tests the audio code at three levels. WAV bytes built in memory and an Ogg fixture go through
// the decoders; sources then play short known sample arrays into a silent system whose mixer the
// test calls itself; finally the system is added to an engine, so that ticks move the sound. In
// the middle group control goes from a source's setters and Play to Mix, and the result is read
// from the output buffer and from time(). The content root, the clip cache and the listener
// settings are shared by the whole process, so tests that change them put them back.
class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { rt::Log::SetEcho(false); }
};
// The variable exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

constexpr int kRate = 48000;

// ---- WAV bytes built by hand, so the parser sees exactly what a writer would produce.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    // Low byte first, as WAV stores its numbers. Bits above the sixteenth are dropped: 0x12345 is
    // written as 45 23.
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    // The low half goes first, so the four bytes are little-endian as well: 48000 is 0xBB80 and
    // comes out as 80 BB 00 00.
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    // Copies four characters and no terminator, so the tag must have at least four; this is why
    // "fmt " carries a trailing space.
    b.insert(b.end(), tag, tag + 4);
}

// The case tables fill this by position, as in {1, 2, 44100, 16, false}, so reordering the members
// would silently change what those cases mean. The defaults give 16-bit mono PCM at 22050 Hz,
// which MakeWav({}, samples) relies on.
struct WavLayout {
    uint16_t format = 1; // 1 PCM, 3 float, 0xFFFE extensible
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    bool junkChunk = false; // an odd-sized chunk before the data, which must be skipped with its pad byte
};

// Encodes the samples first, because the size of the data chunk must be known when its header is
// written. The samples are taken as already interleaved, so their number should be a multiple of
// the channel count.
std::vector<uint8_t> MakeWav(const WavLayout& s, const std::vector<float>& samples) {
    std::vector<uint8_t> data;
    for (float x : samples) {
        if (s.bits == 16) {
            // Going through int16_t keeps the two's complement bits of negative values: -0.5
            // scales to -16383.5, rounds to -16384 and is stored as 00 C0.
            Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(x * 32767.0f))));
        } else if (s.bits == 32) {
            uint32_t u;
            // Copies the bit pattern rather than converting the value, so 0.5 becomes 0x3F000000.
            // The bits reach the file unchanged, which lets the float cases demand a tolerance of
            // zero.
            std::memcpy(&u, &x, 4);
            Put32(data, u);
        } else {
            // Widths other than 16 and 32 end up here as unsigned bytes centred on 128: 0.1 gives
            // 140.7, cut to 140.
            data.push_back(static_cast<uint8_t>(128 + x * 127));
        }
    }
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0); // patched below
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    bool ext = s.format == 0xFFFE;
    // The extensible form adds 24 bytes to the basic 16: a two-byte length field and the 22 bytes
    // it announces.
    Put32(b, ext ? 40 : 16);
    Put16(b, s.format);
    Put16(b, s.channels);
    Put32(b, s.rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    Put32(b, s.rate * s.channels * s.bits / 8);
    Put16(b, static_cast<uint16_t>(s.channels * s.bits / 8));
    Put16(b, s.bits);
    if (ext) {
        // The 22 announced bytes are the valid bits (2), a zero channel mask (4) and the
        // sub-format (16). The sub-format holds the code 3 in its first two bytes and zeros in the
        // other 14. Changing one of these writes means changing this length and the 40 above.
        Put16(b, 22);
        Put16(b, s.bits);
        Put32(b, 0);
        Put16(b, 3); // float sub-format
        for (int i = 0; i < 14; ++i)
            b.push_back(0);
    }
    if (s.junkChunk) {
        PutTag(b, "LIST");
        // The stated size is 3 although four bytes follow, because RIFF leaves the pad byte out of
        // the count. A parser that skipped three bytes would look for the next tag one byte early.
        Put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});
    }
    PutTag(b, "data");
    Put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // The RIFF size leaves out the tag and the size field themselves. Six 16-bit mono samples make
    // a 56-byte file, so 48 is stored at offset 4.
    uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);
    return b;
}

TEST(AudioDecode, WavFormatsDecodeToFloat) {
    // Six samples divide evenly into one or two channels, giving six mono frames or three stereo
    // ones.
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.75f};
    struct Case {
        const char* name;
        WavLayout layout;
        // Largest error allowed per sample. A 16-bit step is about 3e-5, so 1e-4 leaves room for
        // rounding and for the choice of scale; float data must match exactly.
        float tolerance;
    };
    const Case cases[] = {
        {"pcm16 mono", {1, 1, 22050, 16, false}, 1e-4f},
        {"pcm16 stereo", {1, 2, 44100, 16, false}, 1e-4f},
        {"float mono with junk chunk", {3, 1, 48000, 32, true}, 0},
        {"float stereo extensible", {0xFFFE, 2, 32000, 32, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = MakeWav(c.layout, samples);
        std::string why;
        auto pcm = rt::AudioClip::DecodeWav(bytes.data(), bytes.size(), &why);
        ASSERT_TRUE(pcm) << why;
        EXPECT_EQ(pcm->channels, c.layout.channels);
        EXPECT_EQ(pcm->sampleRate, static_cast<int>(c.layout.rate));
        EXPECT_EQ(pcm->frames(), static_cast<int64_t>(samples.size() / c.layout.channels));
        // Fatal, because the loop below indexes the decoded samples by the length of the input.
        ASSERT_EQ(pcm->samples.size(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(pcm->samples[i], samples[i], c.tolerance) << i;
    }
}

TEST(AudioDecode, UnsupportedOrBrokenWavIsRejectedWithAReason) {
    const std::vector<float> samples = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    auto truncated = MakeWav({}, samples);
    // The fmt contents start at byte 20 and take 16 bytes, so a cut at 30 leaves ten of them.
    truncated.resize(30); // cut inside the fmt chunk
    auto noData = MakeWav({}, samples);
    // Byte 36 is the end of the fmt chunk, so the format is complete and the file ends where the
    // data tag would begin.
    noData.resize(36);
    const Case cases[] = {
        {"8-bit", MakeWav({1, 1, 22050, 8, false}, samples), "format"},
        {"three channels", MakeWav({1, 3, 22050, 16, false}, samples), "stereo"},
        {"not RIFF", std::vector<uint8_t>(64, 'x'), "RIFF"},
        {"truncated fmt", truncated, "fmt"},
        {"no data chunk", noData, "data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(rt::AudioClip::DecodeWav(c.bytes.data(), c.bytes.size(), &why));
        // Matches one word of the reason, so that a file refused on other grounds fails the test
        // while the wording stays free to change.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// Points the content root at the fixtures for the length of a test. The cache is cleared at both
// ends because clips are kept by relative path: one loaded under another root would otherwise be
// returned here, and the reverse afterwards.
class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = rt::ContentRoot();
        rt::SetContentRoot(std::string(QR_TEST_FIXTURES) + "/fixtures");
        rt::AudioClip::ClearCache();
    }
    void TearDown() override {
        rt::AudioClip::ClearCache();
        rt::SetContentRoot(saved_);
    }
    std::filesystem::path saved_;
};

TEST_F(AudioFiles, OggFixtureDecodesToItsTone) {
    std::string why;
    auto clip = rt::AudioClip::Load("sounds/tone440.ogg", &why);
    ASSERT_TRUE(clip) << why;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 0.25f, 0.01f);
    // The tone's pitch and level survive the round trip: count rising zero crossings, measure RMS.
    const auto& s = clip->pcm()->samples;
    int rising = 0;
    double energy = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        // Needs a strictly negative sample before a non-negative one, so a crossing that lands
        // exactly on zero counts once.
        if (s[i - 1] < 0 && s[i] >= 0) ++rising;
        energy += s[i] * s[i];
    }
    // A quarter second at 440 Hz has about 110 rising crossings, and the 12 Hz tolerance allows
    // for about three more or fewer. The level expected next is that of a sine with peak 0.5,
    // about 0.354.
    EXPECT_NEAR(rising / clip->length(), 440.0, 12.0);
    EXPECT_NEAR(std::sqrt(energy / s.size()), 0.5 / std::sqrt(2.0), 0.05);
}

TEST_F(AudioFiles, ClipsAreCachedByPathAndFailuresAreReported) {
    auto a = rt::AudioClip::Get("sounds/tone440.ogg");
    // Get makes the clip without reading the file. This holds because SetUp emptied the cache; a
    // clip left from another test could already be loaded.
    EXPECT_EQ(a->loadState(), rt::AudioClip::LoadState::Unloaded);
    EXPECT_EQ(a->samples(), 0);
    ASSERT_TRUE(a->LoadAudioData());
    EXPECT_EQ(rt::AudioClip::Load("sounds/tone440.ogg").get(), a.get());
    EXPECT_EQ(a->pcm().get(), rt::AudioClip::Get("sounds/tone440.ogg")->pcm().get());

    std::string why;
    EXPECT_FALSE(rt::AudioClip::Load("sounds/missing.wav", &why));
    EXPECT_NE(why.find("not found"), std::string::npos) << why;
    // The failed Load is expected to leave its clip in the cache, so Get returns one already
    // marked Failed instead of a fresh Unloaded one.
    auto bad = rt::AudioClip::Get("sounds/missing.wav");
    EXPECT_EQ(bad->loadState(), rt::AudioClip::LoadState::Failed);
    EXPECT_FALSE(rt::AudioClip::Load("../outside.wav"));
}

// ---- mixing through sources on a silent system, with the test driving Mix by hand.

std::vector<float> Ramp(int n, float scale = 0.01f) {
    // Starts at one step instead of zero, so a sample tells its own index and cannot be mistaken
    // for silence: with the default scale, output 0.51 means index 50. A hundred samples peak at
    // 1.0.
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = (i + 1) * scale;
    return v;
}

// The system is not added to the engine, so playback moves only when a test calls Mix and frame
// counts are exact. The listener's volume and pause are static and are reset after each test, or
// they would carry over into the next.
class Mixing : public ::testing::Test {
protected:
    Mixing() : system(rt::AudioSystem::Output::Silent, kRate) {}
    void TearDown() override {
        rt::AudioListener::SetVolume(1);
        rt::AudioListener::SetPause(false);
    }

    // Turns playOnAwake off so that a test decides when the sound starts, and can set pitch, loop
    // and volume before Play. The object belongs to the engine; the returned pointer is good until
    // that object is destroyed.
    rt::AudioSource* Source(std::vector<float> samples, int channels = 1, int rate = kRate) {
        auto* s = engine.CreateObject("Speaker")->AddComponent<rt::AudioSource>();
        s->playOnAwake = false;
        s->SetClip(rt::AudioClip::FromSamples("test", std::move(samples), channels, rate));
        return s;
    }
    // Left channel of `frames` mixed frames (right must match for mono clips).
    std::vector<float> MixLeft(int frames) {
        // The mixer writes interleaved stereo, so the buffer needs two floats for every frame.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        system.mixer().Mix(out.data(), frames);
        std::vector<float> left(frames);
        for (int i = 0; i < frames; ++i)
            left[i] = out[2 * i];
        return left;
    }

    // Members are destroyed in reverse order, so the system goes before the engine and the sources
    // it holds.
    rt::Engine engine;
    rt::AudioSystem system;
};

TEST_F(Mixing, PitchResamplesWithLinearInterpolation) {
    struct Case {
        const char* name;
        float pitch;
        int clipRate;
        std::vector<float> expected; // first frames of output for the ramp 0.01, 0.02, ... 0.08
    };
    // The read position moves by pitch times clip rate over device rate. At double speed it visits
    // indexes 0, 2, 4, 6; at half speed index 0.5 lies midway between 0.01 and 0.02 and gives
    // 0.015. Trailing zeros check that the clip has ended; the rows without them stop before the
    // end is reached.
    const Case cases[] = {
        {"pitch 1", 1, kRate, {0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f, 0.08f, 0, 0}},
        {"reverse", -1, kRate, {0.08f, 0.07f, 0.06f, 0.05f, 0.04f, 0.03f, 0.02f, 0.01f, 0, 0}},
        {"double speed", 2, kRate, {0.01f, 0.03f, 0.05f, 0.07f, 0, 0}},
        {"half speed", 0.5f, kRate, {0.01f, 0.015f, 0.02f, 0.025f, 0.03f, 0.035f}},
        {"clip at half the device rate", 1, kRate / 2, {0.01f, 0.015f, 0.02f, 0.025f, 0.03f}},
        {"reverse double speed", -2, kRate, {0.08f, 0.06f, 0.04f, 0.02f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::AudioSource* s = Source(Ramp(8), 1, c.clipRate);
        s->pitch = c.pitch;
        s->Play();
        auto got = MixLeft(static_cast<int>(c.expected.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-6f) << "frame " << i;
        s->Stop();
        // Removes the source before the next case, since sources still playing would be added into
        // the same output.
        engine.DestroyImmediate(&s->object());
    }
}

TEST_F(Mixing, ReverseStartsAtTheEndAndStopsAfterTheFirstSample) {
    rt::AudioSource* s = Source(Ramp(100));
    s->pitch = -1;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 99.0f / kRate, 1e-7f);
    auto got = MixLeft(60);
    // Index 99 less 60 frames leaves 39. The second block then plays the remaining 40 samples,
    // from index 39 down to 0, followed by 20 frames of silence.
    EXPECT_NEAR(s->time(), 39.0f / kRate, 1e-7f); // counts down
    auto rest = MixLeft(60);
    got.insert(got.end(), rest.begin(), rest.end());
    for (int i = 0; i < 100; ++i)
        ASSERT_NEAR(got[i], (100 - i) * 0.01f, 1e-6f) << i;
    for (int i = 100; i < 120; ++i)
        EXPECT_EQ(got[i], 0.0f) << i;
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(Mixing, DoubleSpeedEndsInHalfTheFrames) {
    rt::AudioSource* s = Source(Ramp(100));
    s->pitch = 2;
    s->Play();
    MixLeft(25);
    // 25 frames at two samples each reach index 50. The next 25 read 50 to 98 and leave the
    // position at 100, past the end, so the source has stopped when that block returns.
    EXPECT_NEAR(s->time(), 50.0f / kRate, 1e-7f);
    EXPECT_TRUE(s->isPlaying());
    MixLeft(25);
    EXPECT_FALSE(s->isPlaying()); // the last sample went out in this block
}

TEST_F(Mixing, SeekMovesPlaybackWhilePlayingAndSetsTheStartWhileStopped) {
    rt::AudioSource* s = Source(Ramp(100));
    s->Play();
    MixLeft(10);
    // Ten frames have been played, so without the seek the next sample would be 0.11; index 50
    // holds 0.51.
    s->SetTime(50.0f / kRate);
    EXPECT_NEAR(s->time(), 50.0f / kRate, 1e-7f); // reads back before the mixer takes it in
    auto got = MixLeft(3);
    EXPECT_NEAR(got[0], 0.51f, 1e-6f);
    EXPECT_NEAR(got[2], 0.53f, 1e-6f);

    s->Stop();
    EXPECT_EQ(s->time(), 0.0f);
    // A seek on a stopped source is kept for the next Play, which starts at index 20 and gives
    // 0.21.
    s->SetTime(20.0f / kRate);
    EXPECT_NEAR(s->time(), 20.0f / kRate, 1e-7f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(MixLeft(2)[0], 0.0f); // seeking does not start playback
    s->Play();
    EXPECT_NEAR(MixLeft(1)[0], 0.21f, 1e-6f);

    s->SetTime(1e6f); // clamped into the clip
    // The clamp goes to the last sample, index 99, and not to the clip's length of 100, so the
    // position still names a sample.
    EXPECT_NEAR(s->time(), 99.0f / kRate, 1e-7f);
}

TEST_F(Mixing, LoopWrapsInBothDirections) {
    rt::AudioSource* fwd = Source(Ramp(10));
    fwd->loop = true;
    fwd->Play();
    auto got = MixLeft(25);
    for (int i = 0; i < 25; ++i)
        ASSERT_NEAR(got[i], (i % 10 + 1) * 0.01f, 1e-6f) << i;
    EXPECT_TRUE(fwd->isPlaying());
    // 25 frames over a 10-sample loop are two full turns and five more.
    EXPECT_NEAR(fwd->time(), 5.0f / kRate, 1e-7f);
    // Stopped so that the reversed source is heard alone; Mix would add the two together.
    fwd->Stop();

    rt::AudioSource* back = Source(Ramp(10));
    back->loop = true;
    back->pitch = -1;
    back->Play();
    got = MixLeft(15);
    // Reverse starts on the last sample and wraps back to it: frames 0 and 10 both give 0.10.
    for (int i = 0; i < 15; ++i)
        ASSERT_NEAR(got[i], (9 - (i % 10) + 1) * 0.01f, 1e-6f) << i;
    EXPECT_TRUE(back->isPlaying());
}

TEST_F(Mixing, PauseHoldsPositionAndStopRewinds) {
    rt::AudioSource* s = Source(Ramp(100));
    s->Play();
    MixLeft(10);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    auto silent = MixLeft(10);
    EXPECT_EQ(silent[0], 0.0f);
    EXPECT_NEAR(s->time(), 10.0f / kRate, 1e-7f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // The pause came after ten frames and the silent block did not advance the position, so index
    // 10 with 0.11 comes next.
    EXPECT_NEAR(MixLeft(1)[0], 0.11f, 1e-6f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    s->Play(); // from the start again
    EXPECT_NEAR(MixLeft(1)[0], 0.01f, 1e-6f);
}

TEST_F(Mixing, GainChannelsAndListener) {
    // Stereo keeps its sides; volume, mute and the listener's volume scale; mute still advances.
    rt::AudioSource* s = Source({0.2f, -0.4f, 0.2f, -0.4f, 0.2f, -0.4f, 0.2f, -0.4f}, 2);
    s->loop = true;
    s->volume = 0.5f;
    s->Play();
    std::vector<float> out(4);
    // Two frames of interleaved output: 0.2 and -0.4 at half volume. The listener's volume then
    // halves the left side again, to 0.05.
    system.mixer().Mix(out.data(), 2);
    EXPECT_NEAR(out[0], 0.1f, 1e-6f);
    EXPECT_NEAR(out[1], -0.2f, 1e-6f);

    rt::AudioListener::SetVolume(0.5f);
    system.mixer().Mix(out.data(), 2);
    EXPECT_NEAR(out[0], 0.05f, 1e-6f);

    s->mute = true;
    // Nothing ticks the engine here, so this call stands in for the frame that passes the new mute
    // on to the mixer.
    s->LateUpdate();            // parameters go out once a frame
    EXPECT_EQ(s->time(), 0.0f); // 4 frames mixed: wrapped to the start of the 4-frame loop
    system.mixer().Mix(out.data(), 2);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(s->time(), 2.0f / kRate, 1e-7f);

    rt::AudioListener::SetPause(true);
    float held = s->time();
    system.mixer().Mix(out.data(), 2);
    // A listener pause freezes the position but leaves isPlaying true, unlike Pause on the source
    // itself.
    EXPECT_EQ(s->time(), held);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(Mixing, SixtyFourSourcesFillEveryBlock) {
    std::vector<rt::AudioSource*> sources;
    for (int i = 0; i < 64; ++i) {
        // Gives lengths from 400 to 2731 samples and, below, speeds from 0.5 to 3.65 with every
        // third source reversed, so loop ends fall at many different places in the blocks.
        int n = 400 + 37 * i;
        std::vector<float> tone(n);
        // A whole number of cycles fits the clip, so the tone joins up where the loop wraps.
        for (int k = 0; k < n; ++k)
            tone[k] = std::sin(2 * rt::kPi * k * (3 + i % 5) / n);
        rt::AudioSource* s = Source(std::move(tone));
        s->loop = true;
        // 64 sources at 1/32 can add up to 2, so the bound of 1.0 checked below depends on the
        // mixer limiting its output.
        s->volume = 1.0f / 32; // loud enough to clip now and then
        s->pitch = (i % 3 == 0 ? -1.0f : 1.0f) * (0.5f + 0.05f * i);
        s->Play();
        sources.push_back(s);
    }
    for (int block = 0; block < 400; ++block) {
        // Filling the buffer with NaN makes a sample that the mixer failed to write show up in the
        // isfinite check.
        std::vector<float> out(512 * 2, std::nanf(""));
        system.mixer().Mix(out.data(), 512);
        double energy = 0;
        for (float x : out) {
            ASSERT_TRUE(std::isfinite(x)) << "block " << block;
            ASSERT_LE(std::fabs(x), 1.0f);
            energy += x * x;
        }
        ASSERT_GT(energy, 0.0) << "silent block " << block;
    }
    for (auto* s : sources)
        EXPECT_TRUE(s->isPlaying());
}

TEST_F(Mixing, CommandsBeyondTheQueueKeepTheirOrder) {
    rt::AudioSource* s = Source(Ramp(100));
    s->Play();
    // More commands than the queue holds before the mixer runs once.
    for (int i = 0; i < 6000; ++i)
        s->SetTime(static_cast<float>(i % 90) / kRate);
    // The loop's last seek is to index 59, so the 0.43 expected below can come only from this
    // later one, carried out last.
    s->SetTime(42.0f / kRate);
    system.mixer().FlushPending();
    auto first = MixLeft(1); // takes in what fits
    // The first block made room in the queue; this second flush hands over what was still waiting,
    // before the block whose sample is checked.
    system.mixer().FlushPending();
    auto got = MixLeft(1);
    EXPECT_NEAR(got[0], 0.43f, 1e-6f) << "first block gave " << first[0];
    EXPECT_NEAR(s->time(), 43.0f / kRate, 1e-7f);
}

TEST_F(Mixing, VoicesAreReturnedWhenSourcesGo) {
    // Three times the number of voices, each source destroyed while playing and with no Mix in
    // between. If destruction kept the voice, Play would run out of them after the first
    // kMaxVoices turns.
    for (int i = 0; i < 3 * rt::AudioMixer::kMaxVoices; ++i) {
        rt::AudioSource* s = Source(Ramp(4));
        s->Play();
        ASSERT_TRUE(s->isPlaying()) << i;
        engine.DestroyImmediate(&s->object());
    }
    EXPECT_EQ(system.mixer().voicesInUse(), 0);
}

// ---- the silent device driven by the engine's frames.

TEST(AudioSilentDevice, SourcesKeepTimeByFrameTime) {
    rt::Engine engine;
    rt::AudioSystem audio(rt::AudioSystem::Output::Silent, kRate);
    engine.AddSystem(&audio);
    auto clip = rt::AudioClip::FromSamples("second", std::vector<float>(kRate, 0.1f), 1, kRate);

    rt::Object* o = engine.CreateObject("Music");
    auto* once = o->AddComponent<rt::AudioSource>();
    once->playOnAwake = false;
    once->SetClip(clip);
    auto* looped = o->AddComponent<rt::AudioSource>();
    looped->playOnAwake = false;
    looped->loop = true;
    looped->SetClip(clip);
    once->Play();
    looped->Play();
    EXPECT_TRUE(once->isPlaying());

    // Three ticks of a quarter second reach 0.75. The two later ones bring the total to 1.125, so
    // the single play of the one-second clip is over and the loop stands at 0.125.
    for (int i = 0; i < 3; ++i)
        engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(once->time(), 0.75f);
    engine.time().timeScale = 0; // sound runs on real time
    engine.Tick(0.125f);
    EXPECT_FLOAT_EQ(once->time(), 0.875f);
    engine.Tick(0.25f);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->time(), 0.0f);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_FLOAT_EQ(looped->time(), 0.125f);

    // Disabling stops; enabling plays again when playOnAwake is set.
    looped->playOnAwake = true;
    looped->SetEnabled(false);
    EXPECT_FALSE(looped->isPlaying());
    looped->SetEnabled(true);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_EQ(looped->time(), 0.0f);
    // The engine holds a plain pointer to the system and, being declared first, outlives it, so
    // the system has to be taken out before it is destroyed.
    engine.RemoveSystem(&audio);
}

TEST(AudioSilentDevice, ContentSourcePlaysOnAwake) {
    rt::RegisterRuntimeTypes(rt::Registry::Get());
    auto saved = rt::ContentRoot();
    rt::SetContentRoot(std::string(QR_TEST_FIXTURES) + "/fixtures");
    {
        // The inner block destroys the engine and the audio system before the clip cache is
        // cleared and the old root returns.
        rt::Engine engine;
        rt::AudioSystem audio(rt::AudioSystem::Output::Silent, kRate);
        engine.AddSystem(&audio);
        rt::Object* o = engine.CreateObject("Jingle");
        // The component is added before its clip is known. Holding the batch open until the path
        // is set lets the source start with it when EndBatch runs.
        engine.BeginBatch();
        auto* s = static_cast<rt::AudioSource*>(rt::Registry::Get().AddTo(*o, "AudioSource"));
        ASSERT_TRUE(s);
        s->clip = {"sounds/tone440.ogg"};
        engine.EndBatch();
        EXPECT_TRUE(s->isPlaying());
        // The tone lasts about 0.25 seconds: 0.1 is inside it, and the further 0.2 passes the end.
        engine.Tick(0.1f);
        EXPECT_NEAR(s->time(), 0.1f, 1e-4f);
        engine.Tick(0.2f);
        EXPECT_FALSE(s->isPlaying());
        engine.RemoveSystem(&audio);
    }
    rt::AudioClip::ClearCache();
    rt::SetContentRoot(saved);
}

} // namespace
