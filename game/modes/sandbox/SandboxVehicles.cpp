/*
 * Works out which vehicles the player may ride in the sandbox and fills a panel with one button
 * for each. Enabling the component runs Refresh, which reads the stored progress through
 * RideableVehicles, rebuilds the buttons and sizes the card. A click goes to Choose, which hands
 * the id to the sandbox's controller and hides the panel. Ids run through the daily vehicles, then
 * the level ones, then the coin ones, and both functions must number them alike.
 */
#include "game/modes/sandbox/SandboxVehicles.h"

#include "game/base/PrefKeys.h"
#include "game/modes/sandbox/PanelButtons.h"
#include "game/ui/Id.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"

#include <algorithm>
#include <string>

namespace game {

std::vector<int> sandbox::RideableVehicles(int daily, const std::vector<int>& levelThresholds, int coins) {
    auto& prefs = Prefs();
    std::vector<int> out;
    const int stored = prefs.GetInt(keys::kRewardedCount, 2);
    // The first daily vehicle is everyone's from the start, whatever the stored count says.
    if (stored < 2)
        rt::Log::Warning("Sandbox vehicles: stored rewardedCount " + std::to_string(stored) +
                         " is below 2; the first vehicle is offered all the same");
    // One less than the stored count, held between 1 and `daily`: a count of 4 with 10 daily
    // vehicles offers ids 0 to 2. With no daily vehicles both bounds are 0.
    const int dailyOwned = std::clamp(stored - 1, std::min(1, daily), std::max(daily, 0));
    for (int i = 0; i < dailyOwned; ++i)
        out.push_back(i);
    const int mine = prefs.GetInt(keys::MaxLevel(0), 0);
    const int all = prefs.GetInt(keys::kMaxLevelForAll, 0);
    const int levels = static_cast<int>(levelThresholds.size());
    // Either record reaching the threshold is enough. A locked vehicle keeps its id, so the list
    // can have gaps.
    for (int j = 0; j < levels; ++j) {
        const int need = levelThresholds[static_cast<std::size_t>(j)];
        if (mine >= need || all >= need) out.push_back(daily + j);
    }
    // With 10 daily and 3 level vehicles, coin vehicle 1 has id 14.
    for (int k = 0; k < coins; ++k)
        if (prefs.GetInt(keys::BuyCar(k), 0) == 1) out.push_back(daily + levels + k);
    return out;
}

void SandboxVehicles::OnEnable() {
    Refresh();
}

void SandboxVehicles::Refresh() {
    rt::Object* parent = row.get();
    if (!parent) {
        rt::Log::Warning("SandboxVehicles on '" + object().Path() + "': no row for the vehicle buttons");
        return;
    }
    // Runs from the last child down, so removing one does not shift the indexes still to visit.
    for (int k = parent->childCount() - 1; k >= 0; --k)
        engine().DestroyImmediate(parent->GetChild(k));
    const int daily = static_cast<int>(dailySprites.size());
    // The shorter list decides, so each level vehicle has both a picture and a threshold.
    const int levels = static_cast<int>(std::min(levelSprites.size(), numbersForUnlockCars.size()));
    const std::vector<int> thresholds(numbersForUnlockCars.begin(), numbersForUnlockCars.begin() + levels);
    offered_ = sandbox::RideableVehicles(daily, thresholds, static_cast<int>(coinSprites.size()));
    if (buttonTemplate.empty()) return;
    const int perRow = std::max(columns, 1);
    const int count = static_cast<int>(offered_.size());
    // Rounds up: 7 vehicles in rows of 3 need (7 + 2) / 3 = 3 rows. An empty list still counts as
    // one row, which keeps the card from collapsing.
    const int rows = std::max(1, (count + perRow - 1) / perRow);
    // Without a panel, -1 matches no id and no button is marked as current.
    const int current = panel ? panel->vehicle : -1;
    for (int n = 0; n < count; ++n) {
        const int id = offered_[static_cast<std::size_t>(n)];
        rt::Object* b = rt::Instantiate(buttonTemplate, std::nullopt, std::nullopt, &parent->transform());
        if (!b) return;
        b->name = "Vehicle" + std::to_string(id);
        Id* label = b->GetComponent<Id>();
        if (!label) label = b->AddComponent<Id>();
        label->id = std::to_string(id);
        // Undoes the numbering of RideableVehicles by taking off the sizes of the groups before
        // it.
        const rt::AssetPath* picture = id < daily ? &dailySprites[static_cast<std::size_t>(id)]
                                       : id < daily + levels
                                           ? &levelSprites[static_cast<std::size_t>(id - daily)]
                                           : &coinSprites[static_cast<std::size_t>(id - daily - levels)];
        if (rt::Object* first = b->GetChild(0))
            if (auto* image = first->GetComponent<rt::ui::Image>()) image->sprite = *picture;
        if (auto* g = b->GetComponent<rt::ui::Graphic>())
            g->color = id == current ? activeColor : deactiveColor;
        if (auto* button = b->GetComponent<rt::ui::Button>()) {
            // The listener keeps a handle, tested at the click, rather than a bare `this`, and its
            // own copy of the id.
            rt::Handle<SandboxVehicles> self = this;
            button->onClick.AddListener([self, id] {
                if (self) self->Choose(id);
            });
        }
        // Rows of `columns`, each centred; the last row may be shorter.
        const int r = n / perRow, c = n % perRow;
        // With 7 vehicles in rows of 3, the last one is alone in its row: x is 0 and y is (1 - 2)
        // * cell.y, one cell below the centre.
        const int inRow = std::min(perRow, count - r * perRow);
        if (auto* rect = b->GetComponent<rt::ui::RectTransform>()) {
            rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
            rect->pivot = {0.5f, 0.5f};
            rect->anchoredPosition = {(static_cast<float>(c) - static_cast<float>(inRow - 1) / 2) * cell.x,
                                      (static_cast<float>(rows - 1) / 2 - static_cast<float>(r)) * cell.y};
        }
    }
    if (card) card->sizeDelta.y = cardPadding + static_cast<float>(rows) * cell.y;
}

// The panel is hidden even when there is no controller to spawn the vehicle.
void SandboxVehicles::Choose(int id) {
    if (PanelButtons* host = panel.get()) host->SpawnPlayer(id);
    object().SetActive(false);
}

RT_REGISTER_COMPONENT(SandboxVehicles, "SandboxVehicles") {
    t.Field("panel", &SandboxVehicles::panel);
    t.Field("row", &SandboxVehicles::row);
    t.Field("card", &SandboxVehicles::card);
    t.Field("buttonTemplate", &SandboxVehicles::buttonTemplate);
    t.Field("dailySprites", &SandboxVehicles::dailySprites);
    t.Field("levelSprites", &SandboxVehicles::levelSprites);
    t.Field("coinSprites", &SandboxVehicles::coinSprites);
    t.Field("numbersForUnlockCars", &SandboxVehicles::numbersForUnlockCars);
    t.Field("columns", &SandboxVehicles::columns);
    t.Field("cell", &SandboxVehicles::cell);
    t.Field("cardPadding", &SandboxVehicles::cardPadding);
    t.Field("activeColor", &SandboxVehicles::activeColor);
    t.Field("deactiveColor", &SandboxVehicles::deactiveColor);
    t.Method("Refresh", &SandboxVehicles::Refresh);
    t.Method("Choose", &SandboxVehicles::Choose);
    // Reports the ids found by the last Refresh, not a fresh look at the stored progress.
    t.Inspect([](const SandboxVehicles& v, rt::Json& out) {
        rt::Json ids = rt::Json::array();
        for (int id : v.offered())
            ids.push_back(id);
        out["offered"] = ids;
    });
}

} // namespace game
