#pragma once
// The endless scene's controller: the vehicle choice, tap to start, the score, the game over with its
// one revive for a video, the end screen and the restart. It is the scene's EndlessManager (the coin
// balance and the rocket warning come from there) and its play host, so drawing, the mechanisms and
// the ad service's restart count reach it like any play screen.
#include "game/base/PlayHost.h"
#include "game/economy/EndlessManager.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Math.h"
#include "runtime/core/Routine.h"

#include <string>
#include <vector>

namespace rt {
class AudioSource;
namespace ui {
class Button;
class Image;
} // namespace ui
} // namespace rt

namespace game {

class SmoothCamera;
class SpawnerScript;

class EndlessRun : public EndlessManager, public PlayHost {
public:
    static inline InstanceSlot<EndlessRun> instance;
    // Points the score gives every 0.125 real seconds while the vehicle runs: 16 a second.
    static constexpr int kScoreStep = 2;
    static constexpr double kScoreInterval = 0.125;
    // Seconds after a revived run starts again before the stall checks are armed.
    static constexpr float kReviveGrace = 8;

    // Authored content
    rt::Handle<rt::Object> tapToStartPanel;
    rt::Handle<rt::Object> tapToStartText;
    rt::Handle<rt::Object> vehicleChoice; // the row of vehicle buttons, shown while waiting for the first tap
    rt::Handle<rt::ui::Text> score;
    rt::Handle<rt::ui::Text> gameOverScore;
    rt::Handle<rt::ui::Text> gameOverBestScore;
    rt::Handle<rt::ui::Text> gameOverCoinsText;
    rt::Handle<rt::ui::Text> coutdown;
    rt::Handle<rt::ui::Text> keepCoutdown;
    rt::Handle<rt::Object> coutdownFill;
    rt::Handle<rt::Object> saveMePanel;
    rt::TemplateRef saveMePlatform;
    rt::Handle<rt::Object> gameOverPanel;
    rt::TemplateRef fire;
    rt::TemplateRef explosion;
    rt::Handle<rt::Object> fireParticles;
    rt::Handle<rt::ui::Button> reviveButton;
    rt::Handle<rt::ui::Image> reviveImage;
    rt::Color disabledCollectColor{0.6f, 0.6f, 0.6f, 1};
    rt::Color activeCollectColor{0.24f, 0.62f, 0.36f, 1};
    rt::Color chosenColor{0.96f, 0.71f, 0, 1};
    rt::Color notChosenColor{1, 1, 1, 1};
    std::vector<rt::TemplateRef> vehicles;
    std::vector<rt::Handle<rt::ui::Button>> chooseVehicleImages;
    // How ownership is decided per id: the first `dailyVehicles` ids come from the calendar, the next
    // ones open at the levels in `levelUnlocks`, the rest are bought.
    int dailyVehicles = 7;
    std::vector<int> levelUnlocks;
    rt::Vec2 startPos{0, 0};
    rt::Handle<SmoothCamera> follower;
    rt::Handle<SpawnerScript> spawner;
    // Moved along with the vehicle's x: the spawner ahead and the remover behind.
    rt::Handle<rt::Object> track;
    // Effects, played unless the player switched sound off.
    rt::Handle<rt::AudioSource> startSound;
    rt::Handle<rt::AudioSource> coinSound;
    rt::Handle<rt::AudioSource> fallSound;
    rt::Handle<rt::AudioSource> reviveSound;
    rt::Handle<rt::AudioSource> buttonSound;

    // State
    bool inGame = false;
    int32_t currentScore = 0;
    rt::RoutineId gameOverKeep;
    bool isGameOver = false;
    bool isRevived = false;
    bool gameOvered = false;
    bool enableRewardChecked = false;
    rt::Handle<rt::Object> currentPlayerBody;

    EndlessRun();
    ~EndlessRun() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void TapToStart();
    void StartGame();
    void AddScore(int count);
    void ChooseCar(int n);
    void ToStartPos(float x, float y, float z);
    void GameOver();
    void SaveMe();
    void OnRewardedAdDisplayedEvent();
    void ActivateSavingMe();
    void GameOverPanel();
    void Reload();
    void StartReload();
    void AddReloadCount();
    void StartCheckIdle();
    void EnableTapToStartSceen();
    void SetListenersForSelect();
    rt::Routine GameOverKeep();
    rt::Routine CheckRewardedReady();
    rt::Routine ScoreRoutine();

    // Vehicle id n is the player's (calendar, levels reached, bought).
    bool Owned(int n) const;
    // The vehicle is moving under the player's eyes: started, not in the offer or a wait.
    bool Running() const;
    // Waiting for a tap (before the run, after a revive).
    bool waiting() const { return waiting_; }
    int liveLines() const { return static_cast<int>(lines_.size()); }

    // The play host
    void Finish() override {}
    void Restart() override { GameOver(); }
    void StartVehicle() override {}
    void RegisterLine(rt::Object& line) override;
    std::optional<float> InkAllowance() const override { return std::nullopt; }
    int& RestartCount() override { return GameContext::Current().shared.endlessReloads; }

private:
    void SetDrives(bool on);
    void SetFollower(bool on);
    void Play(const rt::Handle<rt::AudioSource>& sound) const;
    void ShowChosen();
    void SweepLines();
    bool waiting_ = true;
    bool started_ = false;     // StartGame ran
    bool reviveAsked_ = false; // a video for the revive is on its way
    int32_t coinsSeen_ = 0;
    std::vector<rt::Handle<rt::Object>> lines_;
};

} // namespace game
