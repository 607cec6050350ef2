// Our own platform services: remote configuration, analytics, local notifications and the URL opener.
// Nothing here starts a program or reaches the network: Launcher stays off.
#include "runtime/core/Log.h"
#include "runtime/platform/Analytics.h"
#include "runtime/platform/Launcher.h"
#include "runtime/platform/LocalNotifications.h"
#include "runtime/platform/RemoteConfig.h"
#include "runtime/platform/UrlOpener.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/DataDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

// Checks four platform services against temporary folders and a clock that the tests set
// themselves. The fixture puts the process-wide state (log echo, launcher permission, URL records,
// clock) into a known condition before each test, so no test leans on an earlier one. Where files
// matter, a Folder holds them under a unique name and deletes them at the end of its scope.
// Building a second service over the same Folder plays the next run of the app. Remote fetches
// advance by FrameBegin, while cache age and due notifications follow Clock::Set.
class Folder {
public:
    Folder() {
        std::random_device rd;
        // The process id separates test binaries running at once, and the random number separates
        // several Folders inside one test, such as `shipped` and `data` below.
        path_ = std::filesystem::temp_directory_path() /
                ("qr-services-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the whole test process.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    void Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the code under test can read the file at once. An existing file of that name is
        // replaced, which the damaged-file cases use.
        std::ofstream(path_ / name) << text;
    }

private:
    std::filesystem::path path_;
};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Log::SetEcho(false);
        rt::Launcher::SetAllowed(false);
        rt::UrlOpener::Reset();
        rt::Clock::SetSource(rt::Clock::Source::Frames);
        // Expected times further down, such as the first fetch and the "2027-01-02T12:00:00" of an
        // event, rest on this moment.
        rt::Clock::Set({2027, 1, 2, 12, 0, 0});
    }
    // The clock is static state, so it is reset here or the frozen 2027 date would carry over into
    // whatever runs next in this binary.
    void TearDown() override { rt::Clock::Reset(); }
};

// ---------------------------------------------------------------- remote configuration

TEST_F(ServicesTest, RemoteValuesLayerShippedThenDataFolderThenOverrides) {
    Folder shipped, data;
    shipped.Write("defaults.json",
                  R"({"latency": 2, "enable_cross_in_modes": false, "current_promotion_number": 1})");
    data.Write("remote.json", R"({"enable_cross_in_modes": true, "fail": 1})");
    std::string error;
    // Each layer leaves a trace of its own: `fail` stands only in the data folder,
    // `enable_cross_in_modes` goes from false to true there, and the override string takes latency
    // from 2 to -1 and the promotion number from 1 to 2.9.
    auto s = rt::RemoteConfigSettings::Load(shipped.path() / "defaults.json", data.path(),
                                            "current_promotion_number=2.9,latency=-1", error);
    ASSERT_TRUE(s) << error;
    EXPECT_DOUBLE_EQ(s->latency, -1);
    EXPECT_DOUBLE_EQ(s->fail, 1);
    EXPECT_TRUE(s->values.at("enable_cross_in_modes").AsBool());
    EXPECT_DOUBLE_EQ(s->values.at("current_promotion_number").AsDouble(), 2.9);

    // A damaged side file is set aside and the shipped values stay; a bad override is an error.
    data.Write("remote.json", "{not json");
    s = rt::RemoteConfigSettings::Load(shipped.path() / "defaults.json", data.path(), "", error);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->values.at("enable_cross_in_modes").AsBool());
    // Set aside means moved away from its name, so the next load does not meet the same damage
    // again.
    EXPECT_FALSE(std::filesystem::exists(data.path() / "remote.json"));
    // In turn: a latency out of range, a failure chance above 1, no equals sign, an empty key, and
    // a key with a space in it.
    for (const char* bad : {"latency=5000", "fail=2", "nokey", "=1", "bad key=1"}) {
        // Both paths are empty, so the override string is the one thing left that can make the
        // load fail.
        EXPECT_FALSE(rt::RemoteConfigSettings::Load({}, {}, bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ServicesTest, AFetchAnswersOnAWorkerOnlyAfterItsLatencyAndMayFailOrNeverAnswer) {
    struct Case {
        double latency, fail;
        bool answers;
        rt::FetchStatus status;
    };
    // Three networks: one that succeeds after half a second, one that fails after the same time,
    // and one with negative latency, which does not answer at all.
    for (Case c : {Case{0.5, 0, true, rt::FetchStatus::Success}, Case{0.5, 1, true, rt::FetchStatus::Failure},
                   Case{-1, 0, false, rt::FetchStatus::Pending}}) {
        rt::RemoteConfigSettings settings;
        settings.latency = c.latency;
        settings.fail = c.fail;
        // The remote value is true and the default below is false, so reading the key tells which
        // of the two is in force.
        settings.values["enable_cross_in_pause"] = rt::RemoteValue::Bool(true);
        rt::RemoteConfigService service(settings);
        service.SetDefaults({{"enable_cross_in_pause", rt::RemoteValue::Bool(false)}});
        std::atomic<int> answers{0};
        std::atomic<bool> onMain{false};
        const auto main = std::this_thread::get_id();
        // A plain optional is enough here although the worker writes it, because the main thread
        // reads it only after Wait.
        std::optional<rt::FetchOutcome> outcome;
        service.Fetch([&](rt::FetchOutcome o) {
            onMain = std::this_thread::get_id() == main;
            outcome = o;
            // Activate runs after a failure too, and must then leave the default in place.
            service.Activate();
            // Counted last, so a count of 1 means that the outcome and the activation before it
            // are complete.
            ++answers;
        });
        // 0.4 s is short of the 0.5 s latency. Waiting for the worker before looking makes an
        // answer that came too early show up in the count.
        service.FrameBegin(0.4f);
        service.Wait();
        EXPECT_EQ(answers, 0) << "nothing before the latency has passed";
        // Together with the first frame this makes 4.4 s, far past the latency, and leaves room
        // for a wrong second answer to be counted.
        for (int i = 0; i < 10; ++i)
            service.FrameBegin(0.4f);
        service.Wait();
        EXPECT_EQ(answers, c.answers ? 1 : 0) << c.latency;
        // In the case without an answer this holds because the callback did not run and the flag
        // kept its initial false.
        EXPECT_FALSE(onMain);
        EXPECT_EQ(service.Info().status, c.status);
        // Only a successful fetch brings the remote value; otherwise the default is read.
        EXPECT_EQ(service.GetBool("enable_cross_in_pause"), c.status == rt::FetchStatus::Success);
        if (c.answers) {
            EXPECT_EQ(*outcome, c.fail ? rt::FetchOutcome::Failed : rt::FetchOutcome::Completed);
        }
    }
}

// A successful answer is kept in the data folder; within the expiration the next run's fetch is answered
// from it, whatever the network does; after it, or with the clock set before it, the network answers.
TEST_F(ServicesTest, AFetchedAnswerIsCachedAndServedUntilItExpires) {
    // Shared by all calls of `run` below, so the cache written by one call is what the next one
    // finds.
    Folder data;
    constexpr double kSixHours = 6 * 3600;
    struct Result {
        int answers = 0;
        std::optional<rt::FetchOutcome> outcome;
        rt::FetchInfo info;
        bool modes = false;
    };
    // One call is one run of the app: load the settings, build a new service, fetch with a
    // six-hour expiration, play some frames and report what was seen. The `server` string decides
    // what the network would say.
    auto run = [&](const std::string& server) {
        std::string error;
        auto settings = rt::RemoteConfigSettings::Load({}, data.path(), server, error);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this lambda has to
        // return a Result.
        EXPECT_TRUE(settings) << error;
        rt::RemoteConfigService service(*settings);
        service.SetDefaults({{"enable_cross_in_modes", rt::RemoteValue::Bool(false)}});
        Result r;
        service.Fetch(
            [&](rt::FetchOutcome o) {
                r.outcome = o;
                ++r.answers;
                // The status is already up to date when the callback runs, so it can decide here
                // whether there is something to activate.
                if (service.Info().status == rt::FetchStatus::Success) service.Activate();
            },
            kSixHours);
        // Eight frames of 0.5 s make 4 s, well past the 1 s latency used by the servers that
        // answer. Waiting in each frame lets the worker finish before time moves on.
        for (int i = 0; i < 8; ++i) {
            service.FrameBegin(0.5f);
            service.Wait();
        }
        r.info = service.Info();
        r.modes = service.GetBool("enable_cross_in_modes");
        return r;
    };
    const rt::DateTime first{2027, 1, 2, 12, 0, 0};
    Result a = run("latency=1,enable_cross_in_modes=true");
    ASSERT_EQ(a.answers, 1);
    EXPECT_TRUE(a.modes);
    // The fetch took a second of frame time, yet its stamp is still `first`: FrameBegin counts the
    // latency and does not move the Clock.
    EXPECT_EQ(a.info.lastFetch, first);
    ASSERT_TRUE(std::filesystem::exists(data.path() / rt::RemoteConfigSettings::kCacheFile));

    struct Case {
        double after; // seconds after the first fetch
        const char* server;
        int answers;
        rt::FetchStatus status;
        bool modes;
        rt::DateTime lastFetch;
    };
    // Six hours and one second after noon, so 18:00:01 on the same day.
    const rt::DateTime later = first.AddSeconds(kSixHours + 1);
    for (Case c : {
             // Fresh: the cache answers at once, though the server now says otherwise or never answers.
             Case{60, "latency=-1,enable_cross_in_modes=false", 1, rt::FetchStatus::Success, true, first},
             Case{kSixHours - 1, "latency=1,fail=1,enable_cross_in_modes=false", 1, rt::FetchStatus::Success,
                  true, first},
             // Expired: the network again, so a failure or no answer leaves the built-in value.
             Case{kSixHours + 1,
                  "latency=-1,enable_cross_in_modes=true",
                  0,
                  rt::FetchStatus::Pending,
                  false,
                  {}},
             Case{kSixHours + 1,
                  "latency=1,fail=1,enable_cross_in_modes=true",
                  1,
                  rt::FetchStatus::Failure,
                  false,
                  {}},
             // The clock set back before the cached answer: not trusted.
             Case{-60, "latency=-1,enable_cross_in_modes=true", 0, rt::FetchStatus::Pending, false, {}},
             // Expired and answered: the new answer is cached in its place.
             Case{kSixHours + 1, "latency=1,enable_cross_in_modes=false", 1, rt::FetchStatus::Success, false,
                  later},
             Case{kSixHours + 61, "latency=-1,enable_cross_in_modes=true", 1, rt::FetchStatus::Success, false,
                  later},
         }) {
        SCOPED_TRACE(std::string(c.server) + " after " + std::to_string(c.after));
        // The cases run in this order over one cache. The failed and unanswered ones must leave it
        // alone, the sixth replaces it at 18:00:01, and the last, 60 s later, is fresh again by
        // that new stamp. Both of those expect false, which is also the default, so status and
        // lastFetch are what prove the answer.
        rt::Clock::Set(first.AddSeconds(c.after));
        Result r = run(c.server);
        EXPECT_EQ(r.answers, c.answers);
        EXPECT_EQ(r.info.status, c.status);
        EXPECT_EQ(r.modes, c.modes);
        // A pending fetch has no outcome to dereference, and the stamp is compared for successful
        // answers alone.
        if (c.status == rt::FetchStatus::Success) {
            EXPECT_EQ(r.info.lastFetch, c.lastFetch);
            EXPECT_EQ(*r.outcome, rt::FetchOutcome::Completed);
        }
    }

    // A damaged cache is set aside with one line and the network answers (and is cached anew).
    for (const char* bad :
         {"{nope", R"({"fetched": "yesterday", "values": {}})",
          R"({"fetched": "2027-01-02T12:00:00", "values": {"latency": "5"}})",
          R"({"fetched": "2027-01-02T12:00:00", "values": {"enable_cross_in_modes": true}})"}) {
        SCOPED_TRACE(bad);
        rt::Clock::Set(first.AddSeconds(60));
        // The damage differs each time: not JSON, a time that is no time, `latency` among the
        // values, and a bare boolean where text is expected. At 60 s of age a sound cache would
        // have been served.
        data.Write(rt::RemoteConfigSettings::kCacheFile, bad);
        const std::size_t since = rt::Log::Count();
        Result r = run("latency=1,enable_cross_in_modes=true");
        EXPECT_EQ(r.info.lastFetch, first.AddSeconds(60)) << "answered by the network";
        EXPECT_TRUE(r.modes);
        std::size_t lines = 0;
        // Each comparison adds 0 or 1, so a line counts once if it holds all three fragments, and
        // a message logged twice would fail the test.
        for (const auto& line : rt::Log::Lines(since))
            lines += line.find("remote_cache.json: ") != std::string::npos &&
                     line.find("kept it as") != std::string::npos &&
                     line.find("and fetched the values anew") != std::string::npos;
        EXPECT_EQ(lines, 1u);
        auto cached =
            nlohmann::json::parse(*rt::ReadFile(data.path() / rt::RemoteConfigSettings::kCacheFile));
        // Cached values are kept as text, hence the string "true" and not a JSON boolean.
        EXPECT_EQ(cached["values"]["enable_cross_in_modes"], "true");
    }
}

// ---------------------------------------------------------------- analytics

TEST_F(ServicesTest, AnalyticsWritesJsonLinesOffTheMainThreadAndRotatesAtItsBound) {
    Folder data;
    {
        rt::AnalyticsLogger log(data.path(), 4096);
        // Collection is off until it is switched on, and an event logged before that is dropped
        // rather than held back: the list below has one entry.
        log.LogEvent("dropped_before_consent");
        log.SetCollectionEnabled(true);
        log.LogEvent("app_open");
        log.FrameEnd();
        log.Flush();
        auto events = log.Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["name"], "app_open");
        EXPECT_EQ(events[0]["params"], nlohmann::json::object());
        EXPECT_EQ(events[0]["time"], "2027-01-02T12:00:00");
        // The padding alone comes to 200 x 40 = 8000 bytes, so the 4096-byte bound is certain to
        // be reached.
        for (int i = 0; i < 200; ++i)
            log.LogEvent("spin", {{"n", i}, {"pad", std::string(40, 'x')}});
        log.FrameEnd();
    } // the destructor writes what is left
    const auto size = std::filesystem::file_size(data.path() / rt::AnalyticsLogger::kFile);
    EXPECT_LE(size, 4096u);
    // file_size throws when the file is missing, so this line also proves that a rotation took
    // place.
    EXPECT_LE(std::filesystem::file_size(data.path() / rt::AnalyticsLogger::kOldFile), 4096u);
    // A damaged line is skipped, the others read, newest last.
    { std::ofstream(data.path() / rt::AnalyticsLogger::kFile, std::ios::app) << "{broken\n"; }
    rt::AnalyticsLogger again(data.path(), 4096);
    auto events = again.Events();
    ASSERT_FALSE(events.empty());
    // The last event of the loop has n = 199. The broken line stands after it in the file and must
    // not count as an event.
    EXPECT_EQ(events.back()["params"]["n"], 199);
    EXPECT_TRUE(rt::Log::Contains("skipped 1 damaged lines"));
}

// What a last run left is taken over by this run's first write, on the worker: a line cut short by a
// crash is ended (this run's first event is not joined to it), a file already past the bound rotated.
TEST_F(ServicesTest, AnalyticsTakesOverTheFileTheLastRunLeft) {
    struct Case {
        std::string left;
        std::size_t events; // read back afterwards, the new one last
        bool rotated;
    };
    const std::string good = R"({"name":"old","params":{},"time":"2027-01-01T10:00:00"})";
    std::string big;
    // One line is 56 bytes with its newline, so the loop stops at 37 lines or 2072 bytes, just
    // past the 2048 bound. With the new event that makes 38 to read back.
    while (big.size() < 2048)
        big += good + "\n";
    for (const Case& c : {Case{good + "\n" + R"({"name":"cut","par)", 2, false}, Case{good + "\n", 2, false},
                          Case{big, big.size() / (good.size() + 1) + 1, true}}) {
        SCOPED_TRACE(c.left.substr(0, 80));
        Folder data;
        data.Write(rt::AnalyticsLogger::kFile, c.left);
        rt::AnalyticsLogger log(data.path(), 2048);
        log.SetCollectionEnabled(true);
        log.LogEvent("app_open");
        log.FrameEnd();
        // No Flush comes first, so Events itself has to account for the event just logged, and it
        // reads the rotated file as well as the current one.
        auto events = log.Events();
        ASSERT_EQ(events.size(), c.events);
        EXPECT_EQ(events.front()["name"], "old");
        EXPECT_EQ(events.back()["name"], "app_open");
        EXPECT_EQ(std::filesystem::exists(data.path() / rt::AnalyticsLogger::kOldFile), c.rotated);
        if (c.rotated) {
            // Rotation keeps the old file byte for byte, so the new event went into a new one.
            EXPECT_EQ(*rt::ReadFile(data.path() / rt::AnalyticsLogger::kOldFile), c.left);
        }
    }
}

// ---------------------------------------------------------------- local notifications

TEST_F(ServicesTest, ScheduledNotificationsAreKeptReplacedAndShownWhenDue) {
    Folder data;
    // Due four minutes after the fixture's noon and without a repeat interval, so it is shown
    // once.
    rt::LocalNotification n{"default_channel",      "Quillrun", "Come back", "s", "l", 3,
                            {2027, 1, 2, 12, 4, 0}, {}};
    {
        rt::NotificationScheduler s(data.path());
        EXPECT_FALSE(s.Schedule(n)) << "no channel registered yet";
        s.RegisterChannel({"default_channel", "Default Channel", "For Generic notifications", 4});
        s.Schedule(n);
        // The first copy has to disappear both from the list and from the file that the second
        // scheduler reads.
        s.CancelAll();
        s.Schedule(n);
        auto daily = n;
        daily.text = "Daily";
        daily.fireTime = {2027, 1, 3, 12, 0, 0};
        daily.repeatSeconds = 86400;
        s.Schedule(daily);
        ASSERT_EQ(s.scheduled().size(), 2u);
    }
    // Plays the next run. No channel is registered on it again, and the kept notifications must
    // still be shown when due.
    rt::NotificationScheduler s(data.path());
    ASSERT_EQ(s.scheduled().size(), 2u) << "kept in the data folder, the cancelled one gone";
    EXPECT_EQ(s.scheduled()[0].text, "Come back");
    EXPECT_EQ(*s.scheduled()[1].repeatSeconds, 86400);

    // One second before the first fire time, so nothing may be shown yet.
    rt::Clock::Set({2027, 1, 2, 12, 3, 59});
    s.CheckDue();
    EXPECT_EQ(s.shownCount(), 0);
    // Two days later: the single one is gone, the daily one moved on past now.
    rt::Clock::Set({2027, 1, 4, 13, 0, 0});
    std::size_t logged = rt::Log::Count();
    s.CheckDue();
    // The single one counts 1, and the daily one also counts 1 although both 3 and 4 January at
    // noon have passed: missed days are not caught up one by one. Its next time steps by 86400 s
    // past now, to the 5th at noon.
    EXPECT_EQ(s.shownCount(), 2);
    ASSERT_EQ(s.scheduled().size(), 1u);
    EXPECT_EQ(s.scheduled()[0].fireTime.day, 5);
    // With no desktop service the notification still counts as shown and leaves the list; the log
    // has the reason.
    EXPECT_TRUE(rt::Log::Contains("no desktop notification service reachable", logged));

    // A damaged file is set aside; the scheduler starts empty.
    data.Write(rt::NotificationScheduler::kFile, R"([{"channel": 1}])");
    rt::NotificationScheduler broken(data.path());
    EXPECT_TRUE(broken.scheduled().empty());
    EXPECT_FALSE(std::filesystem::exists(data.path() / rt::NotificationScheduler::kFile));
}

// ---------------------------------------------------------------- URL opener

TEST_F(ServicesTest, OnlyPlainWebAddressesAreOpenedAndNothingIsStarted) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The scheme is accepted in either case, and `?` and `=` may appear. Characters that a shell
    // would interpret, a missing host and other schemes are refused, even where the address is
    // otherwise well formed, as with `a&b`.
    const Case cases[] = {
        {"https://quillrun.example/privacy", true},
        {"HTTP://quillrun.example/a?b=c", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://quillrun.example/;rm -rf ~", false},
        {"https://quillrun.example/$(reboot)", false},
        {"https://quillrun.example/a|b", false},
        {"https://quillrun.example/a`b`", false},
        {"https://quillrun.example/a&b", false},
        {"https://", false},
        {"http:///nohost", false},
        {"mailto:someone@example.com", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::UrlOpener::Open(c.url), c.ok) << c.url;
    // Open returns true and records the address although the Launcher is off. The counts are exact
    // because SetUp cleared both lists.
    EXPECT_EQ(rt::UrlOpener::opened().size(), 2u);
    EXPECT_EQ(rt::UrlOpener::refused().size(), std::size(cases) - 2);
    EXPECT_TRUE(rt::Log::Contains("URL refused"));
    EXPECT_FALSE(rt::Launcher::Start({"true"})) << "never starts a program unless the app allows it";
}

} // namespace
