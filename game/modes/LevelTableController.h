#pragma once
// The level grid and vehicle row. In the modes screen it builds the grid of level buttons with the
// selected vehicle's stars and locks, the row of owned vehicles and the mode buttons' locks; in the
// level screen it only chooses what to play next.
#include "game/base/ContextValue.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

#include <vector>

namespace rt {
class Object;
namespace ui {
class Button;
class RectTransform;
} // namespace ui
} // namespace rt

namespace game {

class Level_manager;

class LevelTableController : public rt::Component {
public:
    static inline ContextField<&GameContext::player, &PlayerChoice::loadVehicleId> loadVehicleId;
    static inline ContextField<&GameContext::player, &PlayerChoice::enableLevelsMenu> enableLevelsMenu;

    // Grid rows: 6 buttons, 200 units high.
    static constexpr int kRowLength = 6;
    static constexpr float kRowHeight = 200;

    rt::Handle<rt::Object> shadow;
    rt::Handle<rt::Object> levels;
    rt::TemplateRef levelTemplate;
    rt::Handle<rt::ui::RectTransform> content;
    rt::Handle<rt::ui::Button> sandboxButton;
    rt::Handle<rt::ui::Button> chaosButton;
    rt::Handle<rt::Object> sandboxLock;
    rt::Handle<rt::Object> chaosLock;
    int count = 150;
    bool isModes = true;
    // Parent of the vehicle buttons (each carries an Id with its vehicle id), in row order.
    rt::Handle<rt::Object> buttonContainer;
    rt::TemplateRef vehicleButtonTemplate;
    std::vector<rt::AssetPath> vehicleDailySprites;
    std::vector<rt::AssetPath> vehicleLevelsSprites;
    std::vector<rt::AssetPath> vehicleChaosSprites;
    rt::Color activeColor{1, 0.8f, 0.2f, 1};
    rt::Color deactiveColor{1, 1, 1, 1};
    std::vector<int> numbersForUnlockCars;
    int lev = 1;

    void Start() override;
    void OnDestroy() override;

    static int GetMaxLevel(int vehicleId);
    static void SetLevel(int level);
    // The vehicle has finished the last of `count` levels (reached it and stored its stars).
    bool FinishedAll(int vehicleId) const;
    void Load(int leveln);
    void LoadLev();
    void PlayLastLevelOfTheCar(int carId);
    void PlayLastLevel();
    void SetActiveVehicle(int n, int indexForActivate);
    void UpdateVehiclesInfo();
    void CheckAllDepencies();
    void CheckAvalabilityOfModes();
    void LoadLevelsTable(int maxLevel);
    void RefreshLevelsTable(int maxLevel, int id);
    void CheckAvailalabilityOfVehicles();
    void InstantiateVehicleButton(int ind, int activeIndex, const std::vector<rt::AssetPath>& sprites);
    // The grid panel (and its shadow), opened and closed by the screen's controls and the back key.
    void OpenLevels();
    void CloseLevels();
    // The back key on the modes screen: closes the grid, else goes to the menu.
    void Back();

    // Read by tests and the driver: the vehicle button highlighted, -1 for none.
    int activeButton() const { return activeButton_; }

private:
    rt::Handle<Level_manager> playScreen_;
    int activeButton_ = -1;
    int vehiclesMade_ = 0;
    void SetContentOffset(int maxLevel);
};

} // namespace game
