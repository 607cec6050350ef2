// The ad network layer: the main-thread queue, settings, the advertising identifier, the scripted
// network and the local network with its overlay and banner.
#include "runtime/content/Assets.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/platform/AdNetwork.h"
#include "runtime/platform/AdvertisingId.h"
#include "runtime/platform/LocalAdNetwork.h"
#include "runtime/platform/MainThreadQueue.h"
#include "runtime/platform/ScriptedAdNetwork.h"
#include "runtime/storage/DataDir.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <thread>
#include <unistd.h>

namespace {

// A private scratch folder that lives as long as the object. The tests write settings and
// identifier files into it, so nothing they do touches a real data folder or another test's files.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        // The process id keeps test programs running side by side apart, and the random number
        // separates several folders made by one process, as in the tests that create one per case.
        path_ = std::filesystem::temp_directory_path() /
                ("qr-platform-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The overload taking an error code reports a failed delete instead of throwing. An
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Every test starts with no queued work and no subscribers on the process-wide events.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Log::SetEcho(false);
        rt::MainThreadQueue::Clear();
        rt::AdNetwork::Events().Clear();
    }
    // Jobs and handlers capture test locals or the fixture by reference, so whatever is left over
    // has to go before the next test posts or drains. The current network is reset here because a
    // fixture that owns one destroys it only after TearDown returns.
    void TearDown() override {
        rt::MainThreadQueue::Clear();
        rt::AdNetwork::Events().Clear();
        rt::AdNetwork::SetCurrent(nullptr);
    }
};

TEST_F(PlatformTest, WorkPostedFromAnotherThreadRunsOnlyWhenTheMainThreadDrains) {
    // The jobs record the thread they run on, so the test can tell work that merely ran from work
    // that ran on the draining thread.
    const auto mainId = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            rt::MainThreadQueue::Post([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    // Joining first settles the count at three and means no other thread can be touching ranOn
    // when it is read below.
    worker.join();
    EXPECT_TRUE(ranOn.empty());
    EXPECT_EQ(rt::MainThreadQueue::Pending(), 3u);
    // Drain returns the number of jobs it ran. The second call further down returns 0 because a
    // job leaves the queue once it has been run.
    EXPECT_EQ(rt::MainThreadQueue::Drain(), 3u);
    ASSERT_EQ(ranOn.size(), 3u);
    for (auto id : ranOn)
        EXPECT_EQ(id, mainId);
    EXPECT_EQ(rt::MainThreadQueue::Drain(), 0u);
}

// The outer job posts an inner one while the queue is being drained. If the same drain picked up
// the new job, work that posts itself again would keep the frame from ever ending; so second stays
// 0 after the first drain and becomes 1 after the next.
TEST_F(PlatformTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    int second = 0;
    rt::MainThreadQueue::Post([&] { rt::MainThreadQueue::Post([&] { ++second; }); });
    rt::MainThreadQueue::Drain();
    EXPECT_EQ(second, 0);
    rt::MainThreadQueue::Drain();
    EXPECT_EQ(second, 1);
}

TEST_F(PlatformTest, ThePumpDrainsAtTheStartOfEachFrame) {
    rt::Engine engine;
    rt::MainThreadPump pump;
    // The engine keeps a pointer to the pump, which is declared after it and so destroyed before
    // it. That is why the pump is taken out again at the end of the test.
    engine.AddSystem(&pump);
    std::string seen;
    rt::AdNetwork::Events().rewardedLoaded.Subscribe(rt::HandlerId{&seen, "t"},
                                                     [&](const rt::AdInfo& i) { seen = i.adUnitId; });
    // The thread is joined on the spot, so the event is certainly queued when seen is checked. An
    // empty result then means that delivery waits for the tick, not that the post was late.
    std::thread([] {
        rt::AdNetwork::Post(rt::AdEventKind::RewardedLoaded, {"00000000000000aa", "rewarded", "", ""});
    }).join();
    EXPECT_EQ(seen, "");
    engine.Tick(0.016f);
    EXPECT_EQ(seen, "00000000000000aa");
    engine.RemoveSystem(&pump);
}

// ---------------------------------------------------------------- settings

struct SettingCase {
    // Text in the form ApplyOverrides takes: key=value pairs separated by commas.
    const char* overrides;
    bool ok;
    const char* errorPart; // in the error when not ok
};

TEST_F(PlatformTest, OverridesAreCheckedKeyByKey) {
    // The rows walk the borders of each rule. Shares such as fill and fail must lie in 0..1, so
    // 1.5 and -0.1 are refused. Units need 16 hexadecimal digits in either case: 0123456789abcde
    // has only 15, and 0123456789abcdeg has 16 characters but ends in a letter that is no digit.
    const SettingCase cases[] = {
        {"init=0,load=0.5,fill=1,fail=0,interstitial=2,rewarded=3", true, ""},
        {"rewardedUnit=0123456789abcdef", true, ""},
        {"rewardedUnit=0123456789ABCDEF", true, ""},
        {"", true, ""},
        {"fill=1.5", false, "fill"},
        {"fail=-0.1", false, "fail"},
        {"load=soon", false, "load"},
        {"rewardedUnit=0123456789abcde", false, "16 hexadecimal"},
        {"bannerUnit=0123456789abcdeg", false, "16 hexadecimal"},
        {"colour=red", false, "unknown ads setting 'colour'"},
        {"init", false, "key=value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.overrides);
        // Fresh settings and a fresh error for each row, so a value or message from one case
        // cannot make the next one pass.
        rt::LocalAdSettings s;
        std::string error;
        EXPECT_EQ(s.ApplyOverrides(c.overrides, error), c.ok);
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
}

// Each value shows a different layer winning. init goes from 4 to 0 by the override, load from 3
// to 0.25 by the data folder, rewardedUnit from the twos to the letters by the data folder, and
// interstitialUnit keeps its shipped ones because no later layer names it.
TEST_F(PlatformTest, SettingsLayerShippedDefaultsThenTheDataFolderThenOverrides) {
    TempDir dir;
    auto defaults = dir.path() / "defaults.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(defaults) << R"({"init": 4, "load": 3, "interstitialUnit": "1111111111111111",
        "rewardedUnit": "2222222222222222", "bannerUnit": "3333333333333333"})";
    std::ofstream(dir.path() / "ads.json") << R"({"load": 0.25, "rewardedUnit": "aaaaaaaaaaaaaaaa"})";
    std::string error;
    auto s = rt::LocalAdSettings::Load(defaults, dir.path(), "init=0", error);
    ASSERT_TRUE(s) << error;
    EXPECT_DOUBLE_EQ(s->init, 0);
    EXPECT_DOUBLE_EQ(s->load, 0.25);
    EXPECT_EQ(s->interstitialUnit, "1111111111111111");
    EXPECT_EQ(s->rewardedUnit, "aaaaaaaaaaaaaaaa");

    // Without shipped units the settings are unusable, whatever else they say.
    auto none = rt::LocalAdSettings::Load(dir.path() / "missing.json", dir.path() / "nowhere", "", error);
    EXPECT_FALSE(none);
    EXPECT_NE(error.find("ad unit"), std::string::npos);
}

// The data folder's ads.json is a side file: a wrong one is set aside with one log line naming it,
// and the shipped settings go on (it used to switch the ads off at every start).
TEST_F(PlatformTest, AWrongAdsFileInTheDataFolderIsSetAsideAndTheShippedSettingsUsed) {
    TempDir dir;
    auto defaults = dir.path() / "defaults.json";
    std::ofstream(defaults) << R"({"init": 4, "interstitialUnit": "1111111111111111",
        "rewardedUnit": "2222222222222222", "bannerUnit": "3333333333333333"})";
    // One text for each way to be wrong: not an object, a string for a number, a share above 1, a
    // number too large for a double, a unit that is not hexadecimal, an unknown key beside a valid
    // one, and JSON cut off before its closing brace.
    const char* wrong[] = {"[1, 2]",
                           R"({"load": "soon"})",
                           R"({"fill": 7})",
                           R"({"load": 1e400})",
                           R"({"rewardedUnit": "xyz"})",
                           R"({"init": 0.5, "nope": 1})",
                           "{\"load\": 1"};
    for (const char* text : wrong) {
        SCOPED_TRACE(text);
        std::ofstream(dir.path() / "ads.json") << text;
        // The log is shared by the whole process, so the count is taken first and only lines
        // written by this Load are examined.
        const std::size_t since = rt::Log::Count();
        std::string error;
        auto s = rt::LocalAdSettings::Load(defaults, dir.path(), "", error);
        ASSERT_TRUE(s) << error;
        // The row with init 0.5 and an unknown key matters most here: 4 rather than 0.5 shows that
        // a file is applied whole or not at all, even when part of it is valid.
        EXPECT_DOUBLE_EQ(s->init, 4) << "nothing of the wrong file applies";
        EXPECT_EQ(s->rewardedUnit, "2222222222222222");
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "ads.json"));
        std::size_t lines = 0;
        // A line counts only when it names the file and also says where it was kept; each match
        // adds 1, so a warning given twice would fail the check below.
        for (const auto& line : rt::Log::Lines(since))
            lines +=
                line.find("ads.json") != std::string::npos && line.find("kept it as") != std::string::npos;
        EXPECT_EQ(lines, 1u);
        // Clears the copy that was set aside, so the next text starts with just the defaults in
        // the folder.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().starts_with("ads.json.damaged-"))
                std::filesystem::remove(e.path());
    }
}

// "trackingEnabled" of the wrong type ended the process at every start.
TEST_F(PlatformTest, AWrongAdvertisingIdFileIsSetAsideAndRebuilt) {
    const struct {
        const char* text;
        // True where the id itself is readable and only the flag beside it is wrong; the id must
        // then survive.
        bool keepsId;
    } cases[] = {
        {R"({"id": "1b4e28ba-2fa1-41d2-883f-0016d3cca427", "trackingEnabled": "yes"})", true},
        {R"({"id": "1b4e28ba-2fa1-41d2-883f-0016d3cca427", "trackingEnabled": 1})", true},
        {R"({"id": 5, "trackingEnabled": true})", false},
        {R"({"id": "", "trackingEnabled": true})", false},
        {R"({"id": "has space"})", false},
        {R"(["1b4e28ba"])", false},
        {R"({"id": "1b4e28ba-2fa1-41d2-883f-0016d3cca427", "trackingEnabled": 1e400})", false},
        {"not json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new folder for each case, so the count of files set aside starts at zero.
        TempDir dir;
        std::ofstream(dir.path() / "advertising_id.json") << c.text;
        const std::size_t since = rt::Log::Count();
        auto a = rt::ReadOrCreateAdvertisingId(dir.path());
        EXPECT_EQ(a.error, "");
        if (c.keepsId) {
            EXPECT_EQ(a.id, "1b4e28ba-2fa1-41d2-883f-0016d3cca427");
            EXPECT_FALSE(a.trackingEnabled) << "a damaged flag is no consent";
        } else {
            // The shape of a random (version 4) UUID: the third group starts with 4 and the fourth
            // with 8, 9, a or b.
            EXPECT_TRUE(std::regex_match(
                a.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
                << a.id;
        }
        std::size_t lines = 0;
        for (const auto& line : rt::Log::Lines(since))
            lines += line.find("advertising_id.json") != std::string::npos;
        // Exactly one line per start: none would hide that an identifier was replaced, and more
        // would be noise.
        EXPECT_EQ(lines, 1u);
        int aside = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            aside += e.path().filename().string().starts_with("advertising_id.json.damaged-");
        EXPECT_EQ(aside, 1);
        // The second read finds a valid file and must not rebuild again. For the rows that keep
        // their id it also proves that the refused consent was written down, not merely returned
        // once.
        auto again = rt::ReadOrCreateAdvertisingId(dir.path());
        EXPECT_EQ(again.id, a.id) << "the rebuilt file is kept";
        EXPECT_EQ(again.trackingEnabled, a.trackingEnabled);
    }
}

TEST_F(PlatformTest, TheShippedSettingsAreValid) {
    std::string error;
    // This is the same file that LocalNetworkTest::Make loads, so a broken unit or value in it is
    // reported here by itself rather than only as a failed setup of each local network test.
    auto s =
        rt::LocalAdSettings::Load(std::filesystem::path(QR_CONTENT_DIR) / "ads" / "ads.json", "", "", error);
    ASSERT_TRUE(s) << error;
    EXPECT_NE(s->interstitialUnit, s->rewardedUnit);
    EXPECT_NE(s->rewardedUnit, s->bannerUnit);
}

// ---------------------------------------------------------------- advertising identifier

TEST_F(PlatformTest, TheAdvertisingIdentifierIsMadeOnceAndKept) {
    TempDir dir;
    auto first = rt::ReadOrCreateAdvertisingId(dir.path());
    EXPECT_EQ(first.error, "");
    EXPECT_TRUE(std::regex_match(
        first.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first.id;
    // A newly made identifier starts with tracking allowed, unlike one whose stored flag was
    // damaged, which starts with it refused.
    EXPECT_TRUE(first.trackingEnabled);
    auto again = rt::ReadOrCreateAdvertisingId(dir.path());
    EXPECT_EQ(again.id, first.id);

    // Changing the flag rewrites the stored answer but must leave the id alone, or refusing
    // tracking would hand out a new identity.
    ASSERT_TRUE(rt::SetAdvertisingTracking(dir.path(), false));
    auto after = rt::ReadOrCreateAdvertisingId(dir.path());
    EXPECT_EQ(after.id, first.id);
    EXPECT_FALSE(after.trackingEnabled);

    // The id belongs to the data folder, not to the machine or the process: a second folder gets
    // its own.
    TempDir other;
    EXPECT_NE(rt::ReadOrCreateAdvertisingId(other.path()).id, first.id);
}

TEST_F(PlatformTest, TheAnswerArrivesOnTheMainThreadAfterADrain) {
    TempDir dir;
    std::optional<rt::AdvertisingIdAnswer> got;
    std::thread::id on;
    {
        // The callback writes to got and on by reference. Both are declared outside the inner
        // scope because the callback runs in the later drain, when the request object is already
        // gone.
        rt::AdvertisingIdRequest request(dir.path(), [&](const rt::AdvertisingIdAnswer& a) {
            got = a;
            on = std::this_thread::get_id();
        });
    } // the worker has finished; its answer waits in the queue
    EXPECT_FALSE(got);
    rt::MainThreadQueue::Drain();
    ASSERT_TRUE(got);
    EXPECT_EQ(on, std::this_thread::get_id());
    // Reading the folder again gives the same id, so the worker saved the one it reported instead
    // of making one up for the answer.
    EXPECT_EQ(got->id, rt::ReadOrCreateAdvertisingId(dir.path()).id);
}

TEST_F(PlatformTest, MaskingKeepsOnlyTheLastFourCharacters) {
    // The identifier has 36 characters, so 32 become stars and a427 stays. With five characters
    // one is hidden. A text shorter than four is masked completely, since showing its last four
    // would show all of it.
    EXPECT_EQ(rt::MaskIdentifier("1b4e28ba-2fa1-11d2-883f-0016d3cca427"), std::string(32, '*') + "a427");
    EXPECT_EQ(rt::MaskIdentifier("abcde"), "*bcde");
    EXPECT_EQ(rt::MaskIdentifier("abc"), "***");
    EXPECT_EQ(rt::MaskIdentifier(""), "");
}

// ---------------------------------------------------------------- scripted network

TEST_F(PlatformTest, TheScriptedNetworkReportsOnlyWhatTheTestPlays) {
    rt::ScriptedAdNetwork net;
    std::vector<std::string> seen;
    auto& e = rt::AdNetwork::Events();
    // One owner and tag serve for all the subscriptions below, and the handlers only append a
    // word, so seen records the order of delivery.
    rt::HandlerId id{&seen, "t"};
    e.rewardedLoaded.Subscribe(id, [&](const rt::AdInfo&) { seen.push_back("loaded"); });
    e.rewardedDisplayed.Subscribe(id, [&](const rt::AdInfo&) { seen.push_back("displayed"); });
    e.rewardedReceivedReward.Subscribe(id, [&](const rt::AdInfo&, const rt::AdReward& r) {
        seen.push_back("reward " + r.label + " " + std::to_string(r.amount));
    });
    e.rewardedHidden.Subscribe(id, [&](const rt::AdInfo&) { seen.push_back("hidden"); });

    // Asking for an ad does not make it ready; the scripted network leaves it pending until the
    // test plays the fill.
    net.LoadRewarded("00000000000000aa");
    EXPECT_FALSE(net.IsRewardedReady("00000000000000aa"));
    net.FillRewarded("00000000000000aa");
    EXPECT_TRUE(net.IsRewardedReady("00000000000000aa"));
    net.ShowRewarded("00000000000000aa");
    EXPECT_EQ(net.showing(), "rewarded");
    // Showing uses the ad up at once, so another show needs another load.
    EXPECT_FALSE(net.IsRewardedReady("00000000000000aa"));
    net.DisplayShown();
    net.EarnReward("Coins", 5);
    net.CloseShown();
    // The network's own state, such as readiness and what is showing, has already changed here,
    // while the events about it are still queued. Listeners therefore hear about a step after it
    // happened, in the order the steps were played.
    EXPECT_TRUE(seen.empty()) << "events wait for the main thread";
    rt::MainThreadQueue::Drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "displayed", "reward Coins 5", "hidden"}));
    EXPECT_EQ(net.showing(), "");
    EXPECT_EQ(net.CountCalls("LoadRewarded"), 1);
    EXPECT_EQ(net.CountCalls("ShowRewarded"), 1);
}

// ---------------------------------------------------------------- local network

class LocalNetworkTest : public PlatformTest {
protected:
    // Builds the network from the shipped settings with the given overrides on top, makes it the
    // current one, and records each event as a short text in seen. It must run before any other
    // helper, since they use net.
    void Make(const std::string& overrides) {
        rt::SetContentRoot(QR_CONTENT_DIR);
        std::string error;
        auto s = rt::LocalAdSettings::Load(std::filesystem::path(QR_CONTENT_DIR) / "ads" / "ads.json", "",
                                           overrides, error);
        ASSERT_TRUE(s) << error;
        // The fixture keeps its own copy so that tests can name the units and wait for the set
        // times without repeating them.
        settings = *s;
        net = std::make_unique<rt::LocalAdNetwork>(engine, settings);
        engine.AddSystem(net.get());
        engine.AddSystem(&pump);
        rt::AdNetwork::SetCurrent(net.get());
        auto& e = rt::AdNetwork::Events();
        rt::HandlerId id{this, "t"};
        e.initialized.Subscribe(id, [this] { seen.push_back("initialized"); });
        // The handler takes its name by value because add's parameter is gone when events arrive.
        // A failure carries its reason in brackets, as in "interstitial load failed (no fill)", so
        // tests check the event and the reason together.
        auto add = [&](rt::Event<const rt::AdInfo&>& ev, std::string name) {
            ev.Subscribe(id, [this, name](const rt::AdInfo& i) {
                seen.push_back(name + (i.error.empty() ? "" : " (" + i.error + ")"));
            });
        };
        add(e.interstitialLoaded, "interstitial loaded");
        add(e.interstitialLoadFailed, "interstitial load failed");
        add(e.interstitialDisplayed, "interstitial displayed");
        add(e.interstitialDisplayFailed, "interstitial display failed");
        add(e.interstitialHidden, "interstitial hidden");
        add(e.rewardedLoaded, "rewarded loaded");
        add(e.rewardedLoadFailed, "rewarded load failed");
        add(e.rewardedDisplayed, "rewarded displayed");
        add(e.rewardedDisplayFailed, "rewarded display failed");
        add(e.rewardedHidden, "rewarded hidden");
        add(e.bannerLoaded, "banner loaded");
        add(e.bannerLoadFailed, "banner load failed");
        // The reward event passes two arguments, so it cannot go through add.
        e.rewardedReceivedReward.Subscribe(
            id, [this](const rt::AdInfo&, const rt::AdReward&) { seen.push_back("reward"); });
    }
    void TearDown() override {
        // The engine holds plain pointers to both systems, so they come out before the members are
        // destroyed. net is null when Make stopped early at its assertion. The base class runs
        // last and detaches the current network while the object still exists.
        if (net) engine.RemoveSystem(net.get());
        engine.RemoveSystem(&pump);
        PlatformTest::TearDown();
    }
    // Advances the engine in steps of 0.05 s, rounding a part step up: 0.12 s gives 2.4, so 3
    // frames. Subtracting 1e-9 absorbs division noise, so that a quotient a hair above 18 for 0.9
    // s does not become 19 frames and overshoot a limit under test.
    void Run(double seconds) {
        int frames = static_cast<int>(std::ceil(seconds / 0.05 - 1e-9));
        for (int i = 0; i < frames; ++i)
            engine.Tick(0.05f);
    }
    // Waits two frames longer than the set time, then drops the "initialized" entry so that the
    // lists in the tests begin with ad events.
    void Initialized() {
        net->Initialize({true, false});
        Run(settings.init + 0.1);
        ASSERT_TRUE(net->IsInitialized());
        seen.clear();
    }
    rt::Object* Overlay() { return engine.Find("AdNetworkOverlay"); }
    // Clicks as a player would. The click has no effect while the button is not interactable,
    // which the interstitial test relies on.
    void PressClose() {
        rt::Object* close = engine.Find("AdNetworkOverlay/Close");
        ASSERT_NE(close, nullptr);
        auto* b = close->GetComponent<rt::ui::Button>();
        ASSERT_NE(b, nullptr);
        b->Click();
    }

    // Declared first and therefore destroyed last: the network is built on this engine and must
    // not outlive it.
    rt::Engine engine;
    rt::MainThreadPump pump;
    rt::LocalAdSettings settings;
    std::unique_ptr<rt::LocalAdNetwork> net;
    std::vector<std::string> seen;
};

// Each wait is checked on both sides: not ready after 0.9 of 1 s but ready at 1.1, and not loaded
// after 1.9 of 2 s but loaded at 2.1. The single "rewarded loaded" entry shows that the repeated
// request was absorbed.
TEST_F(LocalNetworkTest, InitialisingAndLoadingTakeTheirSetTime) {
    Make("init=1,load=2,fill=1");
    net->Initialize({true, false});
    Run(0.9);
    EXPECT_FALSE(net->IsInitialized());
    Run(0.2);
    EXPECT_TRUE(net->IsInitialized());
    EXPECT_EQ(seen, std::vector<std::string>{"initialized"});
    seen.clear();
    net->LoadRewarded(settings.rewardedUnit);
    net->LoadRewarded(settings.rewardedUnit); // a load in flight is not started twice
    Run(1.9);
    EXPECT_FALSE(net->IsRewardedReady(settings.rewardedUnit));
    Run(0.2);
    EXPECT_TRUE(net->IsRewardedReady(settings.rewardedUnit));
    EXPECT_EQ(seen, std::vector<std::string>{"rewarded loaded"});
}

TEST_F(LocalNetworkTest, LoadsFailWithoutFillOrForUnknownUnits) {
    Make("init=0,load=0,fill=0");
    Initialized();
    net->LoadInterstitial(settings.interstitialUnit);
    Run(0.1);
    EXPECT_EQ(seen, std::vector<std::string>{"interstitial load failed (no fill)"});
    EXPECT_FALSE(net->IsInterstitialReady(settings.interstitialUnit));
    seen.clear();
    // The unit is well formed but not one of the configured ones. Its own reason is reported
    // although fill=0 would have failed the load as well.
    net->LoadRewarded("ffffffffffffffff");
    Run(0.1);
    EXPECT_EQ(seen, std::vector<std::string>{"rewarded load failed (unknown ad unit)"});
}

TEST_F(LocalNetworkTest, AboutTheFillShareOfLoadsSucceeds) {
    Make("init=0,load=0,fill=0.5,fail=0");
    Initialized();
    int filled = 0;
    for (int i = 0; i < 400; ++i) {
        seen.clear();
        net->LoadInterstitial(settings.interstitialUnit);
        Run(0.1);
        ASSERT_EQ(seen.size(), 1u) << "load " << i;
        if (seen[0] == "interstitial loaded") ++filled;
        net->ShowInterstitial(settings.interstitialUnit); // uses up a filled ad so the next load asks again
        // There is an overlay only when this round's load was filled; a failed load has nothing to
        // close.
        if (auto* o = Overlay()) {
            // Pushes the overlay's clock far past the interstitial's wait, which saves running the
            // frames of that wait in each of the 400 rounds.
            o->GetComponent<rt::AdOverlay>()->elapsed = 1e9;
            Run(0.05); // the close button turns on
            PressClose();
            Run(0.1);
        }
    }
    // 400 tries at one half: outside 140..260 has a chance far below one in a billion.
    EXPECT_GT(filled, 140);
    EXPECT_LT(filled, 260);
}

TEST_F(LocalNetworkTest, ARewardedVideoPaysWhenItsCountdownEnds) {
    Make("init=0,load=0,fill=1,fail=0,rewarded=3");
    Initialized();
    net->LoadRewarded(settings.rewardedUnit);
    Run(0.1);
    seen.clear();
    net->ShowRewarded(settings.rewardedUnit);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_NE(engine.Find("AdNetworkOverlay/Close"), nullptr);
    EXPECT_FALSE(net->IsRewardedReady(settings.rewardedUnit));
    // 2.8 s is just short of the 3 s countdown, and the next 0.3 s carries it to 3.1. The reward
    // thus comes from the countdown ending and not from the close, which follows later and adds
    // only the hidden event.
    Run(2.8);
    EXPECT_EQ(seen, std::vector<std::string>{"rewarded displayed"});
    Run(0.3);
    EXPECT_EQ(seen, (std::vector<std::string>{"rewarded displayed", "reward"}));
    PressClose();
    Run(0.1);
    EXPECT_EQ(seen, (std::vector<std::string>{"rewarded displayed", "reward", "rewarded hidden"}));
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(LocalNetworkTest, ClosingARewardedVideoEarlyEarnsNothing) {
    Make("init=0,load=0,fill=1,fail=0,rewarded=3");
    Initialized();
    net->LoadRewarded(settings.rewardedUnit);
    Run(0.1);
    net->ShowRewarded(settings.rewardedUnit);
    Run(1);
    PressClose();
    // Runs well past the moment the 3 s countdown would have ended, to show that closing at 1 s
    // cancels the reward rather than delaying it.
    Run(5);
    EXPECT_EQ(seen, (std::vector<std::string>{"rewarded loaded", "rewarded displayed", "rewarded hidden"}));
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(LocalNetworkTest, AnInterstitialClosesOnlyAfterItsWait) {
    Make("init=0,load=0,fill=1,fail=0,interstitial=2");
    Initialized();
    net->LoadInterstitial(settings.interstitialUnit);
    Run(0.1);
    net->ShowInterstitial(settings.interstitialUnit);
    Run(1);
    // Only 1 s of the 2 s wait has passed, so this click must be ignored. The same click after a
    // total of 2.1 s closes the ad.
    PressClose();
    Run(0.1);
    ASSERT_NE(Overlay(), nullptr) << "closed before its wait";
    EXPECT_FALSE(engine.Find("AdNetworkOverlay/Close")->GetComponent<rt::ui::Button>()->Interactable());
    Run(1);
    PressClose();
    Run(0.1);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"interstitial loaded", "interstitial displayed",
                                              "interstitial hidden"}));
}

TEST_F(LocalNetworkTest, ShowsFailToDisplayAtTheFailRateAndWhenNothingIsReady) {
    Make("init=0,load=0,fill=1,fail=1");
    Initialized();
    net->ShowRewarded(settings.rewardedUnit); // nothing loaded: nothing happens
    Run(0.1);
    EXPECT_TRUE(seen.empty());
    net->LoadRewarded(settings.rewardedUnit);
    Run(0.1);
    net->ShowRewarded(settings.rewardedUnit);
    Run(0.1);
    // A failed show reports its own event and leaves no overlay behind. No hidden event follows,
    // so code that resumes the game on hidden must also listen for the display failure.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"rewarded loaded", "rewarded display failed (display failed)"}));
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(LocalNetworkTest, TheBannerSitsAtTheBottomCentreWhileShown) {
    Make("init=0,load=0.5,fill=1");
    Initialized();
    net->CreateBanner(settings.bannerUnit, rt::BannerPosition::BottomCenter);
    // The wish to show is remembered: the banner appears by itself once its 0.5 s load ends, with
    // no second ShowBanner.
    net->ShowBanner(settings.bannerUnit);
    EXPECT_EQ(engine.Find("AdNetworkBanner"), nullptr) << "shown before it loaded";
    Run(0.6);
    rt::Object* banner = engine.Find("AdNetworkBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{"banner loaded"});
    auto* strip = banner->FindChild("Strip")->GetComponent<rt::ui::RectTransform>();
    // Anchored at half the width and at the bottom edge, with its pivot on its own lower side, the
    // strip rests on the screen's bottom whatever its height.
    EXPECT_EQ(strip->anchorMin.x, 0.5f);
    EXPECT_EQ(strip->anchorMin.y, 0.0f);
    EXPECT_EQ(strip->pivot.y, 0.0f);
    // Hiding takes the object away at once, without a frame, and keeps the loaded ad: the next
    // ShowBanner brings it back immediately with no new load.
    net->HideBanner(settings.bannerUnit);
    EXPECT_EQ(engine.Find("AdNetworkBanner"), nullptr);
    net->ShowBanner(settings.bannerUnit);
    EXPECT_NE(engine.Find("AdNetworkBanner"), nullptr);
    net->DestroyBanner(settings.bannerUnit);
    Run(0.1);
    EXPECT_EQ(engine.Find("AdNetworkBanner"), nullptr);
}

} // namespace
