#pragma once
// Perk levels, wood to diamond, climbed by watching ads: each raises the extra coins per ad and, from
// bronze on, adds a percentage to every coin payment. One controller runs among the app-wide objects
// so the percentage holds from the first payment of a run; the perks panel has its own.
#include "game/base/ContextValue.h"
#include "runtime/content/Assets.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Routine.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class Object;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace rt

namespace game {

struct PerkLevel {
    std::string_view key;
    std::string_view text;
    int coinsPerAd;
    int adsForNext;
    int incomePercent;
};

class PerksController : public rt::Component {
public:
    static inline InstanceSlot<PerksController> instance;
    // Income bonus in percent of the current perk level.
    static inline ContextField<&GameContext::wallet, &Wallet::perkPercent> percentagePerk;
    // Extra coins per counted ad of the current perk level.
    static inline ContextField<&GameContext::progression, &ProgressionState::rewardedForAdsCoins>
        rewardedForAdsCoins;
    static constexpr int kTop = 5;
    static const std::array<PerkLevel, 6>& levelsBonuses();

    rt::Handle<rt::Object> perksPanel;
    rt::Handle<rt::Object> notification;
    rt::Handle<rt::ui::Text> currentBonusLevel;
    rt::Handle<rt::ui::Text> currentBonusPerk;
    rt::Handle<rt::ui::Image> currentBonusIcon;
    rt::Handle<rt::ui::Image> currentBonusButtonIcon;
    rt::Handle<rt::ui::Image> progressBarFill;
    rt::Handle<rt::ui::Text> progressText;
    std::vector<rt::AssetPath> icons;
    bool alwaysEnabled = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static std::string getbonusKeyFromId(int bonusId);
    void SetBonus(const std::string& bonusKey);
    void Open();
    void Close();
    // One promotion check (the routine runs it every second).
    void CheckOnce();
    // The stored level, a value outside 0..5 read as the nearest level (with a log line).
    static int StoredLevel();

private:
    rt::Routine CheckPerksAvailability();
};

} // namespace game
