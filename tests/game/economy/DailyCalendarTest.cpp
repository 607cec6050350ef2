// The daily calendar on the game's clock: calendar days rather than 24 hours, one claim per offer,
// the seven days and nothing after them, and a fresh installation.
#include "game/economy/DailyCalendar.h"
#include "game/base/GameContext.h"
#include "game/economy/Registration.h"
#include "game/services/Registration.h"
#include "game/ui/Registration.h"
#include "runtime/Registration.h"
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

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using game::DailyCalendar;

// Runs a calendar through host-screen starts and claims on a clock that the tests move themselves.
// Start throws the previous scene away, builds a new one and calls HostStart, so state is carried
// between starts by the preference store and the clock, not by the objects. A claim counts only
// after a start has made an offer; tests therefore set the time, start, claim and advance, then
// read the stored count and the unlocked vehicle buttons.
class Calendar : public ::testing::Test {
protected:
    std::unique_ptr<game::GameContext> context;
    rt::Engine engine;
    rt::PrefStore* prefs = nullptr;
    DailyCalendar* cal = nullptr;
    std::vector<rt::ui::Button*> choosers;

    void SetUp() override {
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameUiTypes(rt::Registry::Get());
        game::RegisterGameServicesTypes(rt::Registry::Get());
        game::RegisterGameEconomyTypes(rt::Registry::Get());
        rt::Log::SetEcho(false);
        rt::Log::Clear();
        context = std::make_unique<game::GameContext>(rt::PrefStore::InMemory());
        prefs = &context->prefs();
        rt::PrefStore::SetCurrent(prefs);
        rt::Clock::Reset();
        // Time then moves by Set, Advance and Frame, not by the machine's clock, so the dates are
        // repeatable.
        rt::Clock::SetSource(rt::Clock::Source::Frames);
        Build();
    }
    void TearDown() override {
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        rt::Clock::Reset();
        rt::PrefStore::SetCurrent(nullptr);
    }
    // A host screen's calendar: panel, seven tiles with their "vehicle", a claim button and nine
    // vehicle choice buttons (two more than the calendar may touch).
    void Build() {
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        choosers.clear();
        engine.BeginBatch();
        rt::Object* host = engine.CreateObject("Calendar");
        cal = host->AddComponent<DailyCalendar>();
        rt::Object* panel = engine.CreateObject("Panel");
        panel->AddComponent<rt::ui::RectTransform>();
        // Starts hidden, so that an active panel in Start can only be the work of HostStart.
        panel->SetActive(false);
        cal->dailyReward = panel;
        for (int i = 0; i < 7; ++i) {
            rt::Object* tile = engine.CreateObject("Day" + std::to_string(i + 1), &panel->transform());
            tile->AddComponent<rt::ui::RectTransform>();
            cal->dailyRewarded.push_back(tile->AddComponent<rt::ui::Image>());
            rt::Object* v = engine.CreateObject("vehicle", &tile->transform());
            v->AddComponent<rt::ui::RectTransform>();
            v->AddComponent<rt::ui::Image>()->sprite =
                rt::AssetPath{"vehicles/pictures/v" + std::to_string(i) + ".png"};
        }
        rt::Object* holder = engine.CreateObject("Holder", &panel->transform());
        holder->AddComponent<rt::ui::RectTransform>();
        cal->claimPanelImage = holder;
        rt::Object* text = engine.CreateObject("Text", &panel->transform());
        text->AddComponent<rt::ui::RectTransform>();
        cal->claimPanelText = text->AddComponent<rt::ui::Text>();
        rt::Object* claim = engine.CreateObject("Claim", &panel->transform());
        claim->AddComponent<rt::ui::RectTransform>();
        cal->claimButton = claim->AddComponent<rt::ui::Button>();
        for (int i = 0; i < 9; ++i) {
            auto* b = engine.CreateObject("Choose" + std::to_string(i))->AddComponent<rt::ui::Button>();
            // Unlocked counts the enabled buttons, so all of them start disabled and an enabled
            // one was unlocked by the calendar.
            b->SetInteractable(false);
            choosers.push_back(b);
            cal->chooseVehicleImages.push_back(b);
        }
        engine.EndBatch();
    }
    void At(int y, int mo, int d, int h, int mi) { rt::Clock::Set(rt::DateTime{y, mo, d, h, mi, 0}); }
    // A host screen starts (a new scene each time).
    bool Start() {
        Build();
        cal->HostStart();
        return cal->offered() && cal->dailyReward->activeSelf();
    }
    // Without a stored count this reads 2, the value before the first claim; each successful claim
    // adds one, so n claims read as 2 + n.
    int Count() { return prefs->GetInt("rewardedCount", 2); }
    int Unlocked() {
        int n = 0;
        for (auto* b : choosers)
            n += b->Interactable();
        return n;
    }
};

TEST_F(Calendar, AFreshInstallOffersFromTheSecondStartAndTheFirstClaimIsTheSkate) {
    At(2024, 3, 10, 12, 0);
    EXPECT_FALSE(Start()) << "the first start only marks the installation";
    EXPECT_TRUE(prefs->HasKey("first"));
    EXPECT_EQ(Unlocked(), 0);
    // The clock has not moved since the first start, so this offer comes from the "first" mark,
    // not from a new day.
    EXPECT_TRUE(Start()) << "never claimed counts as yesterday";
    EXPECT_EQ(Unlocked(), 1) << "the sled is selectable";
    cal->Claim();
    EXPECT_EQ(cal->claimPanelText->text, "YOU GOT A SKATE!");
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Unlocked(), 2);
    ASSERT_EQ(cal->claimPanelImage->childCount(), 1);
    // The pictures are numbered from v0, so v1 is the second tile's: the first vehicle was already
    // unlocked without a claim.
    EXPECT_EQ(cal->claimPanelImage->GetChild(0)->GetComponent<rt::ui::Image>()->sprite.path,
              "vehicles/pictures/v1.png");
    EXPECT_EQ(rt::Culture::Current().Parse(prefs->GetString("lastClaim")),
              (rt::DateTime{2024, 3, 10, 12, 0, 0}));
}

TEST_F(Calendar, ADayIsACalendarDateNotTwentyFourHours) {
    prefs->SetInt("first", 1);
    At(2024, 3, 10, 23, 59);
    ASSERT_TRUE(Start());
    cal->Claim();
    rt::Clock::Advance(60 * 60); // 00:59 on the next day
    EXPECT_TRUE(Start()) << "a claim at 23:59 and a start after midnight";
    cal->Claim();
    EXPECT_FALSE(Start()) << "the same day again";
    // 00:59 plus 20 hours is 20:59 on 11 March, still the date of the last claim. The two claims
    // have raised the count from 2 to 4.
    rt::Clock::Advance(20 * 60 * 60);
    EXPECT_FALSE(Start()) << "still the same date";
    EXPECT_EQ(Count(), 4);
    EXPECT_TRUE(rt::Log::Contains("Unvailable"));
}

TEST_F(Calendar, OneClaimPerOfferWhateverTheButtonSees) {
    prefs->SetInt("first", 1);
    At(2024, 3, 10, 9, 0);
    ASSERT_TRUE(Start());
    cal->Claim();
    EXPECT_FALSE(cal->claimButton->Interactable());
    // Claim is called directly, past the disabled button, so the refusal has to come from the
    // calendar itself.
    cal->Claim();
    cal->Claim();
    EXPECT_EQ(Count(), 3) << "one vehicle, not three";
    EXPECT_EQ(cal->claimPanelText->text, "YOU GOT A SKATE!");
}

TEST_F(Calendar, AfterTheCarNothingIsEverOfferedAndNoTilePastTheSeventhIsTouched) {
    prefs->SetInt("first", 1);
    At(2024, 1, 1, 10, 0);
    const char* texts[] = {"YOU GOT A SKATE!", "YOU GOT A SKI!",  "YOU GOT A MONOCYCLE!",
                           "YOU GOT A CART!",  "YOU GOT A BIKE!", "YOU GOT A CAR!"};
    // Six claims on 1 to 6 January take the count from 2 to 8; with the vehicle unlocked without a
    // claim that makes seven enabled buttons. Each pass advances a day, because a second start on
    // the claim's date offers nothing.
    for (const char* expected : texts) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(Start());
        cal->Claim();
        EXPECT_EQ(cal->claimPanelText->text, expected);
        rt::Clock::Advance(24 * 60 * 60);
    }
    EXPECT_EQ(Count(), 8);
    EXPECT_EQ(Unlocked(), 7);
    // The steps add up: the starts fall 1, 31 and 431 days after 7 January. Claim is still called
    // each time to show that it does nothing without an offer.
    for (int days : {1, 30, 400}) {
        rt::Clock::Advance(days * 24.0 * 60 * 60);
        EXPECT_FALSE(Start()) << days;
        cal->Claim();
        EXPECT_EQ(Count(), 8);
    }
    // These two sit past the seven vehicles and would be enabled if the calendar went by the
    // length of the button list.
    EXPECT_FALSE(choosers[7]->Interactable());
    EXPECT_FALSE(choosers[8]->Interactable());
}

TEST_F(Calendar, AClaimDatedInTheFutureOffersNothingUntilItsDatePasses) {
    prefs->SetInt("first", 1);
    At(2024, 5, 1, 8, 0);
    prefs->SetString("lastClaim", rt::Culture::Current().Format(rt::DateTime{2024, 5, 3, 8, 0, 0}));
    EXPECT_FALSE(Start());
    // Three days on from 1 May is 4 May, one day past the stored claim of 3 May, so an offer is
    // due again.
    rt::Clock::Advance(3 * 24 * 60 * 60);
    EXPECT_TRUE(Start());
}

TEST_F(Calendar, TheClockRunsOnFromASettingWithTheFrames) {
    At(2024, 12, 31, 23, 59);
    // 61 * 60 frames of 1/60 second make 61 seconds, so 23:59:00 becomes 00:00:01 in the new year.
    // The summed fractions must not fall a second short.
    for (int i = 0; i < 61 * 60; ++i)
        rt::Clock::Frame(1.0 / 60);
    EXPECT_EQ(rt::Clock::Now(), (rt::DateTime{2025, 1, 1, 0, 0, 1}));
    rt::Clock::Advance(-2);
    EXPECT_EQ(rt::Clock::Now(), (rt::DateTime{2024, 12, 31, 23, 59, 59}));
}

} // namespace
