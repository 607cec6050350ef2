/*
 * Drives one endless session from choosing a vehicle to the restart. Start places a vehicle with
 * physics switched off; TapToStart turns on the drives and physics, and StartGame, a separate
 * call, starts the spawner and the score. GameOver opens a short revive offer on the first ending
 * and goes straight to the end screen on the second. A revive builds a fresh vehicle and returns
 * to the waiting state, while a restart reloads the scene. The flags waiting_, inGame, isGameOver
 * and gameOvered carry the phase, and Running() combines them, so a change to one phase has to
 * keep them consistent.
 */
#include "game/modes/endless/EndlessRun.h"

#include "game/base/PrefKeys.h"
#include "game/base/StoredValue.h"
#include "game/core/cameras/SmoothCamera.h"
#include "game/core/drawing/Line.h"
#include "game/economy/DailyCalendar.h"
#include "game/modes/SceneFlow.h"
#include "game/modes/endless/EndlessObstacles.h"
#include "game/services/AdManager.h"
#include "game/services/SoundController.h"
#include "runtime/anim/Animation.h"
#include "runtime/anim/Animator.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Text.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

// The offer counts 3, 2, 1 with about one real second for each number.
constexpr int kOfferSeconds = 3;
// Lines whose every point is this far behind the vehicle are gone from view for good.
constexpr float kLineBehind = 40;

// Scene references may be left unassigned; an empty handle makes the call do nothing instead of
// failing.
void Show(const rt::Handle<rt::Object>& o, bool on) {
    if (o) o->SetActive(on);
}

void SetText(const rt::Handle<rt::ui::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

void SetAutoSimulation(bool on) {
    if (auto* world = rt::PhysicsWorld::CurrentOrNull()) world->autoSimulation = on;
}

// Without a physics world this answers false, so Running() is false too and no points are given.
bool AutoSimulation() {
    auto* world = rt::PhysicsWorld::CurrentOrNull();
    return world && world->autoSimulation;
}

// The part named "body": the template's first child, or a child of it.
rt::Object* BodyOf(rt::Object& root) {
    // A template without children gives null here, which ToStartPos reports as a missing body.
    rt::Object* first = root.GetChild(0);
    if (!first) return nullptr;
    if (first->name == "body") return first;
    return first->FindChild("body");
}

} // namespace

EndlessRun::EndlessRun() = default;
// The slot is cleared only while it still points at this object, so a run that has taken it over
// in the meantime stays registered.
EndlessRun::~EndlessRun() {
    if (instance == this) instance = nullptr;
    StepDown();
}

void EndlessRun::Awake() {
    EndlessManager::Awake();
    instance = this;
    BecomeCurrent();
    // ScoreRoutine gives no points while the scale is 0, so a scale left at 0 by a pause must not
    // carry over into a new run.
    rt::Time::SetTimeScale(1);
}

void EndlessRun::OnDestroy() {
    if (instance == this) instance = nullptr;
    StepDown();
    EndlessManager::OnDestroy();
}

void EndlessRun::Start() {
    UpdateCoins();
    // Taken over before the first Update, so coins already counted at the start do not set off the
    // coin sound.
    coinsSeen_ = currentCoins;
    // Physics stands still until TapToStart, which keeps the placed vehicle from falling while the
    // player chooses.
    SetAutoSimulation(false);
    SetListenersForSelect();
    // With nothing stored the choice is vehicle 0. A stored id that is no longer in the list or no
    // longer owned is replaced by 0 inside ChooseCar.
    ChooseCar(Prefs().GetInt(keys::kLastVehicle, 0));
    if (auto* calendar = DailyCalendar::instance.get())
        calendar->HostStart();
    else if (!Prefs().HasKey(keys::kFirst))
        Prefs().SetInt(keys::kFirst, 1);
    if (AdManager::instance) AdManager::timeToLoad = 20;
    SetText(score, "0");
}

void EndlessRun::Update() {
    // A picked coin is paid by the coin itself; the run only hears it.
    if (currentCoins != coinsSeen_) {
        // The counts are compared once a frame, so several coins picked within one frame give a
        // single sound.
        coinsSeen_ = currentCoins;
        Play(coinSound);
    }
}

void EndlessRun::FixedUpdate() {
    rt::Object* body = currentPlayerBody.get();
    if (!body) return;
    if (rt::Object* t = track.get()) {
        rt::Vec3 p = t->transform().position();
        // Only x is taken over. The track keeps its own y and z, so it does not rise or drop with
        // the vehicle.
        p.x = body->transform().position().x;
        t->transform().SetPosition(p);
    }
    SweepLines();
}

// ---------------------------------------------------------------- vehicles

bool EndlessRun::Owned(int n) const {
    if (n < 0 || n >= static_cast<int>(vehicles.size())) return false;
    auto& prefs = Prefs();
    // With no stored count the default 2 gives n < 1, so a new player owns just vehicle 0, the one
    // ChooseCar falls back to.
    if (n < dailyVehicles) return n < prefs.GetInt(keys::kRewardedCount, 2) - 1;
    const int level = n - dailyVehicles;
    if (level < static_cast<int>(levelUnlocks.size())) {
        const int need = levelUnlocks[static_cast<std::size_t>(level)];
        // Either counter reaching the needed level is enough to open the vehicle.
        return prefs.GetInt(keys::MaxLevel(0), 0) >= need || prefs.GetInt(keys::kMaxLevelForAll, 0) >= need;
    }
    return prefs.GetInt(keys::BuyCar(level - static_cast<int>(levelUnlocks.size())), 0) == 1;
}

// A button with no matching vehicle is disabled as well, because Owned refuses ids outside the
// list.
void EndlessRun::SetListenersForSelect() {
    // The buttons call ChooseCar(i) from their content; here they follow what the player owns.
    for (std::size_t i = 0; i < chooseVehicleImages.size(); ++i)
        if (auto* b = chooseVehicleImages[i].get()) b->interactable = Owned(static_cast<int>(i));
    ShowChosen();
}

// The fade reads the buttons' interactable flags, not Owned, so SetListenersForSelect has to have
// set them for the picture to be right. Only the alpha of the picture changes; its colour stays as
// authored.
void EndlessRun::ShowChosen() {
    const int chosen = GameContext::Current().player.currentChar;
    for (std::size_t i = 0; i < chooseVehicleImages.size(); ++i)
        if (auto* b = chooseVehicleImages[i].get()) {
            if (auto* img = b->object().GetComponent<rt::ui::Image>())
                img->color = static_cast<int>(i) == chosen ? chosenColor : notChosenColor;
            // A vehicle not owned yet shows faded.
            if (rt::Object* picture = b->object().FindChild("Picture"))
                if (auto* img = picture->GetComponent<rt::ui::Image>())
                    img->color.a = b->interactable ? 1.0f : 0.3f;
        }
}

// Serves the buttons, Start and the revive. An unusable id is not an error for the caller: it is
// logged and vehicle 0 is taken, and that replacement is also what gets stored. The vehicle in the
// scene is rebuilt on each call, even for the id already chosen.
void EndlessRun::ChooseCar(int n) {
    if (n < 0 || n >= static_cast<int>(vehicles.size())) {
        // The size is cast to int before 1 is subtracted, so an empty list prints -1 and not a
        // huge unsigned number.
        rt::Log::Warning("EndlessRun: vehicle id " + std::to_string(n) + " is outside the list (0.." +
                         std::to_string(static_cast<int>(vehicles.size()) - 1) +
                         "); the first vehicle rides");
        n = 0;
    } else if (!Owned(n)) {
        rt::Log::Warning("EndlessRun: vehicle id " + std::to_string(n) +
                         " is not owned; the first vehicle rides");
        n = 0;
    }
    // Must be set before ToStartPos and ShowChosen, which both read the id from the context and
    // take no argument for it.
    GameContext::Current().player.currentChar = n;
    Prefs().SetInt(keys::kLastVehicle, n);
    ToStartPos(startPos.x, startPos.y, 0);
    ShowChosen();
}

// Replaces the vehicle rather than moving it, so the new one starts without the old one's speed,
// rotation or damage. The old one is found by its tag: a vehicle without the MainPlayer tag would
// stay in the scene beside the new one.
void EndlessRun::ToStartPos(float x, float y, float z) {
    for (rt::Object* old : engine().FindObjectsWithTag("MainPlayer"))
        engine().Destroy(old);
    // Emptied before the checks below, so if no new vehicle can be made, FixedUpdate and
    // SweepLines find no body and do nothing.
    currentPlayerBody.reset();
    const int id = GameContext::Current().player.currentChar;
    if (id < 0 || id >= static_cast<int>(vehicles.size()) || vehicles[static_cast<std::size_t>(id)].empty()) {
        rt::Log::Warning("EndlessRun: no vehicle template for vehicle id " + std::to_string(id));
        return;
    }
    rt::Object* vehicle = rt::Instantiate(vehicles[static_cast<std::size_t>(id)], rt::Vec3{x, y, z});
    if (!vehicle) return;
    rt::Object* body = BodyOf(*vehicle);
    if (!body) {
        rt::Log::Warning("EndlessRun: vehicle '" + vehicle->name + "' has no part named \"body\"");
        return;
    }
    currentPlayerBody = body;
    // Each new body gets its own idle component; StartCheckIdle and GameOver reach the checks
    // through idle::instance.
    body->AddComponent<idle>();
    if (auto* f = follower.get()) f->target = body;
    // The drive waits for the tap.
    for (auto* f : vehicle->GetComponentsInChildren<rt::ConstantForce2D>(true))
        f->SetEnabled(false);
}

// ---------------------------------------------------------------- the run

void EndlessRun::SetDrives(bool on) {
    for (auto* f : engine().FindComponentsOnActiveObjects<rt::ConstantForce2D>())
        f->SetEnabled(on);
}

void EndlessRun::SetFollower(bool on) {
    if (auto* f = follower.get()) f->SetEnabled(on);
}

void EndlessRun::Play(const rt::Handle<rt::AudioSource>& sound) const {
    // The switch is read at each play, so turning sound off counts from the next effect on.
    if (DisableSound::isDisabled) return;
    if (auto* s = sound.get()) s->Play();
}

bool EndlessRun::Running() const {
    // Both game over flags are needed: the first ending sets both, but an ending after a revive
    // sets only gameOvered. inGame alone would not do, since it stays true during the offer until
    // GameOverPanel clears it.
    return inGame && !waiting_ && !isGameOver && !gameOvered && AutoSimulation();
}

void EndlessRun::TapToStart() {
    // Later taps during the run are ignored, so the start sound and the stall timer are not set
    // off again.
    if (!waiting_) return;
    waiting_ = false;
    // Only the image is switched off; the panel object itself stays active.
    if (auto* panel = tapToStartPanel.get())
        if (auto* img = panel->GetComponent<rt::ui::Image>()) img->SetEnabled(false);
    Show(tapToStartText, false);
    Show(vehicleChoice, false);
    // Drives go on before physics, so the first simulated step already pushes the vehicle. This
    // undoes the disabling done in ToStartPos.
    SetDrives(true);
    SetAutoSimulation(true);
    Play(startSound);
    // A revived run arms its stall checks once it runs again, not while it waits for the tap.
    if (isRevived) Invoke("StartCheckIdle", kReviveGrace, [this] { StartCheckIdle(); });
}

void EndlessRun::StartGame() {
    // Runs once per scene load, as started_ is not reset by a revive. The spawner is thus started
    // a single time, and ActivateSavingMe starts its own score routine.
    if (started_) return;
    started_ = true;
    StartCheckIdle();
    if (auto* s = spawner.get()) s->StartSpawn();
    // Must be true before the routine starts, because its loop ends as soon as it sees inGame
    // false.
    inGame = true;
    StartRoutine(ScoreRoutine());
}

void EndlessRun::StartCheckIdle() {
    if (idle* checks = idle::instance.get()) checks->StartCheck();
}

void EndlessRun::AddScore(int count) {
    currentScore += count;
    SetText(score, std::to_string(currentScore));
}

rt::Routine EndlessRun::ScoreRoutine() {
    // Steps follow a fixed real-time schedule: a wait ends on the first frame after its time, so
    // waiting a fresh 0.125 s each step would lose the overshoot (15 a second at 60 frames a second).
    double next = rt::Time::unscaledTime();
    while (inGame) {
        // Time spent paused or waiting is not paid later: the schedule moves on, but the points
        // for those steps are dropped.
        if (rt::Time::timeScale() != 0 && Running()) AddScore(kScoreStep);
        // Advancing from the planned time keeps the average rate. A step due at 10.125 that
        // resumes at 10.133 sets the next to 10.250 and waits 0.117 s. After a long frame the
        // waits become 0 until the schedule has caught up.
        next += kScoreInterval;
        co_await rt::RealSeconds(std::max(0.0, next - rt::Time::unscaledTime()));
    }
}

void EndlessRun::GameOver() {
    // Several causes may report the same ending; only the first report counts until a revive
    // clears the flag.
    if (gameOvered) return;
    gameOvered = true;
    // A revived run may end within its grace time, and the pending call would then arm the stall
    // checks after the end.
    CancelInvoke("StartCheckIdle");
    if (idle* checks = idle::instance.get()) checks->StopChecks();
    if (coutdown) coutdown->object().SetActive(false);
    if (isGameOver) return;
    Play(fallSound);
    // The revive is offered once, so the second ending skips the countdown.
    if (isRevived) {
        GameOverPanel();
        return;
    }
    isGameOver = true;
    gameOverKeep = StartRoutine(GameOverKeep());
}

// Timed by the unscaled clock, so the offer also runs out while the time scale is 0. A revive ends
// this routine through StopAllRoutines before it can reach the end screen.
rt::Routine EndlessRun::GameOverKeep() {
    // Set before the polling routine starts, since that loop runs only while the flag is true.
    enableRewardChecked = true;
    StartRoutine(CheckRewardedReady());
    Show(saveMePanel, true);
    SetFollower(false);
    rt::ui::Image* ring = coutdownFill ? coutdownFill->GetComponent<rt::ui::Image>() : nullptr;
    for (int i = kOfferSeconds; i >= 1; --i) {
        if (coutdownFill)
            if (auto* anim = coutdownFill->GetComponent<rt::Animation>()) {
                anim->Stop();
                anim->Play("fill");
            }
        SetText(keepCoutdown, std::to_string(i));
        const double begin = rt::Time::unscaledTime();
        // The ring empties over the second.
        while (rt::Time::unscaledTime() - begin < 1.0) {
            // A quarter of a second into a number the ring stands at 0.75.
            if (ring) ring->fillAmount = static_cast<float>(1.0 - (rt::Time::unscaledTime() - begin));
            co_await rt::NextFrame{};
        }
    }
    Show(saveMePanel, false);
    GameOverPanel();
}

// Asks about the video once per real second, so the button can become usable or unusable during
// the offer. Without an AdManager the button keeps the state it had.
rt::Routine EndlessRun::CheckRewardedReady() {
    while (enableRewardChecked) {
        if (AdManager* ads = AdManager::instance.get()) {
            const bool ready = ads->CheckRewardedReady();
            if (reviveImage) reviveImage->color = ready ? activeCollectColor : disabledCollectColor;
            if (reviveButton) reviveButton->interactable = ready;
        }
        co_await rt::RealSeconds(1);
    }
}

void EndlessRun::SaveMe() {
    // Refuses a second revive, a second request while one is under way, and a request before the
    // run has ended.
    if (isRevived || reviveAsked_ || !gameOvered) return;
    rt::Handle<EndlessRun> self(this);
    // Through the ad service's one offer: no video, nothing pending; a reward after this scene is
    // gone finds no run to revive.
    reviveAsked_ = AdManager::OfferReward("revive", [self] {
        if (EndlessRun* run = self.get()) run->OnRewardedAdDisplayedEvent();
    });
}

void EndlessRun::OnRewardedAdDisplayedEvent() {
    reviveAsked_ = false;
    if (isRevived) return;
    ActivateSavingMe();
}

// The order matters: flags first, then the old routines stop, then the new score routine starts,
// and the vehicle is placed before the wait for a tap begins. Score and coins are left alone, so
// the run continues with what it had.
void EndlessRun::ActivateSavingMe() {
    Show(fireParticles, false);
    isGameOver = false;
    inGame = true;
    isRevived = true;
    gameOvered = false;
    // Ends the countdown, the video polling and the old score loop. That loop is still alive
    // during the offer because inGame stays true; left running beside the new one, it would double
    // the points.
    StopAllRoutines();
    StartRoutine(ScoreRoutine());
    Show(saveMePanel, false);
    Play(reviveSound);
    ChooseCar(GameContext::Current().player.currentChar);
    SetFollower(true);
    // Physics stops again until the tap, as before the first start.
    SetAutoSimulation(false);
    SetDrives(false);
    // Nothing spawned yet (the run ended before its first obstacle): back to the start.
    rt::Vec3 p{startPos.x, startPos.y - 1, 0};
    bool onObstacle = false;
    if (SpawnerScript* s = spawner.get())
        if (rt::Object* last = s->lastSpawnedTransform.get()) {
            p = last->transform().position();
            onObstacle = true;
        }
    // The camera is put at the new place directly, so it does not have to travel there from where
    // the vehicle fell.
    if (rt::Object* cam = follower ? &follower->object() : nullptr)
        cam->transform().SetPosition({p.x, p.y + 1, -10});
    // With the last obstacle at (50, 2) the vehicle and camera go to y 3 and the platform to y 1.
    // Without an obstacle, p lies 1 below startPos, so adding 1 gives startPos itself.
    ToStartPos(p.x, p.y + 1, 0);
    if (onObstacle && !saveMePlatform.empty()) rt::Instantiate(saveMePlatform, rt::Vec3{p.x, p.y - 1, 0});
    EnableTapToStartSceen();
    // The countdown goes on while the video is being shown, so the end screen may already be up
    // when the reward arrives.
    Show(gameOverPanel, false);
}

// The vehicle row is not brought back, so a revived run goes on with the vehicle it had.
void EndlessRun::EnableTapToStartSceen() {
    waiting_ = true;
    if (auto* panel = tapToStartPanel.get())
        if (auto* img = panel->GetComponent<rt::ui::Image>()) img->SetEnabled(true);
    Show(tapToStartText, true);
    if (tapToStartText)
        if (auto* a = tapToStartText->GetComponent<rt::Animator>()) a->SetEnabled(true);
}

void EndlessRun::GameOverPanel() {
    // Clearing these two flags lets the polling and score loops finish by themselves the next time
    // they wake.
    enableRewardChecked = false;
    inGame = false;
    SetFollower(false);
    const int best = Prefs().GetInt(keys::kBestScore, 0);
    // The record is stored before the label reads it back: with a best of 120 and a score of 150,
    // both labels show 150.
    if (best < currentScore) Prefs().SetInt(keys::kBestScore, currentScore);
    SetText(gameOverScore, std::to_string(currentScore));
    SetText(gameOverBestScore, std::to_string(Prefs().GetInt(keys::kBestScore, 0)));
    SetText(gameOverCoinsText, std::to_string(currentCoins));
    Show(gameOverPanel, true);
}

void EndlessRun::Reload() {
    Play(buttonSound);
    reloadCount += 1;
    // The load waits half a second, while the fade and the ad call start right away.
    Invoke("StartReload", 0.5f, [this] { StartReload(); });
    StartSceneFade(engine());
    if (AdManager* ads = AdManager::instance.get()) ads->ShowInterInEndless();
}

void EndlessRun::StartReload() {
    // Loading the active scene again creates a new EndlessRun with default flags, which is why
    // nothing here resets started_ or isRevived.
    engine().LoadScene(engine().activeScene().index);
}

void EndlessRun::AddReloadCount() {
    reloadCount += 1;
}

// ---------------------------------------------------------------- lines

void EndlessRun::RegisterLine(rt::Object& line) {
    // Only a handle is kept; a line destroyed elsewhere turns null and is dropped at the next
    // sweep.
    lines_.emplace_back(&line);
}

void EndlessRun::SweepLines() {
    rt::Object* body = currentPlayerBody.get();
    if (!body) return;
    // With the vehicle at x 100 the limit is 60: a line spanning 50 to 59 is destroyed, one
    // spanning 50 to 65 stays because part of it is still ahead of the limit.
    const float behind = body->transform().position().x - kLineBehind;
    std::erase_if(lines_, [&](const rt::Handle<rt::Object>& h) {
        rt::Object* o = h.get();
        if (!o) return true;
        const Line* line = o->GetComponent<Line>();
        // std::all_of is true for an empty range, so without this test a line that has no points
        // yet would be destroyed.
        if (!line || !line->points || line->points->empty()) return false;
        const bool gone = std::all_of(line->points->begin(), line->points->end(),
                                      [&](const rt::Vec2& p) { return p.x < behind; });
        if (gone) engine().Destroy(o);
        return gone;
    });
}

// Content refers to fields and methods by these strings, so renaming one here means changing the
// content as well. Members inherited from EndlessManager, such as the coins and the alarm, are
// registered here too.
RT_REGISTER_COMPONENT(EndlessRun, "EndlessRun") {
    t.Field("coinsText", &EndlessRun::coinsText);
    t.Field("currentCoins", &EndlessRun::currentCoins);
    t.Field("alarm", &EndlessRun::alarm);
    t.Field("tapToStartPanel", &EndlessRun::tapToStartPanel);
    t.Field("tapToStartText", &EndlessRun::tapToStartText);
    t.Field("vehicleChoice", &EndlessRun::vehicleChoice);
    t.Field("score", &EndlessRun::score);
    t.Field("gameOverScore", &EndlessRun::gameOverScore);
    t.Field("gameOverBestScore", &EndlessRun::gameOverBestScore);
    t.Field("gameOverCoinsText", &EndlessRun::gameOverCoinsText);
    t.Field("coutdown", &EndlessRun::coutdown);
    t.Field("keepCoutdown", &EndlessRun::keepCoutdown);
    t.Field("coutdownFill", &EndlessRun::coutdownFill);
    t.Field("saveMePanel", &EndlessRun::saveMePanel);
    t.Field("saveMePlatform", &EndlessRun::saveMePlatform);
    t.Field("gameOverPanel", &EndlessRun::gameOverPanel);
    t.Field("fire", &EndlessRun::fire);
    t.Field("explosion", &EndlessRun::explosion);
    t.Field("fireParticles", &EndlessRun::fireParticles);
    t.Field("reviveButton", &EndlessRun::reviveButton);
    t.Field("reviveImage", &EndlessRun::reviveImage);
    t.Field("disabledCollectColor", &EndlessRun::disabledCollectColor);
    t.Field("activeCollectColor", &EndlessRun::activeCollectColor);
    t.Field("chosenColor", &EndlessRun::chosenColor);
    t.Field("notChosenColor", &EndlessRun::notChosenColor);
    t.Field("vehicles", &EndlessRun::vehicles);
    t.Field("chooseVehicleImages", &EndlessRun::chooseVehicleImages);
    t.Field("dailyVehicles", &EndlessRun::dailyVehicles);
    t.Field("levelUnlocks", &EndlessRun::levelUnlocks);
    t.Field("startPos", &EndlessRun::startPos);
    t.Field("follower", &EndlessRun::follower);
    t.Field("spawner", &EndlessRun::spawner);
    t.Field("track", &EndlessRun::track);
    t.Field("startSound", &EndlessRun::startSound);
    t.Field("coinSound", &EndlessRun::coinSound);
    t.Field("fallSound", &EndlessRun::fallSound);
    t.Field("reviveSound", &EndlessRun::reviveSound);
    t.Field("buttonSound", &EndlessRun::buttonSound);
    t.Method("TapToStart", &EndlessRun::TapToStart);
    t.Method("StartGame", &EndlessRun::StartGame);
    t.Method("AddScore", &EndlessRun::AddScore);
    t.Method("ChooseCar", &EndlessRun::ChooseCar);
    t.Method("GameOver", &EndlessRun::GameOver);
    t.Method("SaveMe", &EndlessRun::SaveMe);
    t.Method("Reload", &EndlessRun::Reload);
    t.Method("AddReloadCount", &EndlessRun::AddReloadCount);
    t.Method("StartCheckIdle", &EndlessRun::StartCheckIdle);
    t.Method("AddCoins", &EndlessRun::AddCoins);
    t.Method("UpdateCoins", &EndlessRun::UpdateCoins);
    t.Method("EnableAlarm", &EndlessRun::EnableAlarm);
    t.Method("DisableAlarm", &EndlessRun::DisableAlarm);
    t.Inspect([](const EndlessRun& m, rt::Json& out) {
        out["coins"] = EndlessManager::coins.get();
        out["currentCoins"] = m.currentCoins;
        out["currentScore"] = m.currentScore;
        out["inGame"] = m.inGame;
        out["isGameOver"] = m.isGameOver;
        out["isRevived"] = m.isRevived;
        out["gameOvered"] = m.gameOvered;
        out["waiting"] = m.waiting();
        out["vehicle"] = GameContext::Current().player.currentChar;
        out["lines"] = m.liveLines();
        // The position is reported only while a vehicle body exists, so readers must allow for the
        // two keys being absent.
        if (rt::Object* b = m.currentPlayerBody.get()) {
            const rt::Vec3 p = b->transform().position();
            out["bodyX"] = p.x;
            out["bodyY"] = p.y;
        }
    });
}

} // namespace game
