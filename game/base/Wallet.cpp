#include "game/base/Wallet.h"

#include "game/base/PrefKeys.h"
#include "runtime/core/Log.h"
#include "runtime/core/Rounding.h"
#include "runtime/storage/PrefStore.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

namespace game {

namespace {
// The float nearest to 0.01: both bonus parts are computed in single precision.
constexpr float kPercent = 0.01f;
} // namespace

Wallet::Wallet(rt::PrefStore& prefs) : prefs_(prefs) {
    // A balance the store kept over this run's is settled at once, not at the next payment.
    heldListener_ = prefs_.AddHeldListener([this] {
        if (!prefs_.IsHeld(keys::kCoins)) return;
        Refresh();
        Store();
    });
}

Wallet::~Wallet() {
    prefs_.RemoveHeldListener(heldListener_);
}

void Wallet::Change(int32_t n) {
    Refresh();
    // In 64 bits: a balance near the 32-bit limit plus a payment must saturate, never wrap.
    int64_t sum = int64_t{coins} + n;
    if (n >= 1) {
        // Each call rounds its own bonus, so split payments may earn less than one payment would.
        int64_t perk = rt::RoundHalfEven(static_cast<float>(int64_t{perkPercent} * n) * kPercent);
        int64_t boost = rt::RoundHalfEven(boostPercent * static_cast<float>(n) * kPercent);
        sum += std::llabs(perk + boost);
    }
    coins = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
    Store();
}

void Wallet::AddOne() {
    Refresh();
    if (coins < std::numeric_limits<int32_t>::max()) ++coins;
    Store();
}

void Wallet::Load() {
    const int32_t stored = prefs_.GetInt(keys::kCoins, 0);
    coins = stored < 0 ? 0 : stored;
    if (stored < 0)
        rt::Log::Warning("Wallet: stored \"coins\" " + std::to_string(stored) +
                         " is below 0; the balance is 0");
}

void Wallet::Refresh() {
    // The store kept a balance this run could not read when it began: what this run earned and
    // spent since goes onto the stored one, so neither is lost.
    const rt::PrefStore::Held* held = prefs_.FindHeld(keys::kCoins);
    if (!held) return;
    const auto& started = held->started;
    const int64_t made =
        int64_t{coins} - (started && started->kind == rt::PrefKind::Int ? std::max(0, started->i) : 0);
    prefs_.TakeStored(keys::kCoins);
    Load();
    const int32_t stored = coins;
    coins = static_cast<int32_t>(std::clamp<int64_t>(stored + made, 0, std::numeric_limits<int32_t>::max()));
    rt::Log::Info("Wallet: this run's " + std::to_string(made) + " coins go onto the stored balance of " +
                  std::to_string(stored));
}

void Wallet::Store() {
    prefs_.SetInt(keys::kCoins, coins);
}

} // namespace game
