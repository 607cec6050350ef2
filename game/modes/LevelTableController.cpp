/*
 * Turns stored progress into the level grid and the vehicle row, and a press or a level-screen
 * event into the level and vehicle to play next. On the modes screen Start goes through
 * CheckAllDepencies, which makes blank level buttons, then the vehicle buttons, then selects the
 * stored vehicle, and that selection gives the grid its stars, locks and listeners. Where a
 * Level_manager exists, its events call PlayLastLevel and PlayLastLevelOfTheCar. The choice
 * travels through the preferences and loadVehicleId, while Load only fades and changes the scene
 * after a delay.
 */
#include "game/modes/LevelTableController.h"

#include "game/base/PrefKeys.h"
#include "game/base/StoredValue.h"
#include "game/core/level/Level_manager.h"
#include "game/economy/DailyCalendar.h"
#include "game/modes/SceneFlow.h"
#include "game/ui/Id.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

namespace game {

namespace {
// The scene index given to Load. Which level is played there is a separate number, stored by
// SetLevel.
constexpr int kLevelScene = 4;
// Progress thresholds for the two modes: a stored 29 leaves the sandbox locked, 30 opens it.
constexpr int kSandboxLevel = 30;
constexpr int kChaosLevel = 50;
constexpr float kVehicleButtonWidth = 200;
// The width is a starting value, since each vehicle button adds kVehicleButtonWidth to it. Three
// buttons give 800, with their centres at 200, 400 and 600.
constexpr rt::Vec2 kEmptyRowSize{200, 150};
constexpr float kGridColumnWidth = 200;

// Returns nullopt rather than a number for a missing or malformed Id, because 0 is a real vehicle
// id and callers must be able to skip the button.
std::optional<int> VehicleIdOf(const rt::Object& button) {
    const auto* label = button.GetComponent<Id>();
    if (!label) {
        rt::Log::Warning("LevelTableController: vehicle button '" + button.Path() + "' has no Id");
        return std::nullopt;
    }
    int value = 0;
    const char* first = label->id.data();
    const char* last = first + label->id.size();
    auto [end, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character that doesn't fit, so the end is compared too: "12"
    // gives 12, while "12a" and an empty text are refused.
    if (ec != std::errc{} || end != last) {
        rt::Log::Warning("LevelTableController: vehicle button '" + button.Path() + "' has Id '" + label->id +
                         "', not a vehicle id");
        return std::nullopt;
    }
    return value;
}

// The buttons still in the row (a rebuild removes the old ones only at the end of the frame).
std::vector<rt::Object*> RowButtons(rt::Object* row) {
    std::vector<rt::Object*> out;
    // A null row counts as having no children, so callers get an empty list and need no check of
    // their own.
    for (int i = 0, n = row ? row->childCount() : 0; i < n; ++i)
        if (rt::Object* b = row->GetChild(i); b && !b->IsDestroying()) out.push_back(b);
    return out;
}

void SetShown(const rt::Handle<rt::Object>& o, bool on) {
    if (o) o->SetActive(on);
}

void SetButtonColor(rt::Object& button, rt::Color c) {
    if (auto* g = button.GetComponent<rt::ui::Graphic>()) g->color = c;
}
} // namespace

// The result is a level index from 0 and is not capped by `count`, which belongs to an instance
// while this method is static. Callers that want a playable level take the smaller of it and count
// - 1.
int LevelTableController::GetMaxLevel(int vehicleId) {
    return ReadClampedInt(Prefs(), keys::MaxLevel(vehicleId), 0, 0, std::numeric_limits<int32_t>::max());
}

void LevelTableController::SetLevel(int level) {
    Prefs().SetInt(keys::kCurLevel, level);
}

// With 150 levels the last index is 149. HasKey asks whether a star entry exists, not how high it
// is, so a last level stored with 0 stars counts as finished.
bool LevelTableController::FinishedAll(int vehicleId) const {
    const int last = count - 1;
    return GetMaxLevel(vehicleId) >= last && Prefs().HasKey(keys::LevelStars(vehicleId, last));
}

void LevelTableController::Start() {
    // On the level screen the table takes the player on when the list ends or a vehicle is chosen.
    if (auto* level = Level_manager::instance.get()) {
        level->SequenceEnded.Subscribe(this, &LevelTableController::PlayLastLevel);
        level->VehicleChosen.Subscribe(this, &LevelTableController::PlayLastLevelOfTheCar);
        // Kept so that OnDestroy unsubscribes from the same object that was subscribed to here,
        // whatever Level_manager::instance holds by then.
        playScreen_ = level;
    }
    // A controller that is not on the modes screen and has no grid skips the build and serves only
    // the events above.
    if (isModes || content) CheckAllDepencies();
}

void LevelTableController::OnDestroy() {
    if (auto* level = playScreen_.get()) {
        level->SequenceEnded.UnsubscribeAll(this);
        level->VehicleChosen.UnsubscribeAll(this);
    }
}

// ---------------------------------------------------------------- building the table

void LevelTableController::CheckAllDepencies() {
    if (isModes) CheckAvalabilityOfModes();
    // The grid must exist before UpdateVehiclesInfo, which fills in buttons but makes none.
    // Vehicle 0's progress sets just the first scroll position; the refresh for the selected
    // vehicle replaces it.
    LoadLevelsTable(Prefs().GetInt(keys::MaxLevel(0), 0));
    // Has to come before UpdateVehiclesInfo, which looks for the stored vehicle's button in this
    // row.
    CheckAvailalabilityOfVehicles();
    UpdateVehiclesInfo();
}

void LevelTableController::CheckAvalabilityOfModes() {
    auto& prefs = Prefs();
    const int mine = prefs.GetInt(keys::MaxLevel(0), 0);
    const int all = prefs.GetInt(keys::kMaxLevelForAll, 0);
    auto unlock = [&](int threshold, const rt::Handle<rt::ui::Button>& button,
                      const rt::Handle<rt::Object>& lock) {
        // Either counter is enough. With 12 for vehicle 0 and 30 in the overall counter, the
        // sandbox opens and chaos stays locked.
        const bool open = mine >= threshold || all >= threshold;
        if (button) button->SetInteractable(open);
        SetShown(lock, !open);
    };
    unlock(kSandboxLevel, sandboxButton, sandboxLock);
    unlock(kChaosLevel, chaosButton, chaosLock);
    if (enableLevelsMenu) {
        // The request works once: Pause::Levels sets it before leaving for this screen, and
        // clearing it here keeps the grid closed on the next ordinary visit.
        enableLevelsMenu = false;
        OpenLevels();
    }
}

void LevelTableController::SetContentOffset(int maxLevel) {
    if (!content) return;
    // The integer division comes first, so the content moves by whole rows: level index 13 is in
    // row 2 and gives an offset of 400.
    content->anchoredPosition = {0, static_cast<float>(maxLevel / kRowLength) * kRowHeight};
}

void LevelTableController::LoadLevelsTable(int maxLevel) {
    rt::ui::RectTransform* parent = content.get();
    if (!parent) {
        rt::Log::Warning("LevelTableController on '" + object().Path() + "': no content for the level grid");
        return;
    }
    if (levelTemplate.empty()) {
        rt::Log::Warning("LevelTableController on '" + object().Path() + "': no levelTemplate");
        return;
    }
    // Rounds up so that a part-filled row gets its full height: 150 levels need 25 rows, or 5000
    // units, and 151 need 26. A negative count gives 0 rows.
    const int rows = (std::max(count, 0) + kRowLength - 1) / kRowLength;
    parent->sizeDelta.y = static_cast<float>(rows) * kRowHeight;
    for (int i = 0; i < count; ++i) {
        rt::Object* b = rt::Instantiate(levelTemplate, std::nullopt, std::nullopt, &parent->transform());
        if (!b) return;
        b->name = "Level" + std::to_string(i + 1);
        if (auto* r = b->GetComponent<rt::ui::RectTransform>()) {
            const int col = i % kRowLength, row = i / kRowLength;
            // Anchored to the top centre of the content, so x is measured from the middle column
            // line and y runs downwards. Index 7 is column 1, row 1: x is (1 - 2.5) * 200 = -300
            // and y is -1.5 * 200 = -300.
            r->anchorMin = r->anchorMax = {0.5f, 1};
            r->pivot = {0.5f, 0.5f};
            r->anchoredPosition = {(static_cast<float>(col) - (kRowLength - 1) * 0.5f) * kGridColumnWidth,
                                   -(static_cast<float>(row) + 0.5f) * kRowHeight};
        }
        if (rt::Object* t = b->FindChild("Text"))
            if (auto* text = t->GetComponent<rt::ui::Text>()) text->text = std::to_string(i + 1);
    }
    SetContentOffset(maxLevel);
}

// Updates the existing buttons for one vehicle, taking a button's place among the children as its
// level index. The children of `content` must therefore stay in the order LoadLevelsTable made
// them, with nothing else between them.
void LevelTableController::RefreshLevelsTable(int maxLevel, int id) {
    rt::ui::RectTransform* parent = content.get();
    if (!parent) return;
    auto& prefs = Prefs();
    std::vector<rt::Object*> buttons = RowButtons(&parent->object());
    for (int a = 0; a < static_cast<int>(buttons.size()); ++a) {
        rt::Object& b = *buttons[static_cast<std::size_t>(a)];
        if (rt::Object* t = b.FindChild("Text"))
            if (auto* text = t->GetComponent<rt::ui::Text>()) text->text = std::to_string(a + 1);
        // The highest reached level is itself open: a maxLevel of 3 opens indices 0 to 3, which
        // are labelled 1 to 4.
        const bool open = a <= maxLevel;
        if (auto* button = b.GetComponent<rt::ui::Button>()) {
            // This method runs again for each vehicle selection. Without the removal, listeners
            // would pile up and one press would start several loads.
            button->onClick.RemoveAllListeners();
            // The level and then the load: pressing a level plays it with the selected vehicle.
            button->onClick.AddListener([this, a] {
                SetLevel(a);
                Load(kLevelScene);
            });
            button->SetInteractable(open);
        }
        // A locked level shows no stars, even if some are stored for it. The button's children
        // named "1" to "3" each hold a star as first child, so a stored 2 lights the first two and
        // hides the third.
        const int stars = open ? prefs.GetInt(keys::LevelStars(id, a), 0) : 0;
        for (int s = 1; s <= 3; ++s)
            if (rt::Object* slot = b.FindChild(std::to_string(s)))
                if (rt::Object* star = slot->GetChild(0)) star->SetActive(s <= stars);
        if (rt::Object* lock = b.FindChild("Lock")) lock->SetActive(!open);
    }
    SetContentOffset(maxLevel);
}

void LevelTableController::CheckAvailalabilityOfVehicles() {
    rt::Object* row = buttonContainer.get();
    if (!row) {
        rt::Log::Warning("LevelTableController on '" + object().Path() + "': no buttonContainer set");
        return;
    }
    // Destroyed buttons stay in the row until the frame ends, but RowButtons leaves them out, so
    // the later steps of this rebuild see just the new ones.
    for (rt::Object* b : RowButtons(row))
        engine().Destroy(b);
    // Width and counter start over together, because InstantiateVehicleButton adds to both for
    // each button it makes.
    if (auto* r = row->GetComponent<rt::ui::RectTransform>()) r->sizeDelta = kEmptyRowSize;
    vehiclesMade_ = 0;
    auto& prefs = Prefs();
    const int daily = static_cast<int>(vehicleDailySprites.size());
    // The stored count is one more than the number of vehicles owned: the default 2 gives one
    // vehicle and 5 gives four. The number of sprites caps it, and a stored 0 gives -1, which
    // makes none.
    const int owned = std::min(prefs.GetInt(keys::kRewardedCount, 2) - 1, daily);
    // vehiclesMade_ is passed as the next free place in the row and grows only when a button was
    // made, so the three groups follow each other without gaps.
    for (int i = 0; i < owned; ++i)
        InstantiateVehicleButton(i, vehiclesMade_, vehicleDailySprites);
    const int mine = prefs.GetInt(keys::MaxLevel(0), 0);
    const int all = prefs.GetInt(keys::kMaxLevelForAll, 0);
    const int levelCount = static_cast<int>(vehicleLevelsSprites.size());
    // A vehicle needs both a sprite and an unlock number; the shorter list decides how many are
    // looked at.
    for (int j = 0; j < levelCount && j < static_cast<int>(numbersForUnlockCars.size()); ++j) {
        const int need = numbersForUnlockCars[static_cast<std::size_t>(j)];
        if (mine >= need || all >= need) InstantiateVehicleButton(j, vehiclesMade_, vehicleLevelsSprites);
    }
    for (int k = 0; k < static_cast<int>(vehicleChaosSprites.size()); ++k)
        if (prefs.GetInt(keys::BuyCar(k), 0) == 1)
            InstantiateVehicleButton(k, vehiclesMade_, vehicleChaosSprites);

    // The calendar's reduced copy unlocks the daily vehicles' buttons it has.
    if (auto* checker = GetComponent<DailyRewardChecker>()) {
        checker->chooseVehicleImages.clear();
        // Done after the rebuild so that the checker holds the new buttons. Daily vehicles have
        // the lowest ids, from 0 to daily - 1, so comparing the id is enough to pick them out.
        for (rt::Object* b : RowButtons(row))
            if (auto id = VehicleIdOf(*b); id && *id < daily)
                checker->chooseVehicleImages.push_back(b->GetComponent<rt::ui::Button>());
        checker->Check();
    }
}

void LevelTableController::InstantiateVehicleButton(int ind, int activeIndex,
                                                    const std::vector<rt::AssetPath>& sprites) {
    rt::Object* row = buttonContainer.get();
    if (!row || vehicleButtonTemplate.empty()) return;
    const int daily = static_cast<int>(vehicleDailySprites.size());
    const int levelCount = static_cast<int>(vehicleLevelsSprites.size());
    int vehicleId = ind;
    // The group is recognised by the address of the list, so callers must pass the member itself
    // and not a copy. With 7 daily and 5 level sprites, level vehicle 2 gets id 9 and chaos
    // vehicle 2 gets id 14. Progress is stored under these ids, so lengthening an earlier list
    // moves the later vehicles to other ids.
    if (&sprites == &vehicleLevelsSprites) vehicleId = daily + ind;
    if (&sprites == &vehicleChaosSprites) vehicleId = daily + levelCount + ind;
    rt::Object* b = rt::Instantiate(vehicleButtonTemplate, std::nullopt, std::nullopt, &row->transform());
    if (!b) return;
    b->name = "Vehicle" + std::to_string(vehicleId);
    Id* label = b->GetComponent<Id>();
    if (!label) label = b->AddComponent<Id>();
    label->id = std::to_string(vehicleId);
    // Both numbers are captured by value: the place decides which button lights up, the id whose
    // progress is shown.
    if (auto* button = b->GetComponent<rt::ui::Button>())
        button->onClick.AddListener(
            [this, activeIndex, vehicleId] { SetActiveVehicle(activeIndex, vehicleId); });
    SetButtonColor(*b, deactiveColor);
    if (rt::Object* picture = b->GetChild(0))
        if (auto* image = picture->GetComponent<rt::ui::Image>())
            if (ind >= 0 && ind < static_cast<int>(sprites.size()))
                image->sprite = sprites[static_cast<std::size_t>(ind)];
    if (auto* r = b->GetComponent<rt::ui::RectTransform>()) {
        r->anchorMin = r->anchorMax = {0, 0.5f};
        r->pivot = {0.5f, 0.5f};
        // Places count from 0 but the first centre lies one full width in, at 200, which leaves
        // 100 units free before the button.
        r->anchoredPosition = {kVehicleButtonWidth * static_cast<float>(activeIndex + 1), 0};
    }
    if (auto* r = row->GetComponent<rt::ui::RectTransform>())
        r->sizeDelta = {r->sizeDelta.x + kVehicleButtonWidth, kEmptyRowSize.y};
    // Counted last, so the early returns above leave the place free for the next button.
    ++vehiclesMade_;
}

void LevelTableController::UpdateVehiclesInfo() {
    const int v = Prefs().GetInt(keys::kLastVehicle, 0);
    // Stays -1 when no button carries the stored id, and SetActiveVehicle then colours none as
    // active.
    int n = -1;
    std::vector<rt::Object*> buttons = RowButtons(buttonContainer.get());
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        const auto* label = buttons[static_cast<std::size_t>(i)]->GetComponent<Id>();
        if (label && label->id == std::to_string(v)) {
            n = i;
            break;
        }
    }
    // A stored vehicle without a button highlights nothing; the grid still shows its progress.
    SetActiveVehicle(n, v);
}

// Takes two different numbers: n is the place in the row and matters only for the colours,
// indexForActivate is the vehicle id that is shown and stored. They part as soon as a vehicle is
// not owned, for example id 9 at place 3.
void LevelTableController::SetActiveVehicle(int n, int indexForActivate) {
    rt::Log::Info("Activate: " + std::to_string(n) +
                  " index for activate: " + std::to_string(indexForActivate));
    std::vector<rt::Object*> buttons = RowButtons(buttonContainer.get());
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
        SetButtonColor(*buttons[static_cast<std::size_t>(i)], i == n ? activeColor : deactiveColor);
    activeButton_ = n >= 0 && n < static_cast<int>(buttons.size()) ? n : -1;
    // Progress follows the vehicle id, whatever place its button has in the row.
    RefreshLevelsTable(GetMaxLevel(indexForActivate), indexForActivate);
    // Set in the running game's context as well as in the preferences, the second being what
    // UpdateVehiclesInfo and PlayLastLevel read back.
    loadVehicleId = indexForActivate;
    Prefs().SetInt(keys::kLastVehicle, indexForActivate);
}

void LevelTableController::OpenLevels() {
    SetShown(levels, true);
    SetShown(shadow, true);
}

void LevelTableController::CloseLevels() {
    SetShown(levels, false);
    SetShown(shadow, false);
}

// The first press with the grid open only closes it, so leaving for the menu from there takes a
// second press.
void LevelTableController::Back() {
    if (levels && levels->activeSelf()) {
        CloseLevels();
        return;
    }
    StartSceneFade(engine());
    Invoke("LoadMenu", rt::Time::timeScale() * kFadeWaitSeconds, [this] { engine().LoadScene("menu"); });
}

// ---------------------------------------------------------------- playing

void LevelTableController::Load(int leveln) {
    // LoadLev reads this field when the delay is over, so a second Load during the wait changes
    // the target of both calls.
    lev = leveln;
    StartSceneFade(engine());
    Invoke("LoadLev", rt::Time::timeScale() * kFadeWaitSeconds, [this] { LoadLev(); });
}

void LevelTableController::LoadLev() {
    engine().LoadScene(lev);
}

// With 150 levels, a stored maximum of 149 plays 149 until that level has a star entry, and 0
// afterwards. A maximum above 149 is cut to 149.
void LevelTableController::PlayLastLevelOfTheCar(int carId) {
    Prefs().SetInt(keys::kLastVehicle, carId);
    loadVehicleId = carId;
    // Reached the last level is not finished it: start over only after the last level's finish.
    int level = FinishedAll(carId) ? 0 : std::min(GetMaxLevel(carId), count - 1);
    SetLevel(level);
    rt::Log::Info("Vehicle id: " + std::to_string(carId) + " Max level: " + std::to_string(level));
    Load(kLevelScene);
}

void LevelTableController::PlayLastLevel() {
    // The scene changes only after the delay, so the choice below still reaches the next scene.
    Load(kLevelScene);
    auto& prefs = Prefs();
    int vehicle = prefs.GetInt(keys::kLastVehicle, 0);
    int level = std::min(GetMaxLevel(vehicle), count - 1);
    bool finished = FinishedAll(vehicle);
    // Moves on to another vehicle only when the stored one is done. The search takes the first
    // unfinished button in row order, not the lowest id, and passes over buttons without a usable
    // Id.
    if (finished) {
        rt::Object* row = buttonContainer.get();
        if (!row)
            rt::Log::Warning("LevelTableController on '" + object().Path() + "': no buttonContainer set");
        for (rt::Object* button : RowButtons(row)) {
            std::optional<int> id = VehicleIdOf(*button);
            if (!id || FinishedAll(*id)) continue;
            vehicle = *id;
            level = std::min(GetMaxLevel(vehicle), count - 1);
            finished = false;
            // Stored only when the search changes the vehicle; otherwise the preference already
            // holds the right one.
            prefs.SetInt(keys::kLastVehicle, vehicle);
            rt::Log::Info("Last max level: " + std::to_string(level));
            rt::Log::Info("Last vehicle id: " + std::to_string(vehicle));
            break;
        }
    }
    // Still true only if the search found no unfinished vehicle, and then the stored vehicle
    // starts again from its first level.
    if (finished) level = 0;
    loadVehicleId = vehicle;
    rt::Log::Info("Last max level: " + std::to_string(level));
    rt::Log::Info("Last vehicle id: " + std::to_string(vehicle));
    // Comes last because the search and the restart above can both still change the level.
    SetLevel(level);
}

// The quoted names are what the registry knows the members by; they are separate from the C++
// names and do not follow a rename.
RT_REGISTER_COMPONENT(LevelTableController, "LevelTableController") {
    t.Field("shadow", &LevelTableController::shadow);
    t.Field("levels", &LevelTableController::levels);
    t.Field("levelTemplate", &LevelTableController::levelTemplate);
    t.Field("content", &LevelTableController::content);
    t.Field("sandboxButton", &LevelTableController::sandboxButton);
    t.Field("chaosButton", &LevelTableController::chaosButton);
    t.Field("sandboxLock", &LevelTableController::sandboxLock);
    t.Field("chaosLock", &LevelTableController::chaosLock);
    t.Field("count", &LevelTableController::count);
    t.Field("isModes", &LevelTableController::isModes);
    t.Field("buttonContainer", &LevelTableController::buttonContainer);
    t.Field("vehicleButtonTemplate", &LevelTableController::vehicleButtonTemplate);
    t.Field("vehicleDailySprites", &LevelTableController::vehicleDailySprites);
    t.Field("vehicleLevelsSprites", &LevelTableController::vehicleLevelsSprites);
    t.Field("vehicleChaosSprites", &LevelTableController::vehicleChaosSprites);
    t.Field("activeColor", &LevelTableController::activeColor);
    t.Field("deactiveColor", &LevelTableController::deactiveColor);
    t.Field("numbersForUnlockCars", &LevelTableController::numbersForUnlockCars);
    t.Field("lev", &LevelTableController::lev);
    t.Method("Load", &LevelTableController::Load);
    t.Method("LoadLev", &LevelTableController::LoadLev);
    t.Method("PlayLastLevelOfTheCar", &LevelTableController::PlayLastLevelOfTheCar);
    t.Method("PlayLastLevel", &LevelTableController::PlayLastLevel);
    t.Method("UpdateVehiclesInfo", &LevelTableController::UpdateVehiclesInfo);
    t.Method("OpenLevels", &LevelTableController::OpenLevels);
    t.Method("CloseLevels", &LevelTableController::CloseLevels);
    t.Method("Back", &LevelTableController::Back);
    t.Inspect([](const LevelTableController& c, rt::Json& out) {
        out["activeButton"] = c.activeButton();
        out["loadVehicleId"] = LevelTableController::loadVehicleId.get();
    });
}

} // namespace game
