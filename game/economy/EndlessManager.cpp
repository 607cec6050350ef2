#include "game/economy/EndlessManager.h"

#include "game/economy/IdleCash.h"
#include "game/economy/MultiplyVariables.h"
#include "game/economy/PerksController.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Rounding.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Text.h"

#include <cstdlib>
#include <string>

namespace game {

namespace {
constexpr const char* kCoinsKey = "coins";
// The float nearest to 0.01: both bonus parts are computed in single precision.
constexpr float kPercent = 0.01f;
} // namespace

EndlessManager::EndlessManager() = default;
EndlessManager::~EndlessManager() = default;

void EndlessManager::Awake() { instance = this; }

void EndlessManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void EndlessManager::SetCoins(int32_t n) {
    int32_t sum = coins + n;
    if (n >= 1) {
        // Each call rounds its own bonus, so split payments may earn less than one payment would.
        int32_t perk = rt::RoundHalfEven(static_cast<float>(PerksController::percentagePerk * n) * kPercent);
        int32_t boost = rt::RoundHalfEven(MultiplyVariables::permanentPercentage * static_cast<float>(n) * kPercent);
        sum += std::abs(perk + boost);
    }
    coins = sum < 0 ? 0 : sum;
    rt::PrefStore::Current().SetInt(kCoinsKey, coins);
    if (IdleCash::instance) IdleCash::instance->UpdateText();
}

void EndlessManager::LoadCoins() { coins = rt::PrefStore::Current().GetInt(kCoinsKey, 0); }

void EndlessManager::AddCoins() {
    ++currentCoins;
    ++coins;
    rt::PrefStore::Current().SetInt(kCoinsKey, coins);
}

void EndlessManager::UpdateCoins() {
    auto* label = coinsText.get();
    if (!label) {
        rt::Log::Warning("EndlessManager on '" + object().Path() + "': no coinsText set");
        return;
    }
    label->text = std::to_string(coins);
}

// The endless run brings the missile alarm; until then there is nothing to show.
void EndlessManager::EnableAlarm() {}

RT_REGISTER_COMPONENT(EndlessManager, "EndlessManager") {
    t.Field("coinsText", &EndlessManager::coinsText);
    t.Field("currentCoins", &EndlessManager::currentCoins);
    t.Method("AddCoins", &EndlessManager::AddCoins);
    t.Method("UpdateCoins", &EndlessManager::UpdateCoins);
    t.Method("EnableAlarm", &EndlessManager::EnableAlarm);
    t.Inspect([](const EndlessManager& m, rt::Json& out) {
        out["coins"] = EndlessManager::coins;
        out["currentCoins"] = m.currentCoins;
    });
}

} // namespace game
