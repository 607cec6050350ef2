/*
 * Decides whether a new vehicle is on offer, shows it and records the claim. HostStart leads to
 * DailyReward, which compares the date of the last claim with today and sets offered_; Claim acts
 * only on that flag, then stores the date and the raised count. rewardedCount is the number of the
 * next vehicle to claim, so one less is owned. The stored count also drives DailyRewardChecker,
 * which unlocks buttons without offering anything.
 */
#include "game/economy/DailyCalendar.h"

#include "game/base/PrefKeys.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/CultureDateTime.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

#include <algorithm>

namespace game {

namespace {
// Unlocks buttons 0 .. count - 2, never past the seventh.
void Unlock(const std::vector<rt::Handle<rt::ui::Button>>& buttons, int count) {
    // A count of 2 unlocks just button 0, and 8 unlocks all seven. Buttons beyond the count are
    // left as they are, not locked.
    for (int i = 0; i < count - 1 && i < DailyCalendar::kDays && i < static_cast<int>(buttons.size()); ++i)
        if (auto* b = buttons[static_cast<std::size_t>(i)].get()) b->SetInteractable(true);
}

rt::DateTime LastClaim() {
    auto& prefs = Prefs();
    // Stored text that the current culture cannot parse is treated like no claim at all.
    if (prefs.HasKey(keys::kLastClaim))
        if (auto t = rt::Culture::Current().Parse(prefs.GetString(keys::kLastClaim))) return *t;
    // Never claimed: as if yesterday, through the stored text form like a real claim.
    std::string yesterday = rt::Culture::Current().Format(rt::Clock::Now().AddDays(-1));
    // The fallback covers a culture whose own formatted text does not parse back.
    return rt::Culture::Current().Parse(yesterday).value_or(rt::Clock::Now().AddDays(-1));
}
} // namespace

int DailyCalendar::CalendarDaysBetween(const rt::DateTime& earlier, const rt::DateTime& later) {
    // Both times are set to midnight, so the gap is a whole number of days: 23:50 on the 1st to
    // 00:10 on the 2nd counts as 1, though only 20 minutes passed. The result is negative when
    // later has the earlier date.
    rt::DateTime a{earlier.year, earlier.month, earlier.day, 0, 0, 0};
    rt::DateTime b{later.year, later.month, later.day, 0, 0, 0};
    return static_cast<int>(b.SecondsSince(a) / 86400.0);
}

std::string DailyCalendar::ClaimText(int count) {
    static const char* const texts[] = {"YOU GOT A SKATE!", "YOU GOT A SKI!",  "YOU GOT A MONOCYCLE!",
                                        "YOU GOT A CART!",  "YOU GOT A BIKE!", "YOU GOT A CAR!"};
    // Vehicle 1 is owned from the start and has no text, so 2 maps to index 0 and 7 to index 5.
    if (count < 2 || count > 7) return {};
    return texts[count - 2];
}

void DailyCalendar::Awake() {
    instance = this;
}

void DailyCalendar::OnDestroy() {
    // Clears the slot only if it still points here, so a newer calendar that has taken it over
    // stays registered.
    if (instance == this) instance = nullptr;
}

void DailyCalendar::UnlockButtons(const std::vector<rt::Handle<rt::ui::Button>>& buttons) const {
    Unlock(buttons, rewardedCount);
}

void DailyCalendar::HostStart() {
    auto& prefs = Prefs();
    // On the very first start DailyReward does not run, so the panel and the buttons keep their
    // authored state.
    if (prefs.HasKey(keys::kFirst))
        DailyReward();
    else
        prefs.SetInt(keys::kFirst, 1);
}

void DailyCalendar::DailyReward() {
    rewardedCount = Prefs().GetInt(keys::kRewardedCount, 2);
    const int days = CalendarDaysBetween(LastClaim(), rt::Clock::Now());
    // Done before the offer is decided, so owned vehicles can be chosen even on a day with nothing
    // to claim.
    UnlockButtons(chooseVehicleImages);
    // Zero days means already claimed today, a negative value that the clock now shows an earlier
    // date. A count of 8 means all seven are owned.
    if (days <= 0 || rewardedCount > kDays) {
        offered_ = false;
        if (dailyReward) dailyReward->SetActive(false);
        rt::Log::Info("Unvailable");
        return;
    }
    rt::Log::Info("Available");
    offered_ = true;
    if (dailyReward) dailyReward->SetActive(true);
    if (claimButton) claimButton->SetInteractable(true);
    // Includes today's tile: a count of 3 colours tiles 0, 1 and 2, the last being the one on
    // offer.
    for (int i = 0; i < rewardedCount && i < static_cast<int>(dailyRewarded.size()); ++i)
        if (auto* tile = dailyRewarded[static_cast<std::size_t>(i)].get()) tile->color = dailyClaim;
}

void DailyCalendar::Claim() {
    // One vehicle per offer: a second press (or a press with nothing on offer) does nothing.
    if (!offered_ || rewardedCount < 2 || rewardedCount > kDays) return;
    offered_ = false;
    if (claimButton) claimButton->SetInteractable(false);
    auto& prefs = Prefs();
    // Written in the text form that LastClaim parses; until the date changes, DailyReward then
    // finds 0 days and offers nothing.
    prefs.SetString(keys::kLastClaim, rt::Culture::Current().Format(rt::Clock::Now()));
    // Vehicle numbers start at 1 and tiles at 0. The picture and the text below both need the
    // count before it is raised.
    const std::size_t tile = static_cast<std::size_t>(rewardedCount - 1);
    if (tile < dailyRewarded.size() && dailyRewarded[tile] && claimPanelImage) {
        if (rt::Object* picture = dailyRewarded[tile]->object().FindChild("vehicle")) {
            // Runs backwards so the remaining indices stay valid even if a destroyed child leaves
            // the list at once.
            for (int i = claimPanelImage->childCount() - 1; i >= 0; --i)
                engine().Destroy(claimPanelImage->GetChild(i));
            if (rt::Object* copy =
                    rt::Instantiate(*picture, std::nullopt, std::nullopt, &claimPanelImage->transform()))
                if (auto* r = copy->GetComponent<rt::ui::RectTransform>()) r->StretchToParent();
        }
    }
    if (std::string text = ClaimText(rewardedCount); !text.empty() && claimPanelText)
        claimPanelText->text = text;
    // Raised only after the picture and text are chosen. Claiming vehicle 2 makes the count 3, and
    // the unlock below then frees button 1.
    rewardedCount += 1;
    prefs.SetInt(keys::kRewardedCount, rewardedCount);
    UnlockButtons(chooseVehicleImages);
}

void DailyCalendar::CloseDaily() {
    // Leaves offered_ and the stored date alone, so closing without claiming does not use up the
    // offer.
    if (dailyReward) dailyReward->SetActive(false);
}

void DailyRewardChecker::Check() {
    // The default of 2 has to match the one in DailyReward, or the two screens would unlock
    // different buttons before the first claim.
    Unlock(chooseVehicleImages, Prefs().GetInt(keys::kRewardedCount, 2));
}

RT_REGISTER_COMPONENT(DailyCalendar, "DailyCalendar") {
    t.Field("dailyReward", &DailyCalendar::dailyReward);
    t.Field("dailyRewarded", &DailyCalendar::dailyRewarded);
    t.Field("dailyClaim", &DailyCalendar::dailyClaim);
    t.Field("claimPanelImage", &DailyCalendar::claimPanelImage);
    t.Field("claimPanelText", &DailyCalendar::claimPanelText);
    t.Field("chooseVehicleImages", &DailyCalendar::chooseVehicleImages);
    t.Field("claimButton", &DailyCalendar::claimButton);
    t.Method("DailyReward", &DailyCalendar::DailyReward);
    t.Method("Claim", &DailyCalendar::Claim);
    t.Method("CloseDaily", &DailyCalendar::CloseDaily);
    t.Inspect([](const DailyCalendar& c, rt::Json& out) {
        out["offered"] = c.offered();
        out["rewardedCount"] = c.rewardedCount;
    });
}

RT_REGISTER_COMPONENT(DailyRewardChecker, "DailyRewardChecker") {
    t.Field("chooseVehicleImages", &DailyRewardChecker::chooseVehicleImages);
}

} // namespace game
