#pragma once
// The level screen's controller: the level sequence and its per-vehicle order, the live level and
// vehicle, play and pause, restart and next level, the finish with its stars and coins, hints, skip,
// the eraser and the level's two timers.
#include "game/base/ContextValue.h"
#include "game/base/PlayHost.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/core/Routine.h"

#include <array>
#include <string>
#include <vector>

namespace rt {
class Object;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace rt

namespace game {

class Level_manager : public rt::Component, public PlayHost {
public:
    static inline InstanceSlot<Level_manager> instance;
    // Linear and angular damping of the vehicle's bodies once it has finished.
    static constexpr float kFinishBrake = 12.0f;
    // The pause and eraser buttons at rest and while on: the interface's ink and its accent blue.
    static constexpr rt::Color kIdleButton{0x1B / 255.0f, 0x1B / 255.0f, 0x1F / 255.0f, 1};
    static constexpr rt::Color kActiveButton{0x2E / 255.0f, 0x86 / 255.0f, 0xAB / 255.0f, 1};
    // The vehicle being played.
    static inline ContextField<&GameContext::player, &PlayerChoice::currentChar> currentChar;
    // Levels advanced; a mission counter.
    static inline ContextField<&GameContext::session, &SessionCounters::levels> levelsPerSession;

    // Authored content
    std::vector<rt::TemplateRef> levels;
    std::vector<rt::TemplateRef> hintLevels;
    std::vector<int> levelLineLengths;
    rt::Vec3 levelsScale{1, 1, 1};
    std::vector<rt::TemplateRef> characters;
    std::vector<rt::TemplateRef> linesTemplates;
    std::vector<rt::Handle<rt::Object>> linesOutline;
    bool loadFromSaved = true;
    int curentLevel = 0;

    // State
    rt::Handle<rt::Object> curlevel;
    bool finish = false;
    int starsCount = 0;
    int reloadCount = 0;
    std::vector<rt::Handle<rt::Object>> lines;
    bool eraser = false;

    // Authored UI
    rt::Handle<rt::ui::Image> fillLine;
    rt::Handle<rt::ui::Text> levelNumber;
    rt::Handle<rt::ui::Text> hintCount;
    rt::Handle<rt::ui::Button> hintButton;
    rt::Handle<rt::ui::Button> skipButton;
    rt::Handle<rt::ui::Button> getThreeStars;
    rt::Handle<rt::ui::Image> pauseButton;
    rt::Handle<rt::ui::Image> eraserButton;
    rt::Handle<rt::Object> finishPanel;
    std::vector<rt::Handle<rt::Object>> uiFinishStars;
    rt::Handle<rt::Object> freeCoinsButton;
    rt::Handle<rt::Object> perksEffect;
    rt::Handle<rt::ui::Text> finishText;
    rt::Handle<rt::Object> reloadTrigger;
    rt::Handle<rt::Object> redLineTutorial;

    // A vehicle was chosen on the level screen; the level table plays its furthest level.
    rt::Event<int> VehicleChosen;

    static inline const std::array<const char*, 10> leveluptexts = {
        "IMPRESSIVE!", "EPIC!",      "SUPERB!",     "BRILLIANT!", "AMAZING!",
        "FANTASTIC!",  "WONDERFUL!", "INCREDIBLE!", "EXCELLENT!", "MARVELOUS!"};

    Level_manager();
    ~Level_manager() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Level controller
    void LoadLevel(int level);
    void ToStartPos();
    void StartChar();
    void Play();
    void Pause();
    void Reload();
    void AddReloadCount();
    void ChooseLine(int line);
    void ChooseCar(int n);
    void DestroyAllLines();
    void DeleteCurrentLevel();
    void NextLevel();
    void LoadModes();
    void RemixLevels();
    void ReshuffleLevels(int start, int end);

    // Completion
    void CheckStarsCoins(bool disableFinishedStars);
    void ResetStars();
    void GetThreeStars();
    void OnRewardedVideoShownStars();
    void FreeCoins();
    void OnRewardedFreeCoins();

    // Hints, skip, eraser, timers
    void Hint();
    void OnRewardedVideoShownHint();
    void SkipLevel();
    void OnRewardedVideoShown();
    void DisableHintButtonAnimation();
    void EnableErase();
    void Erase();
    rt::Routine CheckLevelTime();
    rt::Routine StartAdTimer();

    // The play host
    void Finish() override;
    void Restart() override { Reload(); }
    void StartVehicle() override { StartChar(); }
    void RegisterLine(rt::Object& line) override;
    std::optional<float> InkAllowance() const override;
    int& RestartCount() override { return reloadCount; }

    // Daily reward calendar check (the calendar comes with the economy screens).
    void DailyReward();

    // The star key of position p for the level table's vehicle.
    static std::string StarKey(int position);
    // The hint overlay on screen, if any.
    rt::Object* hintOverlay() const { return hintOverlay_.get(); }

private:
    void ShowHintOverlay();
    void CoinSound();
    void SwapPositions(int a, int b);

    // The position id each template carries through the shuffle (empty while no shuffle ran).
    std::vector<int> templateIds_;
    // The hint overlay shown for the current level; it goes with the level.
    rt::Handle<rt::Object> hintOverlay_;
    int hintPosition_ = -1;
    void RemoveHintOverlay();
};

} // namespace game
