/*
 * Runs one play screen from building a level to paying for its finish. Awake reads the stored
 * position and vehicle, Start puts the level lists in the vehicle's order, and LoadLevel and
 * ToStartPos then build the level and set the vehicle on it. curentLevel indexes levels,
 * hintLevels and levelLineLengths alike, so those lists have to be reordered together. The vehicle
 * and the conveyors stand still until StartChar switches their forces on; Finish switches them
 * off, turns the fill amount into stars and hands these to CheckStarsCoins. Reload clears the
 * finished state and rebuilds the same position, and NextLevel moves on by loading the next
 * position and then calling Reload. Rewarded ads come back through callbacks that first check that
 * the screen still exists.
 */
#include "game/core/level/Level_manager.h"

#include "game/base/PrefKeys.h"
#include "game/base/StoredValue.h"
#include "game/core/drawing/LineCreator.h"
#include "game/core/level/FinishTrigger.h"
#include "game/core/level/UIManager.h"
#include "game/core/level/VFXController.h"
#include "game/economy/DailyCalendar.h"
#include "game/economy/EndlessManager.h"
#include "game/economy/IdleCash.h"
#include "game/economy/MultiplyVariables.h"
#include "game/economy/PerksController.h"
#include "game/services/AdManager.h"
#include "game/services/RateGame.h"
#include "game/services/RemoteFlags.h"
#include "game/services/SoundController.h"
#include "game/services/SoundEffects.h"
#include "game/ui/Id.h"
#include "game/ui/enableAnim.h"
#include "runtime/anim/Animation.h"
#include "runtime/anim/Animator.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/core/Rounding.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/Joint2D.h"
#include "runtime/physics/Physics2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <utility>

namespace game {

namespace {

// An unassigned handle is skipped, so a scene may leave out optional panels and buttons without
// each caller testing for them.
void Show(const rt::Handle<rt::Object>& o, bool on) {
    if (o) o->SetActive(on);
}

template <class C> void ShowObjectOf(const rt::Handle<C>& c, bool on) {
    if (c) c->object().SetActive(on);
}

void SetInteractable(const rt::Handle<rt::ui::Button>& b, bool on) {
    if (b) b->interactable = on;
}

// Without a physics world this does nothing, so callers need not check for one.
void SetAutoSimulation(bool on) {
    if (auto* world = rt::PhysicsWorld::CurrentOrNull()) world->autoSimulation = on;
}

constexpr rt::Color kBlack = Level_manager::kIdleButton;
constexpr rt::Color kBlue = Level_manager::kActiveButton;
// World units around the pointer the eraser clears.
constexpr float kEraserRadius = 0.6f;
// Seconds between a finish star showing and its sound, one step per star.
constexpr float kStarSoundDelay = 0.25f;

void SetColor(const rt::Handle<rt::ui::Image>& image, rt::Color c) {
    if (image) image->color = c;
}

// The coin label has to be the star's first child: CheckStarsCoins hides that same child and
// Reload shows it again. A star without children gives null.
rt::ui::Text* CoinLabelOf(rt::Object& star) {
    rt::Object* label = star.GetChild(0);
    return label ? label->GetComponent<rt::ui::Text>() : nullptr;
}

// Every constant force and surface effector of the scene: the vehicle's drive and the conveyors.
// True when one of them changed.
bool SetDrives(rt::Engine& engine, bool on) {
    bool changed = false;
    for (auto* f : engine.FindComponentsOnActiveObjects<rt::ConstantForce2D>()) {
        // The old state is compared before SetEnabled overwrites it; the other way round, changed
        // would stay false. StartChar relies on the result to tell the first start of a run from
        // later ones.
        changed = changed || f->enabled() != on;
        f->SetEnabled(on);
    }
    for (auto* e : engine.FindComponentsOnActiveObjects<rt::SurfaceEffector2D>()) {
        changed = changed || e->enabled() != on;
        e->SetEnabled(on);
    }
    return changed;
}

} // namespace

Level_manager::Level_manager() = default;
Level_manager::~Level_manager() {
    // Clears instance only while it still points here, so a screen that has since set itself in
    // Awake is not wiped out. OnDestroy does the same, and when both run, StepDown is called
    // twice.
    if (instance == this) instance = nullptr;
    StepDown();
}

// The key joins the vehicle and the position in that vehicle's order, not the template standing
// there. Star records therefore fit only as long as the vehicle's stored order stays the same.
std::string Level_manager::StarKey(int position) {
    return keys::LevelStars(GameContext::Current().player.loadVehicleId, position);
}

// ---------------------------------------------------------------- creation and start

void Level_manager::Awake() {
    instance = this;
    BecomeCurrent();
    // Puts the time scale back to 1, so that a slowed or stopped time from before does not carry
    // over into this screen.
    rt::Time::SetTimeScale(1);
    // Stored values are input: a position outside the level list would overflow the shown number.
    const int lastPosition = std::max(0, static_cast<int>(levels.size()) - 1);
    // With 200 levels the limits are 0 and 199; with an empty list lastPosition is 0, which keeps
    // the upper limit from falling below the lower one. Without loadFromSaved, curentLevel keeps
    // the value it already has.
    if (loadFromSaved) curentLevel = ReadClampedInt(Prefs(), keys::kCurLevel, 0, 0, lastPosition);
    // Only negative ids are ruled out here. An id past the end of characters gets through, and
    // ToStartPos checks for it before indexing.
    currentChar = ReadClampedInt(Prefs(), keys::kLastVehicle, 0, 0, std::numeric_limits<int32_t>::max());
    // Progress is kept under the vehicle being played, whichever way the screen was reached.
    GameContext::Current().player.loadVehicleId = currentChar;
}

void Level_manager::OnDestroy() {
    if (instance == this) instance = nullptr;
    StepDown();
}

void Level_manager::Start() {
    // Pause may have left the simulation off, and the world would then stand still in the new
    // screen.
    SetAutoSimulation(true);
    Prefs().SetString(keys::kTutorial, "true");
    Prefs().SetString(keys::kLevelTutorial, "true");
    finish = false;
    // The order matters: RemixLevels must settle the lists before LoadLevel indexes them, and
    // LoadLevel must set curlevel before ToStartPos looks for the start in it. The ink allowance
    // below is also read from the reordered list.
    RemixLevels();
    LoadLevel(curentLevel);
    ToStartPos();
    if (UIManager::instance) {
        if (curentLevel >= 0 && curentLevel < static_cast<int>(levelLineLengths.size()))
            UIManager::instance->defaultLength = levelLineLengths[static_cast<std::size_t>(curentLevel)];
        else
            rt::Log::Warning("Level_manager: no ink allowance for level position " +
                             std::to_string(curentLevel));
    }
    if (AdManager::instance) AdManager::timeToLoad = 20;
    ChooseLine(0);
    // The first start with a fresh store only leaves the mark; the daily reward is asked for from
    // the second start on.
    if (Prefs().HasKey(keys::kFirst))
        DailyReward();
    else
        Prefs().SetInt(keys::kFirst, 1);
    if (AdManager::instance) AdManager::timeToLoad = 35;
}

void Level_manager::Update() {
    // Runs each frame while the button is held, so dragging the pointer erases along its path.
    if (eraser && rt::Input::GetMouseButton(0)) Erase();
}

void Level_manager::DailyReward() {
    if (DailyCalendar::instance) DailyCalendar::instance->DailyReward();
}

// ---------------------------------------------------------------- level order

void Level_manager::RemixLevels() {
    const int v = currentChar;
    // Vehicle 0 plays the authored order. Nothing is stored for it, and templateIds_ is not filled
    // here.
    if (v == 0) return;
    const int count = static_cast<int>(levels.size());

    // Draws a new order and stores it as swaps. Afterwards entry i of templateIds_ holds the
    // position i was swapped with, which is what the replay below needs. Positions 0 and 1 lie
    // outside the ranges and keep their own index, so replaying them changes nothing.
    auto shuffleAndStore = [&] {
        templateIds_.assign(levels.size(), 0);
        for (int i = 0; i < count; ++i)
            templateIds_[static_cast<std::size_t>(i)] = i;
        ReshuffleLevels(2, 8);
        // This range and the next share position 99. Here it is the last step and can only draw
        // itself, so the swap stored for 99 is the one from the following range. The same holds
        // for 149.
        ReshuffleLevels(9, 99);
        ReshuffleLevels(99, 149);
        ReshuffleLevels(149, 199);
        for (int i = 0; i < count; ++i)
            Prefs().SetInt(keys::LevelPose(v, i), templateIds_[static_cast<std::size_t>(i)]);
        // The mark is written after the swaps, so an order counts as stored only once its entries
        // have been written.
        Prefs().SetString(keys::LevelMixed(v), "true");
    };

    if (Prefs().GetString(keys::LevelMixed(v), "false") != "true") {
        shuffleAndStore();
        return;
    }

    // Later visits replay the stored swaps. A value outside the list cannot be replayed: that order is
    // dropped and a new one made, from the authored order.
    const auto authoredLevels = levels;
    const auto authoredHints = hintLevels;
    const auto authoredLengths = levelLineLengths;
    // Swaps do not commute, so they are replayed in rising order, the order in which they were
    // drawn.
    for (int j = 0; j < count; ++j) {
        const std::string key = keys::LevelPose(v, j);
        const int p = Prefs().GetInt(key, 0);
        // Catches an order stored for a longer list as well: a stored 150 cannot be replayed in a
        // list of 120 levels.
        if (p < 0 || p >= count) {
            rt::Log::Warning("Level_manager: stored \"" + key + "\" = " + std::to_string(p) +
                             " is outside the level list (0.." + std::to_string(count - 1) + "); vehicle " +
                             std::to_string(v) + " gets a new level order");
            // The swaps before j have already been applied, so the three lists go back to the
            // authored order first. The new swaps are later replayed from that order and would
            // otherwise lead to a different one.
            levels = authoredLevels;
            hintLevels = authoredHints;
            levelLineLengths = authoredLengths;
            shuffleAndStore();
            return;
        }
        SwapPositions(j, p);
    }
}

// Shuffles the positions from start to end, both included, among themselves. Each step swaps
// position s with one drawn from s upwards, so positions already passed stay settled. A range that
// does not fit entirely is skipped: with 120 levels, 9 to 99 is shuffled and 99 to 149 is left
// alone.
void Level_manager::ReshuffleLevels(int start, int end) {
    const int count = static_cast<int>(levels.size());
    if (start < 0 || end >= count) {
        rt::Log::Warning("Level_manager: the level list has " + std::to_string(count) +
                         " entries; shuffle range " + std::to_string(start) + "-" + std::to_string(end) +
                         " skipped (it needs at least " + std::to_string(end + 1) + ")");
        return;
    }
    // Entries ahead of the current step must hold their own index for the recording below to work,
    // so a list of the wrong size is rebuilt that way.
    if (templateIds_.size() != levels.size()) {
        templateIds_.assign(levels.size(), 0);
        for (int i = 0; i < count; ++i)
            templateIds_[static_cast<std::size_t>(i)] = i;
    }
    for (int s = start; s <= end; ++s) {
        const int r = rt::Random::Range(s, end);
        // The partner is written before the swap, which also covers templateIds_. With s = 2 and r
        // = 5, entry 2 becomes 5 and is exchanged with entry 5, which still holds 5; both end as
        // 5, and entry 2 has recorded its partner.
        templateIds_[static_cast<std::size_t>(s)] = r;
        SwapPositions(s, r);
    }
}

// The hint overlay and the ink allowance belong to the level, so they travel with its template.
void Level_manager::SwapPositions(int a, int b) {
    if (a == b) return;
    // Each list is checked against its own length, because the lists may differ in size. One too
    // short for either position is left as it is instead of being read past its end.
    auto swapIn = [a, b](auto& list) {
        const auto n = static_cast<int>(list.size());
        if (a < n && b < n) std::swap(list[static_cast<std::size_t>(a)], list[static_cast<std::size_t>(b)]);
    };
    swapIn(levels);
    swapIn(templateIds_);
    swapIn(hintLevels);
    swapIn(levelLineLengths);
}

// ---------------------------------------------------------------- building the level

void Level_manager::LoadLevel(int level) {
    // The last level's confetti does not fall into this one.
    if (VFXController::instance) VFXController::instance->Clear();
    const int h = ReadClampedInt(Prefs(), keys::kHintCount, 0, 0, std::numeric_limits<int32_t>::max());
    if (hintCount) {
        hintCount->object().SetActive(h > 0);
        if (h > 0) hintCount->text = std::to_string(h);
    }
    if (UIManager::instance) UIManager::instance->ShowHeldHints(h);
    // Positions count from 0 and the shown number from 1, so position 0 reads LEVEL 1.
    if (levelNumber) levelNumber->text = "LEVEL " + std::to_string(level + 1);

    for (rt::Object* old : engine().FindObjectsWithTag("level"))
        engine().Destroy(old);
    // A restart rebuilds the same level: the hint the player got stays; another level drops it.
    if (level != hintPosition_) RemoveHintOverlay();

    // root stays null both for a missing template and for a failed build. The code further down
    // still records the position in either case, so curentLevel and the stored position always
    // follow the request.
    rt::Object* root = nullptr;
    if (level < 0 || level >= static_cast<int>(levels.size()) ||
        levels[static_cast<std::size_t>(level)].empty()) {
        rt::Log::Warning("Level_manager: no level template at position " + std::to_string(level) +
                         " (the list has " + std::to_string(levels.size()) + ")");
    } else {
        root =
            rt::Instantiate(levels[static_cast<std::size_t>(level)], rt::Vec3{0, 0, 0}, rt::Quat::Identity());
        if (!root)
            rt::Log::Warning("Level_manager: level template '" +
                             levels[static_cast<std::size_t>(level)].asset.path + "' could not be built");
    }

    if (root) {
        // templateIds_ may be empty, as it is for vehicle 0; the level's Id then keeps the value
        // from its template.
        if (level < static_cast<int>(templateIds_.size()))
            if (auto* id = root->GetComponent<Id>())
                id->id = std::to_string(templateIds_[static_cast<std::size_t>(level)]);
        auto hinges = engine().FindObjectsOfType<rt::HingeJoint2D>();
        auto distances = engine().FindObjectsOfType<rt::DistanceJoint2D>();
        auto renderers = engine().FindObjectsOfType<rt::LineRenderer>();
        root->transform().SetLocalScale(levelsScale);
        for (auto* r : renderers)
            r->SetWidths(0.25f, 0.25f);
        // The connected anchors are plain numbers in the joints and do not follow the root's
        // scale, so they are scaled by hand. Dividing by k multiplies by levelsScale.x: at a scale
        // of 0.5, k is 2 and an anchor of (4, 2) becomes (2, 1). Both axes use x, so the level
        // scale has to be uniform.
        const float k = 1.0f / levelsScale.x;
        for (auto* j : hinges)
            j->connectedAnchor = {j->connectedAnchor.x / k, j->connectedAnchor.y / k};
        for (auto* j : distances) {
            j->connectedAnchor = {j->connectedAnchor.x / k, j->connectedAnchor.y / k};
            char buf[96];
            std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(j->connectedAnchor.x),
                          static_cast<double>(j->connectedAnchor.y));
            rt::Log::Info(std::string("Distance joint anchor: ") + buf);
        }
        curlevel = root;

        // Boxes straight under the level root on the default layer are conveyors; StartChar runs them.
        for (auto* box : engine().FindObjectsOfType<rt::BoxCollider2D>()) {
            rt::Object& o = box->object();
            // The finish has a trigger of its own and must not become a conveyor. The test on the
            // component keeps it out whatever its layer.
            if (o.GetComponent<FinishTrigger>() || o.layer != 0) continue;
            // The search covers the whole scene, so the parent test keeps out boxes of other
            // objects, and boxes nested deeper in this level.
            if (o.transform().parent() != &root->transform()) continue;
            auto* conveyor = o.AddComponent<rt::SurfaceEffector2D>();
            conveyor->speed = 12;
            // A surface effector acts only through colliders marked for effector use. It is added
            // switched off, so the conveyor stands still until SetDrives turns it on with the
            // vehicle's drive.
            box->SetUsedByEffector(true);
            conveyor->SetEnabled(false);
        }
        bool finishFound = false;
        for (auto* f : engine().FindObjectsOfType<FinishTrigger>()) {
            f->object().layer = 0;
            // Compares the topmost parent rather than the direct one, so a finish nested deeper in
            // the level counts, while one belonging to another object does not.
            finishFound = finishFound || f->object().transform().root() == &root->transform();
        }
        if (!finishFound)
            rt::Log::Warning("Level_manager: level '" + root->name + "' has no object with a FinishTrigger");
    } else {
        // With the handle empty, ToStartPos puts the vehicle at the origin instead of looking for
        // a start.
        curlevel.reset();
    }

    curentLevel = level;
    // Both records, the one across vehicles and the one for the current vehicle, only ever rise
    // here: going back to position 3 after reaching 12 leaves 12 in place.
    if (Prefs().GetInt(keys::kMaxLevelForAll, 0) < level) Prefs().SetInt(keys::kMaxLevelForAll, level);
    const std::string maxKey = keys::MaxLevel(GameContext::Current().player.loadVehicleId);
    if (Prefs().GetInt(maxKey, 0) < level) Prefs().SetInt(maxKey, level);
    rt::Log::Info("Load level: " + std::to_string(level));
    // Position 9 is shown as LEVEL 10. The mark is stored before the panel opens, so the panel
    // appears once per store; picking line kind 1 in ChooseLine closes it.
    if (curentLevel == 9 && Prefs().GetString(keys::kRedLineTutorial, "false") != "true") {
        Prefs().SetString(keys::kRedLineTutorial, "true");
        Show(redLineTutorial, true);
    }
    Prefs().SetInt(keys::kCurLevel, curentLevel);
    // Each load starts its own timer. One left over from another position notices the change and
    // ends without doing anything.
    StartRoutine(CheckLevelTime());
}

void Level_manager::ToStartPos() {
    // Vehicles are found by tag, and the old one goes before the template is checked. With no
    // valid template the level therefore stands without a vehicle.
    for (rt::Object* old : engine().FindObjectsWithTag("MainPlayer"))
        engine().Destroy(old);
    if (currentChar < 0 || currentChar >= static_cast<int>(characters.size()) ||
        characters[static_cast<std::size_t>(currentChar)].empty()) {
        rt::Log::Warning("Level_manager: no vehicle template for vehicle id " + std::to_string(currentChar) +
                         " (the list has " + std::to_string(characters.size()) + ")");
        return;
    }
    rt::Object* vehicle = rt::Instantiate(characters[static_cast<std::size_t>(currentChar)]);
    // Has to follow Instantiate so that it reaches the new vehicle as well, which would otherwise
    // drive off before StartChar.
    for (auto* f : engine().FindComponentsOnActiveObjects<rt::ConstantForce2D>())
        f->SetEnabled(false);
    if (!vehicle) return;
    if (!curlevel) {
        vehicle->transform().SetPosition({0, 0, 0});
        return;
    }
    rt::Object* start = nullptr;
    // Looks at direct children only, and the last match wins. The odd spelling is the name that
    // level templates must use; without such a child the vehicle stays where its own template puts
    // it.
    for (int i = 0; i < curlevel->childCount(); ++i)
        if (curlevel->GetChild(i)->name == "StartPositon") start = curlevel->GetChild(i);
    if (!start) {
        rt::Log::Warning("Level_manager: level '" + curlevel->name + "' has no child \"StartPositon\"");
        return;
    }
    vehicle->transform().SetPosition(start->transform().position());
}

void Level_manager::StartChar() {
    // Every stroke ends in a start; only the one that sets the vehicle going is heard.
    if (SetDrives(engine(), true) && !finish) SoundEffects::Effect("start");
}

void Level_manager::Play() {
    // NextLevel skips its ad while this mark is set; a new run clears it.
    GameContext::Current().shared.wheelWasOpened = false;
    SetAutoSimulation(true);
    StartChar();
    SetColor(pauseButton, kBlack);
}

void Level_manager::Pause() {
    // Stops only the simulation and leaves the drives as they are. Play then finds nothing to
    // change and resumes a running vehicle without the start sound.
    SetAutoSimulation(false);
    SetColor(pauseButton, kBlue);
}

void Level_manager::AddReloadCount() {
    ++reloadCount;
}

void Level_manager::ChooseLine(int line) {
    // Picking a line also leaves eraser mode. LineCreator::active follows the eraser switch here
    // and in EnableErase, so the two are changed together.
    eraser = false;
    SetColor(eraserButton, kBlack);
    LineCreator::active = false;
    auto* creator = engine().FindObjectOfType<LineCreator>();
    // An unknown kind leaves the creator's present template in use; the outlines below are still
    // cleared.
    if (line < 0 || line >= static_cast<int>(linesTemplates.size())) {
        rt::Log::Warning("Level_manager: no line template for line kind " + std::to_string(line));
    } else if (creator) {
        creator->lineTemplate = linesTemplates[static_cast<std::size_t>(line)];
    }
    // All outlines go off before the chosen one comes on, so at most one line button is
    // highlighted, and none for an unknown kind.
    for (auto& entry : linesOutline)
        if (entry)
            if (auto* outline = entry->GetComponent<rt::ui::Outline>()) outline->SetEnabled(false);
    if (line == 1 && curentLevel >= 9) {
        if (rt::Object* lvl = engine().FindWithTag("level"))
            for (int i = 0; i < lvl->childCount(); ++i)
                if (lvl->GetChild(i)->name == "Tutorial") lvl->GetChild(i)->SetActive(true);
        Show(redLineTutorial, false);
    }
    if (line >= 0 && line < static_cast<int>(linesOutline.size()) &&
        linesOutline[static_cast<std::size_t>(line)])
        if (auto* outline = linesOutline[static_cast<std::size_t>(line)]->GetComponent<rt::ui::Outline>())
            outline->SetEnabled(true);
}

void Level_manager::ChooseCar(int n) {
    // The id and its stored value are set before the event, so listeners that read either see the
    // new vehicle.
    currentChar = n;
    Prefs().SetInt(keys::kLastVehicle, n);
    VehicleChosen.Raise(n);
}

void Level_manager::Reload() {
    if (IdleCash::instance) {
        ShowObjectOf(IdleCash::instance->coinsText, false);
        Show(IdleCash::instance->idleCashPanel, false);
    }
    ChooseLine(0);
    if (auto* creator = engine().FindObjectOfType<LineCreator>()) creator->isMaxLength = false;
    finish = false;
    // The vehicle is placed while the old level still stands. LoadLevel below builds the same
    // position again, so the start point is the same.
    ToStartPos();
    Show(finishPanel, false);
    Show(reloadTrigger, true);
    Show(freeCoinsButton, false);
    SetInteractable(hintButton, true);
    SetInteractable(skipButton, true);
    ResetStars();
    if (UIManager::instance) UIManager::instance->ResetStars();
    DestroyAllLines();
    if (RateGame::instance && RateGame::instance->readyToLoad && AdManager::instance &&
        !AdManager::instance->smallTime && !AdManager::instance->bigTime)
        RateGame::instance->readyToShow = true;
    // With the drives off again, the next StartChar finds a change and the start sound is heard
    // once more. LoadLevel adds the new conveyors switched off.
    SetDrives(engine(), false);
    // CheckStarsCoins may have hidden coin labels after the last finish; they have to be back
    // before the next one.
    for (auto& star : uiFinishStars)
        if (star)
            if (rt::Object* label = star->GetChild(0)) label->SetActive(true);
    LoadLevel(curentLevel);
    ResetStars();
    if (UIManager::instance) UIManager::instance->ResetStars();
    if (AdManager::instance) AdManager::instance->ShowInterInLevel();
}

void Level_manager::DestroyAllLines() {
    // The list keeps its entries, so handles can be empty by now and are tested before use.
    for (auto& line : lines)
        if (line) engine().Destroy(line.get());
}

void Level_manager::DeleteCurrentLevel() {
    for (rt::Object* old : engine().FindObjectsWithTag("level"))
        engine().Destroy(old);
    // LoadLevel keeps the overlay when the position is unchanged; here the level is being left, so
    // it goes in any case.
    RemoveHintOverlay();
}

void Level_manager::RemoveHintOverlay() {
    if (hintOverlay_) engine().Destroy(hintOverlay_.get());
    // Emptying the handle keeps a second call from destroying the same object again.
    hintOverlay_.reset();
}

void Level_manager::RegisterLine(rt::Object& line) {
    lines.emplace_back(&line);
}

std::optional<float> Level_manager::InkAllowance() const {
    // An empty result means that the position has no entry, which a caller can tell apart from an
    // allowance of 0.
    if (curentLevel < 0 || curentLevel >= static_cast<int>(levelLineLengths.size())) return std::nullopt;
    return static_cast<float>(levelLineLengths[static_cast<std::size_t>(curentLevel)]);
}

void Level_manager::NextLevel() {
    if (AdManager::instance && !GameContext::Current().shared.wheelWasOpened)
        AdManager::instance->ShowInterInLevel();
    DisableHintButtonAnimation();
    // With 200 levels, position 199 is the last: 200 is greater than 199, so the event is raised
    // and the finished level stays up. Whoever listens has to take the player on.
    if (curentLevel + 1 > static_cast<int>(levels.size()) - 1) {
        if (SequenceEnded.Empty())
            rt::Log::Warning("Level_manager: last level reached and nothing takes the player on");
        SequenceEnded.Raise();
        return;
    }
    levelsPerSession += 1;
    DeleteCurrentLevel();
    // Set here because neither LoadLevel nor Reload touches defaultLength; without it the next
    // level would keep the previous allowance.
    if (UIManager::instance && curentLevel + 1 < static_cast<int>(levelLineLengths.size()))
        UIManager::instance->defaultLength = levelLineLengths[static_cast<std::size_t>(curentLevel + 1)];
    // Reload restarts whatever curentLevel names, so LoadLevel has to advance it first. Reload
    // then builds the level anew, and the last ToStartPos places a vehicle on that final copy.
    LoadLevel(curentLevel + 1);
    Reload();
    ToStartPos();
}

void Level_manager::LoadModes() {
    // A player who has switched sound off stays muted when the scene changes.
    if (SoundController::instance && !DisableSound::isDisabled) SoundController::instance->UnMute();
    engine().LoadScene("modes");
}

// ---------------------------------------------------------------- completion

void Level_manager::Finish() {
    // The finish can be reported more than once in a run; without this guard confetti and rewards
    // would repeat. Reload opens it again.
    if (finish) return;
    if (finishText) finishText->text = leveluptexts[static_cast<std::size_t>(rt::Random::Range(0, 10))];
    if (VFXController::instance)
        VFXController::instance->Confetti();
    else
        rt::Log::Warning("Level_manager: no VFXController in the scene; the finish has no confetti");
    finish = true;
    // The run is over: the vehicle brakes to a stop on the finish ground instead of driving off the
    // end of the world behind the panel.
    SetDrives(engine(), false);
    if (rt::Object* vehicle = engine().FindWithTag("MainPlayer"))
        for (auto* body : vehicle->GetComponentsInChildren<rt::Rigidbody2D>()) {
            // The larger value wins, so a body that already brakes harder keeps its drag. The
            // vehicle is replaced on a restart, so nothing has to be set back.
            body->drag = std::max(body->drag, kFinishBrake);
            body->angularDrag = std::max(body->angularDrag, kFinishBrake);
        }
    SoundEffects::Effect("finish");
    Show(finishPanel, true);
    Show(reloadTrigger, false);
    SetInteractable(skipButton, false);
    SetInteractable(hintButton, false);
    DisableHintButtonAnimation();
    if (rt::Random::Range(0, 2) == 1) Show(freeCoinsButton, true);

    // Without a fill line the amount counts as full and earns three stars. The limits are
    // inclusive: 0.75 gives three, 0.6 gives two, 0.25 gives one and anything lower gives none.
    const float f = fillLine ? fillLine->fillAmount : 1.0f;
    rt::Log::Info("Fill amount: " + std::to_string(f));
    auto showStars = [this](int n) {
        for (int i = 0; i < n && i < static_cast<int>(uiFinishStars.size()); ++i) {
            Show(uiFinishStars[static_cast<std::size_t>(i)], true);
            // Each star is heard as it pops in (the panel shows them a quarter second apart).
            Invoke("StarSound" + std::to_string(i), kStarSoundDelay * static_cast<float>(i + 1),
                   [] { SoundEffects::Effect("star"); });
        }
    };
    if (f >= 0.75f) {
        starsCount = 3;
        ShowObjectOf(getThreeStars, false);
        showStars(3);
    } else if (f >= 0.5f) {
        starsCount = 2;
        ShowObjectOf(getThreeStars, true);
        showStars(2);
    } else if (f >= 0.25f) {
        starsCount = 1;
        ShowObjectOf(getThreeStars, true);
        showStars(1);
    } else {
        starsCount = 0;
        ShowObjectOf(getThreeStars, true);
    }
    CheckStarsCoins(true);

    // Ends the hint timer of CheckLevelTime, so the buttons do not start moving behind the panel.
    // It has to come before the next line, or the ad timer would be stopped too.
    StopAllRoutines();
    StartRoutine(StartAdTimer());

    // Full idle cash brings up its own panel; StartAdTimer tests the same flag and then shows no
    // ad.
    if (IdleCash::instance && IdleCash::instance->isFullCapacity) {
        Show(IdleCash::instance->addCoinsButton, false);
        Show(IdleCash::instance->idleCashPanel, true);
        ShowObjectOf(IdleCash::instance->coinsText, true);
        if (IdleCash::instance->idleChest) IdleCash::instance->idleChest->Play("fullChest");
    }
}

void Level_manager::CheckStarsCoins(bool disableFinishedStars) {
    // A bonus is a percentage of the 10 coins a star is worth, with halves rounded to the even
    // number: 25 percent is 2.5 and gives 2, 35 percent is 3.5 and gives 4. A perk of 20 and a
    // permanent 50 make a label of +17. These bonuses feed the label only; SetCoins below is
    // passed a plain 10 per star.
    const auto bonus = [](float percent) { return rt::RoundHalfEven(percent * 10.0f * 0.01f); };
    const int perStar = 10 + bonus(static_cast<float>(PerksController::percentagePerk)) +
                        bonus(MultiplyVariables::permanentPercentage);
    for (auto& star : uiFinishStars)
        if (star)
            if (auto* label = CoinLabelOf(*star)) label->text = "+" + std::to_string(perStar);

    auto hideLabels = [this](int count) {
        for (int i = 0; i < count && i < static_cast<int>(uiFinishStars.size()); ++i)
            if (auto& star = uiFinishStars[static_cast<std::size_t>(i)])
                if (rt::Object* label = star->GetChild(0)) label->SetActive(false);
    };

    const std::string key = StarKey(curentLevel);
    if (Prefs().HasKey(key)) {
        // Only the improvement over the stored record is paid. From one star to three the
        // difference is 2, which pays 20 coins and stores 3; finishing with one star after three
        // pays nothing and leaves the 3.
        const int old = ReadClampedInt(Prefs(), key, 0, 0, 3);
        if (starsCount >= old) {
            const int diff = starsCount - old;
            if (diff >= 1 && diff <= 3) {
                EndlessManager::SetCoins(diff * 10);
                CoinSound();
            }
            if (disableFinishedStars) hideLabels(3 - diff);
            if (diff > 0) Prefs().SetInt(key, starsCount);
            rt::Log::Info("Count stars difference: " + std::to_string(diff));
        } else if (disableFinishedStars) {
            hideLabels(3);
        }
    } else {
        if (starsCount >= 1 && starsCount <= 3) {
            EndlessManager::SetCoins(starsCount * 10);
            CoinSound();
        }
        // Stored even for zero stars, so the presence of the key means that this vehicle has
        // finished the position before.
        Prefs().SetInt(key, starsCount);
    }
    if (IdleCash::instance) IdleCash::instance->UpdateText();
}

// The coins ring after the last star has popped in.
void Level_manager::CoinSound() {
    // Timed by the stars on show, not by the coins paid: one star rings at 0.5 seconds, three at 1
    // second, one step after the last star sound.
    Invoke("CoinSound", kStarSoundDelay * static_cast<float>(starsCount + 1),
           [] { SoundEffects::Effect("coin"); });
}

void Level_manager::ResetStars() {
    // The names must match those used in Finish and CoinSound. A sound left pending would be heard
    // in the restarted run.
    for (const char* sound : {"StarSound0", "StarSound1", "StarSound2", "CoinSound"})
        CancelInvoke(sound);
    if (getThreeStars) {
        getThreeStars->transform().SetLocalScale({0, 0, 0});
        getThreeStars->object().SetActive(false);
    }
    for (auto& star : uiFinishStars) {
        if (!star) continue;
        star->transform().SetLocalScale({0, 0, 0});
        // The pop-in may still be running or waiting; both are stopped, so that nothing scales a
        // hidden star back up and the next finish starts from zero size.
        if (auto* animation = star->GetComponent<rt::Animation>()) animation->Stop();
        if (auto* appear = star->GetComponent<enableAnim>()) appear->CancelInvoke("Animation");
        star->SetActive(false);
    }
    if (finishText) finishText->transform().SetLocalScale({0, 0, 0});
}

void Level_manager::GetThreeStars() {
    if (!AdManager::instance || !AdManager::instance->isInitialized) return;
    // The ad can end after this screen is gone. The handle is then empty and the callback does
    // nothing, where a plain pointer would dangle.
    rt::Handle<Level_manager> self(this);
    AdManager::OfferReward("threeStars", [self] {
        if (self) self->OnRewardedVideoShownStars();
    });
}

void Level_manager::OnRewardedVideoShownStars() {
    ShowObjectOf(getThreeStars, false);
    starsCount = 3;
    for (std::size_t i = 0; i < 3 && i < uiFinishStars.size(); ++i)
        Show(uiFinishStars[i], true);
    // Finish has already stored its own result, so this pays just the rest: after one star, the
    // other two bring 20 coins. Passing false leaves the coin labels as Finish set them.
    CheckStarsCoins(false);
    Prefs().SetInt(StarKey(curentLevel), 3);
}

void Level_manager::FreeCoins() {
    if (!AdManager::instance || !AdManager::instance->isInitialized) return;
    rt::Handle<Level_manager> self(this);
    AdManager::OfferReward("freeCoins", [self] {
        if (self) self->OnRewardedFreeCoins();
    });
}

void Level_manager::OnRewardedFreeCoins() {
    Show(perksEffect, true);
    SoundEffects::Effect("coin");
    EndlessManager::SetCoins(300);
}

// ---------------------------------------------------------------- hints, skip, eraser, timers

void Level_manager::ShowHintOverlay() {
    if (curentLevel < 0 || curentLevel >= static_cast<int>(hintLevels.size()) ||
        hintLevels[static_cast<std::size_t>(curentLevel)].empty()) {
        rt::Log::Warning("Level_manager: no hint overlay for level position " + std::to_string(curentLevel));
        return;
    }
    // One overlay at a time: a second hint on the same level shows the same lines.
    RemoveHintOverlay();
    if (rt::Object* overlay = rt::Instantiate(hintLevels[static_cast<std::size_t>(curentLevel)])) {
        // The overlay takes the level's scale so that its lines fall on the level's shapes.
        overlay->transform().SetLocalScale(levelsScale);
        hintOverlay_ = overlay;
        // LoadLevel compares this position with the one it loads, and so keeps the overlay through
        // a restart.
        hintPosition_ = curentLevel;
    }
}

void Level_manager::Hint() {
    const int held = Prefs().GetInt(keys::kHintCount, 0);
    // Held hints are spent before an ad is offered. With one left, 0 is stored and the counter
    // disappears; the next press goes on to the ad.
    if (held > 0) {
        const int left = held - 1;
        Prefs().SetInt(keys::kHintCount, left);
        if (left == 0 && hintCount) hintCount->object().SetActive(false);
        ShowHintOverlay();
        DisableHintButtonAnimation();
        if (hintCount) hintCount->text = std::to_string(left);
        if (UIManager::instance) UIManager::instance->ShowHeldHints(left);
        return;
    }
    if (!AdManager::instance || !AdManager::instance->isInitialized) return;
    rt::Handle<Level_manager> self(this);
    AdManager::OfferReward("hint", [self] {
        if (self) self->OnRewardedVideoShownHint();
    });
}

void Level_manager::OnRewardedVideoShownHint() {
    // A hint earned by an ad is shown at once and leaves the number of held hints untouched.
    ShowHintOverlay();
    DisableHintButtonAnimation();
}

void Level_manager::SkipLevel() {
    if (!AdManager::instance || !AdManager::instance->isInitialized) return;
    rt::Handle<Level_manager> self(this);
    AdManager::OfferReward("skip", [self] {
        if (self) self->OnRewardedVideoShown();
    });
}

void Level_manager::OnRewardedVideoShown() {
    // A skipped level gets no star record and no coins, but loading the next position still raises
    // the highest level reached.
    NextLevel();
    DisableHintButtonAnimation();
}

void Level_manager::DisableHintButtonAnimation() {
    for (auto* button : {hintButton.get(), skipButton.get()}) {
        if (!button) continue;
        if (auto* animator = button->GetComponent<rt::Animator>()) animator->SetEnabled(false);
        // An animator stopped in the middle of a swing leaves the button tilted, so the rotation
        // is put straight. CheckLevelTime switches the animators on again.
        button->transform().SetLocalRotation(rt::Quat::Identity());
    }
}

void Level_manager::EnableErase() {
    // A second press leaves eraser mode again, as ChooseLine does.
    eraser = !eraser;
    SetColor(eraserButton, eraser ? kBlue : kBlack);
    LineCreator::active = eraser;
}

void Level_manager::Erase() {
    const rt::Vec2 p = rt::ScreenMapping::ScreenToWorld(rt::Input::mousePosition());
    // A cast without direction does not travel, so it finds the colliders within the radius around
    // the pointer.
    auto hits = rt::Physics2D::CircleCastAll(p, kEraserRadius, {0, 0}, rt::Physics2D::kInfinity);
    rt::Log::Info("Erase hits: " + std::to_string(hits.size()));
    for (auto& hit : hits) {
        if (!hit.collider) continue;
        rt::Object& o = hit.collider->object();
        rt::Log::Info("Erase hit: " + o.name);
        // The circle also meets the vehicle and the ground; the tag limits erasing to drawn lines.
        if (o.tag == "line") engine().Destroy(&o);
    }
    // A stroke's last piece can hold a single point: drawn as a dot, too short for a collider.
    // Those go by their point, so erasing a line leaves nothing behind.
    for (rt::Object* o : engine().FindObjectsWithTag("line")) {
        auto* r = o->GetComponent<rt::LineRenderer>();
        // Lines with two or more points are left to the collider test above, and pieces already
        // being destroyed are not handled twice.
        if (o->IsDestroying() || !r || r->positionCount() >= 2) continue;
        // Half the line's width is added so that the edge of the dot counts, not just its centre:
        // at a width of 0.25 the reach is 0.6 + 0.125 = 0.725.
        for (const rt::Vec3& q : r->positions())
            if (rt::Vec2::Distance(q.xy(), p) <=
                kEraserRadius + std::max(r->startWidth(), r->endWidth()) / 2) {
                engine().Destroy(o);
                break;
            }
    }
}

rt::Routine Level_manager::CheckLevelTime() {
    rt::Log::Info("check time");
    const int remembered = curentLevel;
    co_await rt::Seconds{15};
    // Only a change of position ends the wait early. A restart keeps the position, so the count
    // goes on from the earlier load. Otherwise the hint and skip buttons start to move after 15
    // seconds to catch the player's eye.
    if (curentLevel != remembered) co_return;
    for (auto* button : {hintButton.get(), skipButton.get()})
        if (button)
            if (auto* animator = button->GetComponent<rt::Animator>()) animator->SetEnabled(true);
}

rt::Routine Level_manager::StartAdTimer() {
    // Counts real time, so a changed time scale does not delay it.
    co_await rt::RealSeconds{10};
    // Everything is tested after the wait, because the state may have changed meanwhile: Reload
    // clears finish without stopping this routine, and an ad must not break into a new run or an
    // open wheel.
    if (finish && IdleCash::instance && !IdleCash::instance->isFullCapacity &&
        !GameContext::Current().shared.wheelIsOpen) {
        rt::Log::Info("Show wait ad..");
        if (AdManager::instance) AdManager::instance->ExtraInterstitial();
    }
}

// The strings are the registered names and repeat the members' spelling, curentLevel included. A
// member can be renamed in code while its string stays; changing the string changes the name that
// others look it up by.
RT_REGISTER_COMPONENT(Level_manager, "Level_manager") {
    t.Field("levels", &Level_manager::levels);
    t.Field("hintLevels", &Level_manager::hintLevels);
    t.Field("levelLineLengths", &Level_manager::levelLineLengths);
    t.Field("levelsScale", &Level_manager::levelsScale);
    t.Field("characters", &Level_manager::characters);
    t.Field("linesTemplates", &Level_manager::linesTemplates);
    t.Field("linesOutline", &Level_manager::linesOutline);
    t.Field("loadFromSaved", &Level_manager::loadFromSaved);
    t.Field("curentLevel", &Level_manager::curentLevel);
    t.Field("fillLine", &Level_manager::fillLine);
    t.Field("levelNumber", &Level_manager::levelNumber);
    t.Field("hintCount", &Level_manager::hintCount);
    t.Field("hintButton", &Level_manager::hintButton);
    t.Field("skipButton", &Level_manager::skipButton);
    t.Field("getThreeStars", &Level_manager::getThreeStars);
    t.Field("pauseButton", &Level_manager::pauseButton);
    t.Field("eraserButton", &Level_manager::eraserButton);
    t.Field("finishPanel", &Level_manager::finishPanel);
    t.Field("uiFinishStars", &Level_manager::uiFinishStars);
    t.Field("freeCoinsButton", &Level_manager::freeCoinsButton);
    t.Field("perksEffect", &Level_manager::perksEffect);
    t.Field("finishText", &Level_manager::finishText);
    t.Field("reloadTrigger", &Level_manager::reloadTrigger);
    t.Field("redLineTutorial", &Level_manager::redLineTutorial);
    t.Method("LoadLevel", &Level_manager::LoadLevel);
    t.Method("ToStartPos", &Level_manager::ToStartPos);
    t.Method("StartChar", &Level_manager::StartChar);
    t.Method("Play", &Level_manager::Play);
    t.Method("Pause", &Level_manager::Pause);
    t.Method("Reload", &Level_manager::Reload);
    t.Method("AddReloadCount", &Level_manager::AddReloadCount);
    t.Method("ChooseLine", &Level_manager::ChooseLine);
    t.Method("ChooseCar", &Level_manager::ChooseCar);
    t.Method("NextLevel", &Level_manager::NextLevel);
    t.Method("LoadModes", &Level_manager::LoadModes);
    t.Method("Finish", &Level_manager::Finish);
    t.Method("GetThreeStars", &Level_manager::GetThreeStars);
    t.Method("FreeCoins", &Level_manager::FreeCoins);
    t.Method("Hint", &Level_manager::Hint);
    t.Method("SkipLevel", &Level_manager::SkipLevel);
    t.Method("EnableErase", &Level_manager::EnableErase);
    // Gives a snapshot of the state for inspection and changes nothing. currentChar and coins are
    // static, so they are not tied to this object, and curlevel is left out while no level stands.
    t.Inspect([](const Level_manager& m, rt::Json& out) {
        out["curentLevel"] = m.curentLevel;
        out["finish"] = m.finish;
        out["starsCount"] = m.starsCount;
        out["reloadCount"] = m.reloadCount;
        out["eraser"] = m.eraser;
        out["currentChar"] = Level_manager::currentChar.get();
        out["levelCount"] = m.levels.size();
        out["coins"] = EndlessManager::coins.get();
        if (m.curlevel) out["curlevel"] = m.curlevel->name;
    });
}

} // namespace game
