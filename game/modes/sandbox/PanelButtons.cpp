/*
 * Switches the sandbox between editing and running, and records each run so it can be scrubbed.
 * Play starts the physics and the Record routine, which starts Timer; Timer writes a sample of the
 * vehicle's parts at currentTime and moves on. PauseGame stops the physics but keeps the samples,
 * so the slider or the hold controls can move currentTime, and the next Play overwrites from
 * there. Stop discards the samples and spawns a fresh vehicle. The fields play and active tell
 * running from editing, while i picks the highlighted button: 1 run, 3 pen, 4 line kinds, 5
 * eraser.
 */
#include "game/modes/sandbox/PanelButtons.h"

#include "game/base/PrefKeys.h"
#include "game/core/cameras/CameraHandler.h"
#include "game/core/cameras/Massive.h"
#include "game/core/cameras/SmoothCamera.h"
#include "game/economy/DailyCalendar.h"
#include "game/modes/sandbox/AudioManager.h"
#include "game/modes/sandbox/LineCreatorSmooth.h"
#include "game/modes/sandbox/SavingManager.h"
#include "game/services/AdManager.h"
#include "game/services/RateGame.h"
#include "game/services/SoundController.h"
#include "game/ui/Id.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/Physics2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/render/Camera.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"

#include <cmath>
#include <cstdio>

namespace game {

namespace {

void Show(const rt::Handle<rt::Object>& o, bool on) {
    if (o) o->SetActive(on);
}

void SetColor(const rt::Handle<rt::ui::Image>& image, rt::Color c) {
    if (image) image->color = c;
}

// Does nothing when there is no physics world.
void SetAutoSimulation(bool on) {
    if (auto* world = rt::PhysicsWorld::CurrentOrNull()) world->autoSimulation = on;
}

rt::Object* FindBody(rt::Object& root) {
    // The part named "body": the template's first child, or a part under it.
    rt::Object* first = root.GetChild(0);
    // A template without children has no body, and SpawnPlayer then logs a warning and leaves
    // player null.
    if (!first) return nullptr;
    if (first->name == "body") return first;
    return first->FindChild("body");
}

} // namespace

PanelButtons::PanelButtons() = default;

// The slots are cleared only if they still point here, so a panel that has since registered itself
// is not wiped. CurrentOrNull covers a context that is already gone.
PanelButtons::~PanelButtons() {
    if (GameContext* ctx = GameContext::CurrentOrNull()) {
        if (ctx->Instance<PanelButtons>() == this) ctx->Instance<PanelButtons>() = nullptr;
        if (ctx->Instance<SandboxUndo>() == this) ctx->Instance<SandboxUndo>() = nullptr;
    }
    StepDown();
}

void PanelButtons::OnDestroy() {
    if (instance == this) instance = nullptr;
    if (GameContext::Current().Instance<SandboxUndo>() == this)
        GameContext::Current().Instance<SandboxUndo>() = nullptr;
    StepDown();
}

void PanelButtons::Awake() {
    instance = this;
    GameContext::Current().Instance<SandboxUndo>() = this;
    BecomeCurrent();
    // The time scale is global, so a value of 3 or 0.25 set by SpeedTime or SlowTime could
    // otherwise carry over.
    rt::Time::SetTimeScale(1);
    i = 3;
    if (rt::Camera* cam = rt::Camera::main()) mas = cam->GetComponent<Massive>();
    // The tutorial is hidden once a run has been counted in the preferences.
    if (Prefs().GetInt(keys::kPlayCount, 0) > 0) Show(tutorial, false);
    // Physics waits for Play, whichever object of the scene woke first.
    SetAutoSimulation(false);
    SetDrawing(true);
}

void PanelButtons::Start() {
    // This host owns physics from now on, whatever the scene's other objects set while waking.
    SetAutoSimulation(false);
    SetDrawing(true);
    if (SoundController* music = SoundController::instance) music->Mute();
    vehicle = Prefs().GetInt(keys::kLastVehicle, 0);
    // The stored index can be out of range if the list of vehicles has changed. With an empty list
    // the index becomes 0 too, and the spawn below is skipped.
    if (vehicle < 0 || vehicle >= static_cast<int>(vehicles.size())) {
        rt::Log::Warning("PanelButtons: stored vehicle " + std::to_string(vehicle) +
                         " is not in the list of " + std::to_string(vehicles.size()) +
                         ", the first one is used");
        vehicle = 0;
    }
    SetColor(pauseButton, target);
    if (!vehicles.empty()) SpawnPlayer(vehicles[static_cast<std::size_t>(vehicle)]);
    if (AdManager::instance) AdManager::timeToLoad = 35;
    ResetTimeline();
    if (timeLine) {
        // Dragging the timeline by hand scrubs as the hold controls do.
        rt::Handle<PanelButtons> self = this;
        timeLine->onValueChanged.AddListener([self](float) {
            if (!self) return;
            // Pausing comes first, so that neither physics nor Timer works against the pose about
            // to be restored. Code that moves the slider itself uses SetValueWithoutNotify;
            // otherwise the progress shown during a run would land here and pause it.
            if (self->play) self->PauseGame();
            self->SetPlayerAtTimePosition();
        });
    }
    // The very first visit just leaves a mark; the daily reward is offered from the second one on.
    if (Prefs().HasKey(keys::kFirst))
        DailyReward();
    else
        Prefs().SetInt(keys::kFirst, 1);
    ColourButtons();
}

void PanelButtons::SetDrawing(bool on) {
    if (LineCreatorSmooth* pen = LineCreatorSmooth::Instance) pen->enableDrawing = on;
}

// Reaches components on active objects. The forces are switched together with the run: on in Play,
// off in PauseGame.
void PanelButtons::SetConstantForces(bool on) {
    for (auto* f : engine().FindComponentsOnActiveObjects<rt::ConstantForce2D>())
        f->SetEnabled(on);
}

// The panel is hidden by a scale of zero while its object stays active. A visible panel keeps a
// depth scale of 1, so 0.96 gives (0.96, 0.96, 1).
void PanelButtons::SetPanelScale(float s) {
    object().transform().SetLocalScale({s, s, s == 0 ? 0.0f : 1.0f});
}

// Hands the camera size to one of two controllers: Massive while editing, CameraHandler during a
// run. Enabling one disables the other, so they do not both drive the size.
void PanelButtons::SetZoomController(bool on) {
    if (mas) mas->SetEnabled(on);
    if (rt::Camera* cam = rt::Camera::main())
        if (auto* pinch = cam->GetComponent<CameraHandler>()) pinch->SetEnabled(!on);
}

// The hold controls step one sample per frame for as long as their flag is set, whatever time the
// samples are apart.
void PanelButtons::Update() {
    if (future) FutureTime();
    if (rewind) RewindTime();
    if (eraser && rt::Input::GetMouseButton(0)) Erase();
    // The wheel zooms the drawing while editing (the smoothed zoom owns the camera size then).
    if (active && mas && mas->enabled()) {
        const float wheel = rt::Input::mouseScrollDelta();
        if (wheel != 0)
            mas->targetValue =
                rt::Mathf::Clamp(mas->targetValue - wheel, Massive::kMinSize, Massive::kMaxSize);
    }
    ColourButtons();
}

// Runs on each Update, so a tool's colour lasts only if i agrees with it; the direct SetColor
// calls in Pencil and Play just show it sooner. Colours beyond the end of buttons are skipped, and
// a value of i without a case leaves the row unchanged.
void PanelButtons::ColourButtons() {
    auto paint = [&](std::initializer_list<rt::Color> colours) {
        std::size_t k = 0;
        for (rt::Color c : colours) {
            if (k < buttons.size()) SetColor(buttons[k], c);
            ++k;
        }
    };
    switch (i) {
    case 1:
        paint({target, deactive, deactive, deactive, deactive, deactive});
        break;
    case 3:
        paint({regular, regular, target, regular, regular, regular});
        break;
    case 4:
        paint({regular, regular, regular, target, regular, regular});
        break;
    case 5:
        paint({regular, regular, regular, regular, target, regular});
        break;
    default:
        break;
    }
    if (LineCreatorSmooth* pen = LineCreatorSmooth::Instance)
        for (std::size_t k = 0; k < penButtons.size(); ++k)
            SetColor(penButtons[k], static_cast<int>(k) == pen->state && i != 1 ? target : regular);
}

// ---------------------------------------------------------------- tools

void PanelButtons::Pencil() {
    // Ignored during a run. Stop and PauseGame therefore set active before they call this to
    // return to the pen.
    if (!active) return;
    eraser = false;
    SetDrawing(true);
    Show(linecreator, true);
    Invoke("InvokeLine", 0.2f, [this] { InvokeLine(); });
    if (buttons.size() > 2) SetColor(buttons[2], target);
    i = 3;
}

void PanelButtons::Line() {
    if (!active) return;
    i = 4;
    Show(lines, true);
}

// The value is passed on unchecked; the pen draws for 0 and 1 and ignores other states.
void PanelButtons::ChangePencilState(int state) {
    if (LineCreatorSmooth* pen = LineCreatorSmooth::Instance) pen->state = state;
}

// Works as a toggle and is ignored during a run. It uses the panel's own eraser flag, with Update
// calling this class's Erase, and turns the pen off so that a drag does not draw and erase at
// once.
void PanelButtons::Eraser() {
    if (i == 1) return;
    if (eraser) {
        i = 3;
        eraser = false;
        SetDrawing(true);
    } else {
        i = 5;
        SetDrawing(false);
        eraser = true;
    }
}

void PanelButtons::Erase() {
    rt::Vec2 p = rt::ScreenMapping::ScreenToWorld(rt::Input::mousePosition());
    // The screen mapping above is the fallback for a scene without a main camera.
    if (rt::Camera* cam = rt::Camera::main()) p = cam->ScreenToWorldPoint(rt::Input::mousePosition());
    auto hits =
        rt::Physics2D::CircleCastAll(p, LineCreatorSmooth::kEraseRadius, {0, 0}, rt::Physics2D::kInfinity);
    if (hits.empty()) return;
    rt::Log::Info("Erase hits: " + std::to_string(hits.size()));
    for (auto& hit : hits) {
        if (!hit.collider) continue;
        rt::Object& o = hit.collider->object();
        rt::Log::Info("Erase hit: " + o.name);
        // Only drawn lines: the scene's own props and the vehicle stay.
        if (o.tag == "line") engine().Destroy(&o);
    }
}

void PanelButtons::ClearAll() {
    // Goes by tag rather than through the pen's stroke list, so tagged lines that the pen did not
    // draw are removed as well.
    for (rt::Object* o : engine().FindObjectsWithTag("line"))
        engine().Destroy(o);
    if (mas) mas->LineUpdate();
}

void PanelButtons::DestroyLastLine() {
    // Leaves the eraser first, which also turns drawing back on; without that the check below
    // would reject the undo. During a run drawing is off, so undo does nothing.
    if (eraser) Pencil();
    LineCreatorSmooth* pen = LineCreatorSmooth::Instance;
    if (!pen || !pen->enableDrawing) return;
    if (pen->lines.empty()) return;
    // One undo removes a whole stroke, which in freehand is many pieces. Handles of pieces erased
    // earlier are empty and are passed over.
    for (auto& piece : pen->lines.back())
        if (piece) engine().Destroy(piece.get());
    pen->lines.pop_back();
}

// ---------------------------------------------------------------- run

void PanelButtons::TogglePlay() {
    if (play)
        PauseGame();
    else
        Play();
}

// Starts a run, or resumes one at currentTime after a pause or a scrub. The second call of a pair
// returns at once, so two Record routines cannot be started by pressing twice.
void PanelButtons::Play() {
    if (play) return;
    SetColor(pauseButton, regular);
    // Set before Record starts, because its loop and Timer's run only while this is true.
    play = true;
    rt::Camera* cam = rt::Camera::main();
    // Remembered for Stop, since the run forces the size to 5 below.
    if (cam) cameraSize = cam->orthographicSize;
    if (sliderFill) sliderValue = sliderFill->fillAmount;
    Show(slider, false);
    Show(tutorial, false);
    playCount += 1;
    Prefs().SetInt(keys::kPlayCount, playCount);
    Show(joystick, false);
    if (cam)
        if (auto* follow = cam->GetComponent<SmoothCamera>()) follow->target = player;
    if (mas) {
        // Setting both values together makes the zoom jump to 5 instead of easing there.
        mas->smoothedValue = mas->targetValue = 5;
        mas->speed = -20;
    }
    if (cam) cam->orthographicSize = 5;
    if (!buttons.empty()) SetColor(buttons[0], target);
    i = 1;
    eraser = false;
    active = false;
    SetDrawing(false);
    SetAutoSimulation(true);
    SetBlackLinesColor();
    SaveDefault();
    reloadCount += 1;
    // Removes lines too short to have a segment, such as one left by a tap with the freehand pen.
    // A line goes if its renderer or its polygon has fewer than two points.
    for (rt::Object* o : engine().FindObjectsWithTag("line")) {
        auto* r = o->GetComponent<rt::LineRenderer>();
        auto* poly = o->GetComponent<rt::PolygonCollider2D>();
        if ((r && r->positionCount() < 2) || (poly && poly->points().size() < 2)) engine().Destroy(o);
    }
    StartRoutine(Record());
    if (AudioManager* music = AudioManager::instance) music->Play();
    SetPanelScale(0);
    Show(savePanel, false);
    SetZoomController(false);
    SetConstantForces(true);
}

void PanelButtons::Stop() {
    // Set without notifying, or the listener would treat the reset as a scrub by hand.
    if (timeLine) timeLine->SetValueWithoutNotify(0);
    currentTime = 0;
    if (currentTimeText) currentTimeText->text = TimeText(0);
    SetColor(pauseButton, target);
    // Record and Timer see this at their next check and end by themselves.
    play = false;
    SetAutoSimulation(false);
    if (AdManager* ads = AdManager::instance) ads->ShowInter();
    Show(slider, true);
    rt::Camera* cam = rt::Camera::main();
    if (cam) {
        cam->transform().SetPosition({0, 0, -10});
        if (auto* follow = cam->GetComponent<SmoothCamera>()) follow->target.reset();
    }
    if (mas) {
        mas->speed = -20;
        // Returns to the size the drawing had when Play was pressed.
        mas->targetValue = mas->smoothedValue = cameraSize;
    }
    // Has to precede Pencil, which refuses to work while active is false.
    active = true;
    if (sliderFill) sliderFill->fillAmount = 1;
    Pencil();
    SetNaturalLinesColor();
    Show(joystick, true);
    if (RateGame* rate = RateGame::instance)
        if (rate->readyToLoad) rate->readyToShow = true;
    reloadCount += 1;
    // The moved vehicle is replaced by a new one from the same template, which puts it back at its
    // start without restoring parts one by one.
    for (rt::Object* o : engine().FindObjectsWithTag("MainPlayer"))
        engine().Destroy(o);
    if (!vehicles.empty()) SpawnPlayer(vehicles[static_cast<std::size_t>(vehicle)]);
    if (sliderFill) sliderFill->fillAmount = sliderValue;
    SetDrawing(true);
    // The samples describe the vehicle just destroyed, so they cannot be scrubbed any more.
    ResetTimeline();
    if (AudioManager* music = AudioManager::instance) music->Stop();
    SetPanelScale(0.96f);
    Show(savePanel, true);
    SetZoomController(true);
    Show(finishBanner, false);
}

// Ends the run but keeps the vehicle where it is and the timeline as recorded, unlike Stop. That
// is what makes scrubbing and resuming possible.
void PanelButtons::PauseGame() {
    SetConstantForces(false);
    SetColor(pauseButton, target);
    play = false;
    SetAutoSimulation(false);
    rt::Camera* cam = rt::Camera::main();
    if (mas) {
        mas->smoothedValue = mas->targetValue = 5;
        mas->speed = -20;
    }
    if (cam)
        if (auto* follow = cam->GetComponent<SmoothCamera>()) follow->target.reset();
    active = true;
    if (sliderFill) sliderFill->fillAmount = 1;
    Show(slider, true);
    Pencil();
    SetNaturalLinesColor();
    // The camera no longer follows, so it is centred on the vehicle once. The fixed depth of -10
    // keeps it in front of the scene.
    if (cam && player) {
        const rt::Vec3 p = player->transform().position();
        cam->transform().SetPosition({p.x, p.y, -10});
    }
    Show(joystick, true);
    SetDrawing(true);
    if (AudioManager* music = AudioManager::instance) music->Pause();
    SetPanelScale(0.96f);
    Show(savePanel, true);
    SetZoomController(true);
}

void PanelButtons::Pause() {
    Show(pause, true);
}

void PanelButtons::ShowAd() {
    if (AdManager* ads = AdManager::instance) ads->ShowInter();
}

void PanelButtons::SaveDefault() {
    if (SavingManager* saving = SavingManager::instance) saving->Save("default");
}

void PanelButtons::OnApplicationPause(bool paused) {
    // A phone app sent to the background may be killed there without a quit.
    if (paused) SaveDefault();
}

// Shows the banner for two seconds without ending the run; Stop hides it too if the run ends
// sooner.
void PanelButtons::Finish() {
    rt::Log::Info("Sandbox finish");
    if (finishBanner) {
        finishBanner->SetActive(true);
        Invoke("HideFinish", 2.0f, [this] { Show(finishBanner, false); });
    }
}

// ---------------------------------------------------------------- vehicle

void PanelButtons::SpawnPlayer(const rt::TemplateRef& tmpl) {
    rt::Object* root = rt::Instantiate(tmpl);
    if (!root) {
        rt::Log::Warning("PanelButtons: the vehicle could not be made");
        return;
    }
    // The start position is an offset: a template placed at (0, 1) with a start of (-5, 0) appears
    // at (-5, 1).
    root->transform().SetPosition(root->transform().position() + startPosition);
    player = FindBody(*root);
    if (!player) rt::Log::Warning("PanelButtons: the vehicle has no part named 'body'");
    // These handles belong to the previous vehicle. FindParts fills the list again when a run
    // starts or the timeline is scrubbed.
    playerParts.clear();
}

// Changes the vehicle and remembers the choice. A bad index is refused before anything is stopped
// or destroyed.
void PanelButtons::SpawnPlayer(int veh) {
    if (veh < 0 || veh >= static_cast<int>(vehicles.size())) {
        rt::Log::Warning("PanelButtons: no vehicle " + std::to_string(veh));
        return;
    }
    // Stop spawns the old vehicle again, as vehicle is not changed yet. The loop below then
    // removes it, so this order leaves one vehicle in the scene.
    if (play) Stop();
    for (rt::Object* o : engine().FindObjectsWithTag("MainPlayer"))
        engine().Destroy(o);
    vehicle = veh;
    Prefs().SetInt(keys::kLastVehicle, veh);
    SpawnPlayer(vehicles[static_cast<std::size_t>(veh)]);
    if (rt::Camera* cam = rt::Camera::main()) cam->transform().SetPosition({0, 0, -10});
    // Samples match parts by position in the list, so those of another vehicle would not fit.
    ResetTimeline();
}

void PanelButtons::KinematicPlayer() {
    // The tag "Player" marks the moving parts, while "MainPlayer" is the tag used to destroy a
    // whole vehicle.
    for (rt::Object* o : engine().FindObjectsWithTag("Player"))
        if (auto* body = o->GetComponent<rt::Rigidbody2D>()) body->SetIsKinematic(true);
}

void PanelButtons::UnKinematicPlayer() {
    for (rt::Object* o : engine().FindObjectsWithTag("Player"))
        if (auto* body = o->GetComponent<rt::Rigidbody2D>()) body->SetIsKinematic(false);
}

// ---------------------------------------------------------------- colours

void PanelButtons::SetBlackLinesColor() {
    // Overwrites the renderer's colour and nothing else, so SetNaturalLinesColor can bring back
    // the picked or kind's colour later.
    for (auto* r : engine().FindComponentsOnActiveObjects<rt::LineRenderer>())
        r->SetColor({0, 0, 0, 1});
}

// Takes an index into the palette, or -1 for the kind's own colour. A value out of range is logged
// and treated as -1.
void PanelButtons::ChooseColour(int k) {
    if (k < -1 || k >= static_cast<int>(palette.size())) {
        rt::Log::Warning("PanelButtons: no colour " + std::to_string(k) +
                         " in the palette; lines take their kind's");
        k = -1;
    }
    colour = k;
    if (LineCreatorSmooth* pen = LineCreatorSmooth::Instance)
        pen->lineColour =
            k < 0 ? std::nullopt : std::optional<rt::Color>(palette[static_cast<std::size_t>(k)]);
    // The swatches have one extra entry in front for the kind's own colour, so palette colour 2 is
    // marked on swatch 3 and -1 on swatch 0.
    for (std::size_t s = 0; s < swatches.size(); ++s)
        if (swatches[s])
            if (rt::Object* mark = swatches[s]->FindChild("Selected"))
                mark->SetActive(static_cast<int>(s) == k + 1);
    // Picking a colour is picking up the pen.
    Pencil();
}

// A picked colour wins over the kind's. A renderer with neither a picked colour nor a known id
// keeps what it shows.
void PanelButtons::SetNaturalLinesColor() {
    for (auto* r : engine().FindComponentsOnActiveObjects<rt::LineRenderer>()) {
        if (const auto* own = r->GetComponent<SandboxLineColour>()) {
            r->SetColor(own->color);
            continue;
        }
        const Id* id = r->GetComponent<Id>();
        if (!id) continue;
        if (id->id == "left")
            r->SetColor(backColor);
        else if (id->id == "right")
            r->SetColor(forwardColor);
        else if (id->id == "normal")
            r->SetColor(normalColor);
        else if (id->id == "bounce")
            r->SetColor(bouncyColor);
        else if (id->id == "empty")
            r->SetColor(emptyColor);
    }
}

// ---------------------------------------------------------------- timeline

std::string PanelButtons::TimeText(double seconds) {
    // Written as a negated test so that NaN becomes zero as well as negative values. After that,
    // 75.9 is cut to 75 and shown as 1:15; there are no hours, so 3600 gives 60:00.
    if (!(seconds > 0)) seconds = 0;
    const auto whole = static_cast<long long>(std::floor(seconds));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", whole / 60, whole % 60);
    return buf;
}

// Gives the run time for an index even where no sample exists. An empty timeline assumes even
// steps from zero, an index below the first sample takes that sample's time, and one past the end
// counts on from the last. With end 10 and k 12, that is three steps after sample 9.
double PanelButtons::RunTimeAt(int64_t k) const {
    if (const sandbox::Sample* s = timeline.At(k)) return s->runTime;
    if (timeline.empty()) return static_cast<double>(std::max<int64_t>(0, k)) * kTimeSpeed;
    if (k >= timeline.end())
        return timeline.At(timeline.end() - 1)->runTime +
               static_cast<double>(k - timeline.end() + 1) * kTimeSpeed;
    return timeline.At(timeline.first())->runTime;
}

// The slider's range is at least 1, so it has a length before anything is recorded. endTime lies
// one past the last sample, hence the -1 for the total.
void PanelButtons::ShowTimes() {
    if (timeLine) {
        timeLine->maxValue = static_cast<float>(std::max<int64_t>(1, endTime));
        timeLine->SetValueWithoutNotify(static_cast<float>(currentTime));
    }
    if (currentTimeText) currentTimeText->text = TimeText(RunTimeAt(currentTime));
    if (endTimeText) endTimeText->text = TimeText(endTime > 0 ? RunTimeAt(endTime - 1) : 0);
}

// The order found here is the order in which Timer stores parts and scrubbing restores them.
void PanelButtons::FindParts() {
    playerParts.clear();
    for (rt::Object* o : engine().FindObjectsWithTag("Player"))
        playerParts.push_back(o);
}

// Sets up the clock for a run and then refreshes the display and the music on each fixed step,
// while Timer takes the samples at its own pace.
rt::Routine PanelButtons::Record() {
    // This stretch of the run starts at the time of the sample it continues from.
    runStartTime_ = currentTime > 0 ? RunTimeAt(currentTime - 1) + timeSpeed : 0;
    // After a scrub, currentTime points at an existing sample that Timer is about to overwrite, so
    // its time is used as it stands. Resuming at a sample recorded at 4.1 seconds continues the
    // run from 4.1.
    if (const sandbox::Sample* s = timeline.At(currentTime)) runStartTime_ = s->runTime;
    runStartClock_ = rt::Time::time();
    recordFrom_ = currentTime;
    // Timer reads the start values set above, so it must not start before them.
    StartRoutine(Timer());
    while (play) {
        ShowTimes();
        if (AudioManager* music = AudioManager::instance)
            music->Follow(runStartTime_ + (rt::Time::time() - runStartClock_));
        co_await rt::FixedStep{};
    }
}

rt::Routine PanelButtons::Timer() {
    FindParts();
    while (play) {
        sandbox::Sample sample;
        // The time comes from the clock, not from the index times the interval, so uneven waits do
        // not distort the recorded times.
        sample.runTime = runStartTime_ + (rt::Time::time() - runStartClock_);
        sample.parts.reserve(playerParts.size());
        // A part that no longer exists still gets a default entry. Skipping it would shift the
        // later parts to the wrong index.
        for (const auto& part : playerParts) {
            sandbox::PartProperties p;
            if (part) {
                p.position = part->transform().localPosition();
                p.rotation = part->transform().localRotation();
                if (auto* body = part->GetComponent<rt::Rigidbody2D>()) {
                    p.velocity = body->velocity();
                    p.angularVelocity = body->angularVelocity();
                }
            }
            sample.parts.push_back(p);
        }
        // Recording at currentTime replaces what a scrubbed run had there. Afterwards currentTime
        // is the next index to write and equals endTime.
        timeline.Record(currentTime, std::move(sample));
        currentTime += 1;
        // What was recorded after this point belonged to the overwritten run.
        endTime = currentTime;
        co_await rt::Seconds{timeSpeed};
    }
}

void PanelButtons::SetPlayerAtTimePosition() {
    if (!timeLine) return;
    // The position is read from the slider, so callers must move it first. A value between samples
    // is cut down: 12.7 selects sample 12.
    const auto k = static_cast<int64_t>(timeLine->value());
    const sandbox::Sample* s = timeline.At(k);
    // Without a sample nothing changes, not even currentTime. This happens at endTime, where the
    // next sample would go.
    if (!s) return;
    // An empty first handle means the vehicle has been replaced since the parts were collected.
    if (playerParts.empty() || !playerParts.front()) FindParts();
    // Bounded by both lists, as the number of parts found now may differ from the number recorded.
    for (std::size_t j = 0; j < s->parts.size() && j < playerParts.size(); ++j) {
        rt::Object* part = playerParts[j].get();
        if (!part) continue;
        const sandbox::PartProperties& p = s->parts[j];
        part->transform().SetLocalPosition(p.position);
        part->transform().SetLocalRotation(p.rotation);
        // Velocities are restored with the pose so that a run resumed here continues the recorded
        // motion instead of starting from rest.
        if (auto* body = part->GetComponent<rt::Rigidbody2D>()) {
            body->SetVelocity(p.velocity);
            body->SetAngularVelocity(p.angularVelocity);
        }
    }
    currentTime = k;
    if (currentTimeText) currentTimeText->text = TimeText(s->runTime);
    if (rt::Camera* cam = rt::Camera::main(); cam && player) {
        const rt::Vec3 pos = player->transform().position();
        cam->transform().SetPosition({pos.x, pos.y, -10});
    }
    if (AudioManager* music = AudioManager::instance) music->Follow(s->runTime);
}

void PanelButtons::RewindTime() {
    // The first kept index need not be 0, so the rewind stops at whichever bound is higher. Once
    // there, the music is paused instead.
    if (currentTime > timeline.first() && currentTime > 0) {
        currentTime -= 1;
        if (timeLine) timeLine->SetValueWithoutNotify(static_cast<float>(currentTime));
        SetPlayerAtTimePosition();
    } else if (AudioManager* music = AudioManager::instance) {
        music->Pause();
    }
}

void PanelButtons::FutureTime() {
    // Can step onto endTime itself, which has no sample: the vehicle keeps the last pose, and the
    // next Play appends after it.
    if (currentTime < endTime) {
        currentTime += 1;
        if (timeLine) timeLine->SetValueWithoutNotify(static_cast<float>(currentTime));
        SetPlayerAtTimePosition();
    } else if (AudioManager* music = AudioManager::instance) {
        music->Pause();
    }
}

// Pausing the run also pauses the music, so the music is started after that. The pitch of -1 makes
// it play backwards along with the vehicle.
void PanelButtons::EnableRewind() {
    if (play) PauseGame();
    rewind = true;
    if (AudioManager* music = AudioManager::instance) {
        music->Play();
        if (music->source) music->source->pitch = -1;
    }
}

void PanelButtons::DisableRewind() {
    rewind = false;
    if (!play && vehicleButton) vehicleButton->SetInteractable(true);
    if (AudioManager* music = AudioManager::instance) {
        // Play does not set the pitch, so without this the next run would keep the reversed music.
        if (music->source) music->source->pitch = 1;
        music->Pause();
    }
}

void PanelButtons::EnableFuture() {
    if (play) PauseGame();
    future = true;
    if (AudioManager* music = AudioManager::instance) {
        if (music->source) music->source->pitch = 1;
        music->Play();
    }
    // This is also the interval Timer waits between samples, so DisableFuture must restore it
    // before normal recording.
    timeSpeed = kFastTimeSpeed;
}

void PanelButtons::DisableFuture() {
    future = false;
    if (!play && vehicleButton) vehicleButton->SetInteractable(true);
    if (AudioManager* music = AudioManager::instance) {
        if (music->source) music->source->pitch = 1;
        music->Pause();
    }
    timeSpeed = kTimeSpeed;
}

namespace {
// Sets step, time scale and music pitch together. For normal time the scale divided by the step is
// 1 / 0.0166, about 60, and for slow time 0.25 / 0.00415 gives the same, so slow motion keeps as
// many physics steps per real second. At scale 3 the step is unchanged and the ratio triples.
void SetSpeed(float step, float scale) {
    rt::Time::SetFixedDeltaTime(step);
    rt::Time::SetTimeScale(scale);
    if (AudioManager* music = AudioManager::instance)
        if (music->source) music->source->pitch = scale;
}
} // namespace

void PanelButtons::SpeedTime() {
    SetSpeed(0.0166f, 3);
    // The rewind button is the one lit for fast time, and the back time button for slow time.
    SetColor(rewindButton, target);
    SetColor(backTimeButton, regular);
}

void PanelButtons::SlowTime() {
    SetSpeed(0.00415f, 0.25f);
    SetColor(rewindButton, regular);
    SetColor(backTimeButton, target);
}

void PanelButtons::NormalTime() {
    SetSpeed(0.0166f, 1);
    SetColor(rewindButton, regular);
    SetColor(backTimeButton, regular);
}

// Besides clearing the samples, this brings both indexes to zero, so the next Record starts its
// clock at 0.
void PanelButtons::ResetTimeline() {
    timeline.Clear();
    currentTime = 0;
    endTime = 0;
    if (timeLine) {
        timeLine->maxValue = 1;
        timeLine->SetValueWithoutNotify(0);
    }
    if (currentTimeText) currentTimeText->text = TimeText(0);
    if (endTimeText) endTimeText->text = TimeText(0);
}

// ---------------------------------------------------------------- daily calendar

void PanelButtons::DailyReward() {
    DailyCalendar* calendar = DailyCalendar::instance;
    if (!calendar) return;
    calendar->DailyReward();
    // Keeps touches on the calendar from drawing lines behind it; CloseDaily turns the pen on
    // again.
    if (calendar->offered()) SetDrawing(false);
}

void PanelButtons::CloseDaily() {
    DailyCalendar* calendar = DailyCalendar::instance;
    if (calendar) {
        calendar->CloseDaily();
        // Rewards map to vehicles with an offset of two: a count of 2 gives vehicle 0 and 3 gives
        // vehicle 1. A count below 2, or one past the list, leaves the vehicle as it is.
        const int won = calendar->rewardedCount - 2;
        if (won >= 0 && won < static_cast<int>(vehicles.size())) SpawnPlayer(won);
    }
    SetDrawing(true);
}

RT_REGISTER_COMPONENT(PanelButtons, "PanelButtons") {
    t.Field("vehicles", &PanelButtons::vehicles);
    t.Field("startPosition", &PanelButtons::startPosition);
    t.Field("linecreator", &PanelButtons::linecreator);
    t.Field("buttons", &PanelButtons::buttons);
    t.Field("penButtons", &PanelButtons::penButtons);
    t.Field("pauseButton", &PanelButtons::pauseButton);
    t.Field("target", &PanelButtons::target);
    t.Field("regular", &PanelButtons::regular);
    t.Field("deactive", &PanelButtons::deactive);
    t.Field("sliderFill", &PanelButtons::sliderFill);
    t.Field("slider", &PanelButtons::slider);
    t.Field("lines", &PanelButtons::lines);
    t.Field("pause", &PanelButtons::pause);
    t.Field("savePanel", &PanelButtons::savePanel);
    t.Field("joystick", &PanelButtons::joystick);
    t.Field("tutorial", &PanelButtons::tutorial);
    t.Field("finishBanner", &PanelButtons::finishBanner);
    t.Field("vehicleButton", &PanelButtons::vehicleButton);
    t.Field("forwardColor", &PanelButtons::forwardColor);
    t.Field("backColor", &PanelButtons::backColor);
    t.Field("emptyColor", &PanelButtons::emptyColor);
    t.Field("normalColor", &PanelButtons::normalColor);
    t.Field("bouncyColor", &PanelButtons::bouncyColor);
    t.Field("rewindButton", &PanelButtons::rewindButton);
    t.Field("backTimeButton", &PanelButtons::backTimeButton);
    t.Field("currentTimeText", &PanelButtons::currentTimeText);
    t.Field("endTimeText", &PanelButtons::endTimeText);
    t.Field("timeLine", &PanelButtons::timeLine);
    t.Field("palette", &PanelButtons::palette);
    t.Field("swatches", &PanelButtons::swatches);
    t.Method("Pencil", &PanelButtons::Pencil);
    t.Method("Line", &PanelButtons::Line);
    t.Method("ChangePencilState", &PanelButtons::ChangePencilState);
    t.Method("Eraser", &PanelButtons::Eraser);
    t.Method("ClearAll", &PanelButtons::ClearAll);
    t.Method("DestroyLastLine", &PanelButtons::DestroyLastLine);
    t.Method("Play", &PanelButtons::Play);
    t.Method("Stop", &PanelButtons::Stop);
    t.Method("PauseGame", &PanelButtons::PauseGame);
    t.Method("TogglePlay", &PanelButtons::TogglePlay);
    t.Method("Pause", &PanelButtons::Pause);
    t.Method("ShowAd", &PanelButtons::ShowAd);
    // SpawnPlayer has two overloads, and the cast picks the one that takes an index.
    t.Method("SpawnPlayer", static_cast<void (PanelButtons::*)(int)>(&PanelButtons::SpawnPlayer));
    t.Method("KinematicPlayer", &PanelButtons::KinematicPlayer);
    t.Method("UnKinematicPlayer", &PanelButtons::UnKinematicPlayer);
    t.Method("SetBlackLinesColor", &PanelButtons::SetBlackLinesColor);
    t.Method("SetNaturalLinesColor", &PanelButtons::SetNaturalLinesColor);
    t.Method("ChooseColour", &PanelButtons::ChooseColour);
    t.Method("SetPlayerAtTimePosition", &PanelButtons::SetPlayerAtTimePosition);
    t.Method("RewindTime", &PanelButtons::RewindTime);
    t.Method("FutureTime", &PanelButtons::FutureTime);
    t.Method("EnableRewind", &PanelButtons::EnableRewind);
    t.Method("DisableRewind", &PanelButtons::DisableRewind);
    t.Method("EnableFuture", &PanelButtons::EnableFuture);
    t.Method("DisableFuture", &PanelButtons::DisableFuture);
    t.Method("SpeedTime", &PanelButtons::SpeedTime);
    t.Method("SlowTime", &PanelButtons::SlowTime);
    t.Method("NormalTime", &PanelButtons::NormalTime);
    t.Method("ResetTimeline", &PanelButtons::ResetTimeline);
    t.Method("CloseDaily", &PanelButtons::CloseDaily);
    t.Inspect([](const PanelButtons& p, rt::Json& out) {
        out["i"] = p.i;
        out["play"] = p.play;
        out["active"] = p.active;
        out["eraser"] = p.eraser;
        out["vehicle"] = p.vehicle;
        out["currentTime"] = p.currentTime;
        out["endTime"] = p.endTime;
        out["samples"] = p.timeline.size();
        out["firstSample"] = p.timeline.first();
        // Derived from currentTime on request, so it is also valid at an index that has no sample.
        out["runTime"] = p.RunTimeAt(p.currentTime);
        out["timelineBytes"] = p.timeline.Bytes();
        out["reloadCount"] = p.reloadCount;
        out["colour"] = p.colour;
    });
}

} // namespace game
