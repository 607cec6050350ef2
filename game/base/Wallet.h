#pragma once
// The one coin balance. Every payment gets the perk and boost bonuses, each rounded half to even in
// single precision; nothing takes the balance below 0 or above the largest 32-bit value (it
// saturates); every change is stored at once.
#include <cstdint>

namespace rt {
class PrefStore;
}

namespace game {

class Wallet {
public:
    explicit Wallet(rt::PrefStore& prefs);
    ~Wallet();
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    int32_t coins = 0;
    int32_t perkPercent = 0;   // the perk level's income bonus
    float boostPercent = 0.0f; // the profit booster's income bonus

    // Pays n with both bonuses (n >= 1) or charges -n (n <= 0); the balance stays at 0 or above.
    void Change(int32_t n);
    // One coin as it is, without bonus.
    void AddOne();
    // A stored balance below 0 loads as 0, with a log line.
    void Load();
    void Store();

private:
    void Refresh();

    rt::PrefStore& prefs_;
    int heldListener_ = 0;
};

} // namespace game
