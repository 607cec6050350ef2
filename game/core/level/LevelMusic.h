#pragma once
// The music the level screen plays: one loop per ground theme, through the menus' music player.
#include "runtime/content/Assets.h"

#include <vector>

namespace game {

// The loop of theme `theme` from `loops`, or `fallback` where that entry is empty or names no file
// (logged once per missing file).
rt::AssetPath ThemeMusic(const std::vector<rt::AssetPath>& loops, int theme, const rt::AssetPath& fallback);

// Puts `clip` on the music player: a playing track changes at once, a muted or paused one takes
// the new clip when it resumes. Nothing happens when that clip is already on, or with no player.
void SwitchMusic(const rt::AssetPath& clip);

} // namespace game
