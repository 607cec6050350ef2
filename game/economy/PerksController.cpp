/*
 * Turns the count of viewed ads into a perk level and publishes that level's rewards. The stored
 * level is the source of truth: a check runs once a second and on opening the panel, promotes by
 * one step when enough ads are counted, then redraws from the prefs. SetBonus copies the level's
 * percentage and coins into context values shared by all controllers, so a controller without
 * widgets still applies them.
 */
#include "game/economy/PerksController.h"

#include "game/base/PrefKeys.h"
#include "game/base/StoredValue.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Text.h"

namespace game {

// The index in the table is the level id that the prefs store, so rows must keep their order and
// kTop must stay the last index. adsForNext counts from the last promotion, not from the first ad:
// wood to diamond takes 3 + 5 + 10 + 20 + 40 = 78 ads. It is also a divisor for the progress bar
// and must stay above 0.
const std::array<PerkLevel, 6>& PerksController::levelsBonuses() {
    static const std::array<PerkLevel, 6> table = {{
        {"wood", "Current bonus level: Wood", 10, 3, 0},
        {"bronze", "Current bonus level: Bronze", 10, 5, 4},
        {"silver", "Current bonus level: Silver", 10, 10, 8},
        {"gold", "Current bonus level: Gold", 10, 20, 12},
        {"platinum", "Current bonus level: Platinum", 10, 40, 16},
        {"diamond", "Current bonus level: Diamond", 20, 40, 20},
    }};
    return table;
}

namespace {
int IdOf(const std::string& key) {
    for (int i = 0; i <= PerksController::kTop; ++i)
        if (PerksController::levelsBonuses()[static_cast<std::size_t>(i)].key == key) return i;
    // An unknown key, such as the empty one getbonusKeyFromId returns for a bad id, ends here, and
    // SetBonus then leaves the current bonus as it is.
    return -1;
}
} // namespace

std::string PerksController::getbonusKeyFromId(int bonusId) {
    if (bonusId < 0 || bonusId > kTop) return {};
    return std::string(levelsBonuses()[static_cast<std::size_t>(bonusId)].key);
}

int PerksController::StoredLevel() {
    auto& prefs = Prefs();
    const int level = ReadClampedInt(prefs, keys::kLastClaimedPerk, 0, 0, kTop);
    // Kept as the level it now reads as, so the log line comes once.
    if (prefs.HasKey(keys::kLastClaimedPerk) && prefs.GetInt(keys::kLastClaimedPerk) != level)
        prefs.SetInt(keys::kLastClaimedPerk, level);
    return level;
}

void PerksController::Awake() {
    instance = this;
}

void PerksController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PerksController::Start() {
    // With ads off the object is switched off before SetBonus, so this controller publishes no
    // bonus and starts no checks.
    if (!GameContext::Current().remote.enableAds && !alwaysEnabled) {
        object().SetActive(false);
        return;
    }
    SetBonus(getbonusKeyFromId(StoredLevel()));
    StartRoutine(CheckPerksAvailability());
}

void PerksController::SetBonus(const std::string& key) {
    const int id = IdOf(key);
    if (id < 0) return;
    const PerkLevel& level = levelsBonuses()[static_cast<std::size_t>(id)];
    if (auto* t = currentBonusLevel.get()) t->text = std::string(level.text);
    if (auto* t = currentBonusPerk.get()) {
        t->text = std::to_string(level.coinsPerAd) + " EXTRA COINS PER AD";
        // Wood has no income share, so its text stops after the coins; bronze adds "AND INCREASE
        // COIN INCOME BY 4%".
        if (id > 0) t->text += " AND INCREASE COIN INCOME BY " + std::to_string(level.incomePercent) + "%";
    }
    // The icon list may be shorter than the table; a level without an icon keeps the previous
    // sprite.
    if (static_cast<std::size_t>(id) < icons.size()) {
        if (auto* i = currentBonusIcon.get()) i->sprite = icons[static_cast<std::size_t>(id)];
        if (auto* i = currentBonusButtonIcon.get()) i->sprite = icons[static_cast<std::size_t>(id)];
    }
    percentagePerk = level.incomePercent;
    rewardedForAdsCoins = level.coinsPerAd;
}

void PerksController::Open() {
    // Cleared before CheckOnce, so a promotion found during this call raises the flag and the
    // badge again.
    GameContext::Current().progression.perkPromoted = false;
    if (auto* n = notification.get()) n->SetActive(false);
    CheckOnce();
    if (auto* p = perksPanel.get()) p->SetActive(true);
}

void PerksController::Close() {
    if (auto* p = perksPanel.get()) p->SetActive(false);
}

void PerksController::CheckOnce() {
    auto& prefs = Prefs();
    const int id = StoredLevel();
    const std::string key = getbonusKeyFromId(id);
    const PerkLevel& level = levelsBonuses()[static_cast<std::size_t>(id)];
    const int viewed = prefs.GetInt(keys::kViewedAdsCount, 0);
    // The per-level mark lets each level promote a single time. Ads beyond the threshold are
    // dropped with the reset: 7 ads at wood give bronze with 0 of 5, not 4 of 5. At the top level
    // nothing is stored and the bonus is merely set again.
    if (viewed >= level.adsForNext && prefs.GetString(keys::PerkSet(key)) != "true") {
        if (id < kTop) {
            prefs.SetString(keys::PerkSet(key), "true");
            prefs.SetInt(keys::kLastClaimedPerk, id + 1);
            prefs.SetInt(keys::kViewedAdsCount, 0);
            GameContext::Current().progression.perkPromoted = true;
        }
        SetBonus(getbonusKeyFromId(StoredLevel()));
    }
    // The badge stays until the perks panel is opened, whichever controller promoted.
    if (auto* n = notification.get())
        if (GameContext::Current().progression.perkPromoted) n->SetActive(true);
    const int shownId = StoredLevel();
    // Another controller (the run's own) may have promoted: the panel shows the stored level.
    SetBonus(getbonusKeyFromId(shownId));
    // Uses the level after a possible promotion, so count and threshold belong together. At the
    // top the text is fixed while the bar still shows count / 40.
    const PerkLevel& shown = levelsBonuses()[static_cast<std::size_t>(shownId)];
    const int count = prefs.GetInt(keys::kViewedAdsCount, 0);
    if (auto* fill = progressBarFill.get())
        fill->fillAmount = static_cast<float>(count) / static_cast<float>(shown.adsForNext);
    if (auto* t = progressText.get())
        t->text = shownId == kTop ? "TOP LEVEL REACHED"
                                  : std::to_string(count) + "/" + std::to_string(shown.adsForNext) + " ADS";
}

rt::Routine PerksController::CheckPerksAvailability() {
    while (true) {
        CheckOnce();
        co_await rt::Seconds{1};
    }
}

RT_REGISTER_COMPONENT(PerksController, "PerksController") {
    t.Field("perksPanel", &PerksController::perksPanel);
    t.Field("notification", &PerksController::notification);
    t.Field("currentBonusLevel", &PerksController::currentBonusLevel);
    t.Field("currentBonusPerk", &PerksController::currentBonusPerk);
    t.Field("currentBonusIcon", &PerksController::currentBonusIcon);
    t.Field("currentBonusButtonIcon", &PerksController::currentBonusButtonIcon);
    t.Field("progressBarFill", &PerksController::progressBarFill);
    t.Field("progressText", &PerksController::progressText);
    t.Field("icons", &PerksController::icons);
    t.Field("alwaysEnabled", &PerksController::alwaysEnabled);
    t.Method("Open", &PerksController::Open);
    t.Method("Close", &PerksController::Close);
    t.Inspect([](const PerksController&, rt::Json& out) {
        // Inspecting can write to the prefs, since StoredLevel replaces an out-of-range level.
        out["level"] = PerksController::StoredLevel();
        out["percentagePerk"] = PerksController::percentagePerk.get();
        out["rewardedForAdsCoins"] = PerksController::rewardedForAdsCoins.get();
    });
}

} // namespace game
