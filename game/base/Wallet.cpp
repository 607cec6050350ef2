#include "game/base/Wallet.h"

#include "game/base/PrefKeys.h"
#include "runtime/core/Rounding.h"
#include "runtime/storage/PrefStore.h"

#include <cstdlib>

namespace game {

namespace {
// The float nearest to 0.01: both bonus parts are computed in single precision.
constexpr float kPercent = 0.01f;
} // namespace

void Wallet::Change(int32_t n) {
    int32_t sum = coins + n;
    if (n >= 1) {
        // Each call rounds its own bonus, so split payments may earn less than one payment would.
        int32_t perk = rt::RoundHalfEven(static_cast<float>(perkPercent * n) * kPercent);
        int32_t boost = rt::RoundHalfEven(boostPercent * static_cast<float>(n) * kPercent);
        sum += std::abs(perk + boost);
    }
    coins = sum < 0 ? 0 : sum;
    Store();
}

void Wallet::AddOne() {
    ++coins;
    Store();
}

void Wallet::Load() {
    coins = prefs_.GetInt(keys::kCoins, 0);
}
void Wallet::Store() {
    prefs_.SetInt(keys::kCoins, coins);
}

} // namespace game
