// The key builders give exactly the names stored on players' devices: a changed name would read as a
// missing key and reset that progress.
#include "game/base/PrefKeys.h"

#include <gtest/gtest.h>

namespace {

using namespace game::keys;

// A first argument of 0 drops the number in LevelStars and MaxLevel: LevelStars(0, 7) is
// "level7stars" but LevelStars(3, 7) is "3level7stars". Elsewhere a zero is written out, as in
// "12level0stars" and "BuyCar0", so the two cases must not be merged.
TEST(PrefKeys, BuildersGiveTheStoredNames) {
    const struct {
        // Each row owns its text, so a name returned as a temporary is still there when the loop
        // compares it.
        std::string built;
        // Typed out by hand rather than derived from the header, so a changed builder cannot
        // change both sides of the comparison.
        const char* stored;
    } cases[] = {
        {LevelStars(0, 7), "level7stars"},
        {LevelStars(3, 7), "3level7stars"},
        {LevelStars(12, 0), "12level0stars"},
        {LevelStars(0, 199), "level199stars"},
        {MaxLevel(0), "maxlevel"},
        {MaxLevel(3), "maxlevel3"},
        {MaxLevel(16), "maxlevel16"},
        {LevelPose(3, 12), "3levelPose12"},
        {LevelPose(1, 0), "1levelPose0"},
        {LevelMixed(3), "LevelMixed3"},
        {BuyCar(0), "BuyCar0"},
        {BuyCar(7), "BuyCar7"},
        {BuyPencil(2), "BuyPencil2"},
        {BuyBackground(4), "BuyBackground4"},
        {PerkSet("wood"), "woodset"},
        {PerkSet("diamond"), "diamondset"},
        {AddedTask(2), "addedTask2"},
        {ClaimedCountTask(11), "claimedCountTask11"},
        {OpenNotice("Sandbox"), "openSandbox"},
        {OpenNotice("RaceCar"), "openRaceCar"},
        {PromotionClosed("promo3"), "promo3closed"},
        {SlidingToogle(42), "SlidingToogle42"},
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports every name that changed.
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.stored);
}

// Spelling and case are part of the key: "lastChoosenPencil", "lastTimeCach" and the capital in
// "Day" have to stay as they are. The table is kept by hand, so a new constant is checked only
// once it has a row here.
TEST(PrefKeys, PlainKeysAreTheStoredNames) {
    const struct {
        std::string_view key;
        const char* stored;
    } cases[] = {
        {kCurLevel, "curlevel"},
        {kLastVehicle, "lastVehicle"},
        {kMaxLevelForAll, "maxlevelforall"},
        {kRedLineTutorial, "redLineTutorial"},
        {kTutorial, "tutorial"},
        {kLevelTutorial, "level_tutorial"},
        {kFirst, "first"},
        {kHintCount, "hintCount"},
        {kCarNotifyCount, "carNotifyCount"},
        {kLastChoosenPencil, "lastChoosenPencil"},
        {kLastChoosenBackground, "lastChoosenBackground"},
        {kCoins, "coins"},
        {kLastClaimedPerk, "lastClaimedPerk"},
        {kViewedAdsCount, "viewedAdsCount"},
        {kRewardedForAds, "rewardedForAds"},
        {kRewardedCount, "rewardedCount"},
        {kLastClaim, "lastClaim"},
        {kLevelsPerSession, "levelsPerSession"},
        {kDrawingPerSession, "drawingPerSession"},
        {kWatchedRewardedPerSession, "watchedRewardedPerSession"},
        {kSpinnedPerSession, "spinnedPerSession"},
        {kCollectedPerSession, "collectedPerSession"},
        {kLastTimeTask, "lastTimeTask"},
        {kStartCollectBooster, "startCollectBooster"},
        {kLastBoosterActivate, "lastBoosterActivate"},
        {kCurrentIdleCache, "currentIdleCache"},
        {kTotalCashTime, "totalCashTime"},
        {kLastTimeCach, "lastTimeCach"},
        {kBestScore, "bestScore"},
        {kPlayCount, "playCount"},
        {kSavedMaps, "savedMaps"},
        {kSavedMapsCount, "savedMapsCount"},
        {kCurrentClip, "currentClip"},
        {kNoAds, "noads"},
        {kLuckySpinCount, "luckySpinCount"},
        {kIsAppRated, "isAppRated"},
        {kDay, "Day"},
        {kDemoRuns, "demoRuns"},
    };
    // Comparing a string_view with a C string goes by length and characters, not by address.
    for (const auto& c : cases)
        EXPECT_EQ(c.key, c.stored);
}

} // namespace
