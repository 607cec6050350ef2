// The sandbox screen as a player meets it, on the real scene: pens and line kinds, erasers, undo and
// clear, run start and stop, the recorded timeline with its scrub, speed and music, saved maps, the
// joystick, and stored values that do not fit.
#include "ShellWorld.h"

#include "game/base/PrefKeys.h"
#include "game/core/cameras/Massive.h"
#include "game/core/drawing/Line.h"
#include "game/economy/shop/PencilController.h"
#include "game/modes/sandbox/AudioManager.h"
#include "game/modes/sandbox/LineCreatorSmooth.h"
#include "game/modes/sandbox/PanelButtons.h"
#include "game/modes/sandbox/SandboxMap.h"
#include "game/modes/sandbox/SandboxVehicles.h"
#include "game/modes/sandbox/SavingManager.h"
#include "game/services/RateGame.h"
#include "game/ui/Id.h"
#include "game/ui/Joystick.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/render/Camera.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/storage/DataDir.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace {

using game::AudioManager;
using game::LineCreatorSmooth;
using game::PanelButtons;
using game::SavingManager;
using rt::Vec2;

// Counts matching lines, not matches: a line that holds the fragment twice still adds one. Asking
// for lines from 0 takes in what was logged while the scene opened, so a test that needs a count
// for one step alone calls Log::Clear just before it.
int LogLinesWith(std::string_view fragment) {
    int n = 0;
    for (const std::string& line : rt::Log::Lines(0))
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

// Fixture for tests on a real sandbox scene. The engine, context, preferences and physics come
// from ShellWorld; this class adds a silent audio system and a data folder of its own for each
// test, so saved maps cannot leak from one test to the next. Input goes in as queued pointer
// events, which means nothing happens until the test runs frames.
class Sandbox : public qrtest::ShellWorld {
protected:
    // The test's own folder, made in SetUp and deleted in TearDown. Maps land here as "<name>.qr",
    // and some tests read or damage those files directly.
    std::filesystem::path data;
    // Keeps the sources' time by the frames, as a phone's device would.
    std::unique_ptr<rt::AudioSystem> audio;

    // The base goes first because the lines below use its engine and context. The data folder must
    // be in place before a scene opens, since the sandbox loads its default map from there when it
    // starts.
    void SetUp() override {
        ShellWorld::SetUp();
        audio = std::make_unique<rt::AudioSystem>(rt::AudioSystem::Output::Silent, 48000);
        engine.AddSystem(audio.get());
        // mkdtemp overwrites the six X characters in the buffer it is given, so the pattern has to
        // be a writable string. After the call the same string holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "qr-sandbox-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        data = pattern;
        context->platform.dataFolder = data;
    }
    // The world is torn down while the audio system is still registered. Only then is the system
    // taken out of the engine, and it is freed last, because the engine was given a bare pointer
    // to it.
    void TearDown() override {
        ShellWorld::TearDown();
        engine.RemoveSystem(audio.get());
        audio.reset();
        // The error_code overload keeps a failed delete from throwing out of TearDown; the result
        // is ignored because a leftover temporary folder does not affect the test.
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    // Opens the scene and runs two frames so that its objects have started before the test touches
    // them. An ASSERT that fails here returns from this helper only, not from the test that called
    // it. Preferences the scene reads at its start must be set before this call.
    void OpenSandbox(const std::string& scene = "sandbox") {
        ASSERT_TRUE(Open(scene));
        ASSERT_NE(panel(), nullptr);
        ASSERT_NE(pen(), nullptr);
        Frames(2);
    }
    // Reads the static on each call instead of keeping a pointer, because opening another scene
    // replaces or clears the controller.
    PanelButtons* panel() const { return PanelButtons::instance; }
    LineCreatorSmooth* pen() const { return LineCreatorSmooth::Instance; }
    // Uses the main camera as it stands at the moment of the call. If the camera pans or zooms
    // afterwards, the same world point belongs to another pixel.
    Vec2 Screen(Vec2 world) const { return rt::Camera::main()->WorldToScreenPoint(world); }
    // Only queues the event for pointer 0; a later frame handles it. Two calls with no Frames
    // between them therefore arrive together, which the tap test relies on.
    void Pointer(rt::PointerPhase phase, Vec2 world) { rt::Input::QueuePointer(0, phase, Screen(world)); }
    // A stroke through `points`, a few frames at each.
    void Stroke(const std::vector<Vec2>& points, int framesEach = 3) {
        // The press gets a frame to itself so that the stroke has begun before the first move. The
        // list must not be empty, since its front and back are both read; a single point gives a
        // press and a release in place.
        Pointer(rt::PointerPhase::Down, points.front());
        Frames(1);
        for (std::size_t k = 1; k < points.size(); ++k) {
            Pointer(rt::PointerPhase::Move, points[k]);
            Frames(framesEach);
        }
        // The release repeats the last point, so the stroke ends where the final move left it. The
        // frames after it let the pen finish, which matters for the ruler, whose collider is built
        // on release.
        Pointer(rt::PointerPhase::Up, points.back());
        Frames(2);
    }
    // Finds drawn pieces by tag, so it counts pieces and not strokes: a ruler stroke gives one, a
    // freehand stroke may give many. Strokes are counted through pen()->lines.
    std::vector<rt::Object*> Lines() const { return engine.FindObjectsWithTag("line"); }
    // A straight ground line under the vehicle's start, drawn with the ruler.
    void DrawRamp() {
        // State 1 is the ruler and state 0 the freehand pen, which is put back afterwards. The
        // line drops 3 units over 24, enough slope for the vehicle to roll to the right without
        // any input.
        panel()->ChangePencilState(1);
        Stroke({{-12, -1}, {12, -4}});
        panel()->ChangePencilState(0);
    }
    // Fetched anew on each call because stopping a run puts a fresh vehicle in place of the old
    // one; a pointer kept across Stop would refer to the old vehicle.
    rt::Object* Body() const { return panel()->player.get(); }
};

// ---------------------------------------------------------------- pens, kinds, tools

TEST_F(Sandbox, AFreehandStrokeIsAChainOfThreePointPiecesSharingTheirEnds) {
    OpenSandbox();
    std::vector<Vec2> path;
    // Thirty-one points from x = -6 to x = 6 along a sine wave. The curve makes the pen add points
    // continually, so the stroke is long enough to be split into several pieces.
    for (int k = 0; k <= 30; ++k)
        path.push_back({-6.0f + 0.4f * k, std::sin(k * 0.3f)});
    Stroke(path, 4);
    ASSERT_EQ(pen()->lines.size(), 1u);
    const auto& stroke = pen()->lines.back();
    ASSERT_GE(stroke.size(), 3u);
    for (std::size_t k = 0; k < stroke.size(); ++k) {
        auto* r = stroke[k]->GetComponent<rt::LineRenderer>();
        EXPECT_LE(r->positionCount(), 3);
        // A piece that has a successor must be full, with exactly three points. The last one may
        // be shorter, because the finger can lift at any time, so it is held only to the upper
        // limit.
        if (k + 1 < stroke.size()) {
            EXPECT_EQ(r->positionCount(), 3);
            auto* next = stroke[k + 1]->GetComponent<rt::LineRenderer>();
            // The last point of one piece is compared exactly with the first point of the next.
            // Any difference would be a gap in the drawn line and in the ground the vehicle rides
            // on.
            EXPECT_EQ(r->GetPosition(r->positionCount() - 1), next->GetPosition(0)) << "piece " << k;
        }
    }
    // The smoothed pen trails the pointer: the drawn end lies behind where the pointer was let go.
    auto* last = stroke.back()->GetComponent<rt::LineRenderer>();
    // The path runs toward larger x, so trailing means a smaller x. The pointer was let go at x =
    // 6, and the extra 0.01 only absorbs rounding when the pen has caught up.
    EXPECT_LT(last->GetPosition(last->positionCount() - 1).x, path.back().x + 0.01f);
}

TEST_F(Sandbox, EachLineKindHasItsOwnColliderAndEffector) {
    OpenSandbox();
    struct Kind {
        int index;
        const char* id;
        bool trigger;
        float effectorSign; // 0: none
        bool bouncy;
    };
    // One row for each index that ChooseLine takes. Only the sign of the effector speed is fixed
    // here, so the speeds themselves can be tuned without touching the test; 0 means that the
    // piece must carry no effector.
    const Kind kinds[] = {{0, "right", false, 1, false},
                          {1, "left", false, -1, false},
                          {2, "empty", true, 0, false},
                          {3, "normal", false, 0, false},
                          {4, "bounce", false, 0, true}};
    auto* manager = Get<game::LineManager>("LineManager");
    ASSERT_NE(manager, nullptr);
    panel()->ChangePencilState(1);
    float y = 2;
    for (const Kind& k : kinds) {
        manager->ChooseLine(k.index);
        // Choosing a line kind also puts the panel in state 3, the same value the eraser returns
        // to when it is switched off.
        EXPECT_EQ(panel()->i, 3);
        Stroke({{-4, y}, {4, y}});
        // The strokes lie at y = 2, 0.6, -0.8, -2.2 and -3.6, far enough apart not to overlap.
        y -= 1.4f;
        // The newest stroke is last in the list, and a ruler stroke is one piece, so its last
        // piece is the whole line.
        rt::Object* piece = pen()->lines.back().back().get();
        ASSERT_NE(piece, nullptr) << k.id;
        EXPECT_EQ(piece->tag, "line");
        EXPECT_EQ(piece->GetComponent<game::Id>()->id, k.id);
        auto* edge = piece->GetComponent<rt::EdgeCollider2D>();
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->points().size(), 2u) << "the ruler's collider is built on release";
        EXPECT_EQ(edge->isTrigger(), k.trigger) << k.id;
        auto* effector = piece->GetComponent<rt::SurfaceEffector2D>();
        if (k.effectorSign == 0)
            EXPECT_EQ(effector, nullptr) << k.id;
        else {
            ASSERT_NE(effector, nullptr) << k.id;
            // Multiplying by the expected sign lets one check serve both directions: for "left"
            // the speed must be negative, so its product with -1 is positive.
            EXPECT_GT(effector->speed * k.effectorSign, 0) << k.id;
            EXPECT_TRUE(edge->usedByEffector());
        }
        // Compares two booleans, so it works both ways: the bouncy kind must be above 0.5 and the
        // other kinds must not be.
        EXPECT_EQ(edge->bounciness() > 0.5f, k.bouncy) << k.id;
    }
}

TEST_F(Sandbox, ARulerTapAndAPressOnTheToolsDrawNothing) {
    OpenSandbox();
    panel()->ChangePencilState(1);
    // Press and release in one frame.
    Pointer(rt::PointerPhase::Down, {2, 2});
    // No frame runs between press and release, so the ruler sees both at once and never gets a
    // second point. It must drop the stroke instead of joining the press to a default position.
    Pointer(rt::PointerPhase::Up, {2, 2});
    Frames(3);
    EXPECT_TRUE(Lines().empty()) << "a tap leaves no segment to the origin";
    EXPECT_TRUE(pen()->lines.empty());
    // A press on the tool panel (top left of the screen) draws with neither pen.
    for (int state : {0, 1}) {
        panel()->ChangePencilState(state);
        // Screen y grows upward, so 1080 - 60 is a point 60 pixels below the top of a
        // 1080-pixel-high screen. The pointer then moves off the panel to (900, 500), which shows
        // that the place of the press decides and not where the drag goes.
        rt::Input::QueuePointer(0, rt::PointerPhase::Down, {100, 1080 - 60});
        Frames(2);
        rt::Input::QueuePointer(0, rt::PointerPhase::Move, {900, 500});
        Frames(4);
        rt::Input::QueuePointer(0, rt::PointerPhase::Up, {900, 500});
        Frames(2);
        EXPECT_TRUE(Lines().empty()) << "state " << state;
    }
    // Any other state draws nothing.
    panel()->ChangePencilState(7);
    Stroke({{-3, 0}, {3, 0}});
    EXPECT_TRUE(Lines().empty());
}

TEST_F(Sandbox, ThePanelEraserTakesDrawnLinesButNotPropsOrTheVehicle) {
    OpenSandbox("chaos");
    rt::Object* crate = Find("Ledge");
    ASSERT_NE(crate, nullptr);
    // The line is drawn through the middle of the prop, so one press at this point lies over both.
    // Only the tag "line" should decide which of them goes.
    const Vec2 at = crate->transform().position().xy();
    panel()->ChangePencilState(1);
    Stroke({{at.x - 3, at.y}, {at.x + 3, at.y}});
    ASSERT_EQ(Lines().size(), 1u);
    // Eraser is a toggle. Switched on, it sets state 5 and stops the pen, so that the presses
    // below cannot draw; the second call at the end returns to state 3 and lets the pen draw
    // again.
    panel()->Eraser();
    EXPECT_EQ(panel()->i, 5);
    EXPECT_FALSE(pen()->enableDrawing);
    Pointer(rt::PointerPhase::Down, at);
    Frames(2);
    Pointer(rt::PointerPhase::Up, at);
    Frames(2);
    EXPECT_TRUE(Lines().empty());
    EXPECT_NE(Find("Ledge"), nullptr) << "authored props stay";
    // Over the vehicle.
    Pointer(rt::PointerPhase::Down, Body()->transform().position().xy());
    // The vehicle's parts carry the tag "Player", so a press on the body must leave objects with
    // that tag in the scene.
    Frames(2);
    Pointer(rt::PointerPhase::Up, Body()->transform().position().xy());
    Frames(2);
    EXPECT_FALSE(engine.FindObjectsWithTag("Player").empty());
    panel()->Eraser();
    EXPECT_EQ(panel()->i, 3);
    EXPECT_TRUE(pen()->enableDrawing);
}

TEST_F(Sandbox, TheOwnEraserRemovesPieces) {
    OpenSandbox();
    Stroke({{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}}, 6);
    ASSERT_FALSE(Lines().empty());
    // This is the pen's own flag, apart from the panel's eraser used in the test above. It is set
    // directly here, without going through the panel.
    pen()->eraser = true;
    // Nine presses from x = -2 to x = 2, half a unit apart, sweep the whole stroke; the bound of
    // 2.01 keeps the last press in. Each press and release gets a frame so that they count as
    // separate taps.
    for (float x = -2; x <= 2.01f; x += 0.5f) {
        Pointer(rt::PointerPhase::Down, {x, 0});
        Frames(1);
        Pointer(rt::PointerPhase::Up, {x, 0});
        Frames(1);
    }
    Frames(1);
    EXPECT_TRUE(Lines().empty()) << "pieces carry the tag \"line\"";
}

TEST_F(Sandbox, UndoTakesTheLastStrokeAndClearTakesEverything) {
    OpenSandbox();
    panel()->ChangePencilState(1);
    Stroke({{-4, 1}, {4, 1}});
    Stroke({{-4, -1}, {4, -1}});
    ASSERT_EQ(Lines().size(), 2u);
    auto* mas = rt::Camera::main()->GetComponent<game::Massive>();
    // The eraser is switched back to the pencil first.
    panel()->Eraser();
    // Undo is called with the eraser still on. It has to switch back to the pencil and remove the
    // second stroke in the same call, both from the scene and from the pen's list.
    mas->DestroyLastLine();
    Frames(1);
    EXPECT_FALSE(panel()->eraser);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(pen()->lines.size(), 1u);
    panel()->ClearAll();
    Frames(1);
    EXPECT_TRUE(Lines().empty());
    // ClearAll destroys the objects but leaves their stroke in the pen's list, so the list can
    // hold strokes whose pieces no longer exist. The undo that follows has to take such an entry
    // off without touching the missing pieces.
    EXPECT_EQ(pen()->lines.size(), 1u) << "clear leaves the stroke list";
    mas->DestroyLastLine();
    Frames(1);
    EXPECT_TRUE(pen()->lines.empty()) << "an undo after clear removes the already gone stroke";
}

// ---------------------------------------------------------------- run

TEST_F(Sandbox, PlayRunsAndSavesTheDrawingAndStopRestoresTheEditor) {
    OpenSandbox();
    DrawRamp();
    auto* cam = rt::Camera::main();
    auto* mas = cam->GetComponent<game::Massive>();
    mas->targetValue = 9;
    Frames(400); // the zoom settles
    // Taken only after the zoom has reached its target. Stop sets the zoom target back to the size
    // the camera had when Play was pressed, so a value read halfway through the zoom would say
    // little about the restore.
    const float sizeBefore = cam->orthographicSize;
    const rt::Vec3 start = Body()->transform().position();
    EXPECT_FALSE(physics.autoSimulation) << "editing: nothing moves, whichever object woke first";
    panel()->Play();
    EXPECT_TRUE(panel()->play);
    EXPECT_EQ(panel()->i, 1);
    EXPECT_FALSE(pen()->enableDrawing);
    EXPECT_TRUE(physics.autoSimulation);
    // The tool panel is hidden by scaling it to zero width while its object stays active. Stop
    // brings back the authored scale of 0.96, not 1, as the end of this test checks.
    EXPECT_EQ(Find("Canvas/Safe/Panel")->transform().localScale().x, 0);
    // Play saves the drawing under "default" before any riding is done, and this is the map the
    // next visit to the sandbox loads.
    EXPECT_TRUE(std::filesystem::exists(data / "default.qr"));
    EXPECT_EQ(prefs->GetInt(game::keys::kPlayCount, 0), 1);
    Run(1.5f);
    EXPECT_GT(rt::Vec3::Distance(Body()->transform().position(), start), 0.5f) << "the vehicle rides";
    EXPECT_GT(panel()->timeline.size(), 60u);
    panel()->Stop();
    Frames(2);
    EXPECT_FALSE(panel()->play);
    EXPECT_FALSE(physics.autoSimulation);
    EXPECT_TRUE(pen()->enableDrawing);
    // Exactly one vehicle: zero would mean that Stop removed the old one without a replacement,
    // and two that the old one was left in the scene.
    EXPECT_EQ(engine.FindObjectsWithTag("MainPlayer").size(), 1u);
    EXPECT_LT(rt::Vec3::Distance(Body()->transform().position(), start), 1e-3f)
        << "a fresh vehicle at the start";
    // An exact comparison, since Stop sets the camera to this position outright and does not ease
    // it there.
    EXPECT_EQ(cam->transform().position(), (rt::Vec3{0, 0, -10}));
    EXPECT_NEAR(mas->targetValue, sizeBefore, 1e-3f);
    EXPECT_TRUE(panel()->timeline.empty());
    EXPECT_EQ(panel()->endTime, 0);
    EXPECT_FLOAT_EQ(Find("Canvas/Safe/Panel")->transform().localScale().x, 0.96f);
}

TEST_F(Sandbox, LeavingTheSandboxLeavesNoControllerBehind) {
    OpenSandbox();
    ASSERT_TRUE(Open("modes"));
    // The handles are read with get() after the scene change. Each must be null, because code that
    // tests them to see whether a sandbox is open would otherwise reach for a destroyed object.
    EXPECT_EQ(PanelButtons::instance.get(), nullptr);
    EXPECT_EQ(LineCreatorSmooth::Instance.get(), nullptr);
    EXPECT_EQ(AudioManager::instance.get(), nullptr);
    EXPECT_EQ(SavingManager::instance.get(), nullptr);
    EXPECT_EQ(context->Instance<game::SandboxUndo>(), nullptr);
    EXPECT_EQ(context->Instance<game::JoystickDrawingLink>(), nullptr);
    EXPECT_EQ(context->playHost, nullptr);
    // The undo control finds nothing to undo and does nothing.
    game::Massive stray;
    // This Massive was made by hand and belongs to no object, and there is no pen either. The call
    // must return quietly, with neither a scene nor a stroke list to work on.
    stray.DestroyLastLine();
}

TEST_F(Sandbox, TheFinishAndAFallOutWorkThroughTheSandboxsHost) {
    OpenSandbox();
    const rt::Vec3 start = Body()->transform().position();
    // Nothing drawn: the vehicle falls out of the world, and the fall stops the run.
    panel()->Play();
    // Runs in slices of one second and leaves the loop as soon as the fall has stopped the run.
    // The limit of twelve slices turns a fall that is never noticed into a failed check instead of
    // an endless loop.
    for (int k = 0; k < 12 && panel()->play; ++k)
        Run(1);
    EXPECT_FALSE(panel()->play);
    EXPECT_LT(rt::Vec3::Distance(Body()->transform().position(), start), 1e-3f);
    // The finish flag under the start: riding into it shows the banner.
    Find("Finish")->transform().SetPosition(start + rt::Vec3{0, -1.5f, 0});
    Frames(1);
    panel()->Play();
    Run(1);
    EXPECT_TRUE(LogLinesWith("Sandbox finish") >= 1);
    EXPECT_TRUE(Find("Canvas/Safe/FinishBanner")->activeSelf());
    panel()->Stop();
}

TEST_F(Sandbox, AStoredVehicleOutsideTheListRidesTheFirstWithOneLogLine) {
    // Has to be stored before the scene opens, because the panel reads the last vehicle when it
    // starts. Falling back to vehicle 0 must also log one line and no more, however often the
    // value is looked at.
    prefs->SetInt(game::keys::kLastVehicle, 99);
    OpenSandbox();
    EXPECT_EQ(panel()->vehicle, 0);
    ASSERT_NE(Body(), nullptr);
    EXPECT_EQ(LogLinesWith("stored vehicle 99"), 1);
}

// ---------------------------------------------------------------- timeline

TEST_F(Sandbox, ScrubbingBackRestoresPosesAndVelocitiesAndContinuingOverwritesTheOldFuture) {
    OpenSandbox();
    DrawRamp();
    panel()->Play();
    Run(2);
    panel()->PauseGame();
    // When a run is paused, the current position is the end of the recording. Every index below is
    // reckoned from this value.
    const int64_t end = panel()->endTime;
    ASSERT_GT(end, 100);
    EXPECT_EQ(panel()->currentTime, end);
    // Hold rewind for 60 frames: one sample back per frame.
    panel()->EnableRewind();
    Frames(60);
    panel()->DisableRewind();
    const int64_t k = panel()->currentTime;
    EXPECT_EQ(k, end - 60);
    // This pointer refers to a sample inside the timeline. It is last used before Play starts
    // recording again, because recording from an earlier position drops the samples after it.
    const game::sandbox::Sample* s = panel()->timeline.At(k);
    ASSERT_NE(s, nullptr);
    const auto parts = engine.FindObjectsWithTag("Player");
    ASSERT_EQ(parts.size(), s->parts.size());
    // Parts are matched by index, so the tag search must return them in the order in which they
    // were recorded. Positions must agree exactly, as they are copied back; velocities pass
    // through the physics body and get a small tolerance. Parts without a body are checked for
    // position only.
    for (std::size_t j = 0; j < parts.size(); ++j) {
        EXPECT_EQ(parts[j]->transform().localPosition(), s->parts[j].position);
        if (auto* body = parts[j]->GetComponent<rt::Rigidbody2D>()) {
            EXPECT_NEAR(body->velocity().x, s->parts[j].velocity.x, 1e-4f);
            EXPECT_NEAR(body->angularVelocity(), s->parts[j].angularVelocity, 1e-3f);
        }
    }
    EXPECT_EQ(Get<rt::ui::Text>("Canvas/Safe/CurrentTime")->text, PanelButtons::TimeText(s->runTime));
    // Forward a little, then continue the run from there.
    panel()->EnableFuture();
    Frames(10);
    panel()->DisableFuture();
    const int64_t resume = panel()->currentTime;
    EXPECT_EQ(resume, k + 10);
    // Copied out as a number before Play, since continuing the run may record over this very
    // sample.
    const double resumeTime = panel()->timeline.At(resume)->runTime;
    panel()->Play();
    Frames(3);
    panel()->PauseGame();
    // With end = 120, for example, the rewind leads to 60 and the forward scrub to 70. Three
    // frames of riding then end the recording a few samples later, so the old sample 119 must be
    // gone.
    EXPECT_EQ(panel()->endTime, panel()->currentTime) << "the old future is gone";
    EXPECT_LT(panel()->endTime, end);
    EXPECT_FALSE(panel()->timeline.Has(end - 1));
    // The tolerance of 0.02 s is a little more than one step of 0.0166 s. It allows the sample at
    // the join to be recorded again, but not the run time to start over or to jump to the old end.
    EXPECT_NEAR(panel()->timeline.At(resume)->runTime, resumeTime, 0.02) << "the run time goes on from there";
    // A forward scrub stops at the new end.
    panel()->EnableFuture();
    // Thirty frames are far more than the few samples left ahead, so the scrub has to stop at the
    // end and not run past it.
    Frames(30);
    panel()->DisableFuture();
    EXPECT_EQ(panel()->currentTime, panel()->endTime);
}

TEST_F(Sandbox, RewindingAtTheStartChangesNothing) {
    OpenSandbox();
    const rt::Vec3 start = Body()->transform().position();
    panel()->EnableRewind();
    Frames(5);
    panel()->DisableRewind();
    // Nothing is recorded yet, so five frames of rewind must hold at 0. A position that went
    // negative would ask the timeline for samples that cannot exist.
    EXPECT_EQ(panel()->currentTime, 0);
    EXPECT_EQ(Body()->transform().position(), start);
}

TEST_F(Sandbox, TheTimelineKeepsTenMinutesOfRunAndDropsTheOldest) {
    // A timeline on its own, apart from the panel, so that more than the allowed run time can be
    // recorded without riding it.
    game::sandbox::Timeline t;
    const double step = PanelButtons::kTimeSpeed;
    int dropped = 0;
    // As many steps as fill the allowed time, plus 500, so the oldest samples must be dropped.
    // Record returns how many it dropped, and the loop adds these up.
    const int64_t n = static_cast<int64_t>(game::sandbox::Timeline::kMaxRunSeconds / step) + 500;
    for (int64_t k = 0; k < n; ++k)
        dropped +=
            t.Record(k, {static_cast<double>(k) * step, std::vector<game::sandbox::PartProperties>(10)});
    EXPECT_GT(dropped, 0);
    // end() is one past the newest index. Dropping old samples moves first() but does not renumber
    // the rest, so after n records the newest is still n - 1.
    EXPECT_EQ(t.end(), n);
    EXPECT_FALSE(t.Has(0));
    EXPECT_TRUE(t.Has(n - 1));
    EXPECT_LE(t.At(n - 1)->runTime - t.At(t.first())->runTime,
              game::sandbox::Timeline::kMaxRunSeconds + 1e-9);
    // Recording in the middle drops what came after.
    t.Record(t.first() + 10, {0, {}});
    // Recording at first + 10 makes that the newest sample, and so the end is first + 11. The many
    // samples that came after it are gone.
    EXPECT_EQ(t.end(), t.first() + 11);
}

TEST_F(Sandbox, TheTimeTextShowsMinutesAndSecondsWithoutWrapping) {
    // Seconds are cut off, not rounded, so 0.99 shows 0:00. Minutes do not turn into hours: 3725 s
    // is 62 minutes and 5 seconds. A negative time is shown as zero.
    const std::pair<double, const char*> cases[] = {{0, "0:00"},  {0.99, "0:00"},  {5, "0:05"},
                                                    {75, "1:15"}, {3725, "62:05"}, {86400, "1440:00"},
                                                    {-3, "0:00"}};
    for (auto [seconds, shown] : cases)
        EXPECT_EQ(PanelButtons::TimeText(seconds), shown) << seconds;
}

TEST_F(Sandbox, SpeedControlsSetTheStepTheTimeScaleAndTheMusicPitch) {
    OpenSandbox();
    AudioManager* music = AudioManager::instance;
    ASSERT_NE(music, nullptr);
    // Slow motion shrinks the physics step together with the time scale: 0.00415 is a quarter of
    // 0.0166, so real time still gets about 60 steps a second. Fast keeps the step and triples the
    // scale, which gives about 180 steps a second. The music's pitch equals the time scale in each
    // case.
    const struct {
        void (PanelButtons::*op)();
        float step, scale;
    } cases[] = {{&PanelButtons::SpeedTime, 0.0166f, 3},
                 {&PanelButtons::SlowTime, 0.00415f, 0.25f},
                 {&PanelButtons::NormalTime, 0.0166f, 1}};
    for (const auto& c : cases) {
        (panel()->*c.op)();
        EXPECT_FLOAT_EQ(rt::Time::fixedDeltaTime(), c.step);
        EXPECT_FLOAT_EQ(rt::Time::timeScale(), c.scale);
        EXPECT_FLOAT_EQ(music->source->pitch, c.scale);
    }
    auto* fast = Get<rt::ui::Image>("Canvas/Safe/Fast");
    auto* slow = Get<rt::ui::Image>("Canvas/Safe/Slow");
    // The button of the speed in use takes the target colour and the other takes the regular one,
    // so both are checked after one call.
    panel()->SpeedTime();
    EXPECT_EQ(fast->color, panel()->target);
    EXPECT_EQ(slow->color, panel()->regular);
    panel()->NormalTime();
}

// ---------------------------------------------------------------- music

TEST_F(Sandbox, TheMusicFollowsTheRunThroughScrubsAndSpeedChanges) {
    OpenSandbox();
    AudioManager* music = AudioManager::instance;
    ASSERT_NE(music, nullptr);
    ASSERT_GE(music->musicList.size(), 4u);
    music->ChooseSong(0);
    EXPECT_EQ(music->currentClip, 0);
    EXPECT_EQ(Get<rt::ui::Text>("Canvas/Safe/Title")->text, music->TitleOf(0));
    DrawRamp();
    panel()->Play();
    Run(1);
    // The run changes speed midway, so the time that has passed and the run time are no longer the
    // same. The music has to match the recorded run time, which a track merely left playing at
    // normal pitch would not do.
    panel()->SpeedTime();
    Run(1);
    panel()->NormalTime();
    Run(0.5f);
    // While the run goes on, the sample just before currentTime is read. The rewind check further
    // down reads currentTime itself, the position the scrub has put on screen.
    auto runTime = [&] { return panel()->RunTimeAt(panel()->currentTime - 1); };
    ASSERT_TRUE(music->source->isPlaying());
    EXPECT_NEAR(music->source->time(), runTime(), 2.0 / 60) << "within a frame of the run";
    panel()->EnableRewind();
    EXPECT_FLOAT_EQ(music->source->pitch, -1) << "rewinding plays the music backwards";
    Frames(40);
    const double at = panel()->RunTimeAt(panel()->currentTime);
    // During a scrub the music may drift from the run by up to kFollowTolerance before it is
    // moved, so the check allows that much and a millisecond for rounding.
    EXPECT_NEAR(music->source->time(), at, AudioManager::kFollowTolerance + 1e-3);
    panel()->DisableRewind();
    EXPECT_FLOAT_EQ(music->source->pitch, 1);
    EXPECT_FALSE(music->source->isPlaying());
    // A stored track outside the list means none, with one line; -1 stays none quietly.
    for (int stored : {-1, 17, -5}) {
        // Clears the log for each stored value, so the count below belongs to this load alone. The
        // value is stored before Load because loading a map also reads the stored track again.
        rt::Log::Clear();
        prefs->SetInt(game::keys::kCurrentClip, stored);
        SavingManager::instance->Load("default");
        EXPECT_EQ(music->currentClip, -1) << stored;
        EXPECT_EQ(LogLinesWith("is not in the list"), stored == -1 ? 0 : 1) << stored;
    }
}

TEST_F(Sandbox, NoTrackMeansNoMusic) {
    OpenSandbox();
    AudioManager* music = AudioManager::instance;
    music->ChooseSong(-1);
    music->Play();
    EXPECT_FALSE(music->source->isPlaying());
    music->ChooseSong(1);
    // A position far beyond any track: the source must stay silent, neither wrapping round nor
    // starting from the beginning. The next call, inside the track, shows that the same clip can
    // still be played.
    music->PlayAt(1e6);
    EXPECT_FALSE(music->source->isPlaying()) << "past the end of the track it does not start";
    music->PlayAt(2.5);
    EXPECT_TRUE(music->source->isPlaying());
    EXPECT_NEAR(music->source->time(), 2.5, 1e-3) << "the track starts at the run's own time";
}

// ---------------------------------------------------------------- saved maps

TEST_F(Sandbox, EveryLineKindComesBackFromANamedMapAndTheListFollowsSavesAndDeletes) {
    OpenSandbox();
    auto* manager = Get<game::LineManager>("LineManager");
    panel()->ChangePencilState(1);
    for (int k = 0; k < 5; ++k) {
        manager->ChooseLine(k);
        Stroke({{-4, 2.0f - 1.4f * k}, {4, 1.8f - 1.4f * k}});
    }
    // Keyed by the kind's id, which works because each kind is drawn exactly once. Comparing two
    // such maps also leaves the order in which the objects are found out of the check.
    std::map<std::string, std::vector<rt::Vec3>> drawn;
    for (rt::Object* o : Lines())
        drawn[o->GetComponent<game::Id>()->id] = o->GetComponent<rt::LineRenderer>()->positions();
    ASSERT_EQ(drawn.size(), 5u);
    SavingManager* saving = SavingManager::instance;
    auto* field = Get<rt::ui::InputField>("Canvas/Safe/SavePanel/Name");
    ASSERT_NE(field, nullptr);
    // Both special characters become "_". The "|" matters most, since it separates the entries in
    // the stored list and would split this name in two.
    field->SetText("ramp|one/two");
    saving->SaveMap();
    field->SetText("");
    saving->SaveMap();
    // Each entry is the map's number, "_", its name and a closing "|". The empty name typed second
    // was saved as "map".
    EXPECT_EQ(prefs->GetString(game::keys::kSavedMaps, ""), "1_ramp_one_two|2_map|");
    rt::Object* list = saving->content.get();
    ASSERT_EQ(list->childCount(), 2);
    panel()->ClearAll();
    Frames(1);
    ASSERT_TRUE(Lines().empty());
    list->GetChild(0)->GetComponent<game::MapLoad>()->LoadCar();
    Frames(1);
    std::map<std::string, std::vector<rt::Vec3>> loaded;
    for (rt::Object* o : Lines())
        loaded[o->GetComponent<game::Id>()->id] = o->GetComponent<rt::LineRenderer>()->positions();
    // Positions are compared exactly, so writing a map and reading it back may not change a single
    // float.
    EXPECT_EQ(loaded, drawn) << "every kind, \"bounce\" included, at the same positions";
    for (rt::Object* o : Lines()) {
        EXPECT_EQ(o->GetComponent<game::Line>(), nullptr) << "a loaded line is not extended by the pen";
        EXPECT_EQ(o->GetComponent<rt::EdgeCollider2D>()->points().size(), 2u);
    }
    // These five are the strokes drawn earlier, which ClearAll left in the list. Had loading added
    // its lines to the list, there would be ten.
    EXPECT_TRUE(pen()->lines.size() == 5u) << "loaded lines are not in the undo list";
    // Delete the first map: its entry goes, the file and the numbering stay.
    list->GetChild(0)->GetComponent<game::MapLoad>()->DeleteMap();
    Frames(1);
    EXPECT_EQ(prefs->GetString(game::keys::kSavedMaps, ""), "2_map|");
    EXPECT_TRUE(std::filesystem::exists(data / "1_ramp_one_two.qr"));
    field->SetText("next");
    saving->SaveMap();
    // The number comes from a stored counter that a delete does not lower. The new map is 3
    // although one entry is left, so it cannot take the number of a map that still exists.
    EXPECT_EQ(prefs->GetString(game::keys::kSavedMaps, ""), "2_map|3_next|");
    EXPECT_EQ(saving->content->childCount(), 2);
    // Names that cannot be files are refused with a message, and nothing is counted.
    for (const char* bad : {".", "..", "   "}) {
        field->SetText(bad);
        saving->SaveMap();
        // The three names reduce to nothing usable, so the save stops before the counter moves.
        // Spaces alone are refused, unlike an empty field, which becomes "map".
        EXPECT_EQ(prefs->GetInt(game::keys::kSavedMapsCount, 0), 3) << bad;
    }
    EXPECT_TRUE(Find("Canvas/Safe/SavePanel/Message")->activeSelf());
}

TEST_F(Sandbox, TheDefaultMapComesBackOnTheNextVisitAndADamagedLineIsSkipped) {
    OpenSandbox();
    DrawRamp();
    panel()->Play(); // saves "default"
    Frames(2);
    // Damage the file: a broken record between good ones, and a CR line end.
    {
        std::string text = *rt::ReadFile(data / "default.qr");
        // The file now starts with a record cut off after "id": and ends with a line that is not
        // JSON, with the good line between them. Reading must carry on past both, which gives one
        // line back and two skipped.
        text = "{\"positions\":[{\"x\":1}],\"id\":\n" + text + "not json\r\n";
        // Binary mode keeps the "\r\n" exactly as written. The stream is a temporary, so it is
        // flushed and closed at the end of this statement, before the scene is opened again.
        std::ofstream(data / "default.qr", std::ios::binary) << text;
    }
    ASSERT_TRUE(Open("sandbox"));
    Frames(2);
    EXPECT_EQ(Lines().size(), 1u) << "the good line is back";
    EXPECT_EQ(LogLinesWith("skipped"), 2);
}

TEST_F(Sandbox, SavingAlsoHappensWhenTheAppIsPausedAndWithoutMusic) {
    OpenSandbox();
    DrawRamp();
    // With the music object gone the AudioManager handle is null, and the save caused by the pause
    // must not depend on it.
    engine.DestroyImmediate(Find("Music"));
    ASSERT_EQ(AudioManager::instance.get(), nullptr);
    engine.SendApplicationPause(true);
    const auto text = rt::ReadFile(data / "default.qr");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"id\":\"normal\""), std::string::npos);
}

TEST(SandboxMaps, NamesAreMadeSafeOrRefused) {
    using game::sandbox::SanitiseMapName;
    // Each forbidden character becomes one "_", so "*?" gives two. Length is counted in bytes: 39
    // letters and the two-byte character make 41, and that character is dropped whole, leaving 39.
    // A missing expected value means that the name is refused.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"", "map"},
        {"ramp", "ramp"},
        {"a|b", "a_b"},
        {"../up", ".._up"},
        {"a\\b:c*?", "a_b_c__"},
        {"  spaced  ", "spaced"},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"   ", std::nullopt},
        {std::string(60, 'x'), std::string(game::sandbox::kMaxMapName, 'x')},
        {std::string(39, 'x') + "\xc3\xa9", std::string(39, 'x')}, // never cut inside a character
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(SanitiseMapName(typed), expected) << typed;
}

TEST(SandboxMaps, TheListSkipsBrokenEntriesAndDeletesOnlyTheOneAsked) {
    rt::Log::Clear();
    // Three entries are broken: one has no "_", one no number and one no name. The "tail" at the
    // end lacks its closing "|", so it is neither returned nor counted as skipped.
    const auto entries = game::sandbox::ParseMapList("1_map|nounderscore|_x|3_|11_map|2_a_b|tail");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key(), "1_map");
    EXPECT_EQ(entries[1].key(), "11_map");
    EXPECT_EQ(entries[2].number, "2");
    EXPECT_EQ(entries[2].name, "a_b") << "the name is what follows the first \"_\"";
    EXPECT_EQ(LogLinesWith("skipped"), 3);
    // "1_map" also occurs inside "11_map" and "21_map", so the removal has to compare whole
    // entries and not search for the text.
    EXPECT_EQ(game::sandbox::RemoveMapEntry("11_map|1_map|21_map|", "1_map"), "11_map|21_map|");
    EXPECT_EQ(game::sandbox::RemoveMapEntry("11_map|", "1_map"), "11_map|");
    EXPECT_TRUE(game::sandbox::ParseMapList("").empty());
}

TEST(SandboxMaps, RecordsRoundTripAndDamagedOnesAreSkipped) {
    const rt::Color picked{226 / 255.0f, 69 / 255.0f, 60 / 255.0f, 153 / 255.0f};
    // The cases that are hard to carry over: a very small float, one that uses all its digits, a
    // line without points, a z other than zero, and lines with and without a picked colour.
    const std::vector<game::sandbox::Liner> lines = {
        {{{0.1f, -2.5f, 0}, {1e-7f, 123456.7f, 0}}, "left", picked},
        {{}, "empty", std::nullopt},
        {{{3, 4, 5}}, "bounce", std::nullopt}};
    const std::string text = game::sandbox::WriteMap(lines);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    const auto back = game::sandbox::ReadMap(text, "t");
    ASSERT_EQ(back.lines.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(back.lines[k].id, lines[k].id);
        EXPECT_EQ(back.lines[k].positions, lines[k].positions) << "every float reads back as itself";
        EXPECT_EQ(back.lines[k].color, lines[k].color) << "a picked colour comes back, none stays none";
    }
    // The channels 226, 69, 60 and 153 are E2, 45, 3C and 99 in hexadecimal, with alpha last.
    EXPECT_NE(text.find("\"color\":\"#E2453C99\""), std::string::npos) << text;
    EXPECT_TRUE(game::sandbox::WriteMap({}).empty());
    const auto mixed = game::sandbox::ReadMap(
        "{\"positions\":[{\"x\":1,\"y\":2e0,\"z\":0}],\"id\":\"normal\"}\r"
        "{\"positions\":[{\"x\":\"a\"}],\"id\":\"normal\"}\r\n"
        "{\"positions\":[{\"x\":1e999}],\"id\":\"normal\"}\n"
        "{\"positions\":[{\"y\":1e300}],\"id\":\"normal\"}\n" // a double, too big for a float
        "[1,2]\n\n"
        "{\"positions\":[],\"id\":\"right\"}\n" +
            std::string(100000, '[') + "\n",
        "t");
    // The first record, ended by a lone "\r", and the one without points are good. The text in
    // place of a number, the two numbers that are too big, the array and the row of 100000 open
    // brackets are skipped, which makes five. The empty line is not counted at all.
    EXPECT_EQ(mixed.lines.size(), 2u);
    EXPECT_EQ(mixed.skipped, 5);
}

TEST(SandboxMaps, AnyJsonFormOfALineReadsAsTheWrittenOne) {
    using game::sandbox::Liner;
    const Liner line{{{1, -0.5f, 0}, {2.25f, 3, 0}}, "normal", rt::Color{1, 0, 0, 1}};
    const std::string written = game::sandbox::WriteMap({line});
    const std::string forms[] = {
        written,
        " { \"id\" : \"normal\", \"color\":\"#FF0000\", \"positions\" : [ {\"y\":-0.5,\"x\":1E0,\"z\":-0},"
        " {\"x\":2.25,\"y\":3,\"z\":0} ] }",
        "{\"positions\":[{\"x\":10e-1,\"y\":-5e-1,\"z\":0.0},{\"x\":225e-2,\"y\":3.0,\"z\":0}],"
        "\"id\":\"nor\\u006dal\",\"color\":\"#FF0000FF\"}",
        "{\"positions\":[{\"x\":1,\"y\":-0.5},{\"x\":2.25,\"y\":3}],\"id\":\"normal\",\"color\":\"#"
        "ff0000ff\"}",
    };
    for (const std::string& form : forms) {
        const auto map = game::sandbox::ReadMap(form, "t");
        ASSERT_EQ(map.lines.size(), 1u) << form;
        EXPECT_EQ(map.lines[0].positions, line.positions) << form;
        EXPECT_EQ(map.lines[0].id, line.id) << form;
        EXPECT_EQ(map.lines[0].color, line.color) << form;
    }
    // Numbers JSON does not have are refused whichever way the line is read.
    for (const char* bad : {"01", "1.", ".5", "+1", "NaN", "Infinity", "1e", "0x10", "1e39"}) {
        // Only x is bad in each record, so x alone must cause the skip. 1e39 is proper JSON but
        // lies beyond the largest float, about 3.4e38, and is refused as well.
        const std::string text =
            std::string("{\"positions\":[{\"x\":") + bad + ",\"y\":0,\"z\":0}],\"id\":\"normal\"}";
        EXPECT_EQ(game::sandbox::ReadMap(text, "t").skipped, 1) << bad;
    }
    // The written form: one compact object a line, each number the shortest text of its float.
    EXPECT_EQ(written, "{\"positions\":[{\"x\":1,\"y\":-0.5,\"z\":0},{\"x\":2.25,\"y\":3,\"z\":0}],"
                       "\"id\":\"normal\",\"color\":\"#FF0000FF\"}\n");
}

TEST_F(Sandbox, AKillDuringASaveKeepsAWholeMap) {
    OpenSandbox();
    SavingManager* saving = SavingManager::instance;
    auto* manager = Get<game::LineManager>("LineManager");
    // Three hundred lines of twenty points make a file large enough for a save to take some time,
    // which gives the kill a chance to land in the middle of a write.
    for (int k = 0; k < 300; ++k) {
        std::vector<rt::Vec3> points;
        for (int j = 0; j < 20; ++j)
            points.push_back({0.1f * j, 0.01f * k, 0});
        saving->SpawnNewLine(manager->lines[3], points, "normal", 20);
    }
    // A complete file must exist before the first child starts, because with a delay of 0 the
    // child may die before it has written anything.
    ASSERT_TRUE(saving->Save("default"));
    const auto path = data / "default.qr";
    for (int delayUs : {0, 300, 1500, 4000, 9000, 20000}) {
        // The child gets a copy of the whole world but writes to the same file. It never leaves
        // its loop, so it cannot return into the test framework or run TearDown on the shared
        // folder.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves over and over until it is killed, wherever it is in a write.
            for (;;)
                saving->Save("default");
        }
        usleep(static_cast<useconds_t>(delayUs));
        kill(child, SIGKILL);
        // Waits until the child is really gone, so that nothing is still writing when the file is
        // read, and no dead process is left behind.
        waitpid(child, nullptr, 0);
        const auto text = rt::ReadFile(path);
        ASSERT_TRUE(text) << delayUs;
        const auto map = game::sandbox::ReadMap(*text, "default");
        // The old and the new content hold the same 300 lines, so whichever the kill leaves is
        // correct. A file cut short would show fewer lines or a skipped one.
        EXPECT_EQ(map.lines.size(), 300u) << "killed after " << delayUs << " us";
        EXPECT_EQ(map.skipped, 0) << delayUs;
    }
}

// ---------------------------------------------------------------- joystick

TEST_F(Sandbox, TheJoystickPausesDrawingWhileHeldAndAlwaysRecentresOnRelease) {
    OpenSandbox();
    auto* stick = Get<game::VirtualJoystick>("Canvas/Safe/Joystick");
    ASSERT_NE(stick, nullptr);
    auto* rect = stick->GetComponent<rt::ui::RectTransform>();
    const rt::ui::Rect r = rect->ScreenRect();
    // Directions: inside, on the edge, far outside (length at most 1).
    const Vec2 centre = r.center();
    // The right edge of the stick's rectangle is x = 1 and its lower edge y = -1, so the direction
    // is measured in half-widths and half-heights from the centre.
    const struct {
        Vec2 screen;
        float x, y;
    } cases[] = {{centre, 0, 0}, {{r.x + r.w, centre.y}, 1, 0}, {{centre.x, r.y}, 0, -1}};
    for (const auto& c : cases) {
        rt::Vec3 d = stick->DirectionAt(c.screen);
        EXPECT_NEAR(d.x, c.x, 1e-3f);
        EXPECT_NEAR(d.y, c.y, 1e-3f);
    }
    rt::Vec3 far = stick->DirectionAt({centre.x + 5000, centre.y + 5000});
    // The limit applies to the length and not to each axis: a far diagonal pull must not give (1,
    // 1), whose length is about 1.41 and would pan faster than a straight pull.
    EXPECT_NEAR(std::sqrt(far.x * far.x + far.y * far.y), 1, 1e-4f);
    // Press and drag to the right, the camera drifts; release recentres at once.
    rt::Input::QueuePointer(0, rt::PointerPhase::Down, centre);
    Frames(1);
    EXPECT_FALSE(pen()->enableDrawing);
    rt::Input::QueuePointer(0, rt::PointerPhase::Move, {r.x + r.w, centre.y});
    Frames(1);
    EXPECT_GT(stick->InputDirection.x, 0.5f);
    // Read after the move has been handled. No more events are queued during the next 30 frames,
    // so any movement comes from the stick being held.
    const float x0 = rt::Camera::main()->transform().position().x;
    Frames(30);
    EXPECT_GT(rt::Camera::main()->transform().position().x, x0) << "the free camera pans";
    rt::Input::QueuePointer(0, rt::PointerPhase::Up, {r.x + r.w, centre.y});
    Frames(1);
    EXPECT_EQ(stick->InputDirection, (rt::Vec3{}));
    EXPECT_TRUE(pen()->enableDrawing);
    EXPECT_TRUE(pen()->lines.empty()) << "the joystick drew nothing";
    // A quick tap in one frame still leaves the stick centred.
    rt::Input::QueuePointer(0, rt::PointerPhase::Down, {r.x + r.w * 0.9f, centre.y});
    rt::Input::QueuePointer(0, rt::PointerPhase::Up, {r.x + r.w * 0.9f, centre.y});
    Frames(2);
    EXPECT_EQ(stick->InputDirection, (rt::Vec3{}));
    // Drawing switched off before the press stays off after the release.
    pen()->enableDrawing = false;
    rt::Input::QueuePointer(0, rt::PointerPhase::Down, centre);
    Frames(1);
    rt::Input::QueuePointer(0, rt::PointerPhase::Up, centre);
    Frames(1);
    EXPECT_FALSE(pen()->enableDrawing);
    // Idle, the keys steer.
    pen()->enableDrawing = true;
    rt::Input::QueueKey("a", true);
    Frames(1);
    EXPECT_EQ(stick->Horizontal(), -1);
    // The key is let go again and a frame is run, so that it does not stay pressed in the input
    // state.
    rt::Input::QueueKey("a", false);
    Frames(1);
}

// ---------------------------------------------------------------- vehicles, colours, pencil, rating

TEST(SandboxVehicleRule, TheRideableVehiclesAreTheDailyOnesWonTheLevelOnesReachedAndTheBoughtOnes) {
    // Three daily vehicles, two level vehicles (from level 75 and 100), three coin vehicles.
    struct Case {
        int rewardedCount, maxlevel, maxlevelforall;
        std::vector<int> bought;
        std::vector<int> expected;
    };
    // Ids run in groups: 0 to 2 daily, 3 and 4 level, 5 to 7 coin. The daily vehicles number
    // rewardedCount - 1, held between 1 and 3. In the last row 3 gives ids 0 and 1, level 120
    // passes both thresholds for 3 and 4, and coin vehicles 0 and 2 become 5 and 7.
    const Case cases[] = {
        {2, 0, 0, {}, {0}},                      // a new player rides the first vehicle only
        {4, 0, 0, {}, {0, 1, 2}},                // two claims
        {99, 0, 0, {}, {0, 1, 2}},               // a count past the calendar
        {0, 0, 0, {}, {0}},                      // an odd count still keeps the first vehicle
        {2, 75, 0, {}, {0, 3}},                  // the first level vehicle's threshold
        {2, 0, 100, {}, {0, 3, 4}},              // progress with any vehicle counts
        {2, 74, 0, {1}, {0, 6}},                 // one short of the threshold, one bought
        {3, 120, 0, {0, 2}, {0, 1, 3, 4, 5, 7}}, // a bit of everything
    };
    for (const Case& c : cases) {
        auto context = std::make_unique<game::GameContext>(rt::PrefStore::InMemory());
        rt::PrefStore::SetCurrent(&context->prefs());
        auto& prefs = context->prefs();
        prefs.SetInt(game::keys::kRewardedCount, c.rewardedCount);
        prefs.SetInt(game::keys::MaxLevel(0), c.maxlevel);
        prefs.SetInt(game::keys::kMaxLevelForAll, c.maxlevelforall);
        for (int k : c.bought)
            prefs.SetInt(game::keys::BuyCar(k), 1);
        EXPECT_EQ(game::sandbox::RideableVehicles(3, {75, 100}, 3), c.expected)
            << "rewardedCount " << c.rewardedCount << " maxlevel " << c.maxlevel;
        // The context dies at the end of this pass, so the global pointer to its preferences is
        // cleared first. A new context for each case keeps one case's purchases out of the next.
        rt::PrefStore::SetCurrent(nullptr);
    }
}

TEST_F(Sandbox, ThePickerOffersEveryVehicleThePlayerMayRideAndABoughtOneAtOnce) {
    prefs->SetInt(game::keys::kRewardedCount, 3); // the first two daily vehicles
    prefs->SetInt(game::keys::MaxLevel(0), 1000); // every level vehicle
    prefs->SetInt(game::keys::BuyCar(0), 1);      // the first coin vehicle
    OpenSandbox();
    rt::Object* panelObject = Find("Canvas/Safe/Vehicles");
    ASSERT_NE(panelObject, nullptr);
    auto* picker = panelObject->GetComponent<game::SandboxVehicles>();
    ASSERT_NE(picker, nullptr);
    // The group sizes are read from the scene, so the test still holds when vehicles are added.
    // The ids follow from them: a level vehicle is daily + j and a coin vehicle daily + levels +
    // j.
    const int daily = static_cast<int>(picker->dailySprites.size());
    const int levels = static_cast<int>(picker->levelSprites.size());
    const int coins = static_cast<int>(picker->coinSprites.size());
    ASSERT_GE(coins, 3);
    ASSERT_EQ(static_cast<int>(panel()->vehicles.size()), daily + levels + coins) << "one template per id";
    panelObject->SetActive(true);
    Frames(1);
    std::vector<int> expected = {0, 1};
    for (int j = 0; j < levels; ++j)
        expected.push_back(daily + j);
    expected.push_back(daily + levels);
    EXPECT_EQ(picker->offered(), expected);
    rt::Object* row = Find("Canvas/Safe/Vehicles/Card/Row");
    ASSERT_EQ(row->childCount(), static_cast<int>(expected.size())) << "one button per vehicle offered";
    for (int n = 0; n < row->childCount(); ++n) {
        rt::Object* b = row->GetChild(n);
        EXPECT_EQ(b->GetComponent<game::Id>()->id, std::to_string(expected[static_cast<std::size_t>(n)]));
        EXPECT_FALSE(b->GetChild(0)->GetComponent<rt::ui::Image>()->sprite.path.empty()) << "its picture";
    }
    // Bought elsewhere while the picker is closed (the shop, the wheel): there the next time it opens.
    panelObject->SetActive(false);
    prefs->SetInt(game::keys::BuyCar(2), 1);
    panelObject->SetActive(true);
    Frames(1);
    const int bought = daily + levels + 2;
    ASSERT_EQ(picker->offered().back(), bought);
    // The offer is in rising id order and this is the highest id bought so far, so its button is
    // the last in the row.
    rt::Object* button = row->GetChild(row->childCount() - 1);
    ASSERT_EQ(button->GetComponent<game::Id>()->id, std::to_string(bought));
    button->GetComponent<rt::ui::Button>()->onClick.Invoke();
    Frames(1);
    EXPECT_EQ(panel()->vehicle, bought);
    EXPECT_EQ(prefs->GetInt(game::keys::kLastVehicle, -1), bought);
    EXPECT_FALSE(panelObject->activeSelf()) << "the choice closes the picker";
    EXPECT_EQ(engine.FindObjectsWithTag("MainPlayer").size(), 1u);
    ASSERT_NE(Body(), nullptr);
    // The rows grow the card: 3 + L + 1 vehicles fit one row of seven, all of them need more.
    auto* card = Get<rt::ui::RectTransform>("Canvas/Safe/Vehicles/Card");
    // Kept while the offer still fits one row, to compare with the height once every vehicle is
    // offered.
    const float oneRow = card->sizeDelta.y;
    for (int k = 0; k < coins; ++k)
        prefs->SetInt(game::keys::BuyCar(k), 1);
    prefs->SetInt(game::keys::kRewardedCount, 8);
    panelObject->SetActive(true);
    Frames(1);
    EXPECT_EQ(static_cast<int>(picker->offered().size()), daily + levels + coins);
    EXPECT_GT(card->sizeDelta.y, oneRow);
}

TEST_F(Sandbox, PickedColoursDrawNewLinesKeepTheirKindsAndComeBackFromAMap) {
    OpenSandbox();
    auto* manager = Get<game::LineManager>("LineManager");
    ASSERT_FALSE(panel()->palette.empty());
    // Swatch 0 stands for the kinds' own colours, so palette entry n is shown by swatch n + 1.
    // That is why choosing colour 1 marks swatch 2, and choosing -1 marks swatch 0.
    ASSERT_EQ(panel()->swatches.size(), panel()->palette.size() + 1);
    panel()->ChangePencilState(1);
    manager->ChooseLine(3);
    Stroke({{-4, 2}, {4, 2}}); // in its kind's colour
    rt::Object* plain = pen()->lines.back().back().get();
    const rt::Color red = panel()->palette[1];
    panel()->ChooseColour(1);
    EXPECT_TRUE(panel()->swatches[2]->FindChild("Selected")->activeSelf());
    EXPECT_FALSE(panel()->swatches[0]->FindChild("Selected")->activeSelf());
    Stroke({{-4, 0}, {4, 0}});
    rt::Object* redGround = pen()->lines.back().back().get();
    manager->ChooseLine(2); // a ghost line in red: still a ghost
    Stroke({{-4, -2}, {4, -2}});
    rt::Object* redGhost = pen()->lines.back().back().get();
    const rt::Color ground = panel()->normalColor;
    auto colourOf = [](rt::Object* o) { return o->GetComponent<rt::LineRenderer>()->GetColor(); };
    EXPECT_EQ(colourOf(plain), ground);
    EXPECT_EQ(colourOf(redGround), red);
    EXPECT_EQ(colourOf(redGhost).r, red.r);
    ASSERT_LT(panel()->emptyColor.a, 0.9f) << "ghost lines are see-through";
    EXPECT_NEAR(colourOf(redGhost).a, panel()->emptyColor.a, 1e-3f) << "a ghost stays see-through in red";
    EXPECT_TRUE(redGhost->GetComponent<rt::EdgeCollider2D>()->isTrigger())
        << "the kind decides the behaviour";
    EXPECT_FALSE(redGround->GetComponent<rt::EdgeCollider2D>()->isTrigger());
    // Black while running, each its own colour again when editing.
    panel()->Play();
    // Running paints the lines black without forgetting their colours. Stop must find each line's
    // own colour again, picked or not, and not simply apply the colour of its kind.
    EXPECT_EQ(colourOf(redGround), rt::Color::Black());
    panel()->Stop();
    EXPECT_EQ(colourOf(plain), ground);
    EXPECT_EQ(colourOf(redGround), red);
    // Back to the kinds' colours for the next line.
    panel()->ChooseColour(-1);
    EXPECT_TRUE(panel()->swatches[0]->FindChild("Selected")->activeSelf());
    manager->ChooseLine(3);
    Stroke({{-4, -4}, {4, -4}});
    EXPECT_EQ(colourOf(pen()->lines.back().back().get()), ground);
    // A map keeps each line's colour; a map written before colours were picked loads in the kinds'.
    std::vector<rt::Color> before;
    for (rt::Object* o : Lines())
        before.push_back(colourOf(o));
    ASSERT_EQ(before.size(), 4u);
    // Only the red ground line equals the picked red exactly; the red ghost differs in alpha. The
    // first and the last stroke share the ground colour, so the four lines are one red, one ghost
    // and two ground.
    EXPECT_EQ(std::count(before.begin(), before.end(), red), 1);
    EXPECT_EQ(std::count(before.begin(), before.end(), ground), 2);
    SavingManager* saving = SavingManager::instance;
    ASSERT_TRUE(saving->Save("colours"));
    saving->Load("colours");
    Frames(1);
    std::vector<rt::Color> after;
    for (rt::Object* o : Lines())
        after.push_back(colourOf(o));
    EXPECT_EQ(after, before) << "each line in its own colour again, in the order saved";
    {
        // The inner block closes the file, so its text is on disk before Load reads it.
        std::ofstream old(data / "old.qr");
        old << "{\"positions\":[{\"x\":0,\"y\":1,\"z\":0},{\"x\":3,\"y\":1,\"z\":0}],\"id\":\"bounce\"}\n"
            << "{\"positions\":[{\"x\":0,\"y\":3,\"z\":0},{\"x\":3,\"y\":3,\"z\":0}],\"id\":\"normal\","
               "\"color\":\"red\"}\n";
    }
    saving->Load("old");
    Frames(1);
    ASSERT_EQ(Lines().size(), 2u) << "a damaged colour keeps its line";
    for (rt::Object* o : Lines()) {
        const bool bounce = o->GetComponent<game::Id>()->id == "bounce";
        EXPECT_EQ(colourOf(o), bounce ? panel()->bouncyColor : ground);
    }
    // The first record has no colour, which is normal for an older map and is not logged. Only
    // "red", which is not in the "#" form, gives a line.
    EXPECT_EQ(LogLinesWith("keeps its kind's colour"), 1);
    panel()->ChooseColour(99); // outside the palette: the kinds' colours, with a log line
    EXPECT_EQ(panel()->colour, -1);
    EXPECT_EQ(LogLinesWith("no colour 99"), 1);
}

TEST_F(Sandbox, TheChosenPencilFollowsTheFingerWhileDrawing) {
    for (const char* scene : {"sandbox", "chaos"}) {
        prefs->SetInt(game::keys::kLastChoosenPencil, 3);
        OpenSandbox(scene);
        panel()->CloseDaily(); // the second visit offers the calendar, which holds the pen
        auto* chosen = Get<game::PencilController>("PencilForDraw");
        ASSERT_NE(chosen, nullptr) << scene;
        EXPECT_EQ(chosen->shown(), 3) << scene;
        rt::Object* pencil = Find("PencilForDraw");
        auto* tip = pencil->GetChild(0)->GetComponent<rt::SpriteRenderer>();
        EXPECT_EQ(tip->sprite.path, chosen->pencils[3].path) << scene;
        for (int state : {0, 1}) {
            panel()->ChangePencilState(state);
            Pointer(rt::PointerPhase::Down, {-3, 1});
            Frames(1);
            // The pencil must sit at the pointer itself with either pen, even though the freehand
            // line trails behind. Two points in turn show that it follows and was not merely
            // placed once.
            for (Vec2 p : {Vec2{0, 2}, Vec2{2.5f, 2.5f}}) {
                Pointer(rt::PointerPhase::Move, p);
                Frames(4);
                const rt::Vec3 at = pencil->transform().position();
                EXPECT_NEAR(at.x, p.x, 0.05f) << scene << " pen " << state;
                EXPECT_NEAR(at.y, p.y, 0.05f) << scene << " pen " << state;
            }
            EXPECT_GT(tip->color.a, 0.9f) << "shown while drawing";
            Pointer(rt::PointerPhase::Up, {2.5f, 2.5f});
            // Thirty frames leave time for the pencil to fade, so alpha is compared with a limit
            // and not with exactly 0.
            Frames(30);
            EXPECT_LT(tip->color.a, 0.1f) << "hidden once the finger lifts";
        }
    }
}

TEST_F(Sandbox, StoppingARunLetsAReadyRatePromptShow) {
    OpenSandbox();
    game::RateGame* rate = game::RateGame::instance;
    ASSERT_NE(rate, nullptr) << "the sandbox carries the rate prompt";
    ASSERT_NE(rate->mainPanel, nullptr);
    // Not ready yet: a stop lets nothing show.
    panel()->Play();
    Frames(5);
    panel()->Stop();
    EXPECT_FALSE(rate->readyToShow);
    // One second more than the prompt's own wait, which is given in minutes. This makes it
    // readyToLoad; readyToShow is a separate flag that only the Stop further down sets.
    Run(rate->minutesToShow * 60 + 1);
    ASSERT_TRUE(rate->readyToLoad) << "ready after its wait";
    Run(2);
    EXPECT_FALSE(rate->mainPanel->activeSelf()) << "ready is not yet shown: it waits for a calm moment";
    panel()->Play();
    Frames(5);
    EXPECT_FALSE(rate->readyToShow) << "a run is no calm moment";
    panel()->Stop();
    EXPECT_TRUE(rate->readyToShow);
    // The panel opens in the time after the flag is set and not inside Stop itself, so the run
    // goes on for a second before the check.
    Run(1);
    EXPECT_TRUE(rate->mainPanel->activeSelf()) << "the prompt opens after the stop";
}

} // namespace
