/*
 * Lets the player pick a music track in the sandbox and keeps it in step with the run. Start
 * builds one row per track, a click leads to ChooseSong, and currentClip holds the choice, with -1
 * for no music. Play turns the timeline position into seconds for PlayAt, while Follow corrects a
 * track that is already playing. A second component, LoadAudioData, loads a list of clips ahead of
 * use, one per frame.
 */
#include "game/modes/sandbox/AudioManager.h"

#include "game/modes/sandbox/PanelButtons.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

#include <cmath>

namespace game {

AudioManager::~AudioManager() {
    // The slot belongs to the game context, which may already be gone at teardown, so the context
    // is checked before the slot is touched.
    if (GameContext* ctx = GameContext::CurrentOrNull(); ctx && ctx->Instance<AudioManager>() == this)
        instance = nullptr;
}

void AudioManager::Awake() {
    instance = this;
}

void AudioManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AudioManager::Start() {
    // An authored source wins; otherwise the one on the same object is used.
    if (!source) source = GetComponent<rt::AudioSource>();
    // Without a list object no rows are built, but choosing and playing by id still work.
    if (!songContent) return;
    for (std::size_t i = 0; i < musicList.size(); ++i) {
        rt::Object* row =
            rt::Instantiate(songTemplate, std::nullopt, std::nullopt, &songContent->transform());
        if (!row) continue;
        row->name = "Song" + std::to_string(i);
        // Rows stack downwards under the authored first one.
        if (auto* r = row->GetComponent<rt::ui::RectTransform>())
            r->anchoredPosition = {0, -100.0f * static_cast<float>(i + 1)};
        // Rows are read by child position: child 0 is the title and child 1 the marker of the
        // chosen track. A template with another order would break this and ChooseSong.
        if (rt::Object* title = row->GetChild(0))
            if (auto* t = title->GetComponent<rt::ui::Text>()) t->text = TitleOf(static_cast<int>(i));
        // The content grows by the height of one row, so its size keeps covering the list.
        if (auto* rect = songContent->GetComponent<rt::ui::RectTransform>()) rect->sizeDelta.y += 100;
        if (auto* b = row->GetComponent<rt::ui::Button>()) {
            const int id = static_cast<int>(i);
            // The listener holds a handle and its own copy of the id, so a click after this
            // component is gone does nothing.
            rt::Handle<AudioManager> self = this;
            b->onClick.AddListener([self, id] {
                if (self) self->ChooseSong(id);
            });
        }
        if (rt::Object* marker = row->GetChild(1)) marker->SetActive(false);
    }
}

// Falls back from the authored title to the asset path, so a track with a missing or empty title
// still shows something. An id outside both lists gives an empty string.
std::string AudioManager::TitleOf(int id) const {
    if (id < 0) return {};
    const auto i = static_cast<std::size_t>(id);
    if (i < titles.size() && !titles[i].empty()) return titles[i];
    if (i < musicList.size()) return musicList[i].path;
    return {};
}

std::shared_ptr<rt::AudioClip> AudioManager::ClipOf(int id) const {
    if (id < 0 || id >= static_cast<int>(musicList.size())) return nullptr;
    return rt::AudioClip::Get(musicList[static_cast<std::size_t>(id)].path);
}

void AudioManager::ChooseSong(int id) {
    rt::Log::Info(std::to_string(id));
    // -1 is a valid choice meaning no music; other ids outside the list are logged and treated the
    // same way.
    if (id < -1 || id >= static_cast<int>(musicList.size())) {
        rt::Log::Warning("AudioManager: no track " + std::to_string(id) + ", none chosen");
        id = -1;
    }
    currentClip = id;
    // Markers are cleared before the return for -1, so choosing no music leaves no row marked.
    if (songContent)
        for (int r = 0; r < songContent->childCount(); ++r)
            if (rt::Object* row = songContent->GetChild(r))
                if (rt::Object* marker = row->GetChild(1)) marker->SetActive(false);
    if (id == -1) return;
    if (source) source->SetClip(ClipOf(id));
    if (songContent) {
        // The authored first row comes before the generated ones.
        if (rt::Object* row = songContent->GetChild(id + 1))
            if (rt::Object* marker = row->GetChild(1)) marker->SetActive(true);
        // Climbs up to three parents from the list and hides the object found there; in a
        // shallower hierarchy it runs out of parents and hides nothing.
        rt::Transform* panel = &songContent->transform();
        for (int up = 0; up < 3 && panel; ++up)
            panel = panel->parent();
        if (panel) panel->object().SetActive(false);
    }
    ShowCurrentTitle();
}

void AudioManager::Play() {
    // Without a PanelButtons there is no timeline to ask, and the track starts from its beginning.
    double seconds = 0;
    if (PanelButtons* panel = PanelButtons::instance) seconds = panel->RunTimeAt(panel->currentTime);
    PlayAt(seconds);
}

void AudioManager::PlayAt(double seconds) {
    if (currentClip == -1 || !source) return;
    std::shared_ptr<rt::AudioClip> clip = ClipOf(currentClip);
    if (!clip) return;
    clip->LoadAudioData();
    if (seconds >= clip->length()) return; // the run is past the end of the music
    source->SetClip(clip);
    source->Play();
    // The seek follows Play and clamps negative times to 0.
    source->SetTime(static_cast<float>(std::max(0.0, seconds)));
}

void AudioManager::Follow(double seconds) {
    if (!source || !source->isPlaying()) return;
    // With the music at 10.00 s, a run time of 10.01 is left alone, while 10.05 moves the music.
    // Seeking on each call would be heard as stutter.
    if (std::fabs(source->time() - seconds) > kFollowTolerance) {
        // Takes the clip from the source, not from currentClip, since the length must be that of
        // the track actually playing.
        std::shared_ptr<rt::AudioClip> clip = source->audioClip();
        if (clip && seconds >= clip->length()) {
            // A paused source is skipped by the check at the top, so going back before the end of
            // the track needs a new Play.
            source->Pause();
            return;
        }
        source->SetTime(static_cast<float>(std::max(0.0, seconds)));
    }
}

void AudioManager::Pause() {
    if (source) source->Pause();
}

void AudioManager::Stop() {
    if (source) source->Stop();
}

void AudioManager::ShowCurrentTitle() {
    if (!clipTitleText) return;
    clipTitleText->text = currentClip >= 0 ? TitleOf(currentClip) : "NO MUSIC";
}

void LoadAudioData::Start() {
    StartRoutine(Preload());
}

rt::Routine LoadAudioData::Preload() {
    for (const rt::AssetPath& path : clips) {
        if (auto clip = rt::AudioClip::Get(path.path)) clip->LoadAudioData();
        // Waiting after each clip spreads the loading over frames; a list of 10 clips takes about
        // 10 frames. A clip that cannot be found is skipped but still uses its frame.
        co_await rt::EndOfFrame{};
    }
}

RT_REGISTER_COMPONENT(AudioManager, "AudioManager") {
    t.Field("musicList", &AudioManager::musicList);
    t.Field("titles", &AudioManager::titles);
    t.Field("songTemplate", &AudioManager::songTemplate);
    t.Field("songContent", &AudioManager::songContent);
    t.Field("currentClip", &AudioManager::currentClip);
    t.Field("source", &AudioManager::source);
    t.Field("clipTitleText", &AudioManager::clipTitleText);
    t.Method("ChooseSong", &AudioManager::ChooseSong);
    t.Method("Play", &AudioManager::Play);
    t.Method("Pause", &AudioManager::Pause);
    t.Method("Stop", &AudioManager::Stop);
    t.Method("ShowCurrentTitle", &AudioManager::ShowCurrentTitle);
    t.Inspect([](const AudioManager& a, rt::Json& out) {
        out["currentClip"] = a.currentClip;
        out["tracks"] = a.musicList.size();
        // Playback values are reported only when a source exists.
        if (a.source) {
            out["playing"] = a.source->isPlaying();
            out["time"] = a.source->time();
            out["pitch"] = a.source->pitch;
        }
    });
}

RT_REGISTER_COMPONENT(LoadAudioData, "LoadAudioData") {
    t.Field("clips", &LoadAudioData::clips);
}

} // namespace game
