#pragma once
// The ink gauge of the level screen and its three star icons.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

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
    // The hint button's video badge: a held hint costs no video, so it hides while hints are held.
    rt::Handle<rt::Object> hintAdIndicator;
    // What a star on the gauge turns to once the ink left no longer earns it.
    static constexpr rt::Color kLostStar{0.55f, 0.58f, 0.64f, 1.0f};
    std::array<bool, 3> animationPlayed{};

private:
    std::vector<rt::Color> starColors_; // as authored: a reset brings them back

public:
    UIManager();
    ~UIManager() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void ResetStars();
    // The hint button for `held` hints in hand: the count shows instead of the video badge.
    void ShowHeldHints(int held);
    // The gauge's fill for the ink used so far, in [0, 1].
    float Fill() const;
};

} // namespace game
