// The threaded path: SDL's audio thread runs the mixer while the main thread posts commands and
// reads reports. SDL's dummy driver stands in for a sound card.
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/core/Engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Waits for the audio thread to make progress; the bound only keeps a broken build from hanging.
template <class F> bool Eventually(F&& done) {
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

TEST(AudioDevice, TheAudioThreadPlaysSourcesAndTakesCommands) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    rt::Engine engine;
    rt::AudioSystem audio(rt::AudioSystem::Output::Device, 48000);
    if (!audio.hasDevice()) GTEST_SKIP() << "SDL could not open its dummy audio device";
    engine.AddSystem(&audio);

    auto clip = rt::AudioClip::FromSamples("long", std::vector<float>(48000 * 60, 0.1f), 1, 48000);
    auto* s = engine.CreateObject("Speaker")->AddComponent<rt::AudioSource>();
    s->playOnAwake = false;
    s->SetClip(clip);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    ASSERT_TRUE(Eventually([&] { return s->time() > 0; }));

    s->SetTime(30);
    EXPECT_FLOAT_EQ(s->time(), 30);
    ASSERT_TRUE(Eventually([&] { return s->time() > 30; }));
    EXPECT_LT(s->time(), 59);

    s->Pause();
    EXPECT_TRUE(s->isPaused());
    // Once the audio thread has taken the pause in, the time stops moving.
    float held = -1;
    ASSERT_TRUE(Eventually([&] {
        float a = s->time();
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        held = s->time();
        return a == held;
    }));
    engine.Tick(0.5f); // frames do not move a source on a real device
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(s->time(), held);
    EXPECT_TRUE(s->isPaused());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    engine.RemoveSystem(&audio);
}

} // namespace
