#pragma once
// The ink gauge of the level screen and its three star icons.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <array>
#include <string>
#include <vector>

namespace rt {
class Object;
namespace ui {
class Image;
}
} // namespace rt

namespace game {

class UIManager : public rt::Component {
public:
    static inline InstanceSlot<UIManager> instance;

    rt::Handle<rt::ui::Image> starsController; // the gauge; fill 1 = all ink left
    std::vector<rt::Handle<rt::Object>> stars; // the gauge's star icons, each with an animation
    std::string starAnimationName;
    int defaultLength = 1000;
    rt::Handle<rt::Object> getThreeStars;
    std::vector<rt::Handle<rt::Object>> adsIndicators;
    std::array<bool, 3> animationPlayed{};

    UIManager();
    ~UIManager() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void ResetStars();
    // The gauge's fill for the ink used so far, in [0, 1].
    float Fill() const;
};

} // namespace game
