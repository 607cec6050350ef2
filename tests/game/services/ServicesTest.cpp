// The game's services over our platform layer: the remote flags' start-up, the local notifications
// and in-game notices, and the lucky wheel.
#include "AdWorld.h"

#include "game/base/PrefKeys.h"
#include "game/services/Notifications.h"
#include "game/services/RemoteConfigLoader.h"
#include "game/services/WheelScreenView.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/core/Transform.h"
#include "runtime/platform/Analytics.h"
#include "runtime/platform/LocalNotifications.h"
#include "runtime/platform/RemoteConfig.h"
#include "runtime/storage/Clock.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <thread>

namespace {

using adtest::AdWorld;
using game::RemoteConfigManager;

// Base of the service tests. It owns the remote service and the analytics logger, makes them
// current when StartLoader runs, and takes them out again before they are destroyed.
class ServicesWorld : public AdWorld {
protected:
    void SetUp() override {
        AdWorld::SetUp();
        rt::Clock::SetSource(rt::Clock::Source::Frames);
        rt::Clock::Set({2027, 1, 2, 12, 0, 0});
    }
    // The order matters. The current pointers refer to members of the fixture, so they are cleared
    // first; the remote service then leaves the engine before it is freed, or a later frame would
    // call into a dead object.
    void TearDown() override {
        rt::RemoteConfigService::SetCurrent(nullptr);
        rt::AnalyticsLogger::SetCurrent(nullptr);
        rt::NotificationScheduler::SetCurrent(nullptr);
        // Tests that never call StartLoader have no remote service, hence the check.
        if (remote) engine.RemoveSystem(remote.get());
        remote.reset();
        AdWorld::TearDown();
        rt::Clock::Reset();
    }
    // The remote service with these settings, and a loader started over it.
    void StartLoader(rt::RemoteConfigSettings settings) {
        remote = std::make_unique<rt::RemoteConfigService>(std::move(settings));
        engine.AddSystem(remote.get());
        // The services must be current before the loader is created, because it begins its
        // start-up in the frame that follows.
        rt::RemoteConfigService::SetCurrent(remote.get());
        rt::AnalyticsLogger::SetCurrent(&analytics);
        auto* loader = engine.CreateObject("Loader")->AddComponent<game::RemoteConfigLoader>();
        Frame();
        // The start-up works off the frame: frames of no time go on until it has asked for the fetch.
        for (int i = 0; i < 5000 && !loader->startUpDone(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame(0);
        }
        ASSERT_TRUE(loader->startUpDone());
    }
    std::unique_ptr<rt::RemoteConfigService> remote;
    rt::AnalyticsLogger analytics{{}};
};

// ---------------------------------------------------------------- remote flags

TEST_F(ServicesWorld, FlagsTakeTheFetchedValuesOnlyWhenTheFetchSucceeds) {
    struct Case {
        double latency, fail;
        bool fetched;
        const char* line; // the completion's log line, or none
    };
    // Covers the three ways a fetch can go: it succeeds, it fails, or it never answers, which is
    // what the latency of -1 stands for. In the last case no completion line is expected.
    for (Case c : {Case{0.2, 0, true, "Fetch completed successfully!"},
                   Case{0.2, 1, false, "Fetch encountered an error."}, Case{-1, 0, false, nullptr}}) {
        // Each case needs flags at their built-in values, so the world is rebuilt; starting with
        // TearDown keeps the pairs right, as the framework has already called SetUp once.
        TearDown();
        SetUp();
        rt::RemoteConfigSettings s;
        s.latency = c.latency;
        s.fail = c.fail;
        s.values = {{"enable_cross_in_modes", rt::RemoteValue::Bool(true)},
                    {"enable_indicators", rt::RemoteValue::Bool(false)},
                    {"current_promotion_number", rt::RemoteValue::Number(2.9)}};
        // Marks the log's present end, so messages of earlier cases are not found by the searches
        // below.
        const std::size_t logged = rt::Log::Count();
        StartLoader(s);
        // Before the answer the built-in values hold.
        EXPECT_FALSE(RemoteConfigManager::enable_cross_in_modes);
        EXPECT_TRUE(RemoteConfigManager::enable_indicators);
        // One second is well past the 0.2 seconds of latency, so an answer that is going to come
        // has come.
        Run(1.0);
        remote->Wait();
        EXPECT_EQ(RemoteConfigManager::enable_cross_in_modes, c.fetched) << c.latency << " " << c.fail;
        // This flag is on by default and fetched as off, the reverse of the one above, so a loader
        // that only ever switches flags on would fail here.
        EXPECT_EQ(RemoteConfigManager::enable_indicators, !c.fetched);
        // The fetched 2.9 loses its fraction and becomes 2; without an answer the built-in 0
        // remains.
        EXPECT_EQ(RemoteConfigManager::current_promotion_number, c.fetched ? 2 : 0);
        EXPECT_TRUE(RemoteConfigManager::enableAds) << "no remote value switches ads off";
        EXPECT_TRUE(rt::Log::Contains("Fetching data...", logged));
        EXPECT_EQ(rt::Log::Contains("Fetch completed successfully!", logged), c.fetched);
        if (c.line) {
            EXPECT_TRUE(rt::Log::Contains(c.line, logged));
        }
        if (c.fetched) {
            // The line is written from the converted flags, so it shows 2 and not 2.9.
            EXPECT_TRUE(
                rt::Log::Contains("Current promotion number: 2 Enable cross finish: False Enable cross "
                                  "pause: False Enable cross modes: True",
                                  logged));
        }
        // The analytics start-up logged the app-open event either way.
        auto events = analytics.Events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front()["name"], "app_open");
    }
}

// The loader asks for answers at most 6 hours old: a later run within them gets the flags of the last
// answer even though its own fetch would never end; after them the built-in values hold again.
TEST_F(ServicesWorld, TheLoaderTakesACachedAnswerForSixHours) {
    // The random number in the name keeps test runs going on at the same time from sharing a cache
    // file.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("qr-remote-cache-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    struct Case {
        double hours;
        double latency;
        bool fetched;
    };
    const rt::DateTime first{2027, 1, 2, 12, 0, 0};
    // The order of the cases counts: only the first has a fetch that ends, and it fills the cache
    // file. The others can get the values from that file alone. 5.99 and 6.01 hours lie on either
    // side of the limit.
    for (Case c : {Case{0, 0.2, true}, Case{2, -1, true}, Case{5.99, -1, true}, Case{6.01, -1, false}}) {
        SCOPED_TRACE(c.hours);
        TearDown();
        SetUp();
        // Has to come after SetUp, which puts the clock back to noon.
        rt::Clock::Set(first.AddHours(c.hours));
        rt::RemoteConfigSettings s;
        s.latency = c.latency;
        // The file lies outside the world that is rebuilt for each case, so it survives from one
        // run to the next.
        s.cacheFile = dir / "remote_cache.json";
        s.values = {{"enable_cross_in_finish", rt::RemoteValue::Bool(true)},
                    {"current_promotion_number", rt::RemoteValue::Number(1)}};
        const std::size_t logged = rt::Log::Count();
        StartLoader(s);
        Run(1.0);
        remote->Wait();
        EXPECT_EQ(RemoteConfigManager::enable_cross_in_finish, c.fetched);
        EXPECT_EQ(RemoteConfigManager::current_promotion_number, c.fetched ? 1 : 0);
        // The time logged is that of the fetch which filled the cache. The run two hours later, at
        // 14:00, still reports 12:00, so reading the cache does not make the answer any younger.
        EXPECT_EQ(
            rt::Log::Contains("Remote data loaded and ready (last fetch time 2027-01-02 12:00:00).", logged),
            c.fetched);
    }
    std::error_code ec;
    // With an error code the removal does not throw, so a directory that cannot be deleted does
    // not fail the test.
    std::filesystem::remove_all(dir, ec);
}

// Converting a double to an int it does not fit is undefined in C++, so the range has to be
// checked first. An empty optional tells the caller to leave its value alone.
TEST_F(ServicesWorld, APromotionNumberIsTruncatedAndAnUnusableOneNeverConverted) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double remote;
        std::optional<int> want;
    };
    // The fraction goes towards zero, so -2.9 becomes -2 and not -3. 2147483647.5 still fits
    // because it is cut to the largest int, while 2147483648 is one too many. NaN fails every
    // comparison, so a check has to be written to reject it as well.
    for (Case c : {Case{2.9, 2}, Case{-2.9, -2}, Case{0, 0}, Case{2147483647.5, 2147483647},
                   Case{2147483648.0, std::nullopt}, Case{-2147483649.0, std::nullopt},
                   Case{inf, std::nullopt}, Case{-inf, std::nullopt}, Case{std::nan(""), std::nullopt}})
        EXPECT_EQ(game::RemoteConfigLoader::PromotionNumber(c.remote), c.want) << c.remote;

    rt::RemoteConfigSettings s;
    s.values["current_promotion_number"] = rt::RemoteValue::Number(std::nan(""));
    rt::RemoteConfigService service(s);
    game::RemoteFlags& flags = context->remote;
    // Set to 1 because the built-in value is 0: a NaN turned into 0 would otherwise look the same
    // as a value left alone.
    flags.current_promotion_number = 1;
    // The callback holds the service and the flags by reference; both outlive it, since Wait below
    // runs before the test's scope ends.
    service.Fetch([&](rt::FetchOutcome o) { game::RemoteConfigLoader::FetchComplete(service, flags, o); });
    // This service was never added to the engine, so its time is moved on by hand, by one second.
    service.FrameBegin(1);
    service.Wait();
    EXPECT_EQ(flags.current_promotion_number, 1) << "the built-in value stays";
    EXPECT_TRUE(rt::Log::Contains("is not a whole number in range; keeping 1"));
}

// ---------------------------------------------------------------- local notifications

class NotificationWorld : public ServicesWorld {
protected:
    void SetUp() override {
        ServicesWorld::SetUp();
        // Made current before the manager exists, so the manager finds it from its first frame on.
        // The base's TearDown clears the pointer before this member is destroyed.
        rt::NotificationScheduler::SetCurrent(&scheduler);
        manager = engine.CreateObject("Notifications")->AddComponent<game::MobileNotificationManager>();
        Frame();
    }
    rt::NotificationScheduler scheduler{{}};
    game::MobileNotificationManager* manager = nullptr;
};

// Leaving the game replaces the whole set of notifications, and a pause or resume while in focus
// empties it. The test walks through focus, pause, resume and quit in turn.
TEST_F(NotificationWorld, LeavingTheGameSchedulesTheThreeAndAPauseWhileFocusedCancelsThem) {
    engine.SendApplicationFocus(false);
    // A reference to the scheduler's own list, so every later check sees its present contents
    // without asking again.
    const auto& list = scheduler.scheduled();
    ASSERT_EQ(list.size(), 3u);
    const rt::DateTime now = rt::Clock::Now();
    // One day, three hours and four minutes. The order is that of the scheduled list and of the
    // text lists below, and the notifications carry the numbers 1 to 3 in the same order.
    const double after[] = {24 * 3600.0, 3 * 3600.0, 240.0};
    const std::vector<std::string>* texts[] = {&manager->notifications, &manager->cashNotifications,
                                               &manager->fastNotifications};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].channel, "default_channel");
        EXPECT_EQ(list[i].title, "Quillrun");
        EXPECT_EQ(list[i].number, static_cast<int>(i) + 1);
        EXPECT_DOUBLE_EQ(list[i].fireTime.SecondsSince(now), after[i]);
        // The text is drawn at random, so it can only be checked for being one of its own list.
        EXPECT_NE(std::find(texts[i]->begin(), texts[i]->end(), list[i].text), texts[i]->end());
    }
    // 86400 seconds is a day: the first notification comes back daily, the second fires once.
    EXPECT_EQ(list[0].repeatSeconds, 86400);
    EXPECT_FALSE(list[1].repeatSeconds);

    // A pause while the focus is lost schedules again from the new now (replacing, not adding).
    rt::Clock::Advance(600);
    // Ten minutes on, the four-minute notification would already be overdue if its old time had
    // been kept; it must again lie 240 seconds ahead.
    engine.SendApplicationPause(true);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_DOUBLE_EQ(list[2].fireTime.SecondsSince(rt::Clock::Now()), 240.0);
    // Back in focus, a pause or resume cancels them all; quitting schedules again.
    engine.SendApplicationFocus(true);
    // The argument false means a resume. It cancels as well, so what decides is the focus and not
    // the direction of the pause.
    engine.SendApplicationPause(false);
    EXPECT_TRUE(list.empty());
    engine.SendApplicationQuit();
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(NotificationWorld, EveryTextOfAListCanBeDrawnAndAnEmptyListSchedulesNothing) {
    std::set<int> seen;
    // With an even draw, one of the four indexes would be missed in 400 tries with a chance of
    // about 0.75 to the power of 400 for each, which is practically nil.
    for (int i = 0; i < 400; ++i)
        seen.insert(game::MobileNotificationManager::DrawIndex(4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3})) << "the last text comes too";
    EXPECT_EQ(game::MobileNotificationManager::DrawIndex(1), 0);
    // -1 says that there is nothing to draw; used as an index it would reach outside the list, so
    // the caller has to skip that notification.
    EXPECT_EQ(game::MobileNotificationManager::DrawIndex(0), -1);
    manager->cashNotifications.clear();
    manager->SendNotification();
    ASSERT_EQ(scheduler.scheduled().size(), 2u);
    // The number belongs to the kind of notification and not to its place: with the second kind
    // left out, the entry now in second place still carries 3.
    EXPECT_EQ(scheduler.scheduled()[1].number, 3);
}

// The checks repeat, and a notice is marked in the prefs only when it is really shown. One that
// falls into the time of another stays unmarked, and for that reason a later check brings it up
// again.
TEST_F(ServicesWorld, EachNoticeShowsOnceAndOneDroppedWhileAnotherShowsComesLater) {
    auto* notices = engine.CreateObject("Notices")->AddComponent<game::NotificationManager>();
    // Level 74 in mode 0 satisfies the sandbox and the chaos notice together, which is what makes
    // one of them wait.
    prefs->SetInt(game::keys::MaxLevel(0), 74);
    Run(0.2);
    EXPECT_TRUE(rt::Log::Contains("Notice: New mode: Sandbox mode unlocked!"));
    EXPECT_FALSE(rt::Log::Contains("Chaos mode unlocked!")) << "dropped while the first shows";
    EXPECT_FALSE(prefs->HasKey("openChaos"));
    Run(1.5);
    EXPECT_TRUE(rt::Log::Contains("Notice: New mode: Chaos mode unlocked!"))
        << "a later check, once the first ended";
    EXPECT_FALSE(rt::Log::Contains("Chair unlocked!")) << "level 74 is not 75";
    // 75 and a 4500 balance at once: the chair shows now, the coin notices follow one by one.
    prefs->SetInt(game::keys::kMaxLevelForAll, 75);
    // 4500 coins are enough for the race car, the scooter and the car, but not for the moto, whose
    // key must stay missing.
    context->wallet.coins = 4500;
    Run(1.6); // past the chaos notice's second
    EXPECT_TRUE(rt::Log::Contains("Chair unlocked!"));
    EXPECT_TRUE(prefs->HasKey("openChair"));
    EXPECT_FALSE(prefs->HasKey("openCar")) << "not shown yet, so not marked";
    // Three notices are left at about a second each, so 6 seconds leave room for the pauses
    // between checks.
    Run(6.0);
    for (const char* key : {"openSandbox", "openChaos", "openChair", "openRaceCar", "openScooter", "openCar"})
        EXPECT_EQ(prefs->GetString(key), "true") << key;
    EXPECT_FALSE(prefs->HasKey("openMoto"));
    const std::size_t logged = rt::Log::Count();
    // All conditions still hold during these 3 seconds, so only the stored marks keep the notices
    // from coming again.
    Run(3.0);
    EXPECT_FALSE(rt::Log::Contains("Notice: ", logged)) << "each notice once";
    EXPECT_FALSE(notices->inNotification);
}

// ---------------------------------------------------------------- the lucky wheel

class WheelWorld : public ServicesWorld {
protected:
    // Builds a wheel of six segments. WheelTexts, WheelBoosters and WheelPoses run side by side:
    // entry i of each belongs to segment i.
    void SetUp() override {
        ServicesWorld::SetUp();
        rt::Random::InitState(11);
        engine.BeginBatch();
        panel = engine.CreateObject("Wheel");
        // Kept inactive until Open, so the wheel is laid out only after every list and button is
        // in place, and after a test has changed the prefs it needs.
        panel->SetActive(false);
        wheel = panel->AddComponent<game::WheelScreenView>();
        // Degrees per segment: 360 divided by the six segments.
        wheel->step = 60;
        rt::Object* disc = engine.CreateObject("Disc", &panel->transform());
        wheel->Wheel = disc;
        for (int i = 0; i < 6; ++i) {
            wheel->WheelTexts.push_back(
                engine.CreateObject("Label", &disc->transform())->AddComponent<rt::ui::Text>());
            rt::Object* b = engine.CreateObject("Booster", &disc->transform());
            engine.CreateObject("Badge", &b->transform());
            wheel->WheelBoosters.push_back(b->AddComponent<rt::ui::Image>());
        }
        // Eight pictures go with the eight vehicles, indexes 0 to 7, that the tests mark as
        // bought.
        for (int i = 0; i < 8; ++i)
            wheel->vehiclesSprites.push_back(rt::AssetPath{"vehicles/pictures/car.png"});
        auto makeButton = [&](const char* name) {
            return engine.CreateObject(name, &panel->transform())->AddComponent<rt::ui::Button>();
        };
        wheel->spinButton = makeButton("Spin");
        wheel->spinAgainButton = makeButton("SpinAgain");
        wheel->noThanksButton = makeButton("NoThanks");
        wheel->gotPanel = engine.CreateObject("Got", &panel->transform());
        wheel->gotText = wheel->gotPanel->AddComponent<rt::ui::Text>();
        engine.EndBatch();
    }
    void Open() {
        panel->SetActive(true);
        Frame();
    }
    // std::stoi throws when the label does not begin with a number, so an unwritten label fails
    // the test instead of reading as 0.
    int Labelled(int segment) const { return std::stoi(wheel->WheelTexts[segment]->text); }
    // Spins and lets the wheel stop.
    void SpinToTheEnd() {
        wheel->Spin();
        // At 1/60 second a frame, 2000 frames are about 33 seconds, ample for one turn; the limit
        // only stops a wheel that would never come to rest.
        for (int i = 0; i < 2000 && wheel->turning(); ++i)
            Frame(1.0f / 60);
        ASSERT_FALSE(wheel->turning());
    }
    rt::Object* panel = nullptr;
    game::WheelScreenView* wheel = nullptr;
};

TEST_F(WheelWorld, OpeningShufflesTheAmountsAndLaysFourBonusesOnDistinctSegments) {
    // Taken before opening, so the comparison shows that the shuffle moves the amounts around
    // without losing or doubling one.
    std::multiset<int> amounts(wheel->WheelPoses.begin(), wheel->WheelPoses.end());
    Open();
    EXPECT_EQ(std::multiset<int>(wheel->WheelPoses.begin(), wheel->WheelPoses.end()), amounts);
    // The entries are keyed by segment, so four of them mean four different segments.
    ASSERT_EQ(wheel->employedBonuses.size(), 4u);
    std::set<std::string> names;
    for (auto& [segment, name] : wheel->employedBonuses) {
        names.insert(name);
        // A segment with a bonus shows its picture in place of the label. The label is hidden but
        // its text is still written, as the loop further down checks for all six.
        EXPECT_FALSE(wheel->WheelTexts[segment]->object().activeSelf());
        EXPECT_TRUE(wheel->WheelBoosters[segment]->object().activeSelf());
    }
    EXPECT_EQ(names, (std::set<std::string>{"hint", "skin", "noAds", "uniqueSkin"}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Labelled(i), wheel->WheelPoses[i]) << "every label shows its segment's amount";
    // With no ads won, every vehicle owned and the special one too, only the hints are laid.
    panel->SetActive(false);
    // A bonus the player can no longer use is left out of the layout; this and the bought vehicles
    // leave only the hints.
    prefs->SetString(game::keys::kNoAds, "true");
    for (int i = 0; i < 8; ++i)
        prefs->SetInt(game::keys::BuyCar(i), 1);
    Open();
    ASSERT_EQ(wheel->employedBonuses.size(), 1u);
    EXPECT_EQ(wheel->employedBonuses.begin()->second, "hint");
    // -1 marks a bonus that was not laid. The first opening had laid all four, so these positions
    // must be reset on each opening and not merely left unset.
    EXPECT_EQ(wheel->noAdsPos, -1);
    EXPECT_EQ(wheel->carPos, -1);
    EXPECT_EQ(wheel->uniqueCarPos, -1);
}

TEST_F(WheelWorld, WithSegmentsRunningOutABonusIsSkippedAndTheLabelsAreStillWritten) {
    // Two segments for four bonuses: the collision limit lands on a taken segment.
    wheel->WheelPoses = {5, 7};
    // All three lists have to shrink together, since they are indexed by the same segment number.
    wheel->WheelTexts.resize(2);
    wheel->WheelBoosters.resize(2);
    // The layout is random, so twenty openings give the collision more than one chance to happen.
    for (int round = 0; round < 20; ++round) {
        Open();
        EXPECT_LE(wheel->employedBonuses.size(), 2u);
        // A skipped bonus must leave no trace in either container; a position without its bonus
        // would block a segment for nothing.
        EXPECT_EQ(wheel->employedPositions.size(), wheel->employedBonuses.size());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Labelled(i), wheel->WheelPoses[i]);
        panel->SetActive(false);
    }
}

TEST_F(WheelWorld, ASpinTurnsTenTurnsPlusTheSegmentAndPaysThePrizeUnderThePointerOnce) {
    // With ads off and all vehicles bought, a spin can end only on coins or on hints, the two
    // branches below.
    prefs->SetString(game::keys::kNoAds, "true");
    for (int i = 0; i < 8; ++i)
        prefs->SetInt(game::keys::BuyCar(i), 1);
    Open();
    int coinsWins = 0;
    for (int spin = 0; spin < 12; ++spin) {
        const int before = context->wallet.coins;
        SpinToTheEnd();
        // For pos 2 this is -3600 - 120 = -3720: ten whole turns and the two segments. The wheel
        // then rests at 120 degrees, which the next check reads from the view and the one after it
        // from the transform.
        EXPECT_FLOAT_EQ(wheel->initialRotation, -3600 - 60.0f * wheel->pos);
        EXPECT_FLOAT_EQ(wheel->wheelAngle(), 60.0f * wheel->pos);
        // Adding 360 before the remainder makes an angle given as negative compare with the same
        // positive one.
        EXPECT_NEAR(std::fmod(wheel->Wheel->transform().localEulerZ() + 360, 360), 60.0f * wheel->pos, 0.01);
        EXPECT_EQ(prefs->GetInt(game::keys::kLuckySpinCount), spin + 1);
        if (wheel->collectedItem != "coins") {
            EXPECT_EQ(wheel->collectedItem, "hint");
            const int hints = prefs->GetInt(game::keys::kHintCount, 0);
            wheel->Collect();
            // Hints come in twos and go to the prefs, not to the wallet.
            EXPECT_EQ(prefs->GetInt(game::keys::kHintCount, 0), hints + 2);
            continue;
        }
        ++coinsWins;
        EXPECT_EQ(wheel->gotText->text, std::to_string(wheel->WheelRes) + " coins");
        EXPECT_EQ(wheel->WheelRes, wheel->WheelPoses[wheel->pos]);
        wheel->Collect();
        // The second call finds the prize already taken and must leave the wallet as it is.
        wheel->Collect();
        EXPECT_EQ(context->wallet.coins, before + wheel->WheelRes) << "collect pays once";
        EXPECT_TRUE(wheel->spinAgainButton->object().activeSelf());
    }
    // Guards the loop itself: if every spin had ended on hints, none of the coin checks would have
    // run.
    EXPECT_GT(coinsWins, 0);
    EXPECT_EQ(static_cast<int>(game::WheelScreenView::spinnedPerSession), 12);
    EXPECT_TRUE(game::WheelScreenView::wheelWasOpened);
}

TEST_F(WheelWorld, TheNoAdsPrizeIsPassedOnBeforeThe200thSpinAndStoredOnceWon) {
    Open();
    const int noAds = wheel->noAdsPos;
    ASSERT_GE(noAds, 0);
    // The next segment, except after the last one: segment 5 has no segment 6, so 4 is taken.
    const int neighbour = noAds == 5 ? 4 : noAds + 1;
    std::set<int> landed;
    for (int i = 0; i < 300; ++i) {
        // Draws a result without turning the wheel, so 300 draws take no game time. None may end
        // on the no-ads segment while the stored spin count is low.
        wheel->WheelLogic();
        landed.insert(wheel->pos);
    }
    EXPECT_FALSE(landed.count(noAds));
    EXPECT_TRUE(landed.count(neighbour));
    prefs->SetInt(game::keys::kLuckySpinCount, 199); // the next spin is the 200th
    bool won = false;
    // From the 200th spin on the prize is possible but still a matter of luck, so up to 60 spins
    // are allowed for it.
    for (int i = 0; i < 60 && !won; ++i) {
        SpinToTheEnd();
        won = wheel->collectedItem == "noAds";
        if (won) {
            wheel->Collect();
            EXPECT_EQ(prefs->GetString(game::keys::kNoAds), "true");
        }
    }
    EXPECT_TRUE(won);
}

// A prize becomes collectable only when the wheel comes to rest, so a turn cut short by closing
// must not finish later in the background.
TEST_F(WheelWorld, ClosingMidTurnStopsItAndPaysNothing) {
    Open();
    wheel->Spin();
    Run(0.5);
    ASSERT_TRUE(wheel->turning());
    panel->SetActive(false);
    EXPECT_FALSE(game::WheelScreenView::wheelIsOpen);
    // Long enough for the turn to have ended had it gone on after the panel was closed.
    Run(6.0);
    EXPECT_FALSE(wheel->collectable());
    EXPECT_EQ(context->wallet.coins, 0);
}

TEST_F(WheelWorld, OpeningAndSpinningAgainGoThroughARewardedVideo) {
    rt::Object* open = engine.CreateObject("Open");
    open->AddComponent<rt::ui::Button>();
    auto* opener = open->AddComponent<game::OpenWheelButton>();
    opener->luckyWheelObj = panel;
    opener->Open(); // no ad service yet: nothing
    EXPECT_FALSE(panel->activeSelf());
    Initialize();
    FillBoth();
    opener->Open();
    // The flag goes up as soon as the video is started, ahead of the panel, which waits for the
    // reward.
    EXPECT_TRUE(game::WheelScreenView::wheelIsOpen);
    EXPECT_FALSE(panel->activeSelf()) << "not before the reward";
    WatchRewarded();
    EXPECT_TRUE(panel->activeSelf());
    SpinToTheEnd();
    wheel->Collect();
    EXPECT_FALSE(wheel->spinButton->object().activeSelf());
    // The first video was spent on opening, so a second one is loaded before SpinAgain asks for
    // it.
    net.FillRewarded(adtest::kRewarded);
    Frame();
    wheel->SpinAgain();
    WatchRewarded();
    // The reward puts the wheel back to its state before a spin: the spin button returns and the
    // spin again button goes.
    EXPECT_TRUE(wheel->spinButton->object().activeSelf());
    EXPECT_FALSE(wheel->spinAgainButton->object().activeSelf());
}

} // namespace
