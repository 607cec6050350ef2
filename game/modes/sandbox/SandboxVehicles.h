#pragma once
// The sandbox's vehicle picker: one button for every vehicle the player may ride (the daily vehicles
// won so far, the level vehicles reached, the coin vehicles bought), rebuilt each time the picker
// opens, so a vehicle won or bought since shows at once.
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

#include <vector>

namespace rt {
class Object;
namespace ui {
class RectTransform;
}
} // namespace rt

namespace game {

class PanelButtons;

namespace sandbox {
// The vehicle ids the player may ride, in id order: daily ids below min("rewardedCount" - 1, daily)
// (the first one always),
// level vehicle j (id daily + j) once "maxlevel" or "maxlevelforall" reaches its threshold, coin
// vehicle k (id daily + levels + k) once "BuyCar" + k holds 1.
std::vector<int> RideableVehicles(int daily, const std::vector<int>& levelThresholds, int coins);
} // namespace sandbox

class SandboxVehicles : public rt::Component {
public:
    rt::Handle<PanelButtons> panel;
    rt::Handle<rt::Object> row;              // parent of the buttons, centred in the card
    rt::Handle<rt::ui::RectTransform> card;  // grows with the rows
    rt::TemplateRef buttonTemplate;          // a button whose first child shows the picture
    std::vector<rt::AssetPath> dailySprites; // by group, in id order
    std::vector<rt::AssetPath> levelSprites;
    std::vector<rt::AssetPath> coinSprites;
    std::vector<int> numbersForUnlockCars; // one per level vehicle
    int columns = 7;
    rt::Vec2 cell{210, 190};
    float cardPadding = 170; // the card's height besides its rows (heading and margins)
    rt::Color activeColor{0.96f, 0.71f, 0, 1}, deactiveColor{1, 1, 1, 1};

    void OnEnable() override;
    // Rebuilds the row from what the player owns now.
    void Refresh();
    // The picker's choice: the sandbox rides vehicle `id`, and the picker closes.
    void Choose(int id);

    const std::vector<int>& offered() const { return offered_; }

private:
    std::vector<int> offered_;
};

} // namespace game
