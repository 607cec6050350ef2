#pragma once
// The sandbox's music player: a list of tracks to pick from, played in step with the recorded run,
// so scrubbing, rewinding and the speed controls move and bend the music with it. And the preloader
// that decodes a set of clips one per frame so they start without a pause.
#include "game/base/ContextValue.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace rt {
class AudioClip;
class AudioSource;
class Object;
namespace ui {
class Text;
}
} // namespace rt

namespace game {

class AudioManager : public rt::Component {
public:
    static inline InstanceSlot<AudioManager> instance;
    // How far the music may drift from the run before it is moved back: one 60 Hz frame.
    static constexpr double kFollowTolerance = 1.0 / 60;

    std::vector<rt::AssetPath> musicList; // authored: the tracks in list order
    std::vector<std::string> titles;      // authored: the name shown for each track
    rt::TemplateRef songTemplate;
    rt::Handle<rt::Object> songContent;
    int currentClip = -1;
    rt::Handle<rt::AudioSource> source;
    rt::Handle<rt::ui::Text> clipTitleText;

    ~AudioManager() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ChooseSong(int id);
    // Starts the chosen track at the run time of the sandbox's current timeline position.
    void Play();
    void Pause();
    void Stop();
    void ShowCurrentTitle();
    // Keeps a playing track within a frame of the run time `seconds`.
    void Follow(double seconds);
    // Starts the chosen track at `seconds` into it (nothing past its end or without a track).
    void PlayAt(double seconds);

    std::string TitleOf(int id) const;

private:
    std::shared_ptr<rt::AudioClip> ClipOf(int id) const;
};

class LoadAudioData : public rt::Component {
public:
    std::vector<rt::AssetPath> clips;
    void Start() override;

private:
    rt::Routine Preload();
};

} // namespace game
