#pragma once
// What the perks, the missions' window and the profit booster keep for one run of the app (never
// stored): it starts over with every game context.
namespace game {

struct ProgressionState {
    int rewardedForAdsCoins = 10;      // extra coins per counted ad of the applied perk level
    bool perkPromoted = false;         // a promotion the perks entry's badge has not shown yet
    bool missionsWindowOpened = false; // the mission window was opened in this run
    bool boosterApplied = false;       // the running booster's +100 is in the boost
};

} // namespace game
