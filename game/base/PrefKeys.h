#pragma once
// Every preference key the game stores, in one place: the names are the saved format of a player's
// progress, so a typo here would silently reset it. Composed keys are plain concatenations.
#include <string>
#include <string_view>

namespace game::keys {

// Level progress and the level screen
inline constexpr std::string_view kCurLevel = "curlevel";
inline constexpr std::string_view kLastVehicle = "lastVehicle";
inline constexpr std::string_view kMaxLevelForAll = "maxlevelforall";
inline constexpr std::string_view kRedLineTutorial = "redLineTutorial";
inline constexpr std::string_view kTutorial = "tutorial";
inline constexpr std::string_view kLevelTutorial = "level_tutorial";
inline constexpr std::string_view kFirst = "first";
inline constexpr std::string_view kHintCount = "hintCount";

// "maxlevel" for vehicle 0, "maxlevel" + id for the others.
std::string MaxLevel(int vehicle);
// "level" + position + "stars" for vehicle 0, id + "level" + position + "stars" for the others.
std::string LevelStars(int vehicle, int position);
// "LevelMixed" + id: that vehicle's level order has been shuffled and stored.
std::string LevelMixed(int vehicle);
// id + "levelPose" + index: one entry of that vehicle's stored level order.
std::string LevelPose(int vehicle, int index);

// Vehicles, pencils and backgrounds
std::string BuyCar(int coinIndex);
inline constexpr std::string_view kCarNotifyCount = "carNotifyCount";
inline constexpr std::string_view kLastChoosenPencil = "lastChoosenPencil";
std::string BuyPencil(int index);
std::string BuyBackground(int index);
inline constexpr std::string_view kLastChoosenBackground = "lastChoosenBackground";

// Coins, perks and the daily calendar
inline constexpr std::string_view kCoins = "coins";
inline constexpr std::string_view kLastClaimedPerk = "lastClaimedPerk";
// perk name ("wood", "bronze", ...) + "set"
std::string PerkSet(std::string_view perkName);
inline constexpr std::string_view kViewedAdsCount = "viewedAdsCount";
inline constexpr std::string_view kRewardedForAds = "rewardedForAds";
inline constexpr std::string_view kRewardedCount = "rewardedCount";
inline constexpr std::string_view kLastClaim = "lastClaim";

// Missions: the saved copies of the session counters, the period and the slots
inline constexpr std::string_view kLevelsPerSession = "levelsPerSession";
inline constexpr std::string_view kDrawingPerSession = "drawingPerSession";
inline constexpr std::string_view kWatchedRewardedPerSession = "watchedRewardedPerSession";
inline constexpr std::string_view kSpinnedPerSession = "spinnedPerSession";
inline constexpr std::string_view kCollectedPerSession = "collectedPerSession";
inline constexpr std::string_view kLastTimeTask = "lastTimeTask";
std::string AddedTask(int slot);
std::string ClaimedCountTask(int missionId);
inline constexpr std::string_view kStartCollectBooster = "startCollectBooster";
inline constexpr std::string_view kLastBoosterActivate = "lastBoosterActivate";

// Idle chest
inline constexpr std::string_view kCurrentIdleCache = "currentIdleCache";
inline constexpr std::string_view kTotalCashTime = "totalCashTime";
inline constexpr std::string_view kLastTimeCach = "lastTimeCach";

// Modes, sandbox and audio
inline constexpr std::string_view kBestScore = "bestScore";
inline constexpr std::string_view kPlayCount = "playCount";
inline constexpr std::string_view kSavedMaps = "savedMaps";
inline constexpr std::string_view kSavedMapsCount = "savedMapsCount";
inline constexpr std::string_view kCurrentClip = "currentClip";

// Ads and services
inline constexpr std::string_view kNoAds = "noads";
inline constexpr std::string_view kLuckySpinCount = "luckySpinCount";
// The in-game unlock notices: "openSandbox", "openChaos", "openChair", "openMoto", "openRaceCar",
// "openScooter", "openCar".
std::string OpenNotice(std::string_view what);
// cross-promotion id + "closed"
std::string PromotionClosed(std::string_view promotionId);
// "SlidingToogle" + the switch's instance number; the prefix is what the ad service scans for.
inline constexpr std::string_view kSlidingToogle = "SlidingToogle";
std::string SlidingToogle(int switchId);
inline constexpr std::string_view kIsAppRated = "isAppRated";
inline constexpr std::string_view kDay = "Day";

// The desktop program's own: how often the headless demo ran with this data folder.
inline constexpr std::string_view kDemoRuns = "demoRuns";

} // namespace game::keys
