/*
 * Gives the game one access point to the wallet, and holds the endless run's own coin count,
 * balance label and rocket alarm. SetCoins and LoadCoins are static and work without an instance,
 * while AddCoins also counts the coin for the run. Changing the balance does not redraw coinsText:
 * a caller follows AddCoins with UpdateCoins, as the coin trigger does.
 */
#include "game/economy/EndlessManager.h"

#include "game/economy/IdleCash.h"
#include "game/economy/MultiplyVariables.h"
#include "game/economy/PerksController.h"
#include "game/services/SoundController.h"
#include "runtime/audio/AudioSource.h"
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
constexpr float kAlarmSeconds = 2;
}

EndlessManager::EndlessManager() = default;
EndlessManager::~EndlessManager() = default;

void EndlessManager::Awake() {
    instance = this;
}

void EndlessManager::OnDestroy() {
    // The slot is cleared only if it still points here, so a newer manager that has already
    // registered itself is kept.
    if (instance == this) instance = nullptr;
}

void EndlessManager::SetCoins(int32_t n) {
    GameContext::Current().wallet.Change(n);
    // The chest screen shows the same balance in its own label, so it is refreshed here when it
    // exists.
    if (IdleCash::instance) IdleCash::instance->UpdateText();
}

void EndlessManager::LoadCoins() {
    GameContext::Current().wallet.Load();
}

void EndlessManager::AddCoins() {
    // Counts coins picked up through this instance; payments made by SetCoins are not included.
    ++currentCoins;
    GameContext::Current().wallet.AddOne();
}

void EndlessManager::UpdateCoins() {
    auto* label = coinsText.get();
    if (!label) {
        rt::Log::Warning("EndlessManager on '" + object().Path() + "': no coinsText set");
        return;
    }
    label->text = std::to_string(coins.get());
}

void EndlessManager::EnableAlarm() {
    if (!alarm) return;
    alarm->SetActive(true);
    // The sound setting silences only the siren; the warning object is shown either way.
    if (!DisableSound::isDisabled)
        if (auto* siren = alarm->GetComponent<rt::AudioSource>()) siren->Play();
    // A second rocket within the 2 seconds keeps the warning up for another 2.
    CancelInvoke("DisableAlarm");
    Invoke("DisableAlarm", kAlarmSeconds, [this] { DisableAlarm(); });
}

void EndlessManager::DisableAlarm() {
    if (alarm) alarm->SetActive(false);
}

RT_REGISTER_COMPONENT(EndlessManager, "EndlessManager") {
    t.Field("coinsText", &EndlessManager::coinsText);
    t.Field("currentCoins", &EndlessManager::currentCoins);
    t.Field("alarm", &EndlessManager::alarm);
    t.Method("AddCoins", &EndlessManager::AddCoins);
    t.Method("UpdateCoins", &EndlessManager::UpdateCoins);
    t.Method("EnableAlarm", &EndlessManager::EnableAlarm);
    t.Method("DisableAlarm", &EndlessManager::DisableAlarm);
    // The balance comes from the shared wallet and currentCoins from this instance, so the two can
    // differ.
    t.Inspect([](const EndlessManager& m, rt::Json& out) {
        out["coins"] = EndlessManager::coins.get();
        out["currentCoins"] = m.currentCoins;
    });
}

} // namespace game
