#pragma once
// The short sounds of a play screen (drawing, the vehicle, stars, coins, hazards, buttons): one object
// per scene with a few voices, so overlapping effects do not cut each other off. Silent while the
// player's sound switch is off.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class AudioSource;
}

namespace game {

class SoundEffects : public rt::Component {
public:
    static inline InstanceSlot<SoundEffects> instance;
    // Voices made at start; the oldest is reused when all are busy.
    int voices = 6;
    float volume = 1.0f;
    // The same effect again within this many real seconds is dropped (a saw touching every step).
    float repeatGap = 0.08f;

    void Awake() override;
    void OnDestroy() override;

    // Plays content/sounds/<name>.wav.
    void Play(const std::string& name);
    void StopAll();
    // What the scene's current effects object plays, if there is one.
    static void Effect(std::string_view name);

    // The effects started so far, oldest first (at most the last 64); for tests and the inspector.
    const std::vector<std::string>& played() const { return played_; }

private:
    std::vector<rt::Handle<rt::AudioSource>> sources_;
    std::size_t next_ = 0;
    std::map<std::string, double, std::less<>> lastAt_;
    std::vector<std::string> played_;
    bool warnedNoVoice_ = false;
};

} // namespace game
