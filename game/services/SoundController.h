#pragma once
// The background music of the menus and levels, and the player's sound switch.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

namespace rt {
class AudioSource;
class Object;
} // namespace rt

namespace game {

class SoundController : public rt::Component {
public:
    static inline InstanceSlot<SoundController> instance;
    rt::Handle<rt::AudioSource> audioSource;
    bool isMuted = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Mute();
    void UnMute();
    // While a full-screen ad is on screen.
    void Pause();
    void UnPause();

private:
    rt::AudioSource* Source();
    void Resume(rt::AudioSource& s);
};

class DisableSound : public rt::Component {
public:
    // False at every program start; not stored.
    static inline ContextField<&GameContext::shared, &SharedState::soundDisabled> isDisabled;
    rt::Handle<rt::Object> enableSoundButton;
    rt::Handle<rt::Object> disableSoundButton;

    void Awake() override { CheckState(); }
    void Disable();
    void Enable();
    void CheckState();
};

} // namespace game
