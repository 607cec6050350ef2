// Clips, blending, the state machine and frame-sequence video, driven by engine frames.
#include "runtime/anim/Animation.h"
#include "runtime/anim/AnimationClip.h"
#include "runtime/anim/Animator.h"
#include "runtime/anim/VideoPlayer.h"
#include "runtime/content/Assets.h"
#include "runtime/core/Colorable.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using rt::Json;

// A global environment runs its SetUp once before the first test, which silences the log for the
// whole program without a line in each fixture.
class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { rt::Log::SetEcho(false); }
};
// Only the registration during static initialisation matters, not the pointer. GoogleTest takes
// ownership of the environment and deletes it.
[[maybe_unused]] const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

// Stands in for a renderer or UI image.
class Tint : public rt::Component, public rt::Colorable {
public:
    rt::Color GetColor() const override { return color; }
    void SetColor(rt::Color c) override { color = c; }
    // The channels start with different values, so a curve that writes to the wrong channel shows
    // up; the keyframe test relies on green staying 0.4.
    rt::Color color{0.2f, 0.4f, 0.6f, 1.0f};
};

// Parses a clip written inline. A parse failure is reported with the reason but does not stop the
// test, so the result can be null. The name is what Play and operator[] look up when AddClip gets
// no other name.
std::shared_ptr<rt::AnimationClip> Clip(const char* json, std::string name = "clip") {
    std::string why;
    auto c = rt::AnimationClip::FromJson(Json::parse(json), std::move(name), &why);
    EXPECT_TRUE(c) << why;
    return c;
}

// Content root at this folder's fixtures for the test's lifetime.
class FixtureContent {
public:
    // The content root is global state, so the old one is kept and put back at the end.
    FixtureContent() : saved_(rt::ContentRoot()) {
        rt::SetContentRoot(std::string(QR_TEST_FIXTURES) + "/fixtures");
    }
    // The caches are emptied before the root goes back, so a clip or controller read from the
    // fixtures is not handed to a later test that asks for the same relative path.
    ~FixtureContent() {
        rt::AnimationClip::ClearCache();
        rt::AnimatorController::ClearCache();
        rt::SetContentRoot(saved_);
    }

private:
    std::filesystem::path saved_;
};

class Anim : public ::testing::Test {
protected:
    rt::Object* Actor() {
        rt::Object* o = engine.CreateObject("Actor");
        o->AddComponent<Tint>();
        return o;
    }
    // Ticks in whole steps until the time is covered: Run(0.5f) makes four ticks of 0.125. A time
    // shorter than the step still costs one full step. 0.125 is exact in binary, so the sums carry
    // no rounding error, and the 1e-6 keeps other steps from adding a tick.
    void Run(float seconds, float step = 0.125f) {
        for (float t = 0; t < seconds - 1e-6f; t += step)
            engine.Tick(step);
    }
    rt::Engine engine;
};

TEST_F(Anim, KeyframesInterpolateLinearlyAndHoldAtTheEnds) {
    rt::Object* o = Actor();
    rt::Object* glow = engine.CreateObject("Glow", &o->transform());
    auto* glowTint = glow->AddComponent<Tint>();
    // A second colour component on the same child: the curve has to reach both, not just the first
    // one found.
    auto* secondTint = glow->AddComponent<Tint>();
    auto* anim = o->AddComponent<rt::Animation>();
    anim->AddClip(Clip(R"({"length": 2, "curves": {
        "localPosition.x": [[0, 0], [1, 10], [2, 0]],
        "rotation.z": [[0, 0], [2, 90]],
        "localScale.y": [[0.5, 1], [1.5, 3]],
        "alpha": [[0, 1], [2, 0]],
        "Glow:color.r": [[0, 0], [2, 1]] }})"));
    ASSERT_TRUE(anim->Play("clip"));
    struct Case {
        float t, x, rot, scaleY, alpha, glowRed;
    };
    // At 0.25 s x is a quarter of the way to 10, which is 2.5, and the rotation is 90 * 0.25 / 2 =
    // 11.25. The y scale has its first key at 0.5 and its last at 1.5, so it holds 1 before them,
    // is 2 midway at 1.0 and holds 3 after them.
    const Case cases[] = {
        {0.0f, 0, 0, 1, 1, 0},
        {0.25f, 2.5f, 11.25f, 1, 0.875f, 0.125f},
        {0.5f, 5, 22.5f, 1, 0.75f, 0.25f},
        {1.0f, 10, 45, 2, 0.5f, 0.5f},
        {1.75f, 2.5f, 78.75f, 3, 0.125f, 0.875f},
        {2.0f, 0, 90, 3, 0, 1},
    };
    for (const Case& c : cases) {
        // The time is set by hand and the pose sampled at once. No engine tick runs, so nothing
        // moves the time in between.
        SCOPED_TRACE(c.t);
        (*anim)["clip"]->time = c.t;
        anim->Sample();
        EXPECT_NEAR(o->transform().localPosition().x, c.x, 1e-4f);
        EXPECT_NEAR(o->transform().localEulerZ(), c.rot, 1e-3f);
        EXPECT_NEAR(o->transform().localScale().y, c.scaleY, 1e-4f);
        EXPECT_EQ(o->transform().localScale().x, 1.0f); // not animated
        EXPECT_NEAR(o->GetComponent<Tint>()->color.a, c.alpha, 1e-4f);
        EXPECT_NEAR(glowTint->color.r, c.glowRed, 1e-4f);
        EXPECT_EQ(glowTint->color.g, 0.4f); // other channels untouched
        EXPECT_EQ(secondTint->color.r, glowTint->color.r);
    }
}

// A time that is not finite (from a stroke point far beyond the world) searched past the last key and
// read beyond the curve; it now holds the clip's first pose.
TEST_F(Anim, TimesThatAreNotFiniteHoldTheFirstPose) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float times[] = {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf};
    // Both wrap modes are tried because each turns the state's time into clip time in its own way.
    // The first key is 3 and the last is 5, so holding the wrong end would be noticed.
    for (const char* wrap : {"once", "loop"}) {
        auto clip = Clip((std::string(R"({"wrapMode": ")") + wrap +
                          R"(", "curves": {"localPosition.x": [[0, 3], [1, 8], [2, 5]]}})")
                             .c_str());
        ASSERT_TRUE(clip);
        // Each round gets its own actor, so a pose left over from the other wrap mode cannot pass
        // the check.
        rt::Object* o = Actor();
        auto* anim = o->AddComponent<rt::Animation>();
        anim->AddClip(clip);
        ASSERT_TRUE(anim->Play("clip"));
        EXPECT_EQ(clip->curves[0].Evaluate(std::numeric_limits<float>::quiet_NaN()), 3.0f);
        for (float t : times) {
            SCOPED_TRACE(testing::Message() << wrap << " at " << t);
            // Even plus infinity gives 0, although an ordinary large time in a "once" clip holds
            // the end.
            EXPECT_EQ(clip->LocalTime(t), 0.0f);
            (*anim)["clip"]->time = t;
            anim->Sample();
            EXPECT_EQ(o->transform().localPosition().x, 3.0f);
        }
    }
}

TEST_F(Anim, OnceStopsOnItsLastPoseAndLoopWraps) {
    rt::Object* o = Actor();
    auto* anim = o->AddComponent<rt::Animation>();
    // Both clips share this curve and differ only in their wrap mode, so the different results
    // below come from the mode alone.
    const char* curve = R"("curves": {"localPosition.y": [[0, 0], [1, 8]]})";
    anim->AddClip(Clip((std::string(R"({"wrapMode": "once", )") + curve + "}").c_str()), "once");
    anim->AddClip(Clip((std::string(R"({"wrapMode": "loop", )") + curve + "}").c_str()), "loop");
    EXPECT_EQ((*anim)["loop"]->length(), 1.0f); // the last key ends a clip without a length

    anim->Play("once");
    Run(0.75f);
    EXPECT_TRUE(anim->IsPlaying("once"));
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, 6);
    // This takes the time to 1.25, past the end at 1. The clip stops, and the actor keeps the last
    // key's value of 8 instead of going back to its first pose.
    Run(0.5f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, 8);

    anim->Play("loop");
    Run(1.25f);
    EXPECT_TRUE(anim->IsPlaying("loop"));
    // 1.25 s wraps to 0.25 s in the clip, and 8 * 0.25 = 2. The state's own time is not wrapped
    // and stays at 1.25.
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, 2);
    EXPECT_FLOAT_EQ((*anim)["loop"]->time, 1.25f);
}

TEST_F(Anim, SpeedAndPlayOnAPlayingStateKeepItsTime) {
    rt::Object* o = Actor();
    auto* anim = o->AddComponent<rt::Animation>();
    anim->AddClip(Clip(
        R"({"wrapMode": "loop", "length": 4, "curves": {"localPosition.x": [[0, 0], [4, 4]]}})", "walk"));
    anim->Play("walk");
    (*anim)["walk"]->speed = 2;
    // The curve has x equal to the clip time, so positions read as times: 0.5 s at speed 2 gives
    // 1.
    Run(0.5f);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1);
    anim->Play("walk"); // not rewound
    EXPECT_FLOAT_EQ((*anim)["walk"]->time, 1);
    (*anim)["walk"]->speed = -1;
    // A negative speed runs the clip backwards: 1 - 0.25 = 0.75.
    Run(0.25f);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0.75f);
    EXPECT_FALSE(anim->Play("run"));
    EXPECT_FALSE(anim->HasClip("run"));
    // Looking up an unknown name gives null and does not create a state, unlike operator[] of a
    // standard map.
    EXPECT_EQ((*anim)["run"], nullptr);
}

TEST_F(Anim, ActiveStepsSwitchChildrenAtTheirTimes) {
    rt::Object* o = Actor();
    rt::Object* badge = engine.CreateObject("Badge", &o->transform());
    rt::Object* spark = engine.CreateObject("Spark", &o->transform());
    auto* anim = o->AddComponent<rt::Animation>();
    anim->AddClip(Clip(R"({"length": 2, "curves": {
        "Badge:active": [[0, false], [0.5, true], [1.5, false]],
        "Spark:active": [[1, false]] }})"));
    anim->Play("clip");
    // No tick has run yet: Play itself applies the pose at time 0, so the badge does not stay
    // visible for a frame.
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_TRUE(spark->activeSelf()); // before its first step a child is left alone
    // A step counts from its exact time on, so at 0.5 s the badge is already on. Values switch and
    // are not blended.
    Run(0.5f);
    EXPECT_TRUE(badge->activeSelf());
    Run(0.5f);
    EXPECT_FALSE(spark->activeSelf());
    EXPECT_TRUE(badge->activeSelf());
    Run(0.5f);
    EXPECT_FALSE(badge->activeSelf());
}

TEST_F(Anim, CrossFadeBlendsWeightsLinearly) {
    rt::Object* o = Actor();
    auto* anim = o->AddComponent<rt::Animation>();
    // Each clip has a single key per curve, so its pose is constant and the blended result shows
    // the weights directly: x = 10 * weight of b, alpha = weight of a.
    anim->AddClip(Clip(
        R"({"wrapMode": "loop", "length": 1, "curves": {"localPosition.x": [[0, 0]], "alpha": [[0, 1]]}})",
        "a"));
    anim->AddClip(Clip(
        R"({"wrapMode": "loop", "length": 1, "curves": {"localPosition.x": [[0, 10]], "alpha": [[0, 0]]}})",
        "b"));
    anim->Play("a");
    anim->CrossFade("b", 1.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ((*anim)["a"]->weight, 0.5f);
    EXPECT_FLOAT_EQ((*anim)["b"]->weight, 0.5f);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 5);
    EXPECT_FLOAT_EQ(o->GetComponent<Tint>()->color.a, 0.5f);
    // After 0.75 s of the 1 s fade b weighs 0.75, so x is 7.5. When the fade completes, a is
    // stopped and not left playing at weight 0.
    Run(0.25f);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 7.5f);
    Run(0.25f);
    EXPECT_FALSE(anim->IsPlaying("a"));
    EXPECT_TRUE(anim->IsPlaying("b"));
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 10);
}

TEST_F(Anim, ClipFilesLoadByPathAndBadClipsSayWhy) {
    FixtureContent content;
    rt::Object* o = engine.CreateObject("Slider");
    // The clip list and the default clip must be in place before the component starts, because it
    // begins playing by itself at that point. The state's name comes from the file name without
    // its extension.
    engine.BeginBatch();
    auto* anim = o->AddComponent<rt::Animation>();
    anim->clips = {{"anim/slide.json"}};
    anim->clip = "slide";
    engine.EndBatch();
    EXPECT_TRUE(anim->IsPlaying("slide")); // playAutomatically
    Run(0.25f);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 2);

    struct Bad {
        const char* json;
        const char* reason;
    };
    // The clips break one rule each: an unknown axis, an unknown wrap mode, a key without a value,
    // a number where a switch needs true or false, and a negative length. The reason is matched as
    // a part of the message, so its full wording may change.
    const Bad cases[] = {
        {R"({"curves": {"localPosition.w": [[0, 1]]}})", "unknown property"},
        {R"({"wrapMode": "pingpong"})", "wrapMode"},
        {R"({"curves": {"alpha": [[0]]}})", "[time, value]"},
        {R"({"curves": {"Child:active": [[0, 1]]}})", "true|false"},
        {R"({"length": -1})", "length"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.json);
        std::string why;
        EXPECT_FALSE(rt::AnimationClip::FromJson(Json::parse(b.json), "x", &why));
        EXPECT_NE(why.find(b.reason), std::string::npos) << why;
    }
    std::string why;
    EXPECT_FALSE(rt::AnimationClip::Load("anim/none.json", &why));
    EXPECT_NE(why.find("not found"), std::string::npos) << why;
}

// Parses the clips and controllers in the content's anim folder itself, not in subfolders. The
// trace names the file, so a failure shows which one is broken.
TEST(AnimContent, EveryShippedClipAndControllerLoads) {
    std::filesystem::path dir = std::filesystem::path(QR_CONTENT_DIR) / "anim";
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        ++files;
        SCOPED_TRACE(e.path().string());
        std::ifstream in(e.path());
        // Parsing without exceptions turns a syntax error into a discarded value, which fails the
        // test under the file's trace instead of throwing out of it.
        Json j = Json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded());
        std::string why;
        // extension() gives only ".json" for both kinds, so controllers are told apart by the end
        // of the whole file name.
        bool controller = e.path().filename().string().ends_with(".controller.json");
        bool ok = controller ? rt::AnimatorController::FromJson(j, &why) != nullptr
                             : rt::AnimationClip::FromJson(j, e.path().stem().string(), &why) != nullptr;
        EXPECT_TRUE(ok) << why;
    }
    // An empty folder would otherwise pass without checking anything.
    EXPECT_GT(files, 0);
}

// ---- Animator

const char* kController = R"({
  "parameters": [ {"name": "stars", "type": "int", "default": 1}, {"name": "go", "type": "trigger"},
                  {"name": "reset", "type": "trigger"} ],
  "layers": [ { "name": "Base", "default": "Idle",
    "states": [
      {"name": "Idle", "clip": {"wrapMode": "loop", "length": 1, "curves": {"localPosition.x": [[0, 0]]}}},
      {"name": "Walk", "clip": {"wrapMode": "loop", "length": 1, "curves": {"localPosition.x": [[0, 0], [1, 1]]}}},
      {"name": "Win", "clip": {"length": 1, "curves": {"localPosition.x": [[0, 7]]}}},
      {"name": "Lose", "clip": {"length": 1, "curves": {"localPosition.x": [[0, -7]]}}, "speed": 0.5} ],
    "transitions": [
      {"from": "Idle", "to": "Walk", "conditions": [ {"param": "go"} ]},
      {"from": "Walk", "to": "Win", "conditions": [ {"param": "stars", "mode": "greater", "value": 2} ]},
      {"from": "Walk", "to": "Lose", "exitTime": 1.0, "conditions": [ {"param": "stars", "mode": "less", "value": 1} ]},
      {"from": "Win", "to": "Idle", "exitTime": 1.0},
      {"from": "Any", "to": "Idle", "conditions": [ {"param": "reset"} ]},
      {"from": "Any", "to": "Lose", "conditions": [ {"param": "stars", "mode": "less", "value": 0} ]} ] } ] })";

// Gives each test an actor run by kController, starting in Idle with stars at 1. Its transitions
// have no duration, so a change of state is complete in the tick that takes it, and the new state
// begins at time 0.
class AnimatorTest : public Anim {
protected:
    void SetUp() override {
        std::string why;
        auto c = rt::AnimatorController::FromJson(Json::parse(kController), &why);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests never run
        // with a null animator.
        ASSERT_TRUE(c) << why;
        actor = Actor();
        animator = actor->AddComponent<rt::Animator>();
        animator->SetController(c);
    }
    float X() const { return actor->transform().localPosition().x; }
    rt::Object* actor = nullptr;
    rt::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerFiresOnceAndCanBeReset) {
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
    EXPECT_EQ(animator->GetInteger("stars"), 1);
    Run(0.5f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");

    animator->SetTrigger("go");
    // Set and reset with no frame between them, so the animator never sees the trigger and must
    // stay in Idle.
    animator->ResetTrigger("go");
    Run(0.25f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");

    animator->SetTrigger("go");
    Run(0.125f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
    // Used up: back in Idle, the same trigger does not fire again by itself.
    animator->SetTrigger("reset");
    // Several frames, because a trigger that was not used up would lead from Idle to Walk again in
    // the frame after the return.
    for (int frame = 0; frame < 3; ++frame) {
        Run(0.125f);
        EXPECT_EQ(animator->GetCurrentStateName(), "Idle") << "frame " << frame;
    }
}

TEST_F(AnimatorTest, IntConditionsAndExitTime) {
    animator->SetTrigger("go");
    Run(0.125f);
    ASSERT_EQ(animator->GetCurrentStateName(), "Walk");
    // The tick that entered Walk did not advance it, so four more ticks put it at exactly 0.5,
    // where its curve gives x = 0.5.
    Run(0.5f);
    EXPECT_FLOAT_EQ(X(), 0.5f); // the Walk clip drives the pose
    animator->SetInteger("stars", 3);
    Run(0.125f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Win");
    EXPECT_FLOAT_EQ(X(), 7);
    // Win leaves by exit time alone, after its whole length.
    Run(0.875f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Win");
    Run(0.125f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");

    // Lose needs stars < 1 and the walk cycle finished.
    animator->SetInteger("stars", 0);
    animator->SetTrigger("go");
    Run(0.125f);
    ASSERT_EQ(animator->GetCurrentStateName(), "Walk");
    Run(0.75f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
    EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(), 0.75f);
    Run(0.25f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Lose");
    // An "Any" transition whose condition holds does not restart the state it leads to.
    animator->SetInteger("stars", -1);
    Run(0.5f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Lose");
    // Lose runs at speed 0.5, so 0.5 s covers 0.25 of its 1 s clip. Restarting it each frame would
    // keep this at 0.
    EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(), 0.25f);
}

TEST_F(AnimatorTest, DisabledFreezesAndSpeedScales) {
    animator->SetTrigger("go");
    Run(0.125f);
    ASSERT_EQ(animator->GetCurrentStateName(), "Walk");
    animator->SetEnabled(false);
    // Parameters can be set while the animator is disabled. The value is kept and counts once it
    // runs again.
    animator->SetInteger("stars", 0);
    Run(2.0f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
    // Two seconds of ticks did not move the time. Otherwise Walk would have reached its exit time
    // and gone to Lose.
    EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(), 0);
    animator->SetEnabled(true);
    animator->speed = 2;
    // At speed 2 this is 0.75 of the cycle, still before the exit time, even though the stars
    // condition already holds.
    Run(0.375f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
    Run(0.125f); // 0.5 s at double speed is the whole cycle
    EXPECT_EQ(animator->GetCurrentStateName(), "Lose");

    // Jumps straight to a state on layer 0, at half of its length. No transition or condition is
    // needed, and the change is visible before the next tick.
    animator->Play("Win", 0, 0.5f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Win");
    EXPECT_FLOAT_EQ(animator->GetCurrentNormalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, TransitionDurationBlendsIntoTheNextState) {
    std::string why;
    auto c = rt::AnimatorController::FromJson(Json::parse(R"({
      "parameters": [ {"name": "go", "type": "trigger"} ],
      "layers": [ { "states": [
          {"name": "A", "clip": {"wrapMode": "loop", "length": 1, "curves": {"localScale.x": [[0, 1]]}}},
          {"name": "B", "clip": {"wrapMode": "loop", "length": 1, "curves": {"localScale.x": [[0, 3]]}}} ],
        "transitions": [ {"from": "A", "to": "B", "duration": 0.5, "conditions": [ {"param": "go"} ]} ] } ] })"),
                                              &why);
    ASSERT_TRUE(c) << why;
    // Replaces the fixture's controller on a live animator. The new layer names no default state,
    // so it begins in its first one, A.
    animator->SetController(c);
    animator->SetTrigger("go");
    // This tick takes the trigger and opens the blend at progress 0. A stays the current state
    // until the blend is over.
    Run(0.125f);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(animator->GetCurrentStateName(), "A");
    // 0.25 s is half of the 0.5 s duration, so the scale is midway between 1 and 3. Another 0.25 s
    // completes the blend and makes B current.
    Run(0.25f);
    EXPECT_FLOAT_EQ(actor->transform().localScale().x, 2);
    Run(0.25f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(animator->GetCurrentStateName(), "B");
    EXPECT_FLOAT_EQ(actor->transform().localScale().x, 3);
}

TEST_F(Anim, ControllerFilesLoadAndBadControllersSayWhy) {
    FixtureContent content;
    rt::Object* door = engine.CreateObject("Door");
    // The controller path has to be set before the component starts, since that is when the file
    // is loaded.
    engine.BeginBatch();
    auto* a = door->AddComponent<rt::Animator>();
    a->controller = {"anim/door.controller.json"};
    engine.EndBatch();
    ASSERT_TRUE(a->runtimeController());
    EXPECT_FALSE(a->GetBool("open"));
    a->SetBool("open", true);
    Run(0.125f);
    EXPECT_EQ(a->GetCurrentStateName(), "Open");
    Run(0.125f); // the Open state runs at speed 2 over the slide clip
    // 0.125 s at speed 2 is 0.25 s of clip time, the same point at which the clip test above reads
    // x = 2.
    EXPECT_FLOAT_EQ(door->transform().localPosition().x, 2);
    a->SetBool("open", false);
    Run(0.125f);
    EXPECT_EQ(a->GetCurrentStateName(), "Shut");

    // Wraps one transition in an otherwise complete controller with states S and T, an integer n
    // and a trigger t, so each case fails because of its transition alone.
    auto controller = [](const char* transitions) {
        return std::string(R"({"parameters": [{"name": "n", "type": "int"}, {"name": "t", "type": "trigger"}],
            "layers": [{"states": [{"name": "S"}, {"name": "T"}], "transitions": [)") +
               transitions + "]}]}";
    };
    struct Bad {
        std::string json;
        const char* reason;
    };
    // A transition needs known states, known parameters and something that can fire it. A trigger
    // takes no comparison, and an integer comparison needs its value. The last case skips the
    // helper because its fault is the empty layer list.
    const Bad cases[] = {
        {controller(R"({"from": "S", "to": "Nowhere", "exitTime": 1})"), "unknown state"},
        {controller(R"({"from": "S", "to": "T", "conditions": [{"param": "m"}]})"), "unknown parameter"},
        {controller(R"({"from": "S", "to": "T"})"), "conditions or an exit time"},
        {controller(
             R"({"from": "S", "to": "T", "conditions": [{"param": "t", "mode": "equals", "value": 1}]})"),
         "trigger"},
        {controller(R"({"from": "S", "to": "T", "conditions": [{"param": "n", "mode": "greater"}]})"),
         "integer value"},
        {R"({"layers": []})", "at least one layer"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.json);
        std::string why;
        EXPECT_FALSE(rt::AnimatorController::FromJson(Json::parse(b.json), &why));
        EXPECT_NE(why.find(b.reason), std::string::npos) << why;
    }
}

// ---- VideoPlayer

TEST_F(Anim, VideoFrameFollowsTimeAndLoops) {
    FixtureContent content;
    auto* v = engine.CreateObject("Screen")->AddComponent<rt::VideoPlayer>();
    v->playOnAwake = false;
    v->source = {"video/countdown.json"};
    int prepared = 0, loops = 0;
    v->prepareCompleted.Subscribe({nullptr, "prepared"}, [&](rt::VideoPlayer&) { ++prepared; });
    v->loopPointReached.Subscribe({nullptr, "loops"}, [&](rt::VideoPlayer&) { ++loops; });
    // Before preparation there is no frame: the index is -1 and the path is empty.
    EXPECT_EQ(v->frame(), -1);
    EXPECT_EQ(v->currentFramePath(), "");
    ASSERT_TRUE(v->Prepare());
    EXPECT_TRUE(v->isPrepared());
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(v->frameCount(), 4);
    // Four frames in 0.5 s make 0.125 s per frame, which the times below build on.
    EXPECT_EQ(v->length(), 0.5);

    v->isLooping = true;
    v->Play();
    EXPECT_EQ(prepared, 1); // already prepared
    // The times add up to 0.0625, 0.125, 0.375, 0.625 and 0.75. With looping, 0.625 becomes 0.125,
    // which is frame 1, and 0.75 becomes 0.25, which is frame 2. The file numbers run downwards,
    // so the order must come from the source's list and not from sorted names.
    const struct {
        float advance;
        int frame;
        const char* path;
    } steps[] = {{0.0625f, 0, "video/frames/003.png"},
                 {0.0625f, 1, "video/frames/002.png"},
                 {0.25f, 3, "video/frames/000.png"},
                 {0.25f, 1, "video/frames/002.png"}, // wraps past the end
                 {0.125f, 2, "video/frames/001.png"}};
    for (const auto& s : steps) {
        // The advance is also passed as the step. With the default step, 0.0625 would be rounded
        // up to a tick of 0.125.
        Run(s.advance, s.advance); // one frame each
        EXPECT_EQ(v->frame(), s.frame) << "time " << v->time();
        EXPECT_EQ(v->currentFramePath(), s.path);
    }
    EXPECT_EQ(loops, 1);
    EXPECT_TRUE(v->isPlaying());

    v->Pause();
    Run(0.25f);
    EXPECT_EQ(v->frame(), 2);
    v->isLooping = false;
    // Play after a pause goes on from frame 2 at 0.25 s, so 0.5 s more runs past the end.
    v->Play();
    Run(0.5f);
    EXPECT_FALSE(v->isPlaying());
    EXPECT_EQ(v->frame(), 3); // stays on the last frame
    // loopPointReached also fires when a video that does not loop reaches its end.
    EXPECT_EQ(loops, 2);
    // Stop rewinds to the first frame; it does not go back to the -1 of an unprepared player.
    v->Stop();
    EXPECT_EQ(v->frame(), 0);
}

TEST_F(Anim, VideoSourcesFromAFolderOrWithMissingFrames) {
    FixtureContent content;
    auto* v = engine.CreateObject("Screen")->AddComponent<rt::VideoPlayer>();
    v->source = {"video/folder.json"};
    v->Play(); // prepares on demand
    ASSERT_TRUE(v->isPrepared());
    EXPECT_EQ(v->frameCount(), 4);
    // A source that names a folder plays its files in name order, so 000 is first here, unlike in
    // the listed source of the previous test.
    EXPECT_EQ(v->currentFramePath(), "video/frames/000.png");
    Run(0.75f);
    EXPECT_EQ(v->currentFramePath(), "video/frames/003.png");

    auto* broken = engine.CreateObject("Broken")->AddComponent<rt::VideoPlayer>();
    broken->source = {"video/missing_frame.json"};
    // Remembers the length of the log, so the search for the missing file's name looks only at
    // what Prepare writes.
    std::size_t mark = rt::Log::Count();
    EXPECT_FALSE(broken->Prepare());
    EXPECT_FALSE(broken->isPrepared());
    EXPECT_TRUE(rt::Log::Contains("999.png", mark));
    // One missing frame fails the whole source, and Play, which otherwise prepares on demand, must
    // not start it either.
    broken->Play();
    EXPECT_FALSE(broken->isPlaying());
}

} // namespace
