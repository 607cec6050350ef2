// The real quillrun executable, driven end to end: command lines in on stdin, answer lines out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Only a guard against a hung child, so a broken build fails instead of blocking the run.
using qrtest::Child;
using qrtest::Lines;
using qrtest::RunResult;
using qrtest::RunToEnd;
using qrtest::TempDir;

::testing::AssertionResult Ok(const json& answer) {
    // The is_object check must come first, since value() throws on anything else. A missing "ok"
    // counts as false, so an empty object is no success.
    if (answer.is_object() && answer.value("ok", false) == true) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected success, got " << answer.dump();
}

// A clear refusal: ok is false and the error says what was wrong.
::testing::AssertionResult Refused(const json& answer, const std::string& fragment) {
    // The fallback here is true, the opposite of the one in Ok: an answer without "ok" is not
    // taken for a refusal. The empty object AskLine returns after a failure therefore fails both
    // checks.
    if (!answer.is_object() || answer.value("ok", true) != false)
        return ::testing::AssertionFailure() << "expected a refusal, got " << answer.dump();
    // The order matters: on a const json, operator[] with an absent key is undefined, so
    // contains() has to pass before the text is read and searched.
    if (!answer.contains("error") || !answer["error"].is_string() ||
        answer["error"].get<std::string>().find(fragment) == std::string::npos)
        return ::testing::AssertionFailure()
               << "expected an error containing '" << fragment << "', got " << answer.dump();
    return ::testing::AssertionSuccess();
}

// Keeps the answer's order, which the callers compare. An answer without "objects" gives an empty
// list, and an entry without a path gives a marker that shows up in the mismatch instead of
// throwing.
std::vector<std::string> Paths(const json& answer) {
    std::vector<std::string> out;
    if (answer.contains("objects"))
        for (auto& o : answer["objects"])
            out.push_back(o.value("path", "<no path>"));
    return out;
}

// A non-string element is kept as its JSON text (the number 5 becomes "5"), so a matcher can print
// it. Anything but an array, null included, gives an empty list.
std::vector<std::string> Strings(const json& list) {
    std::vector<std::string> out;
    if (list.is_array())
        for (auto& s : list)
            out.push_back(s.is_string() ? s.get<std::string>() : s.dump());
    return out;
}

// Gives each test its own data folder and drives one child process at a time through it. A test
// calls Start first, then Ask or AskLine once per command, and ends with Quit or by closing the
// input. The folder outlives the child, so a test can call Start again to see what was kept.
class Automation : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no child is started with an
    // empty data folder argument.
    void SetUp() override { ASSERT_FALSE(data_.path().empty()); }

    // Starts the driver on this test's data folder; extra flags come after the usual ones.
    void Start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--automation", "--headless", "--data-dir",
                                         data_.str(),    "--seed",     "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        // The new process is launched before the assignment destroys the old Child. A test that
        // restarts has to wait for the first process to exit, or two of them would share the data
        // folder.
        child_ = std::make_unique<Child>(args);
        // ASSERT leaves only this helper, not the test that called it; a later Ask then reports
        // its own failure.
        ASSERT_TRUE(child_->started());
    }
    // The fixture content supplies the scenes these tests load by name, such as "crowd".
    void StartWithFixtureContent() {
        Start({"--content", std::string(QR_TEST_FIXTURES) + "/fixtures/content"});
    }

    json Ask(const json& cmd) { return AskLine(cmd.dump()); }
    // Takes the raw text so that tests can send lines which are not valid JSON. Each failure is
    // recorded here and answered with an empty object, so the caller can still index the result
    // (it reads null) and goes on to its next check.
    json AskLine(const std::string& line) {
        if (!child_->Send(line)) {
            ADD_FAILURE() << "could not send " << line << "; stderr: " << child_->err();
            return json::object();
        }
        auto answer = child_->ReadLine();
        if (!answer) {
            ADD_FAILURE() << "no answer to " << line << "; stderr: " << child_->err();
            return json::object();
        }
        // parse() also throws on text after the first value, so two objects on one line or stray
        // output around the answer are caught as well.
        try {
            json j = json::parse(*answer);
            // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns
            // a value.
            EXPECT_TRUE(j.is_object() && j.contains("ok") && j["ok"].is_boolean()) << *answer;
            return j;
        } catch (const json::parse_error&) {
            ADD_FAILURE() << "answer to " << line << " is not one JSON line: " << *answer;
            return json::object();
        }
    }
    // Checks that quit itself is answered before the process ends, then returns the exit status
    // for the test to compare.
    int Quit() {
        EXPECT_TRUE(Ok(Ask({{"cmd", "quit"}})));
        return child_->Wait(); // stdin stays open: quit alone must end the process
    }

    TempDir data_;
    // Declared after data_, so it is destroyed first and the child is gone before its folder is.
    std::unique_ptr<Child> child_;
};

TEST_F(Automation, LoadFindAndRun) {
    Start();
    json load = Ask({{"cmd", "load"}, {"scene", "demo"}});
    ASSERT_TRUE(Ok(load));
    EXPECT_EQ(load["scene"]["name"], "demo");
    // Indices count from 0: the seven scenes take 0 to 6 and demo gets 7.
    EXPECT_EQ(load["scene"]["index"], 7) << "after the game's seven scenes";

    json ball = Ask({{"cmd", "find"}, {"path", "Demo/Ball"}});
    ASSERT_TRUE(Ok(ball));
    EXPECT_EQ(ball["exists"], true);
    EXPECT_EQ(ball["path"], "Demo/Ball");
    EXPECT_EQ(ball["tag"], "Player");
    EXPECT_THAT(Strings(ball["components"]), Contains("DemoBall"));
    // Fatal, because the next line indexes into the array and converts its element to a number.
    ASSERT_TRUE(ball["position"].is_array() && ball["position"].size() == 3u) << ball.dump();
    double y0 = ball["position"][1].get<double>();
    EXPECT_EQ(ball["bounces"], 0);

    // A baseline is taken because loading may have moved the frame count already; only the
    // difference belongs to the run.
    int frame0 = Ask({{"cmd", "time"}})["frame"].get<int>();
    json run = Ask({{"cmd", "run"}, {"seconds", 1}});
    ASSERT_TRUE(Ok(run));
    EXPECT_EQ(run["frame"].get<int>() - frame0, 60) << "one second of 1/60 s frames";

    json later = Ask({{"cmd", "find"}, {"path", "Demo/Ball"}});
    ASSERT_TRUE(Ok(later));
    EXPECT_NE(later["position"][1].get<double>(), y0);
    EXPECT_EQ(later["bounces"], 1) << "a fall from 3 m reaches the floor within the second";

    json missing = Ask({{"cmd", "find"}, {"path", "Demo/Nope"}});
    // Finding nothing is a successful answer with exists false and the asked path repeated. The
    // call and click commands refuse the same situation with "no object at".
    ASSERT_TRUE(Ok(missing));
    EXPECT_EQ(missing["exists"], false);
    EXPECT_EQ(missing["path"], "Demo/Nope");

    // The scene can be asked for by name or by number, and the error repeats whichever was given.
    EXPECT_TRUE(Refused(Ask({{"cmd", "load"}, {"scene", "nowhere"}}), "nowhere"));
    EXPECT_TRUE(Refused(Ask({{"cmd", "load"}, {"scene", 99}}), "99"));
    EXPECT_TRUE(Refused(Ask({{"cmd", "load"}}), "missing \"scene\""));
    // The three refused loads above must leave the loaded scene in place.
    EXPECT_EQ(Ask({{"cmd", "time"}})["scene"]["name"], "demo");
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Automation, QueryListsMatchesInSceneOrder) {
    StartWithFixtureContent();
    ASSERT_TRUE(Ok(Ask({{"cmd", "load"}, {"scene", "crowd"}})));
    // ElementsAre checks the order too. Zed comes before Alpha, so the list is not alphabetical,
    // and a child follows its parent before the next root is listed.
    EXPECT_THAT(Paths(Ask({{"cmd", "query"}, {"tag", "Team"}})), ElementsAre("Zed", "Zed/Inner", "Alpha"));
    EXPECT_THAT(Paths(Ask({{"cmd", "query"}, {"name", "Ball"}})), ElementsAre("Zed/Ball", "Ball"));
    // Both children of Zed precede the root Ball: the walk goes down each branch first instead of
    // level by level.
    EXPECT_THAT(Paths(Ask({{"cmd", "query"}, {"component", "DemoBall"}})),
                ElementsAre("Zed/Inner", "Zed/Ball", "Ball"));
    EXPECT_THAT(Paths(Ask({{"cmd", "query"}, {"component", "DemoClock"}})), ElementsAre("Zed"));

    json none = Ask({{"cmd", "query"}, {"tag", "Nobody"}});
    ASSERT_TRUE(Ok(none));
    // Checked on the raw answer, because Paths would give the same empty list if "objects" were
    // absent.
    EXPECT_TRUE(none["objects"].is_array() && none["objects"].empty()) << none.dump();

    // Entries are full object states.
    json loner = Ask({{"cmd", "query"}, {"tag", "Loner"}});
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(loner["objects"].size(), 1u);
    EXPECT_EQ(loner["objects"][0]["name"], "Ball");
    EXPECT_EQ(loner["objects"][0]["position"], json::array({0.0, 5.0, 0.0}));
    EXPECT_THAT(Strings(loner["objects"][0]["components"]), ElementsAre("DemoBall"));

    EXPECT_TRUE(Refused(Ask({{"cmd", "query"}}), "\"tag\", \"name\" or \"component\""));
    EXPECT_TRUE(Refused(Ask({{"cmd", "query"}, {"tag", 3}}), "\"tag\" must be a string"));
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Automation, BadSceneIsRefusedAndTheCurrentOneKept) {
    StartWithFixtureContent();
    ASSERT_TRUE(Ok(Ask({{"cmd", "load"}, {"scene", "crowd"}})));
    // The error has to give the file, the JSON path of the faulty value and what was expected
    // there, so an author can find it without searching.
    EXPECT_TRUE(Refused(Ask({{"cmd", "load"}, {"scene", "broken"}}),
                        "scenes/broken.json: /objects/0/components/0/gravity: expected a number"));
    EXPECT_TRUE(Refused(Ask({{"cmd", "load"}, {"scene", "missing"}}), "scenes/missing.json"));
    json t = Ask({{"cmd", "time"}});
    EXPECT_EQ(t["scene"]["name"], "crowd");
    // The scene's name alone would not show a half-done load. The old scene's object must still be
    // found, and the refused scene must not have put one at "Wreck".
    EXPECT_EQ(Ask({{"cmd", "find"}, {"path", "Zed/Inner"}})["exists"], true);
    EXPECT_EQ(Ask({{"cmd", "find"}, {"path", "Wreck"}})["exists"], false);
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Automation, CallRunsRegisteredOperations) {
    Start();
    ASSERT_TRUE(Ok(Ask({{"cmd", "load"}, {"scene", "demo"}})));
    // Read just before the kick, with no step in between, so the later height is compared with the
    // height at the moment of the kick.
    double y0 = Ask({{"cmd", "find"}, {"path", "Demo/Ball"}})["position"][1].get<double>();
    json kick = Ask(
        {{"cmd", "call"}, {"path", "Demo/Ball"}, {"component", "DemoBall"}, {"method", "Kick"}, {"arg", 20}});
    ASSERT_TRUE(Ok(kick));
    EXPECT_EQ(kick["path"], "Demo/Ball");
    ASSERT_TRUE(Ok(Ask({{"cmd", "step"}, {"frames", 3}})));
    // Without a kick the ball would be falling and end below y0, so three frames (0.05 s) are
    // enough to tell the two apart.
    EXPECT_GT(Ask({{"cmd", "find"}, {"path", "Demo/Ball"}})["position"][1].get<double>(), y0)
        << "the falling ball was kicked upwards";

    // Each row leaves out "cmd", which the loop adds. The rows cover an argument of the wrong
    // type, a boolean that must not pass for a number, a missing argument, and then an unknown
    // operation, component and object and a missing method.
    const struct {
        json cmd;
        const char* fragment;
    } refusals[] = {
        {{{"path", "Demo/Ball"}, {"component", "DemoBall"}, {"method", "Kick"}, {"arg", "fast"}},
         "DemoBall.Kick: the operation takes a number"},
        {{{"path", "Demo/Ball"}, {"component", "DemoBall"}, {"method", "Kick"}, {"arg", true}},
         "DemoBall.Kick: the operation takes a number"},
        {{{"path", "Demo/Ball"}, {"component", "DemoBall"}, {"method", "Kick"}},
         "DemoBall.Kick: the operation takes a number"},
        {{{"path", "Demo/Ball"}, {"component", "DemoBall"}, {"method", "Jump"}}, "has no operation 'Jump'"},
        {{{"path", "Demo/Ball"}, {"component", "DemoClock"}, {"method", "Kick"}},
         "has no component 'DemoClock'"},
        {{{"path", "Demo/Nope"}, {"component", "DemoBall"}, {"method", "Kick"}, {"arg", 1}},
         "no object at 'Demo/Nope'"},
        {{{"path", "Demo/Ball"}, {"component", "DemoBall"}}, "missing \"method\""},
    };
    for (const auto& r : refusals) {
        // Copied because the table is const and "cmd" still has to be added.
        json cmd = r.cmd;
        cmd["cmd"] = "call";
        EXPECT_TRUE(Refused(Ask(cmd), r.fragment)) << cmd.dump();
    }
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Automation, PrefsOfEachKind) {
    Start();
    // An empty store is answered with an empty object, not with null.
    EXPECT_EQ(Ask({{"cmd", "prefs"}})["prefs"], json::object());
    // The name of the value's field ("int", "float" or "string") decides the kind that is stored.
    ASSERT_TRUE(Ok(Ask({{"cmd", "setpref"}, {"key", "lives"}, {"int", -7}})));
    ASSERT_TRUE(Ok(Ask({{"cmd", "setpref"}, {"key", "volume"}, {"float", 2.5}})));
    ASSERT_TRUE(Ok(Ask({{"cmd", "setpref"}, {"key", "name"}, {"string", "h\u00e9llo"}})));

    // 2.5 has an exact binary form, so it can be compared for equality after being stored. The
    // accented text checks that characters outside ASCII survive both ways.
    const struct {
        const char* key;
        const char* kind;
        json value;
    } expected[] = {{"lives", "int", -7}, {"volume", "float", 2.5}, {"name", "string", "h\u00e9llo"}};
    for (const auto& e : expected) {
        json p = Ask({{"cmd", "pref"}, {"key", e.key}});
        ASSERT_TRUE(Ok(p));
        EXPECT_EQ(p["exists"], true) << e.key;
        EXPECT_EQ(p["kind"], e.kind) << e.key;
        EXPECT_EQ(p["value"], e.value) << e.key;
    }
    // The object comparison ignores the order of the keys, so this says nothing about how the
    // driver lists them.
    EXPECT_EQ(Ask({{"cmd", "prefs"}})["prefs"],
              json({{"lives", -7}, {"volume", 2.5}, {"name", "h\u00e9llo"}}));

    // A new value of another kind replaces the old one.
    ASSERT_TRUE(Ok(Ask({{"cmd", "setpref"}, {"key", "lives"}, {"string", "many"}})));
    EXPECT_EQ(Ask({{"cmd", "pref"}, {"key", "lives"}})["kind"], "string");

    // 3000000000 is above 2147483647, the largest 32-bit signed value, and has to be refused
    // instead of wrapped to a negative number. 1.5 has to be refused instead of cut to 1.
    const struct {
        json cmd;
        const char* fragment;
    } refusals[] = {
        {{{"key", "lives"}, {"int", 1.5}}, "32-bit whole number"},
        {{{"key", "lives"}, {"int", 3000000000LL}}, "32-bit whole number"},
        {{{"key", "lives"}, {"float", "x"}}, "\"float\" must be a number"},
        {{{"key", "lives"}, {"string", 5}}, "\"string\" must be a string"},
        {{{"key", "lives"}}, "needs one of"},
        {{{"int", 1}}, "missing \"key\""},
    };
    for (const auto& r : refusals) {
        json cmd = r.cmd;
        cmd["cmd"] = "setpref";
        EXPECT_TRUE(Refused(Ask(cmd), r.fragment)) << cmd.dump();
    }
    EXPECT_EQ(Ask({{"cmd", "pref"}, {"key", "lives"}})["value"], "many") << "refused commands change nothing";

    json del = Ask({{"cmd", "delpref"}, {"key", "volume"}});
    ASSERT_TRUE(Ok(del));
    EXPECT_EQ(del["key"], "volume");
    json gone = Ask({{"cmd", "pref"}, {"key", "volume"}});
    // A deleted key is still a valid question: the answer succeeds, with null for both the kind
    // and the value.
    EXPECT_EQ(gone["exists"], false);
    EXPECT_TRUE(gone["kind"].is_null());
    EXPECT_TRUE(gone["value"].is_null());
    EXPECT_EQ(Ask({{"cmd", "prefs"}})["prefs"], json({{"lives", "many"}, {"name", "h\u00e9llo"}}));
    // Deleting a key that was not there succeeds, so a caller need not look first.
    EXPECT_TRUE(Ok(Ask({{"cmd", "delpref"}, {"key", "never-set"}})));
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Automation, LogPagesWithSinceAndNext) {
    Start();
    ASSERT_TRUE(Ok(Ask({{"cmd", "load"}, {"scene", "demo"}})));
    json first = Ask({{"cmd", "log"}});
    ASSERT_TRUE(Ok(first));
    EXPECT_THAT(Strings(first["lines"]), Contains("Demo ball 'Ball' starts"));
    // The position to pass as "since" to get what is logged after this answer.
    std::size_t next = first["next"].get<std::size_t>();
    EXPECT_EQ(next, first["lines"].size()) << "from the start, next counts every line";

    json nothing = Ask({{"cmd", "log"}, {"since", next}});
    EXPECT_THAT(Strings(nothing["lines"]), IsEmpty());
    // With nothing new the position stays put, so a caller can keep asking with the value it got
    // last.
    EXPECT_EQ(nothing["next"], next);

    ASSERT_TRUE(Ok(Ask({{"cmd", "run"}, {"seconds", 1}})));
    json page = Ask({{"cmd", "log"}, {"since", next}});
    auto lines = Strings(page["lines"]);
    ASSERT_FALSE(lines.empty());
    // The first line of the page is the first one logged after the earlier answer, with nothing
    // skipped.
    EXPECT_THAT(lines[0], HasSubstr("Bounce 1 at t="));
    EXPECT_THAT(lines, Not(Contains("Demo ball 'Ball' starts"))) << "only lines after `since`";
    // The position counts from the start of the log, not from the page: asking since 4 and getting
    // 2 lines gives 6.
    EXPECT_EQ(page["next"].get<std::size_t>(), next + lines.size());

    // Refused loads leave a line too.
    ASSERT_TRUE(Refused(Ask({{"cmd", "load"}, {"scene", "nowhere"}}), "nowhere"));
    auto warned = Strings(Ask({{"cmd", "log"}, {"since", page["next"]}})["lines"]);
    // Exactly one line, so the refusal is neither lost nor logged twice.
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_THAT(warned[0], HasSubstr("'nowhere'"));

    EXPECT_TRUE(Refused(Ask({{"cmd", "log"}, {"since", -1}}), "\"since\""));
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Automation, TimeFollowsFrames) {
    Start();
    json before = Ask({{"cmd", "time"}});
    ASSERT_TRUE(Ok(before));
    EXPECT_EQ(before["frame"], 0);
    EXPECT_EQ(before["scene"]["index"], -1) << "no scene before the first load";

    json load = Ask({{"cmd", "load"}, {"scene", "demo"}});
    json t0 = Ask({{"cmd", "time"}});
    // Asking for the time runs no frame, so the count must still be the one the load reported.
    EXPECT_EQ(t0["frame"], load["frame"]);
    EXPECT_EQ(t0["scene"], json({{"index", 7}, {"name", "demo"}}));
    EXPECT_EQ(t0["timeScale"], 1.0);
    EXPECT_GT(t0["fixedDeltaTime"].get<double>(), 0.0);

    ASSERT_TRUE(Ok(Ask({{"cmd", "step"}, {"frames", 6}})));
    json t1 = Ask({{"cmd", "time"}});
    EXPECT_EQ(t1["frame"].get<int>() - t0["frame"].get<int>(), 6);
    // Six frames of 1/60 s make 0.1 s. The tolerance allows for rounding in the summed times. The
    // unscaled clock below advances equally because the time scale is 1.
    EXPECT_NEAR(t1["time"].get<double>() - t0["time"].get<double>(), 6.0 / 60.0, 1e-5);
    EXPECT_NEAR(t1["unscaledTime"].get<double>() - t0["unscaledTime"].get<double>(), 6.0 / 60.0, 1e-5);

    // Zero is a valid count that runs nothing; the negative and fractional counts after it are
    // refused.
    EXPECT_EQ(Ask({{"cmd", "step"}, {"frames", 0}})["frame"], t1["frame"]);
    EXPECT_TRUE(Refused(Ask({{"cmd", "step"}, {"frames", -1}}), "\"frames\""));
    EXPECT_TRUE(Refused(Ask({{"cmd", "step"}, {"frames", 1.5}}), "\"frames\" must be a whole number"));
    EXPECT_TRUE(Refused(Ask({{"cmd", "run"}, {"seconds", -1}}), "\"seconds\""));
    EXPECT_TRUE(Refused(Ask({{"cmd", "run"}}), "missing \"seconds\""));
    EXPECT_EQ(Ask({{"cmd", "time"}})["frame"], t1["frame"]) << "refused steps run no frames";
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Automation, UpdateTimingTimesTheLevelWithADrawingAndDrawsAgainAfter) {
    Start();
    json t = Ask({{"cmd", "updatetiming"}, {"pieces", 300}, {"frames", 10}, {"repetitions", 3}});
    ASSERT_TRUE(Ok(t)) << t.dump();
    EXPECT_EQ(t["pieces"], 300);
    EXPECT_EQ(t["frames"], 10);
    // One sample for each of the three repetitions.
    ASSERT_EQ(t["samples"].size(), 3u);
    for (auto& ms : t["samples"])
        EXPECT_GT(ms.get<double>(), 0.0);
    EXPECT_GT(t["msPerFrame"].get<double>(), 0.0);
    // No load was sent in this test: the command brings up the level scene itself and leaves it
    // loaded.
    EXPECT_EQ(Ask({{"cmd", "time"}})["scene"]["name"], "level");
    // Drawing is back on: a screenshot of the next frame has pixels to write.
    TempDir shots;
    const std::string png = shots.str() + "/after.png";
    // A frame has to run after the timing, so that the picture comes from drawing that was
    // switched on again.
    ASSERT_TRUE(Ok(Ask({{"cmd", "step"}, {"frames", 1}})));
    ASSERT_TRUE(Ok(Ask({{"cmd", "screenshot"}, {"path", png}})));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);

    EXPECT_TRUE(Refused(Ask({{"cmd", "updatetiming"}, {"frames", 0}}), "\"frames\""));
    EXPECT_TRUE(Refused(Ask({{"cmd", "updatetiming"}, {"pieces", -1}}), "\"pieces\""));
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Automation, MalformedLinesAreAnsweredAndTheDriverGoesOn) {
    Start();
    // Sent as raw text, since several rows are not valid JSON. They include an object cut short,
    // two objects on one line, and "Time", which must not match the command "time".
    const struct {
        const char* line;
        const char* fragment;
    } cases[] = {
        {"not json", "malformed command"},
        {R"({"cmd": "load")", "malformed command"},
        {R"({"cmd": "time"} {"cmd": "time"})", "malformed command"},
        {"[1, 2]", "expected a JSON object"},
        {"{}", "missing \"cmd\""},
        {R"({"cmd": 5})", "\"cmd\" must be a string"},
        {R"({"cmd": "fly"})", "unknown command 'fly'"},
        {R"({"cmd": "Time"})", "unknown command 'Time'"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Refused(AskLine(c.line), c.fragment)) << c.line;
    // Blank lines get no answer: the next answer belongs to the next command.
    ASSERT_TRUE(child_->Send(""));
    // If either blank line were answered, that answer would be read as the reply to the time
    // command below, and the check for "frame" would fail.
    ASSERT_TRUE(child_->Send("   \t"));
    json t = Ask({{"cmd", "time"}});
    EXPECT_TRUE(Ok(t));
    EXPECT_TRUE(t.contains("frame")) << t.dump();
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Automation, ClickFailsClearlyAndScreenshotWritesAPng) {
    Start();
    ASSERT_TRUE(Ok(Ask({{"cmd", "load"}, {"scene", "demo"}})));
    EXPECT_TRUE(Refused(Ask({{"cmd", "click"}, {"path", "Nope"}}), "no object at 'Nope'"));
    // Demo/Floor exists, so this error must differ from the one for a missing object above.
    EXPECT_TRUE(Refused(Ask({{"cmd", "click"}, {"path", "Demo/Floor"}}), "'Demo/Floor' has no button"));
    EXPECT_TRUE(Refused(Ask({{"cmd", "click"}}), "missing \"path\""));
    auto shot = data_.path() / "shot.png";
    ASSERT_TRUE(Ok(Ask({{"cmd", "screenshot"}, {"path", shot.string()}})));
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
    EXPECT_TRUE(
        Refused(Ask({{"cmd", "screenshot"}, {"path", "/nonexistent/dir/x.png"}}), "screenshot failed"));
    EXPECT_TRUE(Refused(Ask({{"cmd", "screenshot"}}), "missing \"path\""));
    EXPECT_EQ(Quit(), 0);
}

TEST_F(Automation, PrefsReachTheNextRunOnTheSameDataFolder) {
    Start();
    ASSERT_TRUE(Ok(Ask({{"cmd", "setpref"}, {"key", "best"}, {"int", 12}})));
    ASSERT_TRUE(Ok(Ask({{"cmd", "setpref"}, {"key", "speed"}, {"float", 0.75}})));
    ASSERT_TRUE(Ok(Ask({{"cmd", "setpref"}, {"key", "player"}, {"string", "Ada"}})));
    // The first process has to be gone before the second one opens the same folder.
    EXPECT_EQ(Quit(), 0);
    EXPECT_TRUE(std::filesystem::exists(data_.path() / "prefs.db"));

    // Second run reads them back and ends by closing its input instead of quitting.
    Start();
    json all = Ask({{"cmd", "prefs"}});
    EXPECT_EQ(all["prefs"], json({{"best", 12}, {"speed", 0.75}, {"player", "Ada"}}));
    // The kind is stored along with the value, so it is still known in a new process.
    EXPECT_EQ(Ask({{"cmd", "pref"}, {"key", "speed"}})["kind"], "float");
    ASSERT_TRUE(Ok(Ask({{"cmd", "delpref"}, {"key", "speed"}})));
    ASSERT_TRUE(Ok(Ask({{"cmd", "setpref"}, {"key", "best"}, {"int", 13}})));
    // End of input is a normal way to finish: the exit status is 0, and the third run below checks
    // that the last delete and change were kept.
    child_->CloseInput();
    EXPECT_EQ(child_->Wait(), 0);

    Start();
    EXPECT_EQ(Ask({{"cmd", "prefs"}})["prefs"], json({{"best", 13}, {"player", "Ada"}}));
    EXPECT_EQ(Quit(), 0);
}

// The demo traces level 1's hint: three stars and 30 coins the first time, no new coins the second.
TEST(Executable, HeadlessDemoPlaysTheFirstLevelFromItsHint) {
    // Created outside the loop so that both runs share it; the second run's coins and run count
    // depend on what the first one stored.
    TempDir data;
    ASSERT_FALSE(data.path().empty());
    for (int run = 1; run <= 2; ++run) {
        RunResult r = RunToEnd({"--headless", "--demo", "--data-dir", data.str()});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        auto lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 3u) << r.out;
        // regex_match needs the whole line to fit. The game time itself may vary, but it has to be
        // printed with two decimals.
        EXPECT_TRUE(std::regex_match(
            lines[0],
            std::regex(R"(Demo: level 1 traced from its hint and finished in \d+\.\d\d s of game time)")))
            << lines[0];
        // The stars are reported alike both times. The second run earns 0, so the balance stays at
        // 30 instead of rising to 60.
        EXPECT_EQ(lines[1], run == 1 ? "Demo: 3 stars, 30 coins earned, balance 30"
                                     : "Demo: 3 stars, 0 coins earned, balance 30");
        EXPECT_EQ(lines[2], "Demo: run " + std::to_string(run) + " with data in " + data.str())
            << "the run count persists in the data folder";
    }
}

TEST(Executable, BadFlagsExitWithStatus2AndOneLine) {
    // The last argument tells the cases apart below: "ten" is the bad value of --frames, "--bogus"
    // an unknown flag.
    const std::vector<std::string> cases[] = {{"--bogus"}, {"--headless", "--frames", "ten"}};
    for (const auto& args : cases) {
        RunResult r = RunToEnd(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_TRUE(r.out.empty()) << r.out;
        auto lines = Lines(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        // back() needs a non-empty string, which the fatal line count above has made sure of.
        EXPECT_EQ(r.err.back(), '\n');
        // For the bad value, the message has to name the flag it was given to.
        EXPECT_THAT(lines[0], HasSubstr(args.back() == "ten" ? "--frames" : "--bogus"));
    }
}

// The driver never dies of its input: each of these aborted it, overflowed its stack or wrote over
// the store (every value lost at the next start).
TEST_F(Automation, HostileCommandsGetAnErrorAnswerAndTheStoreIsKept) {
    Start();
    // This is the value that one of the commands below tries to replace and that the restart at
    // the end looks for.
    ASSERT_TRUE(Ok(Ask({{"cmd", "setpref"}, {"key", "coins"}, {"int", 5000}})));
    // The count may be left out here, whereas run without "seconds" is refused.
    ASSERT_TRUE(Ok(Ask({{"cmd", "step"}})));
    const std::string store = data_.str() + "/prefs.db";
    // 1e400 is beyond a double (about 1.8e308), while -1e300 fits a double but not a float (about
    // 3.4e38). The long string is 16777217 characters, one more than 16 MiB. The last screenshot
    // row reaches the store by leaving the data folder and coming back in, so comparing the path's
    // text alone would miss it.
    const struct {
        // Strings of their own, unlike the literal pointers in the other tables, because some
        // lines are put together at run time from the data folder's path or from repeated
        // characters.
        std::string line, fragment;
    } cases[] = {
        {R"({"cmd": "setpref", "key": "x", "float": 1e400})", "out of range"},
        {R"({"cmd": "setpref", "key": "x", "float": -1e300})", "out of range"},
        // Over the store's limit: refused, and the stored balance stays.
        {R"({"cmd": "setpref", "key": "coins", "string": ")" + std::string((16 << 20) + 1, 'c') + R"("})",
         "cannot hold"},
        {R"({"cmd": "call", "path": "A", "method": "B", "arg": )" + std::string(30000, '[') +
             std::string(30000, ']') + "}",
         "nested deeper"},
        {R"({"cmd": "stroke", "points": [[0, 0], [3e19, 1]]})", "out of range"},
        {R"({"cmd": "stroke", "points": [[1e308, 0], [1, 1]]})", "out of range"},
        // Within the number limit but far off any screen once mapped: the input would drop them.
        {R"({"cmd": "pointer", "phase": "down", "x": 5e6, "y": 0})", "not a finite position"},
        {R"({"cmd": "pointer", "phase": "down", "space": "world", "x": 1e6, "y": 0})",
         "not a finite position"},
        {R"({"cmd": "stroke", "points": [[0, 0], [0, 5e6]]})", "not a finite position"},
        {R"({"cmd": "screenshot", "path": ")" + store + R"("})", "data folder"},
        {R"({"cmd": "screenshot", "path": ")" + store + R"(-wal"})", "data folder"},
        {R"({"cmd": "screenshot", "path": ")" + data_.str() + R"(/../)" +
             std::filesystem::path(data_.str()).filename().string() + R"(/prefs.db"})",
         "data folder"},
    };
    for (const auto& c : cases) {
        // Cut to 80 characters because one of the lines is over 16 million long.
        SCOPED_TRACE(c.line.substr(0, 80));
        EXPECT_TRUE(Refused(AskLine(c.line), c.fragment));
    }
    // A screenshot of its own in the data folder may be written, and written again.
    const std::string own = data_.str() + "/shot.png";
    EXPECT_TRUE(Ok(Ask({{"cmd", "screenshot"}, {"path", own}})));
    // The second write replaces an existing file, so the refusals above cannot rest on the file
    // merely being there.
    EXPECT_TRUE(Ok(Ask({{"cmd", "screenshot"}, {"path", own}})));
    EXPECT_EQ(Quit(), 0);
    Start();
    // A lost key gives null here, which fails the comparison instead of throwing. 5000 shows that
    // the refused string did not replace the number, in a process that read the store afresh.
    EXPECT_EQ(Ask({{"cmd", "prefs"}})["prefs"].value("coins", json()), 5000);
    EXPECT_EQ(Quit(), 0);
}

} // namespace
