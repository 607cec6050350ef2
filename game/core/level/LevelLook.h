#pragma once
// How the level screen dresses the live level: the backdrop of its ground theme (a sky that always fills
// the view and ground under the world, so its edge never shows), and on the first level a finger that
// draws the first line until the player draws one. The music follows the theme.
#include "runtime/content/Assets.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

#include <vector>

namespace rt {
class Object;
}

namespace game {

class LevelLook : public rt::Component {
public:
    // One backdrop per theme; its child "Sky" is kept over the whole view, the rest stays in the world.
    std::vector<rt::Handle<rt::Object>> backdrops;
    // The theme of each authored level, by the number its root's Id carries.
    std::vector<int> levelThemes;
    // The lesson's finger, the stroke it draws (world units) and the level it shows on (Id number).
    rt::Handle<rt::Object> finger;
    std::vector<rt::Vec2> fingerPath;
    int fingerLevel = 0;
    // One stroke, then a rest with the line shown, in real seconds.
    float fingerSeconds = 1.6f;
    float fingerRest = 0.8f;

    // The loop each theme plays, and what plays where a theme has none (and after the level screen).
    std::vector<rt::AssetPath> music;
    rt::AssetPath fallbackMusic{"music/theme.ogg"};

    void LateUpdate() override;
    void OnDestroy() override;

    int theme() const { return theme_; }
    bool fingerShown() const { return fingerShown_; }

private:
    void FollowLevel();
    void KeepSkyOnView();
    void MoveFinger();

    rt::Handle<rt::Object> level_;
    int levelId_ = -1;
    int theme_ = -1;
    bool drawn_ = false;
    bool fingerShown_ = false;
    double fingerStart_ = 0;
    bool warnedId_ = false;
};

} // namespace game
