// The background music: the sound switch, and the pause and resume around full-screen ads.
#include "AdWorld.h"

namespace {

using adtest::AdWorld;
using adtest::kInter;
using adtest::kRewarded;

using SoundControllerTest = AdWorld;

TEST_F(SoundControllerTest, MusicPausesDuringARewardedVideoAndGoesOnAfterIt) {
    auto* music = MakeMusic();
    ASSERT_TRUE(music->audioSource->isPlaying());
    // Half a second of playback puts the position past 0.3 s before the ad. Music restarted by the
    // ad would be close to 0 in the last check, so 0.3 tells resuming and restarting apart.
    Run(0.5);
    Initialize();
    FillBoth();
    ASSERT_TRUE(game::AdManager::OfferReward("x", [] {}));
    net.DisplayShown();
    Frame();
    EXPECT_FALSE(music->audioSource->isPlaying());
    EXPECT_TRUE(music->audioSource->isPaused());
    float pausedAt = music->audioSource->time();
    // The engine keeps ticking for 20 frames while the video is open, so an unchanged time shows
    // that the pause holds the position.
    Run(1);
    EXPECT_FLOAT_EQ(music->audioSource->time(), pausedAt);
    // Reward and close arrive in the same frame here, while WatchRewarded gives each its own
    // frame.
    net.EarnReward();
    net.CloseShown();
    Frame();
    EXPECT_TRUE(music->audioSource->isPlaying());
    EXPECT_GT(music->audioSource->time(), 0.3f) << "resumed where it stopped, not restarted";
}

TEST_F(SoundControllerTest, MutedMusicIsNeverRestartedByAnAd) {
    auto* music = MakeMusic();
    Initialize();
    FillBoth();
    // Neither button is set on this switch; it has to change the sound without them.
    game::DisableSound* sw = engine.CreateObject("SoundButton")->AddComponent<game::DisableSound>();
    sw->Disable();
    EXPECT_TRUE(music->isMuted);
    EXPECT_FALSE(music->audioSource->isPlaying());
    // The interstitial and the rewarded video are both shown and closed while muted, because
    // closing either one could start the music again.
    ads->ExtraInterstitial();
    net.DisplayShown();
    Frame();
    net.CloseShown();
    Frame();
    EXPECT_FALSE(music->audioSource->isPlaying());
    game::AdManager::OfferReward("x", [] {});
    WatchRewarded();
    EXPECT_FALSE(music->audioSource->isPlaying());
    sw->Enable();
    EXPECT_FALSE(music->isMuted);
    EXPECT_TRUE(music->audioSource->isPlaying());
}

TEST_F(SoundControllerTest, TheSoundSwitchShowsExactlyOneOfItsButtons) {
    MakeMusic();
    rt::Object* on = engine.CreateObject("On");
    rt::Object* off = engine.CreateObject("Off");
    // The switch reads its buttons when the batch ends, so both must be set before that.
    // enableSoundButton is the one visible while sound is on.
    engine.BeginBatch();
    auto* sw = engine.CreateObject("SoundButton")->AddComponent<game::DisableSound>();
    sw->enableSoundButton = on;
    sw->disableSoundButton = off;
    engine.EndBatch(); // created: the state is shown at once
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    sw->Disable();
    EXPECT_TRUE(game::DisableSound::isDisabled);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    sw->Enable();
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
}

TEST_F(SoundControllerTest, PauseAndUnPauseFollowTheMuteFlag) {
    auto* music = MakeMusic();
    music->Pause();
    EXPECT_FALSE(music->audioSource->isPlaying());
    music->UnPause();
    EXPECT_TRUE(music->audioSource->isPlaying());
    music->Mute();
    // While muted, UnPause has to leave the source silent; UnMute alone then starts it again.
    music->UnPause();
    EXPECT_FALSE(music->audioSource->isPlaying());
    music->UnMute();
    EXPECT_TRUE(music->audioSource->isPlaying());
}

TEST_F(SoundControllerTest, AdsWithoutASoundControllerStillWork) {
    Initialize();
    FillBoth();
    int paid = 0;
    ASSERT_TRUE(game::AdManager::OfferReward("x", [&] { ++paid; }));
    WatchRewarded();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(game::SoundController::instance, nullptr);
}

} // namespace
