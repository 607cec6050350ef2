#pragma once
// The shop's vehicle page: the level vehicles (unlocked by progress) and the coin vehicles (bought),
// the purchase, the marker on the first affordable vehicle, the new-vehicles badge, and the choice
// that plays a vehicle's furthest level.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Routine.h"

#include <vector>

namespace rt {
class Object;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace rt

namespace game {

class VehicleBackgroundChanger;

class VehicleManager : public rt::Component {
public:
    static inline InstanceSlot<VehicleManager> instance;
    // The owned-vehicle count the player has acknowledged (opened the page, bought one).
    static inline ContextField<&GameContext::shared, &SharedState::acknowledgedVehicles> lastCount;
    static inline ContextField<&GameContext::shared, &SharedState::acknowledgedLoaded> isCheckedlastCount;
    static constexpr float kBadgeInterval = 3;

    rt::Handle<VehicleBackgroundChanger> shopManager;
    rt::Handle<rt::Object> notCoinsPopup;
    // Each carries an Id: a level vehicle's unlock level, a coin vehicle's price.
    std::vector<rt::Handle<rt::ui::Button>> levelsCarsButtons;
    std::vector<rt::Handle<rt::ui::Button>> chaosCarsButtons;
    rt::Handle<rt::Object> notificationIcon;
    rt::Handle<rt::Object> shopNotificationIcon;
    rt::Handle<rt::ui::Text> notificationCount;
    rt::Handle<rt::ui::Text> coinsText;
    int lev = 1;
    int levelsCount = 200;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    void BuyVehicle(int n);
    void ChooseCar(int n);
    void PlayLastLevelOfTheCar(int carId);
    void Load(int leveln);
    void LoadLev();
    int getCarCount() const;
    void SetLastCount();
    void StartCheckNotification();
    void UpdateCoins();
    void CheckUnlockLevelsCar();
    void CheckBuyedVehicles();
    void SetListenersForBuying();
    // The balance and the unlocked and bought vehicles, as when the page opens.
    void Refresh();
    // One pass of the badge loop (the loop runs it every 3 s of game time).
    void CheckNotification();

    // Read by tests and the driver: the coin vehicle carrying the marker, -1 for none.
    int markedVehicle() const { return marked_; }

private:
    rt::Routine BadgeLoop();
    bool warnedThreshold_ = false;
    int marked_ = -1;
};

} // namespace game
