#pragma once
// The level grid and vehicle row. The level scene uses the parts that choose what to play next; the
// grid and the vehicle buttons come with the modes screen.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

namespace rt {
class Object;
}

namespace game {

class Level_manager;

class LevelTableController : public rt::Component {
public:
    static inline ContextField<&GameContext::player, &PlayerChoice::loadVehicleId> loadVehicleId;
    static inline ContextField<&GameContext::player, &PlayerChoice::enableLevelsMenu> enableLevelsMenu;

    int count = 150;
    bool isModes = true;
    int lev = 1;
    // Parent of the vehicle buttons (each carries an Id with its vehicle id), in row order.
    rt::Handle<rt::Object> buttonContainer;

    void Start() override;
    void OnDestroy() override;

    static int GetMaxLevel(int vehicleId);
    static void SetLevel(int level);
    void Load(int leveln);
    void LoadLev();
    void PlayLastLevelOfTheCar(int carId);
    void PlayLastLevel();

private:
    rt::Handle<Level_manager> playScreen_;
};

} // namespace game
