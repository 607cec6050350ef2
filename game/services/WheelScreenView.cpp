/*
 * Runs the lucky wheel: a rewarded ad opens it, a spin picks a segment, and the player collects
 * what lies there. Enabling the screen lays out shuffled amounts and bonuses. Spin decides the
 * result first, and Rotate then only turns the wheel to it, after which setWonInfo shows the prize
 * and Collect pays it once. OpenWheelButton opens the screen through the ad service.
 * WheelArrowView animates the pointer from initialRotationSpeed, which Rotate updates every frame.
 * Bonus names such as "hint" link setInfo, setWonInfo and Collect, so a new bonus has to be
 * handled in all three.
 */
#include "game/services/WheelScreenView.h"

#include "game/base/PrefKeys.h"
#include "game/services/AdManager.h"
#include "game/services/SoundEffects.h"
#include "runtime/anim/Animator.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/core/Transform.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace game {

// ---------------------------------------------------------------- the wheel

void WheelScreenView::Start() {
    wheelWasOpened = false;
}

void WheelScreenView::ShowButton(const rt::Handle<rt::ui::Button>& b, bool on) {
    if (auto* button = b.get()) button->object().SetActive(on);
}

void WheelScreenView::OnEnable() {
    SetUp();
}

void WheelScreenView::OnDisable() {
    // Closing stops a turn in progress: nothing is shown or paid for it.
    wheelIsOpen = false;
    StopAllRoutines();
    CancelInvoke();
    turning_ = false;
}

// Builds a fresh wheel each time the screen is enabled. The old bonuses are cleared and the wheel
// reset before setInfo places new ones, because checkEmployed relies on the list of taken segments
// and on the miss counter that ResetWheel sets to zero.
void WheelScreenView::SetUp() {
    ShowButton(spinButton, true);
    ShowButton(noThanksButton, false);
    ShowButton(spinAgainButton, false);
    if (gotPanel) gotPanel->SetActive(false);
    prizeShown_ = collected_ = false;
    employedPositions.clear();
    employedBonuses.clear();
    noOpennedVehicles.clear();
    auto& prefs = Prefs();
    int running = 0;
    for (int i = 0; i < static_cast<int>(vehiclesSprites.size()); ++i)
        if (prefs.GetInt(keys::BuyCar(i), 0) == 0) noOpennedVehicles[running++] = i;
    for (auto& t : WheelTexts)
        if (t) t->object().SetActive(true);
    for (auto& b : WheelBoosters)
        if (auto* img = b.get()) {
            img->object().SetActive(false);
            if (img->object().childCount() > 0) img->object().GetChild(0)->SetActive(false);
        }
    ResetWheel();
    ShuffleRewards();
    setInfo();
    // Every label shows its segment's amount, whatever the bonuses did.
    for (std::size_t i = 0; i < WheelTexts.size() && i < WheelPoses.size(); ++i)
        if (auto* t = WheelTexts[i].get()) t->text = std::to_string(WheelPoses[i]);
}

// Prepares one turn without touching the layout: amounts and bonuses stay on their segments for a
// further spin. The base of -3600 is ten full turns still to go, and factor, from 7000 to 10999,
// varies how fast they pass.
void WheelScreenView::ResetWheel() {
    angle_ = 0;
    if (Wheel) Wheel->transform().SetLocalEulerZ(0);
    pos = WheelRes = 0;
    rotation = 0;
    checkEmployedCouns = 0;
    collectedItem.clear();
    initialRotation = -3600;
    factor = static_cast<float>(rt::Random::Range(7000, 11000));
}

// Since j is below i, every amount ends up on a different segment from before when there are at
// least two. Drawing j up to and including i would let some stay. The shuffle works on WheelPoses
// itself, so it must run before the labels are written.
void WheelScreenView::ShuffleRewards() {
    for (int i = segments() - 1; i >= 0; --i) {
        const int j = rt::Random::Range(0, i); // j < i, and 0 when i is 0
        std::swap(WheelPoses[static_cast<std::size_t>(i)], WheelPoses[static_cast<std::size_t>(j)]);
    }
}

// Draws random segments until one is free. The miss counter is shared by all calls since
// ResetWheel and ends the search on a full wheel: with eight segments, the ninth miss returns 0.
// That segment may be taken, so the caller must leave the final decision to Place.
int WheelScreenView::checkEmployed() {
    const int n = segments();
    if (n <= 0) return 0;
    while (true) {
        const int a = rt::Random::Range(0, n);
        if (std::find(employedPositions.begin(), employedPositions.end(), a) == employedPositions.end())
            return a;
        ++checkEmployedCouns;
        if (checkEmployedCouns >= n + 1) return 0;
    }
}

// Puts a bonus on a segment, or returns false and changes nothing if one is there already. The
// bonus counts even where the segment has no label or picture, because the result is read from
// employedBonuses and not from the screen.
bool WheelScreenView::Place(int segment, const std::string& bonus, const rt::AssetPath& picture, bool badge) {
    if (employedBonuses.count(segment)) {
        rt::Log::Info("Wheel: no free segment for the " + bonus + " bonus; it is left out this time");
        return false;
    }
    employedBonuses[segment] = bonus;
    employedPositions.push_back(segment);
    const auto s = static_cast<std::size_t>(segment);
    if (s < WheelTexts.size() && WheelTexts[s]) WheelTexts[s]->object().SetActive(false);
    if (s < WheelBoosters.size())
        if (auto* img = WheelBoosters[s].get()) {
            img->sprite = picture;
            img->object().SetActive(true);
            // The picture's first child is the badge, shown for vehicles only.
            if (img->object().childCount() > 0) img->object().GetChild(0)->SetActive(badge);
        }
    return true;
}

void WheelScreenView::setInfo() {
    auto& prefs = Prefs();
    // -1 means the bonus is not on the wheel. carPos holds a vehicle index, whereas noAdsPos and
    // uniqueCarPos hold segments, so they must not be mixed. Each is set only after Place has
    // succeeded.
    carPos = noAdsPos = uniqueCarPos = -1;
    if (segments() <= 0) return;
    Place(checkEmployed(), "hint", hintSprite, false);

    // The segment is drawn even when no vehicle is left to win; in that case it simply stays a
    // coin segment.
    const int vehicleSegment = checkEmployed();
    if (!noOpennedVehicles.empty()) {
        auto it = noOpennedVehicles.begin();
        std::advance(it, rt::Random::Range(0, static_cast<int>(noOpennedVehicles.size())));
        const int group = it->second;
        if (Place(vehicleSegment, "skin", vehiclesSprites[static_cast<std::size_t>(group)], true))
            carPos = group;
    }

    const int noAdsSegment = checkEmployed();
    if (prefs.GetString(keys::kNoAds) != "true" && Place(noAdsSegment, "noAds", noAdsSprite, false))
        noAdsPos = noAdsSegment;

    const int uniqueSegment = checkEmployed();
    if (prefs.GetInt(keys::BuyCar(kUniqueVehicle), 0) != 1 &&
        Place(uniqueSegment, "uniqueSkin", uniqueVehicle, true))
        uniqueCarPos = uniqueSegment;
}

void WheelScreenView::Spin() {
    // A second press during a turn would start another Rotate on the same angles, and WheelLogic
    // needs at least one segment.
    if (turning_ || segments() <= 0 || !isActiveAndEnabled()) return;
    ResetWheel();
    prizeShown_ = collected_ = false;
    ++spinnedPerSession;
    auto& prefs = Prefs();
    const int spins = prefs.GetInt(keys::kLuckySpinCount, 0) + 1;
    // Stored before WheelLogic runs, because the rule there reads the count with this spin
    // included.
    prefs.SetInt(keys::kLuckySpinCount, spins);
    rt::Log::Info("Spin count: " + std::to_string(spins));
    CancelInvoke("EnableNoThanksButton");
    ShowButton(noThanksButton, false);
    ShowButton(spinAgainButton, false);
    ShowButton(spinButton, false);
    if (gotPanel) gotPanel->SetActive(false);
    WheelLogic();
    // Adds the way to the chosen segment to the ten turns. If step were 45 and pos 3, the wheel
    // would have -3600 - 135 = -3735 degrees to go and stop at 135.
    initialRotation -= step * static_cast<float>(pos);
    rotation = initialRotation;
    rt::Log::Info("Pos: " + std::to_string(pos) + " Initial rotation: " + std::to_string(initialRotation));
    turning_ = true;
    SoundEffects::Effect("spin");
    rotate_ = StartRoutine(Rotate());
    wheelWasOpened = true;
}

void WheelScreenView::WheelLogic() {
    const int n = segments();
    pos = rt::Random::Range(0, n);
    // Up to the 199th spin the no-ads segment is never the result, and the neighbour is taken
    // instead. With eight segments, 3 becomes 4 and the last one, 7, becomes 6. A stored count of
    // 199 becomes 200 in Spin, and from then on the segment can win.
    if (pos == noAdsPos && Prefs().GetInt(keys::kLuckySpinCount, 0) <= 199)
        pos = pos == n - 1 ? pos - 1 : pos + 1;
    // Matters for a wheel with one segment, where the step aside gives -1.
    pos = std::clamp(pos, 0, n - 1);
    WheelRes = WheelPoses[static_cast<std::size_t>(pos)];
}

// Turns the wheel a little each frame, slowing down as it nears the end. rotation is the negative
// angle still to go and initialRotationSpeed the share of the way that is left, from 1 down
// towards 0. With factor 9000 and frames of 0.02 seconds, a full share turns 180 degrees and half
// a share 90.
rt::Routine WheelScreenView::Rotate() {
    bool first = true;
    float pegAngle = 0;
    while (true) {
        // The steps shrink with the remaining angle, so the end would be approached ever more
        // slowly. Below one degree the wheel is set exactly on the segment, which also drops the
        // full turns and any rounding error.
        if (!first && std::fabs(rotation) < 1) {
            angle_ = step * static_cast<float>(pos);
            if (Wheel) Wheel->transform().SetLocalEulerZ(angle_);
            turning_ = false;
            setWonInfo();
            co_return;
        }
        first = false;
        const float s = initialRotationSpeed;
        // Never past the end in one frame: a long frame would otherwise overshoot and turn back.
        const float turn = std::min(s * factor * engine().time().deltaTime, -rotation);
        angle_ += turn;
        rotation += turn;
        if (Wheel) Wheel->transform().SetLocalEulerZ(angle_);
        // Updated before the pegs are counted, since Peg reads it to choose the pointer's
        // animation.
        initialRotationSpeed = initialRotation != 0 ? rotation / initialRotation : 0;
        pegAngle += turn;
        // One peg for each step of angle passed, several in a fast frame: a turn of 180 with step
        // 45 gives four. The rest carries over to the next frame. A step of zero would never leave
        // the loop, hence the test.
        if (step > 0)
            while (pegAngle >= step) {
                pegAngle -= step;
                if (auto* a = arrow.get()) a->Peg();
            }
        co_await rt::NextFrame{};
    }
}

void WheelScreenView::setWonInfo() {
    if (gotPanel) gotPanel->SetActive(true);
    std::string text;
    rt::AssetPath picture = coinSprite;
    // pos decides the prize: a bonus on that segment replaces its coin amount, even though
    // WheelRes was filled in. The last branch below stands for "uniqueSkin".
    if (auto it = employedBonuses.find(pos); it != employedBonuses.end()) {
        collectedItem = it->second;
        if (collectedItem == "hint") {
            text = "TWO HINTS";
            picture = hintSprite;
        } else if (collectedItem == "skin") {
            text = "NEW VEHICLE";
            if (carPos >= 0 && carPos < static_cast<int>(vehiclesSprites.size()))
                picture = vehiclesSprites[static_cast<std::size_t>(carPos)];
        } else if (collectedItem == "noAds") {
            text = "NO ADS";
            picture = noAdsSprite;
        } else {
            text = "NEW VEHICLE";
            picture = uniqueVehicle;
        }
    } else {
        collectedItem = "coins";
        text = std::to_string(WheelRes) + " coins";
        rt::Log::Info("You won: " + std::to_string(WheelRes));
    }
    if (gotText) gotText->text = text;
    if (gotImage) gotImage->sprite = picture;
    // From here on Collect accepts a press; it stays closed while the wheel turns.
    prizeShown_ = true;
}

void WheelScreenView::Collect() {
    // One payment per spin, however often the button is pressed.
    if (!prizeShown_ || collected_) return;
    collected_ = true;
    StartRoutine(SpinAgainPoll());
    ShowButton(spinAgainButton, true);
    auto& prefs = Prefs();
    if (collectedItem == "hint") {
        prefs.SetInt(keys::kHintCount, prefs.GetInt(keys::kHintCount, 0) + 2);
    } else if (collectedItem == "skin") {
        if (carPos >= 0) prefs.SetInt(keys::BuyCar(carPos), 1);
    } else if (collectedItem == "noAds") {
        prefs.SetString(keys::kNoAds, "true");
        // The preference covers later checks; a banner already on screen has to be removed
        // separately.
        if (AdManager::instance) AdManager::instance->DestroyBanner();
    } else if (collectedItem == "coins") {
        GameContext::Current().wallet.Change(WheelRes);
    } else if (collectedItem == "uniqueSkin") {
        prefs.SetInt(keys::BuyCar(kUniqueVehicle), 1);
    }
    rt::Log::Info("Wheel collected: " + collectedItem);
    SoundEffects::Effect("coin");
    if (gotPanel) gotPanel->SetActive(false);
    // The way out appears two seconds later than the offer of another spin. The call is named so
    // that Spin and SpinAgain can cancel it.
    Invoke("EnableNoThanksButton", 2.0f, [this] { EnableNoThanksButton(); });
}

// Keeps the button locked until a rewarded ad is ready, asking every 2.5 real seconds. It ends at
// the first yes and does not lock the button again afterwards.
rt::Routine WheelScreenView::SpinAgainPoll() {
    while (true) {
        auto* b = spinAgainButton.get();
        if (b) b->SetInteractable(false);
        if (!AdManager::instance || AdManager::instance->CheckRewardedReady()) {
            if (b) b->SetInteractable(true);
            co_return;
        }
        co_await rt::RealSeconds{2.5};
    }
}

void WheelScreenView::EnableNoThanksButton() {
    ShowButton(noThanksButton, true);
}

void WheelScreenView::SpinAgain() {
    AdManager* ads = AdManager::instance;
    if (!ads || !ads->isInitialized) return;
    // The reward may arrive after the screen is destroyed, so the callback holds a handle and
    // checks it instead of using this.
    rt::Handle<WheelScreenView> self(this);
    AdManager::OfferReward("wheel_spin", [self] {
        auto* me = self.get();
        if (!me) return;
        me->ShowButton(me->spinAgainButton, false);
        me->ShowButton(me->noThanksButton, false);
        // The ad only brings the spin button back; the player starts the turn. The pending call is
        // cancelled so the no-thanks button does not appear beside it.
        me->ShowButton(me->spinButton, true);
        me->CancelInvoke("EnableNoThanksButton");
    });
}

void WheelScreenView::Close() {
    // Deactivating the object leads to OnDisable, which stops the routines and clears wheelIsOpen.
    object().SetActive(false);
}

// ---------------------------------------------------------------- the open button

void OpenWheelButton::OnEnable() {
    if (enabledPoll) return;
    enabledPoll = true;
    // Locked until Poll has asked the ad service. Poll then sets the buttons listed in
    // rewardedButtons, so this one must be in that list to be unlocked.
    if (auto* b = GetComponent<rt::ui::Button>()) b->SetInteractable(false);
    StartRoutine(Poll());
}

void OpenWheelButton::OnDisable() {
    enabledPoll = false;
}

// Unlike SpinAgainPoll, this goes on while the component is enabled, so buttons are locked again
// when no ad is ready any more. Without an ad service they keep their state.
rt::Routine OpenWheelButton::Poll() {
    while (enabledPoll) {
        if (AdManager* ads = AdManager::instance) {
            const bool ready = ads->CheckRewardedReady();
            for (auto& b : rewardedButtons)
                if (auto* button = b.get()) button->SetInteractable(ready);
        }
        co_await rt::RealSeconds{2.5};
    }
}

void OpenWheelButton::Open() {
    AdManager* ads = AdManager::instance;
    if (!ads || !ads->isInitialized) return;
    WheelScreenView::wheelIsOpen = true;
    rt::Handle<rt::Object> wheel = luckyWheelObj;
    AdManager::OfferReward("wheel", [wheel] {
        // Activating the wheel object triggers its OnEnable, which lays out a new wheel. This
        // happens only when the reward is granted.
        if (auto* o = wheel.get()) o->SetActive(true);
    });
}

// ---------------------------------------------------------------- the pointer

void WheelArrowView::Peg() {
    auto* a = anim.get();
    const float s = WheelScreenView::initialRotationSpeed;
    if (f1) {
        f1 = false;
        if (a) a->SetTrigger("Fast");
    }
    if (s < mediumStep && f2) {
        f2 = false;
        if (a) a->SetTrigger("Medium");
    }
    if (s < normStep) {
        if (a) {
            // The animation slows with the wheel but not below minSpeed. If s were 0.1, minSpeed
            // 0.2 and speedFactor 2, the speed would be 0.4.
            a->speed = std::max(s, minSpeed) * speedFactor;
            a->SetTrigger("Norm");
        }
    }
}

RT_REGISTER_COMPONENT(WheelScreenView, "WheelScreenView") {
    t.Field("WheelTexts", &WheelScreenView::WheelTexts);
    t.Field("Wheel", &WheelScreenView::Wheel);
    t.Field("WheelPoses", &WheelScreenView::WheelPoses);
    t.Field("step", &WheelScreenView::step);
    t.Field("gotPanel", &WheelScreenView::gotPanel);
    t.Field("gotText", &WheelScreenView::gotText);
    t.Field("gotImage", &WheelScreenView::gotImage);
    t.Field("coinSprite", &WheelScreenView::coinSprite);
    t.Field("hintSprite", &WheelScreenView::hintSprite);
    t.Field("noAdsSprite", &WheelScreenView::noAdsSprite);
    t.Field("uniqueVehicle", &WheelScreenView::uniqueVehicle);
    t.Field("WheelBoosters", &WheelScreenView::WheelBoosters);
    t.Field("spinButton", &WheelScreenView::spinButton);
    t.Field("noThanksButton", &WheelScreenView::noThanksButton);
    t.Field("spinAgainButton", &WheelScreenView::spinAgainButton);
    t.Field("vehiclesSprites", &WheelScreenView::vehiclesSprites);
    t.Field("arrow", &WheelScreenView::arrow);
    t.Method("Spin", &WheelScreenView::Spin);
    t.Method("Collect", &WheelScreenView::Collect);
    t.Method("SpinAgain", &WheelScreenView::SpinAgain);
    t.Method("Close", &WheelScreenView::Close);
    t.Inspect([](const WheelScreenView& w, rt::Json& out) {
        out["pos"] = w.pos;
        out["WheelRes"] = w.WheelRes;
        out["collectedItem"] = w.collectedItem;
        out["turning"] = w.turning();
        out["collectable"] = w.collectable();
        out["angle"] = w.wheelAngle();
        out["WheelPoses"] = w.WheelPoses;
        rt::Json bonuses = rt::Json::object();
        // Segment numbers become strings because JSON object keys cannot be numbers.
        for (auto& [seg, name] : w.employedBonuses)
            bonuses[std::to_string(seg)] = name;
        out["employedBonuses"] = bonuses;
    });
}

RT_REGISTER_COMPONENT(OpenWheelButton, "OpenWheelButton") {
    t.Field("luckyWheelObj", &OpenWheelButton::luckyWheelObj);
    t.Field("rewardedButtons", &OpenWheelButton::rewardedButtons);
    t.Method("Open", &OpenWheelButton::Open);
}

RT_REGISTER_COMPONENT(WheelArrowView, "WheelArrowView") {
    t.Field("anim", &WheelArrowView::anim);
    t.Field("mediumStep", &WheelArrowView::mediumStep);
    t.Field("normStep", &WheelArrowView::normStep);
    t.Field("speedFactor", &WheelArrowView::speedFactor);
    t.Field("minSpeed", &WheelArrowView::minSpeed);
}

} // namespace game
