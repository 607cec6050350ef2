/*
 * Chooses the music loop for a theme and puts it on the sound controller's audio source:
 * ThemeMusic settles on a clip or the fallback, and SwitchMusic swaps it in.
 */
#include "game/core/level/LevelMusic.h"

#include "game/services/SoundController.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"

#include <set>
#include <string>

namespace game {

rt::AssetPath ThemeMusic(const std::vector<rt::AssetPath>& loops, int theme, const rt::AssetPath& fallback) {
    // With two loops, themes 0 and 1 pass, while -1 and 2 get the fallback.
    if (theme < 0 || theme >= static_cast<int>(loops.size())) return fallback;
    const rt::AssetPath& loop = loops[static_cast<std::size_t>(theme)];
    if (loop.empty()) return fallback;
    std::string why;
    if (!rt::ResolveAsset(loop.path, &why)) {
        // Static, so a path that fails to resolve is logged once, however often it is asked for.
        static std::set<std::string> warned;
        if (warned.insert(loop.path).second)
            rt::Log::Warning("LevelLook: the music of theme " + std::to_string(theme) + " ('" + loop.path +
                             "') cannot be played (" + why + "); playing '" + fallback.path + "'");
        return fallback;
    }
    return loop;
}

void SwitchMusic(const rt::AssetPath& clip) {
    if (clip.empty() || !SoundController::instance) return;
    rt::AudioSource* s = SoundController::instance->audioSource.get();
    if (!s) s = SoundController::instance->GetComponent<rt::AudioSource>();
    // A clip already set is left alone, so asking for it again does not restart the music.
    if (!s || s->clip == clip) return;
    // A paused track (muted, or under an ad) resumes from the new clip's start.
    const bool playing = s->isPlaying() && !s->isPaused();
    // Stop comes after playing is read, because it would end the very state being remembered.
    s->Stop();
    s->clip = clip;
    if (playing) s->Play();
}

} // namespace game
