#pragma once
// The daily calendar: one new daily vehicle per calendar day, seven in all (the first owned from the
// start). A play screen's host asks it at start whether to offer today's vehicle; the claim button
// takes it. Days are local calendar dates from the game's clock, not 24-hour spans.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/storage/DateTime.h"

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

class DailyCalendar : public rt::Component {
public:
    static inline InstanceSlot<DailyCalendar> instance;
    static constexpr int kDays = 7;

    rt::Handle<rt::Object> dailyReward;
    std::vector<rt::Handle<rt::ui::Image>> dailyRewarded;
    rt::Color dailyClaim{1, 0.8f, 0.2f, 1};
    rt::Handle<rt::Object> claimPanelImage;
    rt::Handle<rt::ui::Text> claimPanelText;
    std::vector<rt::Handle<rt::ui::Button>> chooseVehicleImages;
    // Pressed once per offer; it stops working until the next offer.
    rt::Handle<rt::ui::Button> claimButton;
    int rewardedCount = 2;

    void Awake() override;
    void OnDestroy() override;

    // The host start rule: the first start of any host after installation only marks "first".
    void HostStart();
    void DailyReward();
    void Claim();
    // Closes the panel (its close control).
    void CloseDaily();

    bool offered() const { return offered_; }
    // Whole calendar days from `earlier`'s date to `later`'s date (times of day dropped).
    static int CalendarDaysBetween(const rt::DateTime& earlier, const rt::DateTime& later);
    // "YOU GOT A SKATE!" for the claim of day `rewardedCount`; empty for another value.
    static std::string ClaimText(int rewardedCount);

private:
    void UnlockButtons(const std::vector<rt::Handle<rt::ui::Button>>& buttons) const;
    bool offered_ = false;
};

// The calendar's reduced copy for a screen with vehicle choice buttons: only unlocks them.
class DailyRewardChecker : public rt::Component {
public:
    std::vector<rt::Handle<rt::ui::Button>> chooseVehicleImages;

    void Awake() override { Check(); }
    void Check();
};

} // namespace game
