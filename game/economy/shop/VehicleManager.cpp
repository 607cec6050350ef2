/*
 * Runs the vehicle list: it sells some vehicles for coins, opens others once a level is reached,
 * and starts a level with the chosen one. The badge compares getCarCount with lastCount, the
 * number already acknowledged, which is also kept in a pref between runs. A routine repeats that
 * comparison, while BuyVehicle and SetLastCount bring lastCount up to date. Choosing a vehicle
 * works out its level, stores it, starts the fade and loads the scene after a short wait.
 */
#include "game/economy/shop/VehicleManager.h"

#include "game/base/PrefKeys.h"
#include "game/base/SceneFade.h"
#include "game/economy/shop/ShopItems.h"
#include "game/economy/shop/VehicleBackgroundChanger.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Text.h"

#include <algorithm>
#include <string>

namespace game {

namespace {
constexpr int kLevelScene = 4;
constexpr float kFadeWaitSeconds = 0.5f;

rt::Object* ObjectOf(const rt::Handle<rt::ui::Button>& b) {
    return b ? &b->object() : nullptr;
}

bool Owned(int coinIndex) {
    return Prefs().GetInt(keys::BuyCar(coinIndex), 0) == 1;
}

// Either record is enough: for a threshold of 10, a MaxLevel(0) of 7 and a kMaxLevelForAll of 12
// pass. Missing prefs read as 0, so a threshold of 0 is met from the start.
bool Reached(int threshold) {
    auto& prefs = Prefs();
    return prefs.GetInt(keys::MaxLevel(0), 0) >= threshold ||
           prefs.GetInt(keys::kMaxLevelForAll, 0) >= threshold;
}

int MaxLevelOf(int vehicleId) {
    return Prefs().GetInt(keys::MaxLevel(vehicleId), 0);
}
} // namespace

void VehicleManager::Awake() {
    instance = this;
}

void VehicleManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void VehicleManager::OnEnable() {
    Refresh();
}

void VehicleManager::Refresh() {
    UpdateCoins();
    CheckBuyedVehicles();
    CheckUnlockLevelsCar();
}

void VehicleManager::Start() {
    if (!isCheckedlastCount) {
        auto& prefs = Prefs();
        // A first run has nothing to acknowledge yet: what the player owns now is the baseline the
        // next run compares with, and this run shows no badge.
        if (!prefs.HasKey(keys::kCarNotifyCount))
            prefs.SetInt(keys::kCarNotifyCount, getCarCount());
        else
            lastCount = prefs.GetInt(keys::kCarNotifyCount, 0);
        isCheckedlastCount = true;
    }
    UpdateCoins();
    SetListenersForBuying();
    CheckUnlockLevelsCar();
    // Has to run before the badge loop starts, because CheckNotification takes a visible lock to
    // mean that a vehicle is still for sale.
    CheckBuyedVehicles();
    StartCheckNotification();
}

void VehicleManager::SetListenersForBuying() {
    for (int k = 0; k < static_cast<int>(chaosCarsButtons.size()); ++k) {
        rt::Object* lock = ObjectOf(chaosCarsButtons[static_cast<std::size_t>(k)]);
        lock = lock ? lock->FindChild("Lock") : nullptr;
        // A vehicle without a "Lock" child gets no buy listener. k is both the position in
        // chaosCarsButtons and the number in the ownership key, so reordering the list would
        // change what players own.
        if (!lock) continue;
        if (auto* b = lock->GetComponent<rt::ui::Button>())
            b->onClick.AddListener([this, k] { BuyVehicle(k); });
    }
}

void VehicleManager::CheckBuyedVehicles() {
    for (int k = 0; k < static_cast<int>(chaosCarsButtons.size()); ++k) {
        auto& b = chaosCarsButtons[static_cast<std::size_t>(k)];
        if (!b || !Owned(k)) continue;
        b->SetInteractable(true);
        if (rt::Object* lock = b->object().FindChild("Lock")) lock->SetActive(false);
    }
}

void VehicleManager::CheckUnlockLevelsCar() {
    for (auto& b : levelsCarsButtons) {
        if (!b) continue;
        // The name is passed until the first unreadable threshold, then left empty, since this
        // check runs again at each Refresh and would repeat the same line.
        auto threshold = shop::IdNumber(&b->object(), warnedThreshold_ ? "" : "VehicleManager");
        if (!threshold) {
            warnedThreshold_ = true;
            // Without a readable threshold the button keeps its present state.
            continue;
        }
        if (Reached(*threshold)) {
            b->SetInteractable(true);
            if (rt::Object* lock = b->object().FindChild("Lock")) lock->SetActive(false);
        }
    }
}

void VehicleManager::BuyVehicle(int n) {
    if (n < 0 || n >= static_cast<int>(chaosCarsButtons.size()) ||
        !chaosCarsButtons[static_cast<std::size_t>(n)])
        return;
    auto& button = chaosCarsButtons[static_cast<std::size_t>(n)];
    if (!Owned(n)) {
        const auto price = shop::IdNumber(&button->object(), "VehicleManager");
        if (price) {
            if (!shop::Covers(price)) {
                shop::Show(notCoinsPopup.get(), true);
            } else {
                shop::Charge(*price);
                button->SetInteractable(true);
                if (rt::Object* lock = button->object().FindChild("Lock")) lock->SetActive(false);
                // Stored before getCarCount below, which reads ownership from the prefs; the other
                // way round, this purchase would later show up as a new vehicle.
                Prefs().SetInt(keys::BuyCar(n), 1);
                rt::Log::Info("Bought vehicle " + std::to_string(n) + " for " + std::to_string(*price));
            }
        }
    }
    // A purchase is seen by the player: it never raises the badge.
    lastCount = getCarCount();
    Prefs().SetInt(keys::kCarNotifyCount, lastCount);
    UpdateCoins();
}

int VehicleManager::getCarCount() const {
    // The missing pref reads as 2, which gives 1; a stored 0 is held at 0 instead of -1. With the
    // default, two bought vehicles and one reached threshold, the result is 1 + 2 + 1 = 4.
    int count = std::max(0, Prefs().GetInt(keys::kRewardedCount, 2) - 1);
    for (int k = 0; k < static_cast<int>(chaosCarsButtons.size()); ++k)
        count += Owned(k) ? 1 : 0;
    for (auto& b : levelsCarsButtons)
        if (b)
            if (auto threshold = shop::IdNumber(&b->object(), ""); threshold && Reached(*threshold)) ++count;
    return count;
}

void VehicleManager::CheckNotification() {
    const int count = getCarCount();
    // A lastCount of 0 means no baseline, so no badge is shown. With 3 acknowledged and 5 now, the
    // badge shows 2.
    const bool fresh = lastCount >= 1 && count > lastCount;
    shop::Show(notificationIcon.get(), fresh);
    if (fresh && notificationCount) notificationCount->text = std::to_string(count - lastCount);
    // "carNotifyCount" keeps what was acknowledged, so unseen vehicles still count as new next run.

    VehicleBackgroundChanger* shopPanel = shopManager.get();
    marked_ = -1;
    for (int k = 0; k < static_cast<int>(chaosCarsButtons.size()); ++k) {
        rt::Object* b = ObjectOf(chaosCarsButtons[static_cast<std::size_t>(k)]);
        if (!b) continue;
        // Child 0 is the marker here. It is hidden on each button before the skip below, so an old
        // marker does not stay on after the first match moves.
        shop::ShowChild(b, 0, false);
        if (marked_ >= 0) continue;
        rt::Object* lock = b->FindChild("Lock");
        // The first vehicle still locked whose price the balance covers takes the marker; dearer
        // ones before it are passed over.
        if (lock && lock->activeSelf() && shop::Covers(shop::IdNumber(b, ""))) {
            marked_ = k;
            shop::ShowChild(b, 0, true);
        }
    }
    // The vehicle tab's badge follows the marker, while the shop icon depends only on pencils and
    // backgrounds, the two things isNotification looks at.
    if (shopPanel) shop::Show(shopPanel->vehicleNotification.get(), marked_ >= 0);
    if (shopPanel) shop::Show(shopNotificationIcon.get(), shopPanel->isNotification());
}

rt::Routine VehicleManager::BadgeLoop() {
    // Checks at once, then after each interval, so the badges follow changes in coins and levels
    // without being told of them.
    while (true) {
        CheckNotification();
        co_await rt::Seconds{kBadgeInterval};
    }
}

void VehicleManager::StartCheckNotification() {
    StartRoutine(BadgeLoop());
}

// Acknowledges the vehicles present now: the current count becomes the baseline in memory and in
// the prefs, and the icon is hidden at once instead of at the loop's next check.
void VehicleManager::SetLastCount() {
    UpdateCoins();
    CheckBuyedVehicles();
    CheckUnlockLevelsCar();
    lastCount = getCarCount();
    Prefs().SetInt(keys::kCarNotifyCount, lastCount);
    shop::Show(notificationIcon.get(), false);
}

void VehicleManager::UpdateCoins() {
    shop::ShowBalance(coinsText.get());
}

void VehicleManager::ChooseCar(int n) {
    GameContext::Current().player.currentChar = n;
    Prefs().SetInt(keys::kLastVehicle, n);
    PlayLastLevelOfTheCar(n);
}

void VehicleManager::PlayLastLevelOfTheCar(int carId) {
    auto& prefs = Prefs();
    prefs.SetInt(keys::kLastVehicle, carId);
    GameContext::Current().player.loadVehicleId = carId;
    // Reaching the last level is not finishing it: the vehicle starts over only after its finish.
    const int last = levelsCount - 1;
    // Both conditions count. With levelsCount 20, last is 19: a record of 19 with a stars key for
    // level 19 restarts at 0, without the key it plays 19, and a record of 7 plays 7.
    const bool finishedAll = MaxLevelOf(carId) >= last && prefs.HasKey(keys::LevelStars(carId, last));
    // The clamp brings a record beyond the list back to the last level. The inner max keeps the
    // upper bound at 0 when levelsCount is 0, as std::clamp needs a high bound not below the low
    // one.
    const int level = finishedAll ? 0 : std::clamp(MaxLevelOf(carId), 0, std::max(0, last));
    prefs.SetInt(keys::kCurLevel, level);
    rt::Log::Info("Vehicle id: " + std::to_string(carId) + " Max level: " + std::to_string(level));
    Load(kLevelScene);
}

void VehicleManager::Load(int leveln) {
    // LoadLev reads this field when the wait ends, so a second Load before then changes the scene
    // that is loaded.
    lev = leveln;
    StartSceneFadeIfAny(engine());
    // The wait grows with the time scale: 0.5 at scale 1 and 1.0 at scale 2. It leaves time for
    // the fade before the scene is replaced.
    Invoke("LoadLev", rt::Time::timeScale() * kFadeWaitSeconds, [this] { LoadLev(); });
}

void VehicleManager::LoadLev() {
    engine().LoadScene(lev);
}

RT_REGISTER_COMPONENT(VehicleManager, "VehicleManager") {
    t.Field("shopManager", &VehicleManager::shopManager);
    t.Field("notCoinsPopup", &VehicleManager::notCoinsPopup);
    t.Field("levelsCarsButtons", &VehicleManager::levelsCarsButtons);
    t.Field("chaosCarsButtons", &VehicleManager::chaosCarsButtons);
    t.Field("notificationIcon", &VehicleManager::notificationIcon);
    t.Field("shopNotificationIcon", &VehicleManager::shopNotificationIcon);
    t.Field("notificationCount", &VehicleManager::notificationCount);
    t.Field("coinsText", &VehicleManager::coinsText);
    t.Field("lev", &VehicleManager::lev);
    t.Field("levelsCount", &VehicleManager::levelsCount);
    t.Method("BuyVehicle", &VehicleManager::BuyVehicle);
    t.Method("ChooseCar", &VehicleManager::ChooseCar);
    t.Method("PlayLastLevelOfTheCar", &VehicleManager::PlayLastLevelOfTheCar);
    t.Method("Load", &VehicleManager::Load);
    t.Method("LoadLev", &VehicleManager::LoadLev);
    t.Method("SetLastCount", &VehicleManager::SetLastCount);
    t.Method("StartCheckNotification", &VehicleManager::StartCheckNotification);
    t.Method("UpdateCoins", &VehicleManager::UpdateCoins);
    t.Method("CheckNotification", &VehicleManager::CheckNotification);
    // carCount is counted afresh at each read, while lastCount is the static value shared by the
    // class.
    t.Inspect([](const VehicleManager& m, rt::Json& out) {
        out["marked"] = m.markedVehicle();
        out["carCount"] = m.getCarCount();
        out["lastCount"] = static_cast<int>(VehicleManager::lastCount);
    });
}

} // namespace game
