#pragma once
// The lucky wheel: opened for a rewarded video, it shuffles its coin amounts over the segments, lays
// up to four bonus prizes over free segments, turns ten turns plus the chosen segment's angle slowing
// down smoothly, and pays the prize under the pointer once when the player collects it.
#include "game/base/ContextValue.h"
#include "game/base/PrefKeys.h"
#include "game/base/SavedCounter.h"
#include "runtime/content/Assets.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <map>
#include <string>
#include <vector>

namespace rt {
class Animator;
class Collider2D;
class Object;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace rt

namespace game {

class WheelArrowView;

class WheelScreenView : public rt::Component {
public:
    static inline ContextField<&GameContext::shared, &SharedState::wheelWasOpened>
        wheelWasOpened; // since the last Play
    static inline ContextField<&GameContext::shared, &SharedState::wheelIsOpen> wheelIsOpen;
    // Saved at every change: the missions count spins from any scene.
    static inline SavedCounter<&SessionCounters::wheelSpins, &keys::kSpinnedPerSession> spinnedPerSession;
    // The current speed as a share of the starting one; the pointer reads it.
    static inline ContextField<&GameContext::shared, &SharedState::wheelSpeed> initialRotationSpeed;
    static constexpr int kUniqueVehicle = 7;

    std::vector<rt::Handle<rt::ui::Text>> WheelTexts;
    rt::Handle<rt::Object> Wheel;
    std::vector<int> WheelPoses{100, 20, 40, 10, 70, 80};
    float step = 15;
    rt::Handle<rt::Object> gotPanel;
    rt::Handle<rt::ui::Text> gotText;
    rt::Handle<rt::ui::Image> gotImage;
    rt::AssetPath coinSprite, hintSprite, noAdsSprite, uniqueVehicle;
    std::vector<rt::Handle<rt::ui::Image>> WheelBoosters;
    rt::Handle<rt::ui::Button> spinButton, noThanksButton, spinAgainButton;
    std::vector<rt::AssetPath> vehiclesSprites;
    // The pointer: told each time a peg (one per segment border) passes under it.
    rt::Handle<WheelArrowView> arrow;

    int pos = 0;
    int WheelRes = 0;
    float rotation = 0;
    float initialRotation = -3600;
    float factor = 5000;
    std::map<int, int> noOpennedVehicles;
    std::vector<int> employedPositions;
    std::map<int, std::string> employedBonuses;
    int checkEmployedCouns = 0;
    int noAdsPos = -1, carPos = -1, uniqueCarPos = -1;
    std::string collectedItem;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void Spin();
    void Collect();
    void SpinAgain();
    void EnableNoThanksButton();
    // The no-thanks button: closes the wheel.
    void Close();

    int segments() const { return static_cast<int>(WheelPoses.size()); }
    bool turning() const { return turning_; }
    bool collectable() const { return prizeShown_ && !collected_; }
    float wheelAngle() const { return angle_; }

    // The set-up steps, public for the tests.
    void SetUp();
    void ResetWheel();
    void ShuffleRewards();
    int checkEmployed();
    void setInfo();
    void WheelLogic();
    void setWonInfo();

private:
    rt::Routine Rotate();
    rt::Routine SpinAgainPoll();
    // Places `bonus` on `segment`; false when the segment already holds one (the bonus is skipped).
    bool Place(int segment, const std::string& bonus, const rt::AssetPath& picture, bool badge);
    void ShowButton(const rt::Handle<rt::ui::Button>& b, bool on);

    float angle_ = 0;
    bool turning_ = false, prizeShown_ = false, collected_ = false;
    rt::RoutineId rotate_;
};

class OpenWheelButton : public rt::Component {
public:
    rt::Handle<rt::Object> luckyWheelObj;
    std::vector<rt::Handle<rt::ui::Button>> rewardedButtons;
    bool enabledPoll = false;

    void OnEnable() override;
    void OnDisable() override;
    void Open();

private:
    rt::Routine Poll();
};

class WheelArrowView : public rt::Component {
public:
    rt::Handle<rt::Animator> anim;
    bool f1 = true, f2 = true;
    float mediumStep = 0.15f, normStep = 0.03f, speedFactor = 20, minSpeed = 0.001f;

    void OnTriggerEnter2D(rt::Collider2D&) override { Peg(); }
    // A peg passed under the pointer.
    void Peg();
};

} // namespace game
