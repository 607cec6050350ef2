/*
 * Builds the composed preference keys by joining fixed words with decimal numbers or given names.
 * Saved progress is found by these exact strings, so changing a word, its case or the order of the
 * parts orphans the values stored under the old key.
 */
#include "game/base/PrefKeys.h"

namespace game::keys {

namespace {
std::string Join(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}
std::string Join(std::string_view a, int n) {
    return Join(a, std::to_string(n));
}
} // namespace

std::string MaxLevel(int vehicle) {
    // Only vehicle 0 goes without its number here: vehicle 3 gives "maxlevel3".
    return vehicle == 0 ? std::string("maxlevel") : Join("maxlevel", vehicle);
}

std::string LevelStars(int vehicle, int position) {
    std::string key = Join(Join("level", position), "stars");
    // Vehicle 2 at position 5 gives "2level5stars", vehicle 0 gives "level5stars".
    return vehicle == 0 ? key : Join(std::to_string(vehicle), key);
}

std::string LevelMixed(int vehicle) {
    // Unlike the two keys above, vehicle 0 keeps its number: "LevelMixed0".
    return Join("LevelMixed", vehicle);
}
std::string LevelPose(int vehicle, int index) {
    // The word between the numbers keeps them apart: vehicle 1, index 12 is "1levelPose12",
    // vehicle 11, index 2 is "11levelPose2".
    return Join(Join(std::to_string(vehicle), "levelPose"), index);
}
std::string BuyCar(int coinIndex) {
    return Join("BuyCar", coinIndex);
}
std::string BuyPencil(int index) {
    return Join("BuyPencil", index);
}
std::string BuyBackground(int index) {
    return Join("BuyBackground", index);
}
std::string PerkSet(std::string_view perkName) {
    return Join(perkName, "set");
}
std::string AddedTask(int slot) {
    return Join("addedTask", slot);
}
std::string ClaimedCountTask(int missionId) {
    return Join("claimedCountTask", missionId);
}
std::string OpenNotice(std::string_view what) {
    return Join("open", what);
}
std::string PromotionClosed(std::string_view promotionId) {
    return Join(promotionId, "closed");
}
std::string SlidingToogle(int switchId) {
    return Join(kSlidingToogle, switchId);
}

} // namespace game::keys
