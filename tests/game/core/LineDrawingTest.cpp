// Line drawing in the level screen: strokes become chains of solid line pieces, the ink meter, the
// allowance that stops drawing and starts the vehicle, the ink gauge and its stars.
#include "game/base/GameContext.h"
#include "game/core/Registration.h"
#include "game/core/drawing/LengthOfLine.h"
#include "game/core/drawing/Line.h"
#include "game/core/drawing/LineCreator.h"
#include "game/core/level/Level_manager.h"
#include "game/core/level/UIManager.h"
#include "game/economy/Registration.h"
#include "game/services/Registration.h"
#include "game/services/RemoteFlags.h"
#include "game/ui/Id.h"
#include "game/ui/Registration.h"
#include "runtime/Registration.h"
#include "runtime/anim/Animation.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::LengthOfLine;
using game::Level_manager;
using game::Line;
using game::LineCreator;
using game::UIManager;
using rt::Vec2;

// Both line templates carry the tag, renderer and edge collider that the helpers below read.
// MakeLevel puts them in the level controller's list in this order and selects the normal one,
// which a test can replace before its first press.
const rt::TemplateRef kNormal{rt::AssetPath{"templates/lines/normal.json"}};
const rt::TemplateRef kBounce{rt::AssetPath{"templates/lines/bounce.json"}};
const rt::TemplateRef kPencil{rt::AssetPath{"templates/pencil.json"}};
// Fixed tick, so a count of frames is also a time: 60 frames are one second, and the pencil's
// expected speed is worked out from this value.
constexpr float kDt = 1.0f / 60.0f;

// An engine with input, UI events and physics, a level controller with one ink allowance, a drawing
// controller, and a vehicle drive (a ConstantForce2D, switched on when the vehicle starts).
class LineDrawing : public ::testing::Test {
protected:
    // First, so it outlives the engine and every object it holds.
    std::unique_ptr<game::GameContext> context;
    // Some tests call TearDown() and SetUp() again to get a fresh world per case, so this has to
    // work repeatedly on the same engine and systems. The log is cleared here because tests search
    // it and count its warnings.
    void SetUp() override {
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameUiTypes(rt::Registry::Get());
        game::RegisterGameServicesTypes(rt::Registry::Get());
        game::RegisterGameEconomyTypes(rt::Registry::Get());
        game::RegisterGameCoreTypes(rt::Registry::Get());
        rt::Log::SetEcho(false);
        rt::Log::Clear();
        rt::SetContentRoot(QR_CONTENT_DIR);
        rt::Input::Reset();
        rt::Screen::SetSize(800, 600); // default mapping: 60 px per world unit, origin at the centre
        rt::ScreenMapping::Install(nullptr, nullptr);
        // The in-memory store keeps preferences from passing between tests. On a repeated SetUp
        // the old context is released by this assignment, after TearDown has already reset the
        // current store to null.
        context = std::make_unique<game::GameContext>(rt::PrefStore::InMemory());
        prefs = &context->prefs();
        rt::PrefStore::SetCurrent(prefs);
        // Input goes in before UI events and physics, and TearDown takes the three out in reverse.
        // The engine holds plain pointers to these fixture members, so additions and removals must
        // stay paired.
        engine.AddSystem(&input);
        engine.AddSystem(&events);
        engine.AddSystem(&physics);
    }
    void TearDown() override {
        // Iterates over a copy, because destroying a root changes the engine's own list. The
        // objects go while the systems are still attached, so physics and UI are there for any
        // component that detaches itself.
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        engine.RemoveSystem(&physics);
        engine.RemoveSystem(&events);
        engine.RemoveSystem(&input);
        rt::PrefStore::SetCurrent(nullptr);
        rt::Input::Reset();
    }

    // Builds the level in one batch and then ticks once, so each Start sees its fields filled in.
    // `state` 0 draws freehand chains and 1 draws straight lines; `allowance` is the ink limit, in
    // world units, for freehand drawing.
    void MakeLevel(int allowance, int state = 0, bool isLevel = true, bool withPencil = false) {
        engine.BeginBatch();
        lm = engine.CreateObject("Level")->AddComponent<Level_manager>();
        // With loading switched off, level index 0 stands and picks the one entry of
        // levelLineLengths, so the allowance under test is the one passed in.
        lm->loadFromSaved = false;
        lm->curentLevel = 0;
        lm->levelLineLengths = {allowance};
        lm->linesTemplates = {kNormal, kBounce};
        creator = engine.CreateObject("Drawing")->AddComponent<LineCreator>();
        creator->lineTemplate = kNormal;
        creator->state = state;
        creator->isLevel = isLevel;
        rt::Object* vehicle = engine.CreateObject("Vehicle");
        // A kinematic body ignores gravity and forces, so the vehicle stays put even after its
        // drive is switched on. It has no collider either, and so cannot disturb the ball test.
        vehicle->AddComponent<rt::Rigidbody2D>()->bodyType = rt::RigidbodyType2D::Kinematic;
        drive = vehicle->AddComponent<rt::ConstantForce2D>();
        // The drive starts disabled, which makes its enabled flag the sign that the vehicle was
        // started; VehicleStarted() reads just that.
        drive->SetEnabled(false);
        engine.EndBatch();
        // The pencil has to exist before the tick below, since the drawing controller looks it up
        // by name in its Start.
        if (withPencil) pencil = rt::Instantiate(kPencil);
        Frame(); // every Start
    }
    // A screen-space button in the bottom-left corner of the screen.
    void MakeButton() {
        rt::Object* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<rt::ui::Canvas>();
        rt::Object* b = engine.CreateObject("Button", &canvas->transform());
        auto* rect = b->AddComponent<rt::ui::RectTransform>();
        // Anchors and pivot all at (0, 0) pin the rectangle's lower left corner to the screen's.
        // At one canvas unit per pixel it reaches pixel (300, 300), which is world (-1.67, 0), so
        // a press at the world origin, pixel (400, 300), misses it.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->sizeDelta = {300, 300};
        b->AddComponent<rt::ui::Image>();
    }

    void Frame() { engine.Tick(kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Takes world coordinates but queues screen pixels, as a real device would, so the drawing
    // code's own mapping back to world space is exercised. One tick per event keeps successive
    // moves from falling into the same frame.
    void Pointer(rt::PointerPhase phase, Vec2 world) {
        rt::Input::QueuePointer(0, phase, rt::ScreenMapping::WorldToScreen(world));
        Frame();
    }
    void Down(Vec2 w) { Pointer(rt::PointerPhase::Down, w); }
    void Drag(Vec2 w) { Pointer(rt::PointerPhase::Move, w); }
    void Up(Vec2 w) { Pointer(rt::PointerPhase::Up, w); }
    // A full stroke through the points: press on the first, one frame per point, release on the last.
    void Stroke(const std::vector<Vec2>& path) {
        // The path must hold at least one point. The release repeats the last point, and a point
        // at zero distance is not kept, so lifting adds nothing to the line.
        Down(path.front());
        for (std::size_t i = 1; i < path.size(); ++i)
            Drag(path[i]);
        Up(path.back());
    }

    std::vector<rt::Object*> LineObjects() const { return engine.FindObjectsWithTag("line"); }
    // Gives an empty list both for an object without a Line and for a Line whose points are not
    // set yet, so callers can compare without checking first.
    static std::vector<Vec2> PointsOf(rt::Object* o) {
        const Line* l = o->GetComponent<Line>();
        return l && l->points ? *l->points : std::vector<Vec2>{};
    }
    // Drops z, which lets the drawn positions be compared directly with the 2D points of the line
    // and its collider.
    static std::vector<Vec2> RendererOf(rt::Object* o) {
        std::vector<Vec2> out;
        for (rt::Vec3 p : o->GetComponent<rt::LineRenderer>()->positions())
            out.push_back(p.xy());
        return out;
    }
    static std::vector<Vec2> ColliderOf(rt::Object* o) {
        return o->GetComponent<rt::EdgeCollider2D>()->points();
    }
    bool VehicleStarted() const { return drive->enabled(); }

    rt::Engine engine;
    rt::InputSystem input;
    rt::ui::EventSystem events{engine};
    rt::PhysicsWorld physics;
    rt::PrefStore* prefs = nullptr;
    Level_manager* lm = nullptr;
    LineCreator* creator = nullptr;
    rt::ConstantForce2D* drive = nullptr;
    rt::Object* pencil = nullptr;
};

// ---------------------------------------------------------------- starting a stroke

TEST_F(LineDrawing, PressOverUiDrawsNothingUntilThePointerIsOffIt) {
    // The allowance is far above what these strokes use, so if nothing is drawn the cause is the
    // UI and not the ink.
    MakeLevel(1000);
    MakeButton();
    Frame();
    // The button covers the bottom-left corner: world (-6, -4.5) is screen (40, 30).
    Stroke({{-6, -4.5f}, {-5.5f, -4.5f}, {0, 0}, {1, 0}});
    Frames(3);
    // The stroke leaves the button at its third point, yet nothing appears: where the press lands
    // decides for the whole stroke. Its release does not start the vehicle either.
    EXPECT_TRUE(LineObjects().empty());
    EXPECT_TRUE(creator->lines.empty());
    EXPECT_EQ(LineCreator::drawingPerSession, 0);
    EXPECT_EQ(LengthOfLine::length, 0);
    EXPECT_FALSE(VehicleStarted());

    // The same stroke begun off the button draws.
    Stroke({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(creator->lines.size(), 1u);
    EXPECT_EQ(LineCreator::drawingPerSession, 1);
}

TEST_F(LineDrawing, TapMakesOnePieceCountsOneStrokeAndReleaseStartsTheVehicleInTheLevel) {
    for (bool isLevel : {true, false}) {
        SCOPED_TRACE(isLevel ? "level screen" : "not the level screen");
        // Tearing down first closes the SetUp that the framework already ran, and the framework's
        // final TearDown closes the last one made here, so systems are added and removed in pairs.
        TearDown();
        SetUp();
        MakeLevel(1000, 0, isLevel);
        Down({1, 1});
        // Holding still must not add points or pieces, because the pointer never gets more than
        // 0.1 from the point already kept.
        Frames(3); // held still
        ASSERT_EQ(LineObjects().size(), 1u);
        EXPECT_EQ(PointsOf(LineObjects()[0]), (std::vector<Vec2>{{1, 1}}));
        EXPECT_TRUE(ColliderOf(LineObjects()[0]).empty()) << "a single point makes no collider";
        EXPECT_EQ(LineCreator::drawingPerSession, 1);
        EXPECT_TRUE(rt::Log::Contains("Spawn line"));
        EXPECT_FALSE(VehicleStarted()) << "the vehicle waits for the finger to lift";

        Up({1, 1});
        Frame();
        // Lifting the finger starts the vehicle on the level screen alone; with isLevel false the
        // line is made in the same way but the drive stays off.
        EXPECT_EQ(VehicleStarted(), isLevel);
        ASSERT_EQ(creator->lines.size(), 1u);
        EXPECT_EQ(creator->lines[0].size(), 1u);
        EXPECT_EQ(LineObjects().size(), 1u);
        // A lone point leaves the collider empty, so the meter has no segment to add and a tap
        // costs no ink.
        EXPECT_EQ(LengthOfLine::length, 0);
        EXPECT_FALSE(creator->activeLine);
    }
}

TEST_F(LineDrawing, MissingLineTemplateWarnsOnceDrawsNothingAndTheReleaseStillStartsTheVehicle) {
    MakeLevel(1000);
    // Cleared after Start, so the controller finds the gap when it tries to spawn. The press and
    // both drags come without a template, and the count below shows that they share a single
    // warning.
    creator->lineTemplate = {};
    Stroke({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_TRUE(LineObjects().empty());
    EXPECT_TRUE(VehicleStarted());
    std::size_t warnings = 0;
    for (const std::string& l : rt::Log::Lines(0))
        if (l.find("LineCreator: no line template") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u);
}

// ---------------------------------------------------------------- a stroke's pieces and its ink

TEST_F(LineDrawing, StrokeIsAChainOfThreePointPiecesAndOnlyEachPiecesFirstSegmentIsMeasured) {
    MakeLevel(1000);
    // Segment lengths 0.5, 1, 0.25, 1.25, 0.5, 1.5, 0.25: every value is exact in screen pixels.
    const std::vector<Vec2> path = {{-3, 0}, {-2.5f, 0}, {-1.5f, 0}, {-1.25f, 0},
                                    {0, 0},  {0.5f, 0},  {2, 0},     {2.25f, 0}};
    Stroke(path);
    Frames(2);

    ASSERT_EQ(creator->lines.size(), 1u);
    const auto& pieces = creator->lines[0];
    // Eight points make seven segments at two per piece, so three pieces are full and the fourth
    // holds one segment: (-3, -2.5, -1.5), (-1.5, -1.25, 0), (0, 0.5, 2) and (2, 2.25) along x.
    ASSERT_EQ(pieces.size(), 4u);
    std::vector<Vec2> drawn;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        SCOPED_TRACE("piece " + std::to_string(k));
        ASSERT_TRUE(pieces[k]);
        rt::Object* o = pieces[k].get();
        std::vector<Vec2> pts = PointsOf(o);
        ASSERT_GE(pts.size(), 2u);
        // A third point fills a piece, and the next one opens a new piece that repeats the third
        // as its start. The last piece of a stroke may therefore stop at two.
        EXPECT_LE(pts.size(), 3u);
        EXPECT_EQ(o->tag, "line");
        EXPECT_EQ(RendererOf(o), pts);
        EXPECT_EQ(ColliderOf(o), pts) << "each piece is solid on its own";
        auto* edge = o->GetComponent<rt::EdgeCollider2D>();
        if (k > 0) {
            const std::vector<Vec2> before = PointsOf(pieces[k - 1].get());
            EXPECT_EQ(pts.front(), before.back()) << "starts where the last one ends";
            // Neighbours see each other across the join, so a wheel does not catch on it.
            EXPECT_EQ(edge->ghostBefore(), before[before.size() - 2]);
            EXPECT_EQ(pieces[k - 1]->GetComponent<rt::EdgeCollider2D>()->ghostAfter(), pts[1]);
        } else {
            EXPECT_FALSE(edge->ghostBefore());
        }
        // Skips the shared first point of later pieces, so the joined list can equal the path only
        // if no point was lost or doubled at a join.
        drawn.insert(drawn.end(), pts.begin() + (k > 0 ? 1 : 0), pts.end());
        EXPECT_NE(std::find(lm->lines.begin(), lm->lines.end(), pieces[k]), lm->lines.end())
            << "registered with the level controller";
    }
    EXPECT_EQ(drawn, path);
    // A piece is measured when its collider first holds 2 points and never again at 3, so the ink
    // counts 0.5 + 0.25 + 0.5 + 0.25 of the 5.25 drawn.
    EXPECT_NEAR(LengthOfLine::length, 1.5f, 1e-5f);
    EXPECT_TRUE(VehicleStarted());
}

// Drives the meter with hand-set collider points and no drawing controller. The meter remembers
// the point count at its last measurement and adds a segment once the count is two higher; the
// total is static and so shared by every meter.
TEST_F(LineDrawing, InkMeterAddsOnlyTheNewestSegmentAfterTheColliderGrewByTwo) {
    rt::Object* o = engine.CreateObject("Meter");
    auto* edge = o->AddComponent<rt::EdgeCollider2D>();
    // An edge collider starts with two default points, which would count as a first segment, so
    // they are removed before the meter is added.
    edge->SetPoints({});
    o->AddComponent<LengthOfLine>();
    struct Step {
        std::vector<Vec2> points;
        float length; // ink used after a frame with these collider points
    };
    // The last step adds the 6 units from (3, 4) to (3, 10) and brings the total to 9. The 4 units
    // from (3, 0) to (3, 4) are lost for good, though the points span 13.
    const std::vector<Step> steps = {
        {{}, 0},
        {{{0, 0}}, 0},                         // one point: nothing to measure
        {{{0, 0}, {3, 0}}, 3},                 // grew by 2: the segment is added
        {{{0, 0}, {3, 0}, {3, 4}}, 3},         // grew by 1: skipped, and never caught up
        {{{0, 0}, {3, 0}, {3, 4}, {3, 10}}, 9} // grew by 2 since the last measurement: newest segment only
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        edge->SetPoints(steps[i].points);
        Frame();
        EXPECT_FLOAT_EQ(LengthOfLine::length, steps[i].length) << "step " << i;
    }
    // A new meter measures its first frame with whatever points its collider holds (here the 2 default
    // ones, 1 unit apart).
    engine.CreateObject("Fresh")->AddComponent<LengthOfLine>()->col =
        engine.CreateObject("Col")->AddComponent<rt::EdgeCollider2D>();
    // The first meter is still alive in this frame but its collider has not grown, so the whole
    // change from 9 to 10 comes from the new one.
    Frame();
    EXPECT_FLOAT_EQ(LengthOfLine::length, 10);
}

TEST_F(LineDrawing, ReachingTheAllowanceExactlyStopsDrawingStartsTheVehicleAndBlocksPressesUntilCleared) {
    // The strokes below use segments of 0.5. The first and third open a piece and are measured
    // while the second is not, so the allowance of 1 is used up after 1.5 units of line.
    MakeLevel(1);
    Down({0, 0});
    Drag({0.5f, 0}); // 0.5 of 1 used: still drawing
    Frame();
    EXPECT_FLOAT_EQ(LengthOfLine::length, 0.5f);
    EXPECT_TRUE(creator->activeLine);
    EXPECT_FALSE(creator->isMaxLength);
    Drag({1, 0});
    Drag({1.5f, 0}); // the second piece's first segment: exactly 1
    Frame();
    EXPECT_FLOAT_EQ(LengthOfLine::length, 1.0f);
    EXPECT_TRUE(creator->isMaxLength);
    EXPECT_TRUE(VehicleStarted()) << "the vehicle goes without a release";
    EXPECT_FALSE(creator->activeLine);

    // The finger keeps moving, lifts and presses again: nothing more is drawn or counted.
    const auto before = LineObjects();
    const std::vector<Vec2> second = PointsOf(before.back());
    // Switched off by hand so that a second start would show: if the moves, the release or the new
    // stroke started the vehicle again, the drive would be enabled at the end.
    drive->SetEnabled(false);
    Drag({2, 0});
    Drag({3, 0});
    Up({3, 0});
    Stroke({{-2, 1}, {-1, 1}, {0, 1}});
    Frames(2);
    EXPECT_EQ(LineObjects().size(), before.size()) << "what was drawn stays, nothing is added";
    EXPECT_EQ(PointsOf(before.back()), second);
    EXPECT_EQ(creator->lines.size(), 1u);
    EXPECT_EQ(LineCreator::drawingPerSession, 1);
    EXPECT_FALSE(VehicleStarted()) << "the vehicle is started once";

    // The restart clears the flag and the ink: drawing works again.
    creator->isMaxLength = false;
    LengthOfLine::length = 0;
    Stroke({{-2, 1}, {-1.5f, 1}});
    EXPECT_EQ(creator->lines.size(), 2u);
    EXPECT_EQ(LineCreator::drawingPerSession, 2);
}

TEST_F(LineDrawing, ErasingLinesGivesNoInkBack) {
    MakeLevel(1000);
    rt::Object* hud = engine.CreateObject("HUD");
    auto* gauge = hud->AddComponent<rt::ui::Image>();
    auto* ui = hud->AddComponent<UIManager>();
    ui->starsController = gauge;
    // The stroke makes two pieces, 0-1-2 and 2-3-4, and each first segment counts 1. That is 2 of
    // 10 used, so the gauge stands at 0.8 before the lines are erased.
    ui->defaultLength = 10;
    Stroke({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    Frames(2);
    const float used = LengthOfLine::length;
    const float fill = gauge->fillAmount;
    ASSERT_GT(used, 0);
    ASSERT_LT(fill, 1);
    // LineObjects() returns its own list, so destroying objects does not upset the loop. The
    // frames that follow let the removal take effect and give the meter and gauge a chance to
    // react.
    for (rt::Object* o : LineObjects())
        rt::Destroy(o);
    Frames(3);
    EXPECT_TRUE(LineObjects().empty());
    EXPECT_EQ(LengthOfLine::length, used);
    EXPECT_EQ(gauge->fillAmount, fill);
}

// ---------------------------------------------------------------- points of a piece

TEST_F(LineDrawing, UpdateLineKeepsPointsMoreThanATenthApart) {
    rt::Object* o = rt::Instantiate(kNormal);
    ASSERT_NE(o, nullptr);
    Line* line = o->GetComponent<Line>();
    struct Case {
        Vec2 p;
        bool added;
    };
    const std::vector<Case> cases = {
        {{0, 0}, true},          // the first point always
        {{0.1f, 0}, false},      // exactly 0.1 away: not more than 0.1
        {{0.06f, 0.06f}, false}, // 0.085 away
        {{0.1001f, 0}, true},    // just over
        {{0.1501f, 0}, false},   // 0.05 on
        {{0.2101f, 0}, true},    // 0.06 from the last call but 0.11 from the last kept point
        {{0.3f, 0}, false},      {{0.35f, 0}, true},
    };
    std::vector<Vec2> expected;
    for (const Case& c : cases) {
        // No frame is ticked in this loop, so the renderer and collider have to be up to date as
        // soon as UpdateLine returns.
        line->UpdateLine(c.p.x, c.p.y);
        if (c.added) expected.push_back(c.p);
        ASSERT_TRUE(line->points);
        EXPECT_EQ(*line->points, expected) << "after (" << c.p.x << ", " << c.p.y << ")";
        EXPECT_EQ(RendererOf(o), expected);
        EXPECT_EQ(ColliderOf(o), expected.size() >= 2 ? expected : std::vector<Vec2>{})
            << "the collider takes the points once there are two";
    }
}

// ---------------------------------------------------------------- straight style

TEST_F(LineDrawing, StraightStyleBuildsOneTwoPointPieceWithItsColliderOnRelease) {
    // State 1 selects the straight style. An allowance of 0 would end a freehand stroke at once,
    // so isMaxLength staying false shows that the limit is not applied here.
    MakeLevel(0, 1); // no ink at all: the allowance does not apply to straight lines
    Down({-2, 0});
    Drag({0, 1});
    Drag({2, 1});
    ASSERT_EQ(LineObjects().size(), 1u);
    rt::Object* o = LineObjects()[0];
    // The point (0, 1) has gone: each move replaces the end of the line and adds no point, so the
    // renderer stays at two.
    EXPECT_EQ(RendererOf(o), (std::vector<Vec2>{{-2, 0}, {2, 1}})) << "the end follows the pointer";
    EXPECT_TRUE(ColliderOf(o).empty()) << "not solid while it is dragged";
    // Release is what copies the two ends into the collider. It does not start the vehicle in this
    // style, unlike the end of a freehand stroke.
    Up({2, 1});
    Drag({3, 3});
    EXPECT_EQ(ColliderOf(o), (std::vector<Vec2>{{-2, 0}, {2, 1}}));
    EXPECT_EQ(RendererOf(o), (std::vector<Vec2>{{-2, 0}, {2, 1}})) << "released: the line stays put";
    EXPECT_EQ(LineObjects().size(), 1u);
    ASSERT_EQ(creator->lines.size(), 1u);
    EXPECT_EQ(creator->lines[0].size(), 1u);
    EXPECT_FALSE(creator->isMaxLength);
    EXPECT_FALSE(VehicleStarted());
}

// ---------------------------------------------------------------- pencil

TEST_F(LineDrawing, PencilShowsFollowsTheStrokeAndHides) {
    MakeLevel(1000, 0, true, true);
    ASSERT_NE(pencil, nullptr);
    auto* anim = pencil->GetComponent<rt::Animation>();
    ASSERT_TRUE(creator->drawingAnim) << "found by name at start";
    Down({1, 1});
    EXPECT_TRUE(anim->IsPlaying("pencilDrawing"));
    Drag({1.5f, 1});
    EXPECT_EQ(pencil->transform().position(), (rt::Vec3{1.5f, 1, 0}));
    const rt::AnimationState* drawing = (*anim)["pencilDrawing"];
    ASSERT_NE(drawing, nullptr);
    // The clip speed is the pointer's speed in world units per second divided by 5. Moving 0.5 in
    // a sixtieth of a second is 30 units per second, which gives 6.
    EXPECT_NEAR(drawing->speed, 0.5f / kDt / 5.0f, 1e-3f);
    // The same position again means no distance in this frame, so the speed falls to 0 while the
    // drawing clip remains the current one.
    Drag({1.5f, 1});
    EXPECT_FLOAT_EQ(drawing->speed, 0) << "a still pencil does not wiggle";
    Up({1.5f, 1});
    EXPECT_TRUE(anim->IsPlaying("hidePencil"));
    EXPECT_FALSE(anim->IsPlaying("pencilDrawing"));
}

// ---------------------------------------------------------------- the lines are solid

TEST_F(LineDrawing, BallDroppedOnADrawnLineRestsOnTheNormalOneAndBouncesOffTheRedOne) {
    struct Kind {
        rt::TemplateRef tmpl;
        const char* id;
        bool bounces;
    };
    for (const Kind& k : {Kind{kNormal, "normal", false}, Kind{kBounce, "bounce", true}}) {
        SCOPED_TRACE(k.id);
        TearDown();
        SetUp();
        MakeLevel(1000);
        creator->lineTemplate = k.tmpl;
        // Seven points give three pieces joined at x = -1 and x = 1. The ball falls at x = 0.2,
        // well inside the middle piece, so no join affects the result.
        Stroke({{-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}});
        for (rt::Object* o : LineObjects()) {
            ASSERT_NE(o->GetComponent<game::Id>(), nullptr);
            EXPECT_EQ(o->GetComponent<game::Id>()->id, k.id);
            EXPECT_EQ(o->GetComponent<rt::EdgeCollider2D>()->attachedRigidbody(), nullptr) << "static ground";
        }
        rt::Object* ball = engine.CreateObject("Ball");
        ball->transform().SetPosition({0.2f, 2, 0});
        auto* body = ball->AddComponent<rt::Rigidbody2D>();
        ball->AddComponent<rt::CircleCollider2D>()->SetRadius(0.3f);
        float lowest = 10, highAfterImpact = -10;
        for (int i = 0; i < 240; ++i) {
            Frame();
            float y = ball->transform().position().y;
            lowest = std::min(lowest, y);
            // Heights count only once the ball has been below 0.5, otherwise the drop height of 2
            // would pass for a bounce. The centre of a ball of radius 0.3 touches the line at
            // about y = 0.3.
            if (lowest < 0.5f) highAfterImpact = std::max(highAfterImpact, y);
        }
        // Leaves 0.1 for the solver to let the ball sink in before it counts as falling through.
        EXPECT_GT(lowest, 0.2f) << "never fell through";
        if (k.bounces) {
            EXPECT_GT(highAfterImpact, 1.0f) << "bounced back up";
        } else {
            EXPECT_LT(highAfterImpact, 0.5f);
            // Also guards the check above it, since highAfterImpact would still be -10 and pass if
            // the ball had never come down to the line.
            EXPECT_NEAR(ball->transform().position().y, 0.3f, 0.05f);
            EXPECT_LT(body->velocity().Length(), 0.05f) << "at rest";
        }
    }
}

// ---------------------------------------------------------------- the ink gauge

class InkGauge : public ::testing::Test {
protected:
    // The gauge needs no input or physics, so no systems are added. The ink total and the remote
    // flag are static and outlive a test, so they are set to known values here.
    void SetUp() override {
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameUiTypes(rt::Registry::Get());
        game::RegisterGameServicesTypes(rt::Registry::Get());
        game::RegisterGameEconomyTypes(rt::Registry::Get());
        game::RegisterGameCoreTypes(rt::Registry::Get());
        rt::Log::SetEcho(false);
        rt::SetContentRoot(QR_CONTENT_DIR);
        LengthOfLine::length = 0;
        game::RemoteConfigManager::enable_indicators = true;
    }
    void TearDown() override {
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        game::RemoteConfigManager::enable_indicators = true;
    }
    // Builds the whole HUD in one batch, so the manager's fields are filled before the batch ends.
    // Set starColor and the remote flag before calling this, because the icons and the indicator
    // take them over at creation.
    UIManager* Make(int defaultLength) {
        engine.BeginBatch();
        rt::Object* hud = engine.CreateObject("HUD");
        gauge = engine.CreateObject("Gauge", &hud->transform())->AddComponent<rt::ui::Image>();
        threeStars = engine.CreateObject("GetThreeStars", &hud->transform());
        indicator = engine.CreateObject("AdIndicator", &hud->transform());
        // Starts hidden, so finding it shown after creation proves that the manager switched it
        // on.
        indicator->SetActive(false);
        // A test may call Make again after a TearDown, and the old pointers would then refer to
        // destroyed animations.
        stars.clear();
        for (int i = 0; i < 3; ++i) {
            rt::Object* s = engine.CreateObject("Star" + std::to_string(i), &hud->transform());
            s->AddComponent<rt::ui::Image>()->color = starColor;
            auto* a = s->AddComponent<rt::Animation>();
            a->clips = {rt::AssetPath{"anim/star_pop.json"}};
            // Without automatic play, a running clip can only mean that the manager started it,
            // and Playing() relies on this.
            a->playAutomatically = false;
            stars.push_back(a);
        }
        ui = hud->AddComponent<UIManager>();
        ui->starsController = gauge;
        for (auto* a : stars)
            ui->stars.emplace_back(&a->object());
        ui->starAnimationName = "star_pop";
        ui->defaultLength = defaultLength;
        ui->getThreeStars = threeStars;
        ui->adsIndicators = {indicator};
        engine.EndBatch();
        return ui;
    }
    void Frame() { engine.Tick(kDt); }
    std::vector<bool> Playing() const {
        std::vector<bool> out;
        for (auto* a : stars)
            out.push_back(a->IsPlaying("star_pop"));
        return out;
    }

    rt::Engine engine;
    rt::Color starColor{1, 1, 1, 1}; // the star icons' authored colour
    UIManager* ui = nullptr;
    rt::ui::Image* gauge = nullptr;
    rt::Object* threeStars = nullptr;
    rt::Object* indicator = nullptr;
    std::vector<rt::Animation*> stars;
};

TEST_F(InkGauge, FillIsTheInkLeftClampedToFullAndEmpty) {
    Make(100);
    EXPECT_EQ(UIManager::instance, ui);
    struct Case {
        float used, fill;
    };
    // The fill is 1 - used / defaultLength, held between 0 and 1: 25 of 100 gives 0.75, 250 would
    // give -1.5 and becomes 0, and -50 would give 1.5 and becomes 1.
    for (const Case& c : {Case{0, 1}, Case{25, 0.75f}, Case{99, 0.01f}, Case{100, 0}, Case{250, 0},
                          Case{1e6f, 0}, Case{-50, 1}}) {
        LengthOfLine::length = c.used;
        Frame();
        EXPECT_NEAR(gauge->fillAmount, c.fill, 1e-6f) << "used " << c.used;
    }
}

TEST_F(InkGauge, StarsGiveWayOnceEachRightToLeftAndResetRestoresThem) {
    Make(100);
    threeStars->SetActive(true);
    Frame();
    struct Step {
        float used;
        std::vector<bool> playing;
    };
    // The limits are 0.75, 0.5 and 0.25 of the ink left, and the fill must be strictly below one
    // to lose its star: 26 used leaves 0.74, 51 leaves 0.49 and 76 leaves 0.24. Clips started in
    // earlier steps are still running in the later ones.
    const std::vector<Step> steps = {
        {25, {false, false, false}}, // 0.75 is not below 0.75
        {26, {false, false, true}},
        {51, {false, true, true}},
        {76, {true, true, true}},
    };
    for (const Step& s : steps) {
        LengthOfLine::length = s.used;
        Frame();
        EXPECT_EQ(Playing(), s.playing) << "used " << s.used;
    }
    // The fill stays at 0.24, below all three limits, for a whole second. Without the played flags
    // the clips would start again as soon as they ended.
    for (int i = 0; i < 60; ++i)
        Frame(); // the clips end; the gauge stays low
    EXPECT_EQ(Playing(), (std::vector<bool>{false, false, false})) << "each plays only once";
    EXPECT_EQ(ui->animationPlayed, (std::array<bool, 3>{true, true, true}));

    // A reset mid-animation: clips stopped, icons back to plain.
    LengthOfLine::length = 0;
    ui->ResetStars();
    LengthOfLine::length = 80;
    // The flags run against the icons: the last flag belongs to the lowest limit and so to
    // stars[0], the leftmost icon. A fill of 0.2 is below every limit, so the flags alone hold the
    // other two back.
    ui->animationPlayed = {true, true, false}; // only stars[0] may play this frame
    Frame();
    Frame();
    ASSERT_TRUE(stars[0]->IsPlaying("star_pop"));
    for (auto* a : stars) {
        // Scale and colour are forced to values a clip might leave behind, so the reset has to
        // restore them itself and cannot pass because the clip had barely begun.
        a->transform().SetLocalScale({0.5f, 0.5f, 1});
        a->GetComponent<rt::ui::Image>()->color = {1, 0, 0, 0.5f};
    }
    ui->ResetStars();
    // No frame runs between the reset and these checks, so ResetStars must clear the ink and
    // refill the gauge itself and not leave that to the next update.
    EXPECT_EQ(LengthOfLine::length, 0);
    EXPECT_EQ(gauge->fillAmount, 1);
    EXPECT_FALSE(threeStars->activeSelf());
    EXPECT_EQ(ui->animationPlayed, (std::array<bool, 3>{false, false, false}));
    for (auto* a : stars) {
        EXPECT_FALSE(a->isPlaying());
        EXPECT_EQ(a->transform().localScale(), (rt::Vec3{1, 1, 1}));
        EXPECT_EQ(a->GetComponent<rt::ui::Image>()->color, (rt::Color{1, 1, 1, 1}));
    }
    LengthOfLine::length = 30;
    Frame();
    EXPECT_EQ(Playing(), (std::vector<bool>{false, false, true})) << "a new attempt plays them again";
}

TEST_F(InkGauge, LostStarsTurnGreyAndAResetBringsBackTheirOwnColour) {
    const rt::Color gold{0.96f, 0.7f, 0.0f, 1.0f};
    // Set before Make, which copies it into the icons. Gold differs from the default white, so a
    // reset that painted the icons plain white would be noticed.
    starColor = gold;
    Make(100);
    auto colors = [&] {
        std::vector<rt::Color> out;
        for (auto* a : stars)
            out.push_back(a->GetComponent<rt::ui::Image>()->color);
        return out;
    };
    const rt::Color grey = UIManager::kLostStar;
    struct Step {
        float used;
        std::vector<rt::Color> colors;
    };
    for (const Step& s : {Step{10, {gold, gold, gold}}, Step{26, {gold, gold, grey}},
                          Step{51, {gold, grey, grey}}, Step{90, {grey, grey, grey}}}) {
        LengthOfLine::length = s.used;
        Frame();
        EXPECT_EQ(colors(), s.colors) << "used " << s.used;
    }
    ui->ResetStars();
    // The colours return within the call, with no tick, and they are the ones the icons had at
    // creation.
    EXPECT_EQ(colors(), (std::vector<rt::Color>{gold, gold, gold}));
}

TEST_F(InkGauge, TheHintBadgeShowsOnlyWhenNoHintIsHeldAndTheFlagAllowsIt) {
    Make(100);
    ui->hintAdIndicator = indicator;
    struct Case {
        int held;
        bool flag, shown;
    };
    // The badge shows when the count is zero or less and the flag is on, so -1 counts as holding
    // none. The last case follows a hidden one, which shows that the badge can come back.
    for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{5, true, false},
                          Case{0, false, false}, Case{-1, true, true}}) {
        game::RemoteConfigManager::enable_indicators = c.flag;
        ui->ShowHeldHints(c.held);
        EXPECT_EQ(indicator->activeSelf(), c.shown) << "held " << c.held << " flag " << c.flag;
    }
}

TEST_F(InkGauge, AdIndicatorsFollowTheRemoteFlagAtCreation) {
    for (bool flag : {true, false}) {
        TearDown();
        SetUp();
        // Must come after SetUp, which turns the flag on, and before Make, where it is read. No
        // frame is ticked, so the indicator has to be right as soon as the HUD is built.
        game::RemoteConfigManager::enable_indicators = flag;
        Make(100);
        EXPECT_EQ(indicator->activeSelf(), flag) << "flag " << flag;
    }
}

} // namespace
