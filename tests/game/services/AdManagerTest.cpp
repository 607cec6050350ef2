// The ad service against the scripted network: start-up, pacing, the interstitial rules, retries,
// the main-thread hand-over, consent and the reward contract of every offer.
#include "AdWorld.h"
#include "game/base/PlayHost.h"

#include <gmock/gmock.h>
#include <optional>

#include "runtime/platform/AdvertisingId.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using adtest::AdWorld;
using adtest::kBanner;
using adtest::kInter;
using adtest::kRewarded;
using ::testing::ElementsAre;

using AdManagerTest = AdWorld;

// Start-up has two stages: creating the service asks the network to initialise, and the loads wait
// for the network's answer, which Initialize brings about.
TEST_F(AdManagerTest, StartUpInitialisesThenLoadsEverything) {
    MakeAds();
    EXPECT_EQ(game::AdManager::instance, ads);
    EXPECT_THAT(net.calls(), ElementsAre("Initialize consent=1 doNotSell=0"));
    EXPECT_FALSE(ads->isInitialized);
    Frame();
    EXPECT_EQ(net.CountCalls("Load"), 0) << "nothing loads before the network is ready";

    net.ClearCalls();
    std::size_t logFrom = rt::Log::Count();
    Initialize();
    EXPECT_TRUE(ads->isInitialized);
    // ElementsAre also checks the order: consent is reported again before the first load request,
    // and the banner is created before it is shown.
    EXPECT_THAT(net.calls(),
                ElementsAre("SetConsent consent=1 doNotSell=0", "LoadRewarded " + kRewarded,
                            "LoadInterstitial " + kInter, "CreateBanner " + kBanner + " bottom-center",
                            "ShowBanner " + kBanner));
    EXPECT_TRUE(ads->bannerCreated);
    EXPECT_TRUE(rt::Log::Contains("Start timer", logFrom));
}

// The switch is stored before start-up, so the interstitial and banner requests are skipped from
// the beginning.
TEST_F(AdManagerTest, NoAdsKeepsInterstitialsAndTheBannerAwayButRewardedVideosStillPay) {
    prefs->SetString("noads", "true");
    Initialize();
    EXPECT_EQ(net.CountCalls("LoadInterstitial"), 0);
    EXPECT_EQ(net.CountCalls("CreateBanner"), 0);
    EXPECT_FALSE(ads->bannerCreated);
    EXPECT_EQ(net.CountCalls("LoadRewarded"), 1);
    FillBoth();
    // 70 s is past the 60 s after which a level interstitial shows without any restarts. With an
    // interstitial filled as well, the noads switch is what holds it back.
    Run(70);
    ads->ExtraInterstitial();
    ads->ShowInterInLevel();
    EXPECT_EQ(net.CountCalls("ShowInterstitial"), 0);
    int paid = 0;
    EXPECT_TRUE(game::AdManager::OfferReward("coins", [&] { ++paid; }));
    WatchRewarded();
    EXPECT_EQ(paid, 1);
    ads->DestroyBanner(); // never created: nothing to destroy
    EXPECT_EQ(net.CountCalls("DestroyBanner"), 0);
}

// The small flag rises 10 s after the start and the big one timeToLoad seconds after that, here at
// 10 + 20 = 30 s. The checks sit 0.1 s either side of both points: 9.9, 10.1, 29.9 and 30.1 s.
TEST_F(AdManagerTest, ThePacingClockSetsSmallThenBigTimeOnRealTime) {
    // Set before Initialize, because the clock starts there.
    game::AdManager::timeToLoad = 20;
    Initialize();
    rt::Time::SetTimeScale(0); // real-time waits go on while the game is stopped
    Run(9.9);
    EXPECT_FALSE(ads->smallTime);
    Run(0.2);
    EXPECT_TRUE(ads->smallTime);
    EXPECT_FALSE(ads->bigTime);
    Run(19.8);
    EXPECT_FALSE(ads->bigTime);
    Run(0.2);
    EXPECT_TRUE(ads->bigTime);
    rt::Time::SetTimeScale(1);
    // A closed ad starts the clock again: both flags fall at once.
    FillBoth();
    game::AdManager::OfferReward("x", [] {});
    WatchRewarded();
    EXPECT_FALSE(ads->smallTime);
    EXPECT_FALSE(ads->bigTime);
}

// Restarting the clock does not cancel the run already waiting. At about 10.5 s the first run has
// passed its 10 s while the second is only some 5.5 s old, so the flag can only come from the
// first.
TEST_F(AdManagerTest, AnEarlierClockRunStillSetsItsFlagsWhenItsWaitEnds) {
    game::AdManager::timeToLoad = 20;
    Initialize(); // run 1 starts at 0
    Run(5);
    FillBoth();
    game::AdManager::OfferReward("x", [] {});
    WatchRewarded(); // run 2 starts near 5 s
    Run(5.5);        // run 1 reaches 10 s
    EXPECT_TRUE(ads->smallTime);
}

// A play screen that only counts restarts, as the level, sandbox and endless screens do.
class RestartCountingHost : public game::PlayHost {
public:
    // Becomes the current play screen on construction and steps down on destruction, so the
    // object's lifetime decides whether the ad service finds a screen to ask.
    explicit RestartCountingHost(int restarts) : restarts_(restarts) { BecomeCurrent(); }
    ~RestartCountingHost() override { StepDown(); }
    void Finish() override {}
    void Restart() override { ++restarts_; }
    void StartVehicle() override {}
    void RegisterLine(rt::Object&) override {}
    std::optional<float> InkAllowance() const override { return std::nullopt; }
    // Returns a reference, which lets the ad rules set the counter back to 0 in place.
    int& RestartCount() override { return restarts_; }

private:
    int restarts_;
};

// Which interstitial operation, when, and with which reload counts.
enum class Op { Level, Sandbox, Endless, Extra };
// Separates what the network holds from what the service's isLoaded flag says. In the last state
// the network has an interstitial but the flag is off, which shows which rules depend on the flag.
enum class Fill { Loaded, NotLoaded, ReadyButNotFlagged };

// One row of the rule table. For example, a level asked at 10.1 s with 6 reloads shows and logs
// "Show interstitial", while 5 reloads at the same moment show nothing.
struct RuleCase {
    const char* name;
    Op op;
    double after; // seconds since the clock started (timeToLoad 50)
    int level;    // -1: no play screen
    int sandbox;
    int endless;
    bool noads;
    bool initialized;
    Fill fill;
    bool shows;
    const char* logLine; // logged when shown
};

// Level shows after 60 s, or after 10 s with more than 5 restarts. Sandbox needs both 60 s and
// more than 3 restarts. Endless shows after 60 s, or after 10 s with more than 2 restarts, and
// this second way works even with isLoaded off. Extra ignores the clock. All four need an
// initialised service, a filled interstitial and no noads switch.
TEST_F(AdManagerTest, InterstitialRulesAndThePacingClock) {
    const RuleCase cases[] = {
        {"level at start", Op::Level, 0.1, 0, 0, 0, false, true, Fill::Loaded, false, ""},
        {"level after 10 s without reloads", Op::Level, 10.1, 0, 0, 0, false, true, Fill::Loaded, false, ""},
        {"level after 10 s, 5 reloads", Op::Level, 10.1, 5, 0, 0, false, true, Fill::Loaded, false, ""},
        {"level after 10 s, 6 reloads", Op::Level, 10.1, 6, 0, 0, false, true, Fill::Loaded, true,
         "Show interstitial"},
        {"level at start, 6 reloads", Op::Level, 0.1, 6, 0, 0, false, true, Fill::Loaded, false, ""},
        {"level after 10 s, no controller", Op::Level, 10.1, -1, 0, 0, false, true, Fill::Loaded, false, ""},
        {"level after 60 s", Op::Level, 60.1, 0, 0, 0, false, true, Fill::Loaded, true, "Show interstitial"},
        {"level after 59.9 s", Op::Level, 59.9, 0, 0, 0, false, true, Fill::Loaded, false, ""},
        {"level after 60 s, noads", Op::Level, 60.1, 0, 0, 0, true, true, Fill::Loaded, false, ""},
        {"level, not initialised", Op::Level, 60.1, 9, 0, 0, false, false, Fill::Loaded, false, ""},
        {"level after 60 s, not loaded", Op::Level, 60.1, 0, 0, 0, false, true, Fill::NotLoaded, false, ""},
        {"level, ready but flag off", Op::Level, 60.1, 0, 0, 0, false, true, Fill::ReadyButNotFlagged, false,
         ""},
        {"sandbox after 60 s, 3 reloads", Op::Sandbox, 60.1, 0, 3, 0, false, true, Fill::Loaded, false, ""},
        {"sandbox after 60 s, 4 reloads", Op::Sandbox, 60.1, 0, 4, 0, false, true, Fill::Loaded, true,
         "Show intestitial"},
        {"sandbox after 10 s, 9 reloads", Op::Sandbox, 10.1, 0, 9, 0, false, true, Fill::Loaded, false, ""},
        {"sandbox, noads", Op::Sandbox, 60.1, 0, 4, 0, true, true, Fill::Loaded, false, ""},
        {"sandbox, not initialised", Op::Sandbox, 60.1, 0, 4, 0, false, false, Fill::Loaded, false, ""},
        {"endless at start, 3 reloads", Op::Endless, 0.1, 0, 0, 3, false, true, Fill::Loaded, false, ""},
        {"endless after 10 s, 2 reloads", Op::Endless, 10.1, 0, 0, 2, false, true, Fill::Loaded, false, ""},
        {"endless after 10 s, 3 reloads", Op::Endless, 10.1, 0, 0, 3, false, true, Fill::Loaded, true,
         "Show intestitial"},
        {"endless after 10 s, 3 reloads, flag off", Op::Endless, 10.1, 0, 0, 3, false, true,
         Fill::ReadyButNotFlagged, true, "Show intestitial"},
        {"endless after 60 s", Op::Endless, 60.1, 0, 0, 0, false, true, Fill::Loaded, true,
         "Show intestitial"},
        {"endless after 60 s, flag off", Op::Endless, 60.1, 0, 0, 0, false, true, Fill::ReadyButNotFlagged,
         false, ""},
        {"endless, not loaded", Op::Endless, 60.1, 0, 0, 3, false, true, Fill::NotLoaded, false, ""},
        {"endless, noads", Op::Endless, 60.1, 0, 0, 3, true, true, Fill::Loaded, false, ""},
        {"extra at start", Op::Extra, 0.1, 0, 0, 0, false, true, Fill::Loaded, true,
         "Show extra intestitial"},
        {"extra, not loaded", Op::Extra, 0.1, 0, 0, 0, false, true, Fill::NotLoaded, false, ""},
        {"extra, noads", Op::Extra, 0.1, 0, 0, 0, true, true, Fill::Loaded, false, ""},
        {"extra, not initialised", Op::Extra, 0.1, 0, 0, 0, false, false, Fill::Loaded, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Google Test calls SetUp once per test, so every row takes down the world it finds and
        // builds a new one. The last world is left to the framework's own TearDown.
        TearDown();
        SetUp();
        // The pointer still refers to the previous row's service, so it is cleared before a new
        // one is made.
        ads = nullptr;
        // Each rule reads the restarts of the screen that asks.
        const int restarts = c.op == Op::Sandbox ? c.sandbox : c.op == Op::Endless ? c.endless : c.level;
        std::optional<RestartCountingHost> host;
        // A level of -1 leaves host empty, which stands for asking with no play screen. Otherwise
        // the host steps down at the end of the row, before the next world is built.
        if (restarts >= 0) host.emplace(restarts);
        MakeAds();
        if (c.initialized) Initialize();
        // Taken after Initialize, which starts the pacing clock.
        const double clockStart = engine.time().unscaledTime;
        if (c.fill != Fill::NotLoaded) {
            net.FillInterstitial(kInter);
            // The fill is handled in a frame, and that frame raises isLoaded. Switching the flag
            // off has to come after it, or the frame would raise it again.
            Frame();
        }
        if (c.fill == Fill::ReadyButNotFlagged) ads->isLoaded = false;
        // Subtracts the time the fill frame has already used, so the rule is asked at the stated
        // moment. For a row at 10.1 s, a fill frame of 0.02 s would leave 10.08 s to run.
        Run(c.after - (engine.time().unscaledTime - clockStart));
        // The noads switch is read at the moment of asking; the start-up loads above ran with it off.
        if (c.noads) prefs->SetString("noads", "true");
        // Marks the log position, so a line from earlier in the run cannot satisfy the check
        // below.
        std::size_t logFrom = rt::Log::Count();
        switch (c.op) {
        case Op::Level:
            ads->ShowInterInLevel();
            break;
        case Op::Sandbox:
            ads->ShowInter();
            break;
        case Op::Endless:
            ads->ShowInterInEndless();
            break;
        case Op::Extra:
            ads->ExtraInterstitial();
            break;
        }
        EXPECT_EQ(net.CountCalls("ShowInterstitial"), c.shows ? 1 : 0);
        EXPECT_EQ(net.showing(), c.shows ? "interstitial" : "");
        if (c.shows) {
            EXPECT_TRUE(rt::Log::Contains(c.logLine, logFrom)) << c.logLine;
            EXPECT_FALSE(ads->isLoaded);
        }
        // A counter above its threshold is set back to 0 by the rule that showed.
        const bool reset = c.shows && ((c.op == Op::Level && c.level > 5) || c.op == Op::Sandbox ||
                                       (c.op == Op::Endless && c.endless > 2));
        // A level shown at 60.1 s with 0 restarts did not use the counter, so it keeps its value.
        // Sandbox needs the counter in order to show, so it is reset each time it does.
        if (host) {
            EXPECT_EQ(host->RestartCount(), reset ? 0 : restarts);
        }
    }
}

TEST_F(AdManagerTest, AnInterstitialPausesTheMusicAndItsCloseStartsTheNextOne) {
    auto* music = MakeMusic();
    Initialize();
    int counted = 0;
    // The subscription is identified by an address and a name, and a local variable's address
    // serves as the owner.
    ads->InterstitialDisplayed.Subscribe(rt::HandlerId{&counted, "idle"},
                                         [&](const std::string&, const rt::AdInfo&) { ++counted; });
    net.FillInterstitial(kInter);
    Frame();
    ads->ExtraInterstitial();
    net.DisplayShown();
    // Display and close events are handled in the next frame, so a frame has to run before the
    // state is checked.
    Frame();
    EXPECT_TRUE(ads->interstitialInShowing);
    EXPECT_EQ(counted, 1);
    EXPECT_FALSE(music->audioSource->isPlaying());
    // Clears the earlier calls, so the single load counted below is the one the close asked for.
    net.ClearCalls();
    net.CloseShown();
    Frame();
    EXPECT_FALSE(ads->interstitialInShowing);
    EXPECT_TRUE(music->audioSource->isPlaying());
    EXPECT_EQ(net.CountCalls("LoadInterstitial"), 1);
    EXPECT_FALSE(ads->smallTime);
}

TEST_F(AdManagerTest, FailedLoadsAndDisplaysAreRetried) {
    Initialize();
    net.ClearCalls();
    // Load failures: 3 s of game time later.
    net.FailInterstitialLoad(kInter);
    net.FailRewardedLoad(kRewarded);
    net.FailBannerLoad(kBanner);
    Frame();
    // 2.8 s and then 0.3 s more straddle the 3 s retry delay: nothing may be requested at 2.8 s,
    // and one request of each kind must be there at 3.1 s.
    Run(2.8);
    EXPECT_EQ(net.CountCalls("Load"), 0);
    EXPECT_EQ(net.CountCalls("CreateBanner"), 0);
    Run(0.3);
    EXPECT_EQ(net.CountCalls("LoadInterstitial"), 1);
    EXPECT_EQ(net.CountCalls("LoadRewarded"), 1);
    EXPECT_EQ(net.CountCalls("CreateBanner"), 1);

    // The retries stand still while the game is stopped.
    net.ClearCalls();
    net.FailRewardedLoad(kRewarded);
    Frame();
    rt::Time::SetTimeScale(0);
    // 5 s of real time would cover the 3 s wait if it ran on the real clock. At time scale 0 game
    // time stands still, so the full wait is still to come once the scale is back at 1.
    Run(5);
    EXPECT_EQ(net.CountCalls("LoadRewarded"), 0);
    rt::Time::SetTimeScale(1);
    Run(3.1);
    EXPECT_EQ(net.CountCalls("LoadRewarded"), 1);

    // A rewarded display failure reloads at once; an interstitial one after 3 s.
    FillBoth();
    net.ClearCalls();
    game::AdManager::OfferReward("x", [] {});
    net.FailDisplay();
    Frame();
    // One frame is enough for the rewarded reload, whereas the interstitial below still has no
    // request after its own frame.
    EXPECT_EQ(net.CountCalls("LoadRewarded"), 1);
    ads->ExtraInterstitial();
    net.FailDisplay();
    Frame();
    EXPECT_EQ(net.CountCalls("LoadInterstitial"), 0);
    Run(3.1);
    EXPECT_EQ(net.CountCalls("LoadInterstitial"), 1);
}

// A load asked for during a video is held back, not dropped. It goes out after the close, next to
// the request the close makes itself, which gives two.
TEST_F(AdManagerTest, ARewardedLoadWaitsWhileAVideoIsOnScreen) {
    Initialize();
    FillBoth();
    game::AdManager::OfferReward("x", [] {});
    net.DisplayShown();
    Frame();
    net.ClearCalls();
    ads->LoadRewarded();
    Run(1);
    EXPECT_EQ(net.CountCalls("LoadRewarded"), 0);
    net.CloseShown();
    Run(0.5);
    // The waiting load and the one the close asks for.
    EXPECT_EQ(net.CountCalls("LoadRewarded"), 2);
}

TEST_F(AdManagerTest, EventsFromANetworkThreadReachTheServiceOnTheMainThread) {
    Initialize();
    // A default-constructed id stands for no thread, so the later match with the test's own thread
    // also proves that the handler ran.
    std::thread::id handledOn;
    rt::AdNetwork::Events().rewardedLoaded.Subscribe(
        rt::HandlerId{&handledOn, "probe"},
        [&](const rt::AdInfo&) { handledOn = std::this_thread::get_id(); });
    std::thread network([this] {
        net.FillRewarded(kRewarded);
        net.FillInterstitial(kInter);
    });
    // Joining first means both fills have already been reported when the flags are checked, so a
    // flag still off shows that the event is waiting for a frame.
    network.join();
    EXPECT_FALSE(ads->isRewardedReady) << "handled off the main thread";
    EXPECT_FALSE(ads->isLoaded);
    Frame();
    EXPECT_TRUE(ads->isRewardedReady);
    EXPECT_TRUE(ads->isLoaded);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
    EXPECT_TRUE(ads->CheckRewardedReady());
}

// An early call looks again once, 3 s later, and gives up if the service is still not initialised.
// By 3.1 s that look has passed without a load, so loading has to be asked for again after
// initialisation.
TEST_F(AdManagerTest, StartLoadingAdsWaitsForInitialisationOnce) {
    MakeAds();
    ads->StartLoadingAds(); // not initialised: one look 3 s later
    Run(3.1);
    EXPECT_EQ(net.CountCalls("LoadRewarded"), 0);
    Initialize();
    // Initialize makes load requests of its own, and clearing them leaves those of
    // StartLoadingAds.
    net.ClearCalls();
    ads->StartLoadingAds();
    EXPECT_EQ(net.CountCalls("LoadInterstitial"), 1);
    // The interstitial is requested inside the call, while the rewarded request needs a frame to
    // go out.
    Frame();
    EXPECT_EQ(net.CountCalls("LoadRewarded"), 1);
}

// bannerCreated guards the call, so destroying twice reaches the network once. With noads stored,
// the destroy is followed by a hide.
TEST_F(AdManagerTest, DestroyBannerRemovesItAndHidesItOnlyWithNoAds) {
    Initialize();
    net.ClearCalls();
    ads->DestroyBanner();
    EXPECT_THAT(net.calls(), ElementsAre("DestroyBanner " + kBanner));
    EXPECT_FALSE(ads->bannerCreated);
    ads->DestroyBanner();
    EXPECT_EQ(net.CountCalls("DestroyBanner"), 1);
    // Creates the banner anew while noads is still unset, so the next destroy has something to
    // remove.
    ads->LoadBanner();
    prefs->SetString("noads", "true");
    net.ClearCalls();
    std::size_t logFrom = rt::Log::Count();
    ads->DestroyBanner();
    EXPECT_THAT(net.calls(), ElementsAre("DestroyBanner " + kBanner, "HideBanner " + kBanner));
    EXPECT_TRUE(rt::Log::Contains("Destroy banner", logFrom));
}

// ---------------------------------------------------------------- consent

struct ConsentCase {
    const char* name;
    // Preferences stored before start-up, as key and value. A switch at 1 withholds consent, while
    // 0 or a missing key leaves it given.
    std::vector<std::pair<std::string, int>> switches;
    bool consent;
};

// One switch at 1 is enough to withhold consent, whatever the others say. The key "Sliding" at 1
// changes nothing, so a key that merely resembles a switch does not count.
TEST_F(AdManagerTest, ConsentIsReportedOnlyWhenNoSwitchIsOff) {
    const ConsentCase cases[] = {
        {"nothing stored", {}, true},
        {"all on", {{"SlidingToogle0", 0}, {"SlidingToogle1", 0}}, true},
        {"one off", {{"SlidingToogle0", 0}, {"SlidingToogle2", 1}}, false},
        {"unrelated key at 1", {{"SlidingToogleless", 0}, {"Sliding", 1}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The switches are written between SetUp and Initialize because consent already goes out
        // with the network's Initialize call.
        for (auto& [k, v] : c.switches)
            prefs->SetInt(k, v);
        ads = nullptr;
        Initialize();
        EXPECT_EQ(net.consent().hasUserConsent, c.consent);
        // The two flags are opposites: withheld consent is also reported as do-not-sell.
        EXPECT_EQ(net.consent().doNotSell, !c.consent);
        EXPECT_EQ(net.CountCalls(std::string("Initialize consent=") + (c.consent ? "1" : "0")), 1);
    }
}

// Writing a preference does not reach the network by itself here. ApplyConsent reads the switches
// again and reports the result, in both directions.
TEST_F(AdManagerTest, AChangedSwitchIsAppliedAgain) {
    Initialize();
    EXPECT_TRUE(net.consent().hasUserConsent);
    prefs->SetInt("SlidingToogle3", 1);
    ads->ApplyConsent();
    EXPECT_FALSE(net.consent().hasUserConsent);
    prefs->SetInt("SlidingToogle3", 0);
    ads->ApplyConsent();
    EXPECT_TRUE(net.consent().hasUserConsent);
}

// ---------------------------------------------------------------- reward contract

TEST_F(AdManagerTest, PressesWithoutAVideoLeaveNothingPending) {
    // A refused offer must not keep its callback. If the three presses without a video were
    // remembered, the one video watched later would pay 4 times instead of once.
    Initialize();
    int freeCoins = 0, standing = 0;
    // A lasting subscription beside the offers: it hears the one reward too, and the offer's own
    // callback does not replace it.
    ads->RewardReceived.Subscribe(
        rt::HandlerId{&standing, "counter"},
        [&](const std::string&, const std::string&, int, const rt::AdInfo&) { ++standing; });
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(game::AdManager::OfferReward("freeCoins", [&] { ++freeCoins; }));
    EXPECT_FALSE(ads->offerPending());
    EXPECT_EQ(net.CountCalls("ShowRewarded"), 0);
    FillBoth();
    EXPECT_TRUE(game::AdManager::OfferReward("freeCoins", [&] { ++freeCoins; }));
    WatchRewarded();
    EXPECT_EQ(freeCoins, 1);
    EXPECT_EQ(standing, 1);
    EXPECT_EQ(game::AdManager::watchedRewardedPerSession, 1);
}

// The refused hint and the later skip share the same reward event, so a hint callback left behind
// would be paid by the skip's video.
TEST_F(AdManagerTest, AHintPressWithoutAVideoDoesNotRideOnALaterSkip) {
    Initialize();
    int hints = 0, skips = 0;
    EXPECT_FALSE(game::AdManager::OfferReward("hint", [&] { ++hints; }));
    FillBoth();
    EXPECT_TRUE(game::AdManager::OfferReward("skip", [&] { ++skips; }));
    WatchRewarded();
    EXPECT_EQ(hints, 0);
    EXPECT_EQ(skips, 1);
}

// Closing without the reward clears the pending offer, so the next video pays cards and not wheel.
// Two videos were shown, but the session counter reads 1 because it counts earned rewards.
TEST_F(AdManagerTest, AVideoClosedBeforeItsRewardDropsItsOffer) {
    Initialize();
    int wheel = 0, cards = 0;
    FillBoth();
    EXPECT_TRUE(game::AdManager::OfferReward("wheel", [&] { ++wheel; }));
    WatchRewarded(/*earn=*/false);
    EXPECT_FALSE(ads->offerPending());
    // Showing used up the first video, so a new one has to be filled and handled before the next
    // offer can be accepted.
    net.FillRewarded(kRewarded);
    Frame();
    EXPECT_TRUE(game::AdManager::OfferReward("cards", [&] { ++cards; }));
    WatchRewarded();
    EXPECT_EQ(wheel, 0);
    EXPECT_EQ(cards, 1);
    EXPECT_EQ(game::AdManager::watchedRewardedPerSession, 1);
}

// The name "revive" comes twice on purpose: an offer is paid per video, not per name, so the
// repeat must pay again and in order.
TEST_F(AdManagerTest, EachVideoPaysItsOwnOfferOnce) {
    Initialize();
    std::vector<std::string> paid;
    for (const char* offer : {"revive", "threeStars", "revive"}) {
        net.FillRewarded(kRewarded);
        Frame();
        ASSERT_TRUE(game::AdManager::OfferReward(offer, [&paid, offer] { paid.push_back(offer); }));
        WatchRewarded();
    }
    EXPECT_THAT(paid, ElementsAre("revive", "threeStars", "revive"));
    // No handler is left over after the three rewards; one left behind would pay again with the
    // next video.
    EXPECT_EQ(ads->RewardReceived.Count(), 0u);
}

// OfferReward is static, so it can be called before a service exists and answers false. A filled
// video does not change that until the service is initialised.
TEST_F(AdManagerTest, OffersNeedAnInitialisedService) {
    int paid = 0;
    EXPECT_FALSE(game::AdManager::OfferReward("x", [&] { ++paid; })); // no service at all
    MakeAds();
    net.FillRewarded(kRewarded);
    Frame();
    EXPECT_FALSE(game::AdManager::OfferReward("x", [&] { ++paid; }));
    EXPECT_EQ(net.CountCalls("ShowRewarded"), 0);
}

// A press is logged even when no video is ready, and such a press shows nothing. With enableAds
// off, the press is neither logged nor shown although a video is ready.
TEST_F(AdManagerTest, ShowRewardLogsEveryPressAndShowsOnlyWhenReady) {
    Initialize();
    std::size_t logFrom = rt::Log::Count();
    ads->ShowReward();
    EXPECT_EQ(net.CountCalls("ShowRewarded"), 0);
    EXPECT_TRUE(rt::Log::Contains("ShowRewarded", logFrom));
    game::RemoteConfigManager::enableAds = false;
    net.FillRewarded(kRewarded);
    Frame();
    // Moves the mark past the first press, whose log line would otherwise be found again.
    logFrom = rt::Log::Count();
    ads->ShowReward();
    EXPECT_FALSE(rt::Log::Contains("ShowRewarded", logFrom));
    // The switch is static and would carry over into later tests if it stayed off.
    game::RemoteConfigManager::enableAds = true;
    ads->ShowReward();
    EXPECT_EQ(net.CountCalls("ShowRewarded"), 1);
}

// ---------------------------------------------------------------- advertising identifier

TEST_F(AdManagerTest, TheAdvertisingIdentifierIsAskedOnceAndLoggedMasked) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("qr-adid-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine.BeginBatch();
    MakeAds();
    // Assigned before the batch ends, so the service has its folder when EndBatch completes its
    // set-up.
    ads->dataFolder = dir;
    engine.EndBatch();
    std::size_t logFrom = rt::Log::Count();
    Run(1);
    EXPECT_EQ(rt::Log::Count(), logFrom) << "asked only once the network is ready";
    Initialize();
    // Reads the log again from the mark on every call, so the loop below sees a line as soon as it
    // arrives.
    auto answers = [&] {
        std::vector<std::string> lines;
        for (auto& l : rt::Log::Lines(logFrom))
            if (l.rfind("advertisingId ", 0) == 0) lines.push_back(l);
        return lines;
    };
    // The answer comes from a worker thread: frames go on until it has arrived (bounded by count).
    for (int i = 0; i < 5000 && answers().empty(); ++i) {
        Frame();
        // Gives the worker real time to finish. 5000 rounds of at least 1 ms bound the wait at no
        // less than 5 s, after which the line count below fails.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Two more seconds of frames give a repeated request the chance to log a second line.
    Run(2);
    // Reads the identifier back from the same folder, so the expected text is built from the value
    // the service used.
    auto id = rt::ReadOrCreateAdvertisingId(dir).id;
    auto lines = answers();
    // Stops here on a wrong count, since the checks below read the first line.
    ASSERT_EQ(lines.size(), 1u) << "asked once, not every frame";
    EXPECT_EQ(lines[0],
              "advertisingId " + std::string(id.size() - 4, '*') + id.substr(id.size() - 4) + " True ");
    // The masked form keeps the last four characters: a 36-character identifier becomes 32
    // asterisks and 4 characters. The first eight must not appear anywhere in the line.
    EXPECT_EQ(lines[0].find(id.substr(0, 8)), std::string::npos);
    std::filesystem::remove_all(dir);
}

} // namespace
