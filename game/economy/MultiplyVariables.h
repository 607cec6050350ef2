#pragma once
// The income boost of the profit booster, in percent.
namespace game {

struct MultiplyVariables {
    static inline float permanentPercentage = 0.0f;
    // Resets the boost to 0 and logs it.
    static void Load();
};

} // namespace game
