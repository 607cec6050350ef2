/*
 * Plays the background music and carries out the player's sound switch. DisableSound holds the
 * switch in shared state and, when it changes, tells the current SoundController to mute or unmute
 * and the current SoundEffects to stop. The controller keeps isMuted apart from the short Pause
 * and UnPause calls, so a break that ends cannot bring back music that Mute silenced.
 */
#include "game/services/SoundController.h"

#include "game/services/SoundEffects.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"

namespace game {

void SoundController::Awake() {
    instance = this;
}

void SoundController::Start() {
    audioSource = rt::Handle<rt::AudioSource>(GetComponent<rt::AudioSource>());
    // The music starts with the first frame; a muted controller or a switched-off sound keeps it silent.
    if (auto* s = Source(); s && !isMuted && !DisableSound::isDisabled && !s->isPlaying()) Resume(*s);
}

void SoundController::OnDestroy() {
    // Clears the slot only if it still points here: a newer controller may have taken it in Awake,
    // and its entry must survive.
    if (instance == this) instance = nullptr;
}

rt::AudioSource* SoundController::Source() {
    // Looks the source up again when the handle is empty, so Mute or Pause also work before Start
    // has filled it.
    if (!audioSource.get()) audioSource = rt::Handle<rt::AudioSource>(GetComponent<rt::AudioSource>());
    return audioSource.get();
}

// Paused music goes on where it stopped; stopped music starts from the beginning.
void SoundController::Resume(rt::AudioSource& s) {
    if (s.isPaused())
        s.UnPause();
    else
        s.Play();
}

void SoundController::Mute() {
    // The flag is set even when there is no source, so Start later finds the controller muted and
    // stays silent.
    isMuted = true;
    if (auto* s = Source()) s->Pause();
}

void SoundController::UnMute() {
    isMuted = false;
    if (auto* s = Source(); s && !s->isPlaying()) Resume(*s);
}

void SoundController::Pause() {
    if (isMuted) return;
    if (auto* s = Source()) s->Pause();
}

void SoundController::UnPause() {
    if (isMuted) return;
    if (auto* s = Source(); s && !s->isPlaying()) Resume(*s);
}

void DisableSound::CheckState() {
    // The object in enableSoundButton is visible while sound is on, and the one in
    // disableSoundButton while it is off.
    if (auto* on = enableSoundButton.get()) on->SetActive(!isDisabled);
    if (auto* off = disableSoundButton.get()) off->SetActive(isDisabled);
}

void DisableSound::Disable() {
    isDisabled = true;
    if (SoundController::instance) SoundController::instance->Mute();
    // Mute reaches only the music; effects already playing have to be stopped separately. New ones
    // are refused in SoundEffects::Play, which reads the switch itself.
    if (SoundEffects::instance) SoundEffects::instance->StopAll();
    CheckState();
}

void DisableSound::Enable() {
    isDisabled = false;
    if (SoundController::instance) SoundController::instance->UnMute();
    CheckState();
}

RT_REGISTER_COMPONENT(SoundController, "SoundController") {
    t.Method("Mute", &SoundController::Mute);
    t.Method("UnMute", &SoundController::UnMute);
    t.Method("Pause", &SoundController::Pause);
    t.Method("UnPause", &SoundController::UnPause);
    t.Inspect([](const SoundController& c, rt::Json& out) {
        out["isMuted"] = c.isMuted;
        auto* s = c.audioSource.get();
        out["playing"] = s && s->isPlaying();
    });
}

RT_REGISTER_COMPONENT(DisableSound, "DisableSound") {
    t.Field("enableSoundButton", &DisableSound::enableSoundButton);
    t.Field("disableSoundButton", &DisableSound::disableSoundButton);
    t.Method("Disable", &DisableSound::Disable);
    t.Method("Enable", &DisableSound::Enable);
    t.Method("CheckState", &DisableSound::CheckState);
}

} // namespace game
