#include "game/modes/LevelTableController.h"

#include "game/base/PrefKeys.h"
#include "game/base/StoredValue.h"
#include "game/core/level/Level_manager.h"
#include "game/ui/Id.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/storage/PrefStore.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

namespace game {

namespace {
constexpr int kLevelScene = 4;
constexpr float kLoadDelaySeconds = 0.5f;

std::optional<int> VehicleIdOf(const rt::Object& button) {
    const auto* label = button.GetComponent<Id>();
    if (!label) {
        rt::Log::Warning("LevelTableController: vehicle button '" + button.Path() + "' has no Id");
        return std::nullopt;
    }
    int value = 0;
    const char* first = label->id.data();
    const char* last = first + label->id.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc{} || end != last) {
        rt::Log::Warning("LevelTableController: vehicle button '" + button.Path() + "' has Id '" + label->id +
                         "', not a vehicle id");
        return std::nullopt;
    }
    return value;
}
} // namespace

int LevelTableController::GetMaxLevel(int vehicleId) {
    return ReadClampedInt(Prefs(), keys::MaxLevel(vehicleId), 0, 0, std::numeric_limits<int32_t>::max());
}

void LevelTableController::SetLevel(int level) {
    Prefs().SetInt(keys::kCurLevel, level);
}

void LevelTableController::Start() {
    // On the level screen the table takes the player on when the list ends or a vehicle is chosen.
    if (auto* level = Level_manager::instance.get()) {
        level->SequenceEnded.Subscribe(this, &LevelTableController::PlayLastLevel);
        level->VehicleChosen.Subscribe(this, &LevelTableController::PlayLastLevelOfTheCar);
        playScreen_ = level;
    }
}

void LevelTableController::OnDestroy() {
    if (auto* level = playScreen_.get()) {
        level->SequenceEnded.UnsubscribeAll(this);
        level->VehicleChosen.UnsubscribeAll(this);
    }
}

void LevelTableController::Load(int leveln) {
    lev = leveln;
    // The scene fader comes with the scene flow; until then the scene simply changes after the delay.
    Invoke("LoadLev", rt::Time::timeScale() * kLoadDelaySeconds, [this] { LoadLev(); });
}

void LevelTableController::LoadLev() {
    engine().LoadScene(lev);
}

void LevelTableController::PlayLastLevelOfTheCar(int carId) {
    Prefs().SetInt(keys::kLastVehicle, carId);
    loadVehicleId = carId;
    int level = GetMaxLevel(carId);
    // A vehicle that has unlocked the last level starts again at the first.
    if (level >= count - 1) level = 0;
    SetLevel(level);
    rt::Log::Info("Vehicle id: " + std::to_string(carId) + " Max level: " + std::to_string(level));
    Load(kLevelScene);
}

void LevelTableController::PlayLastLevel() {
    // The scene changes only after the delay, so the choice below still reaches the next scene.
    Load(kLevelScene);
    auto& prefs = Prefs();
    int vehicle = prefs.GetInt(keys::kLastVehicle, 0);
    int level = GetMaxLevel(vehicle);
    if (level >= count - 1) {
        rt::Object* row = buttonContainer.get();
        if (!row)
            rt::Log::Warning("LevelTableController on '" + object().Path() + "': no buttonContainer set");
        for (int i = 0, n = row ? row->childCount() : 0; i < n; ++i) {
            rt::Object* button = row->GetChild(i);
            if (!button || button->IsDestroying()) continue; // a row being rebuilt this frame
            std::optional<int> id = VehicleIdOf(*button);
            if (!id || GetMaxLevel(*id) >= count - 1) continue;
            vehicle = *id;
            level = GetMaxLevel(vehicle);
            prefs.SetInt(keys::kLastVehicle, vehicle);
            rt::Log::Info("Last max level: " + std::to_string(level));
            rt::Log::Info("Last vehicle id: " + std::to_string(vehicle));
            break;
        }
    }
    if (level >= count - 1) level = 0;
    rt::Log::Info("Last max level: " + std::to_string(level));
    rt::Log::Info("Last vehicle id: " + std::to_string(vehicle));
    SetLevel(level);
}

RT_REGISTER_COMPONENT(LevelTableController, "LevelTableController") {
    t.Field("count", &LevelTableController::count);
    t.Field("isModes", &LevelTableController::isModes);
    t.Field("lev", &LevelTableController::lev);
    t.Field("buttonContainer", &LevelTableController::buttonContainer);
    t.Method("Load", &LevelTableController::Load);
    t.Method("LoadLev", &LevelTableController::LoadLev);
    t.Method("PlayLastLevelOfTheCar", &LevelTableController::PlayLastLevelOfTheCar);
    t.Method("PlayLastLevel", &LevelTableController::PlayLastLevel);
}

} // namespace game
