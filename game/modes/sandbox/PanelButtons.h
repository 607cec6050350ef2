#pragma once
// The sandbox screen's controller and tool panel: editing and running, the tools (pens, line kinds,
// eraser, clear, undo), the vehicle, the line colours, and the recorded run on its timeline with
// the speed controls. It is the play host of the screen, so the level mechanisms and the finish work
// in the sandbox too.
#include "game/base/ContextValue.h"
#include "game/base/PlayHost.h"
#include "game/base/SandboxUndo.h"
#include "game/modes/sandbox/Timeline.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/core/Routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rt {
class Object;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
} // namespace ui
} // namespace rt

namespace game {

class Massive;

class PanelButtons : public rt::Component, public PlayHost, public SandboxUndo {
public:
    static inline InstanceSlot<PanelButtons> instance;
    static constexpr float kTimeSpeed = 0.015f;      // seconds of run time between samples
    static constexpr float kFastTimeSpeed = 0.0075f; // while the forward control is held

    // Authored content
    std::vector<rt::TemplateRef> vehicles;
    rt::Vec3 startPosition{};
    rt::Handle<rt::Object> linecreator;
    std::vector<rt::Handle<rt::ui::Image>> buttons;    // play, undo, pencil, kinds, eraser, clear
    std::vector<rt::Handle<rt::ui::Image>> penButtons; // freehand, straight
    rt::Handle<rt::ui::Image> pauseButton;
    rt::Color target{0.96f, 0.71f, 0.0f, 1}, regular{0.11f, 0.11f, 0.12f, 1},
        deactive{0.6f, 0.6f, 0.6f, 0.5f};
    rt::Handle<rt::ui::Image> sliderFill;
    rt::Handle<rt::Object> slider;
    rt::Handle<rt::Object> lines;
    rt::Handle<rt::Object> pause;
    rt::Handle<rt::Object> savePanel;
    rt::Handle<rt::Object> joystick;
    rt::Handle<rt::Object> tutorial;
    rt::Handle<rt::Object> finishBanner;
    rt::Handle<rt::ui::Button> vehicleButton;
    rt::Color forwardColor{0.18f, 0.53f, 0.67f, 1}, backColor{0.42f, 0.29f, 0.71f, 1},
        emptyColor{0.6f, 0.6f, 0.6f, 0.6f}, normalColor{0.08f, 0.08f, 0.08f, 1},
        bouncyColor{0.84f, 0.15f, 0.24f, 1};
    // The colours a player may pick for new lines, and the palette's swatches: the first draws each
    // line in its kind's colour, swatch k + 1 in palette[k]; the chosen one shows its "Selected" child.
    std::vector<rt::Color> palette;
    std::vector<rt::Handle<rt::Object>> swatches;
    // Timeline controls
    rt::Handle<rt::ui::Image> rewindButton, backTimeButton;
    rt::Handle<rt::ui::Text> currentTimeText, endTimeText;
    rt::Handle<rt::ui::Slider> timeLine;

    // State
    int i = 3;
    int reloadCount = 0;
    int vehicle = 0;
    rt::Handle<rt::Object> player;
    rt::Handle<Massive> mas;
    bool active = true;
    bool eraser = false;
    int playCount = 0;
    float cameraSize = 5;
    float sliderValue = 1;
    bool play = false;
    int64_t currentTime = 0;
    int64_t endTime = 0;
    float timeSpeed = kTimeSpeed;
    bool rewind = false, future = false;
    std::vector<rt::Handle<rt::Object>> playerParts;
    sandbox::Timeline timeline;

    PanelButtons();
    ~PanelButtons() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Tools
    void Pencil();
    void Line();
    void ChangePencilState(int state);
    void Eraser();
    void Erase();
    void ClearAll();
    void InvokeLine() {}
    void DestroyLastLine() override;
    // Run
    void Play();
    void Stop();
    void PauseGame();
    void Pause();
    void ShowAd();
    void TogglePlay(); // the run button: Play while editing or paused, PauseGame while running
    // Vehicle
    void SpawnPlayer(const rt::TemplateRef& tmpl);
    void SpawnPlayer(int veh);
    void KinematicPlayer();
    void UnKinematicPlayer();
    // Colours
    void SetBlackLinesColor();
    void SetNaturalLinesColor();
    // New lines in palette[k]; -1 (or any index outside the palette): in their kind's colour.
    void ChooseColour(int k);
    int colour = -1;
    // Timeline
    rt::Routine Record();
    rt::Routine Timer();
    void SetPlayerAtTimePosition();
    void RewindTime();
    void FutureTime();
    void EnableRewind();
    void DisableRewind();
    void EnableFuture();
    void DisableFuture();
    void SpeedTime();
    void SlowTime();
    void NormalTime();
    void ResetTimeline();
    // The daily calendar's sandbox close: the vehicle just won, drawing back on.
    void DailyReward();
    void CloseDaily();

    // Seconds of run time at timeline index `k` (past the recording: extrapolated at the sampling pace).
    double RunTimeAt(int64_t k) const;
    // Run time as minutes and seconds, "m:ss"; minutes do not wrap.
    static std::string TimeText(double seconds);

    // The play host
    void Finish() override;
    void Restart() override { Stop(); }
    void StartVehicle() override {}
    void RegisterLine(rt::Object&) override {}
    std::optional<float> InkAllowance() const override { return std::nullopt; }
    int& RestartCount() override { return reloadCount; }

private:
    void SetDrawing(bool on);
    void SetConstantForces(bool on);
    void SetPanelScale(float s);
    void ShowTimes();
    void FindParts();
    void SetZoomController(bool on);
    void SaveDefault();
    void ColourButtons();
    double runStartClock_ = 0; // the scaled clock when this stretch of the run began
    double runStartTime_ = 0;  // the run time it began at
    bool recording_ = false;
    int64_t recordFrom_ = -1; // where this stretch of recording started; earlier samples stay
};

} // namespace game
