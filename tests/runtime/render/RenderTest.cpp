// Drawing on the off-screen surface, checked pixel by pixel: cameras, lines, sprites, particles, the
// immediate-mode GUI, visibility callbacks and PNG output.
#include "runtime/Registration.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/render/Camera.h"
#include "runtime/render/GUI.h"
#include "runtime/render/Geometry.h"
#include "runtime/render/ImageHeader.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <unistd.h>

namespace {

using rt::Color;
using rt::Vec2;
using rt::Vec3;

// Draws small scenes off screen and compares single pixels with the expected colour. The Render
// fixture owns an engine, a surface and the render system between them; a test adds components,
// calls Frame and samples the result with At or AtWorld. Plain tests cover the parts that need no
// surface, such as camera mapping, triangulation and loading from content, and one runs the game's
// executable and inspects its screenshot. Screen size and content root are process-wide, so the
// tests that set them put them back. Pure red, green and blue let a channel tell which object was
// drawn.
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};

// Clamps to 0..1. The argument order matters for NaN: max(0, NaN) returns its first argument, so
// the result is 0.
float Mathf01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Compares all four channels, alpha included. The default tolerance of 0.02 is about 5 steps of an
// 8-bit channel.
bool Near(Color a, Color b, float tol = 0.02f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
           std::fabs(a.a - b.a) <= tol;
}

std::string Str(Color c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f %.2f %.2f %.2f)", c.r, c.g, c.b, c.a);
    return buf;
}

class TempDir {
public:
    TempDir() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/qr_render_XXXXXX";
        if (mkdtemp(tmpl)) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // The path stays empty when mkdtemp failed, and then there is nothing to remove. Tests
        // assert that it is not empty before they use it.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// An engine drawing on a 200 x 100 surface through a camera of orthographic size 5 at the origin:
// 10 pixels per world unit, the world origin at pixel (100, 50).
class Render : public ::testing::Test {
protected:
    void SetUp() override {
        ctx_ = rt::RenderContext::CreateOffscreen(200, 100);
        ASSERT_TRUE(ctx_);
        // The system works through a raw pointer to the surface, so the surface is made first and
        // has to outlive it.
        system_ = std::make_unique<rt::RenderSystem>(ctx_.get());
        engine_.AddSystem(system_.get());
        rt::Object* camObj = engine_.CreateObject("Camera");
        camObj->tag = "MainCamera";
        camera_ = camObj->AddComponent<rt::Camera>();
        camera_->orthographicSize = 5;
        camera_->backgroundColor = kBlack;
    }
    // The engine is declared first and so destroyed last. Without this call it would still hold a
    // pointer to a system that is already gone.
    void TearDown() override { engine_.RemoveSystem(system_.get()); }

    void Frame() { engine_.Tick(1.0f / 60.0f); }
    Color At(int x, int y) const { return ctx_->PixelAt(x, y); }
    // Screen pixel of a world point under the fixture's camera.
    Color AtWorld(Vec2 w) const {
        Vec2 s = camera_->WorldToScreenPoint(w);
        // floor and not a bare cast, because a cast rounds towards zero and would move a point
        // just left of or below the screen onto pixel 0. World (-4.8, 0.2) gives 100 - 48 = 52 and
        // 50 + 2 = 52.
        return At(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
    }

    // Adds an object with one sprite to the fixture's engine, which keeps ownership; the returned
    // pointer is for changing it between frames. With the default order of 0, sprites stack in the
    // order they were created.
    rt::SpriteRenderer* Sprite(const char* name, Vec2 pos, rt::SpriteShape shape, Vec2 size, Color c,
                               int order = 0) {
        rt::Object* o = engine_.CreateObject(name);
        o->transform().SetPosition(Vec3{pos, 0});
        auto* s = o->AddComponent<rt::SpriteRenderer>();
        s->shape = shape;
        s->size = size;
        s->color = c;
        s->SetSortingOrder(order);
        return s;
    }

    // Members are destroyed from the bottom up: the render system before the surface it draws on,
    // the engine last.
    rt::Engine engine_;
    std::unique_ptr<rt::RenderContext> ctx_;
    std::unique_ptr<rt::RenderSystem> system_;
    rt::Camera* camera_ = nullptr;
};

// ---- camera mapping

TEST(CameraMapping, ScreenWorldRoundTripAtManySizesAndShapes) {
    struct Case {
        float size;
        int w, h;
        Vec2 camPos;
    };
    // Landscape, portrait, square, very wide and very small, with the camera also away from the
    // origin, so a mix-up of width and height or a forgotten offset cannot cancel out.
    const Case cases[] = {{5, 1280, 720, {0, 0}},
                          {5, 720, 1280, {3, -2}},
                          {1, 100, 100, {0, 0}},
                          {12.5f, 2560, 1080, {-40, 7}},
                          {0.5f, 333, 77, {1.25f, 1.25f}}};
    rt::Engine engine;
    rt::Object* o = engine.CreateObject("Camera");
    auto* cam = o->AddComponent<rt::Camera>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " screen " << c.w << "x" << c.h);
        rt::Screen::SetSize(c.w, c.h);
        cam->orthographicSize = c.size;
        o->transform().SetPosition(Vec3{c.camPos, -10});
        // The camera's position is the screen's centre; the view is 2*size tall, aspect wide.
        Vec2 centre = cam->WorldToScreenPoint(c.camPos);
        EXPECT_NEAR(centre.x, c.w * 0.5f, 1e-3f);
        EXPECT_NEAR(centre.y, c.h * 0.5f, 1e-3f);
        // Half the view is `size` high and size * w / h wide. For size 5 on 1280 x 720 the world
        // offset (8.89, 5) has to land on pixel (1280, 720).
        Vec2 topRight =
            cam->WorldToScreenPoint(c.camPos + Vec2{c.size * c.w / static_cast<float>(c.h), c.size});
        EXPECT_NEAR(topRight.x, static_cast<float>(c.w), 1e-2f);
        EXPECT_NEAR(topRight.y, static_cast<float>(c.h), 1e-2f);
        for (Vec2 w : {Vec2{0, 0}, Vec2{1.5f, -3}, Vec2{-100, 42}}) {
            Vec2 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w));
            // The tolerance grows with the coordinate, since float error does too: 0.001 up to 1,
            // and 0.1 for -100.
            EXPECT_NEAR(back.x, w.x, 1e-3f * std::max(1.0f, std::fabs(w.x)));
            EXPECT_NEAR(back.y, w.y, 1e-3f * std::max(1.0f, std::fabs(w.y)));
        }
        rt::Bounds2D view = cam->viewBounds();
        EXPECT_NEAR(view.max.y - view.min.y, 2 * c.size, 1e-3f);
        EXPECT_NEAR((view.max.x - view.min.x) / (view.max.y - view.min.y), c.w / static_cast<float>(c.h),
                    1e-3f);
    }
    // The loop leaves its last case in the process-wide screen size, so the usual size is set
    // again for later tests.
    rt::Screen::SetSize(1280, 720);
}

TEST(CameraMapping, MainCameraIsTheTaggedOneAndDrivesInputMapping) {
    rt::Screen::SetSize(200, 100);
    rt::Engine engine;
    rt::Object* first = engine.CreateObject("First");
    auto* a = first->AddComponent<rt::Camera>();
    a->orthographicSize = 5;
    EXPECT_EQ(rt::Camera::main(), a) << "the only camera is main even untagged";
    rt::Object* second = engine.CreateObject("Second");
    second->tag = "MainCamera";
    // The second camera differs in both position and size, so its mapping cannot be mistaken for
    // that of the first.
    second->transform().SetPosition({10, 0, 0});
    auto* b = second->AddComponent<rt::Camera>();
    b->orthographicSize = 1;
    EXPECT_EQ(rt::Camera::main(), b) << "the tagged camera wins over an earlier one";

    // Size 1 on a 100-pixel-high screen gives 50 pixels per unit: x = 10 is the camera's own
    // position, so pixel 100, and y = 1 gives 50 + 50 = 100.
    Vec2 s = rt::ScreenMapping::WorldToScreen({10, 1});
    EXPECT_NEAR(s.x, 100, 1e-3f);
    EXPECT_NEAR(s.y, 100, 1e-3f);
    // The way back: 50 pixels right of the centre is one unit, so 10 + 1 = 11.
    Vec2 w = rt::ScreenMapping::ScreenToWorld({150, 50});
    EXPECT_NEAR(w.x, 11, 1e-3f);

    // Being tagged is not enough, the camera must be enabled too. The first one takes over at 10
    // pixels per unit, so x = 5 maps to 100 + 50 = 150.
    b->SetEnabled(false);
    EXPECT_EQ(rt::Camera::main(), a);
    EXPECT_NEAR(rt::ScreenMapping::WorldToScreen({5, 0}).x, 150, 1e-3f)
        << "the mapping follows the new main camera";
    a->SetEnabled(false);
    EXPECT_EQ(rt::Camera::main(), nullptr);
    EXPECT_NEAR(rt::ScreenMapping::WorldToScreen({1, 0}).x, 110, 1e-3f) << "back to the default 10-unit view";
    rt::Screen::SetSize(1280, 720);
}

// ---- geometry

float TriangleArea(const rt::Mesh2D& m) {
    float area = 0;
    // Steps through whole triples and ignores an incomplete one at the end.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec2 a = m.vertices[static_cast<std::size_t>(m.indices[i])].pos;
        Vec2 b = m.vertices[static_cast<std::size_t>(m.indices[i + 1])].pos;
        Vec2 c = m.vertices[static_cast<std::size_t>(m.indices[i + 2])].pos;
        // The absolute value makes the winding irrelevant, and overlapping triangles count twice.
        // The sum therefore matches an outline's area only when the pieces cover it once.
        area += std::fabs(Vec2::Cross(b - a, c - a)) * 0.5f;
    }
    return area;
}

TEST(Geometry, StraightLineIsARectangleWithTwoHalfDiscs) {
    rt::Mesh2D m;
    const Vec2 pts[] = {{0, 0}, {4, 0}, {4, 0}, {10, 0}}; // a repeated point must not break it
    rt::AppendPolyline(m, pts, 2, 2, kRed, kRed, 50);
    // The body is 10 x 2 and the two half discs of radius 1 add one full disc, about 23.14 in all.
    // One percent is allowed because the arcs are made of straight segments.
    EXPECT_NEAR(TriangleArea(m), 10 * 2 + rt::kPi, 0.01f * (20 + rt::kPi));
    // An index past the vertices would make the drawing code read outside the buffer.
    for (int i : m.indices)
        ASSERT_LT(static_cast<std::size_t>(i), m.vertices.size());
}

// A piece or an arc far beyond int's counts (a line from content at 1e30, a NaN angle) was converted
// to int before its clamp (undefined behaviour); the counts are held to their range first.
TEST(Geometry, PiecesAndArcsFarBeyondIntCountsStayInRange) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The first three inputs have to end at a bound: 96 for a huge angle or radius, 1 for NaN. The
    // last is an ordinary arc that shows the clamp leaves normal values alone.
    const struct {
        float radius, angle;
        int segments;
    } arcs[] = {{10, 1e30f, 96}, {10, kNaN, 1}, {1e30f, 1, 96}, {10, 0.5f, 2}};
    for (const auto& a : arcs) {
        SCOPED_TRACE(testing::Message() << a.radius << " " << a.angle);
        EXPECT_EQ(rt::ArcSegments(a.radius, a.angle), a.segments);
    }
    rt::Mesh2D m;
    // Squaring 1e30 overflows a float to infinity, so lengths and directions of these pieces are
    // not usable numbers. The test asks only that the mesh stays consistent, not for a shape.
    const Vec2 pts[] = {{0, 0}, {1e30f, 1e30f}, {0, 1}};
    rt::AppendPolyline(m, pts, 0.1f, 0.1f, kRed, kRed, 100);
    for (int i : m.indices)
        ASSERT_LT(static_cast<std::size_t>(i), m.vertices.size());
}

TEST(Geometry, SinglePointIsADot) {
    rt::Mesh2D m;
    const Vec2 pt[] = {{1, 1}};
    rt::AppendPolyline(m, pt, 1, 1, kRed, kRed, 100);
    // A width of 1 makes a disc of radius 0.5 with an area of pi / 4, about 0.785.
    EXPECT_NEAR(TriangleArea(m), rt::kPi * 0.25f, 0.01f);
}

TEST(Geometry, PolygonTriangulationCoversTheArea) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        float area;
    };
    // The L is 3 x 1 plus 1 x 2, so 5. The arrow is a triangle of area 8 with a notch of area 2
    // taken out, so 6, and a fan from one corner that ignored the notch would give another sum.
    const Case cases[] = {
        {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},
        {"square clockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 4},
        {"L shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 5},
        {"arrow (reflex corner)", {{0, 0}, {2, 1}, {4, 0}, {2, 4}}, 6},
        {"closing point repeated", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 0.5f},
    };
    for (const Case& c : cases) {
        std::vector<int> tris = rt::TriangulatePolygon(c.outline);
        // Stops here if a triangle is incomplete, because the loop below reads three indices at a
        // time.
        ASSERT_EQ(tris.size() % 3, 0u) << c.name;
        float area = 0;
        for (std::size_t i = 0; i < tris.size(); i += 3) {
            // The indices refer to the outline as the caller passed it, even when it runs
            // clockwise or repeats its first point.
            Vec2 a = c.outline[static_cast<std::size_t>(tris[i])],
                 b = c.outline[static_cast<std::size_t>(tris[i + 1])],
                 d = c.outline[static_cast<std::size_t>(tris[i + 2])];
            float cross = Vec2::Cross(b - a, d - a);
            // The sign is checked for each triangle, so an inverted one cannot hide in the total
            // by cancelling against its neighbours. The clockwise square must come out
            // counter-clockwise as well.
            EXPECT_GT(cross, 0) << c.name << ": triangles are counter-clockwise and not inverted";
            area += cross * 0.5f;
        }
        EXPECT_NEAR(area, c.area, 1e-4f) << c.name;
    }
    // Two points enclose nothing, and the answer is an empty list rather than a degenerate
    // triangle.
    EXPECT_TRUE(rt::TriangulatePolygon(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
}

// ---- lines and sprites on the surface

TEST_F(Render, LineHasRoundCapsAndFollowsItsColourGradient) {
    auto* line = engine_.CreateObject("Line")->AddComponent<rt::LineRenderer>();
    line->SetPositions(std::vector<Vec2>{{-5, 0}, {5, 0}});
    line->SetWidths(1, 1);
    line->SetColors(kRed, kBlue);
    Frame();
    // Samples lie slightly inside the ends and off the centre line. At x = -4.8 the gradient has
    // gone 2 percent of the way to blue, which the wider tolerance of 0.05 allows for.
    EXPECT_TRUE(Near(AtWorld({-4.8f, 0.2f}), kRed, 0.05f)) << Str(AtWorld({-4.8f, 0.2f}));
    EXPECT_TRUE(Near(AtWorld({4.8f, -0.2f}), kBlue, 0.05f)) << Str(AtWorld({4.8f, -0.2f}));
    Color mid = AtWorld({0.05f, 0});
    EXPECT_NEAR(mid.r, 0.5f, 0.05f) << Str(mid);
    EXPECT_NEAR(mid.b, 0.5f, 0.05f) << Str(mid);
    EXPECT_TRUE(Near(AtWorld({0, 0.8f}), kBlack)) << "outside the width";
    // Past the end: the cap is round, so straight ahead is covered but the square corner is not.
    EXPECT_TRUE(Near(AtWorld({-5.35f, 0.05f}), kRed, 0.05f)) << Str(AtWorld({-5.35f, 0.05f}));
    // Measured from the line's end at (-5, 0), the sample at -5.35 is 0.35 away and inside the
    // cap's radius of 0.5. This one is 0.58 away, outside the round cap, though a square cap would
    // cover it.
    EXPECT_TRUE(Near(AtWorld({-5.4f, 0.42f}), kBlack)) << Str(AtWorld({-5.4f, 0.42f}));
}

TEST_F(Render, LineJoinIsRoundOnTheOuterSide) {
    auto* line = engine_.CreateObject("Corner")->AddComponent<rt::LineRenderer>();
    // The line is given its length first, since SetPosition then fills points by index.
    line->SetPositionCount(3);
    line->SetPosition(0, {-4, 0, 0});
    line->SetPosition(1, {0, 0, 0});
    line->SetPosition(2, {0, 4, 0});
    line->SetWidths(2, 2);
    line->SetColors(kGreen, kGreen);
    Frame();
    // The outer corner of a right-angle turn: inside the round join, outside a square miter's rim.
    EXPECT_TRUE(Near(AtWorld({0.6f, -0.6f}), kGreen)) << Str(AtWorld({0.6f, -0.6f}));
    // The half width is 1. The sample at (0.6, -0.6) is 0.85 from the corner and covered; this one
    // is 1.27 away and bare, while a pointed join would reach out to (1, -1).
    EXPECT_TRUE(Near(AtWorld({0.9f, -0.9f}), kBlack)) << Str(AtWorld({0.9f, -0.9f}));
    EXPECT_TRUE(Near(AtWorld({-0.9f, 0.9f}), kGreen)) << "the inner side is covered by the pieces";

    // Moving a point rebuilds the triangles.
    line->SetPosition(2, {4, 0, 0});
    // Both points move, so the line now goes up to (0, 3) and down again. The stretch it covered
    // around the origin has to be empty afterwards.
    line->SetPosition(1, {0, 3, 0});
    Frame();
    EXPECT_TRUE(Near(AtWorld({0, 3}), kGreen));
    // This spot lay under the old corner and is now about 2.4 units from the nearest piece, so old
    // triangles left in place would show up here.
    EXPECT_TRUE(Near(AtWorld({0.2f, -0.2f}), kBlack)) << Str(AtWorld({0.2f, -0.2f}));
}

// Shortest distance from a point to the pieces of a line, used as a reference that is independent
// of the mesh code. With fewer than two points there is no piece and the result stays at 1e30.
float DistanceToPolyline(Vec2 p, const std::vector<Vec2>& pts) {
    float best = 1e30f;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 a = pts[i], ab = pts[i + 1] - pts[i];
        // Projects the point onto the piece and clamps it to the ends. For a piece of zero length
        // the division gives NaN, which Mathf01 turns into 0, so the distance is taken to its
        // start.
        float t = Mathf01(Vec2::Dot(p - a, ab) / ab.SqrLength());
        best = std::min(best, Vec2::Distance(p, a + ab * t));
    }
    return best;
}

TEST_F(Render, ThickLineLeavesNoHolesAtJoints) {
    // Turns of many angles, both ways: every pixel well inside the stroke must be covered.
    const std::vector<Vec2> pts = {{-9, -3},   {-6, -2.2f}, {-4, 3}, {-2, 2.5f}, {0, -3},
                                   {1, -2.9f}, {3, 2},      {5, 0},  {9, 0.4f}};
    auto* line = engine_.CreateObject("Zigzag")->AddComponent<rt::LineRenderer>();
    line->SetPositions(pts);
    line->SetWidths(1.2f, 1.2f);
    line->SetColors(kGreen, kGreen);
    Frame();
    std::vector<uint8_t> px;
    ASSERT_TRUE(ctx_->ReadPixels(px));
    int checked = 0, holes = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // Half a pixel is added because the distance is judged at the pixel's centre, not at
            // its lower left corner.
            Vec2 w = camera_->ScreenToWorldPoint(Vec2{x + 0.5f, y + 0.5f});
            // The half width is 0.6. Taking off 0.15 units, which is 1.5 pixels, leaves out the
            // rim, where smoothing makes partly covered pixels legitimate.
            if (DistanceToPolyline(w, pts) > 0.6f - 0.15f) continue;
            ++checked;
            // ReadPixels delivers the top row first while y counts from the bottom, so y = 0 is
            // row 99. Each pixel takes 4 bytes.
            std::size_t i = (static_cast<std::size_t>(99 - y) * 200 + static_cast<std::size_t>(x)) * 4;
            if (px[i + 1] < 250 || px[i] > 5) ++holes;
        }
    // Guards against an empty pass: if the mapping were off and no pixel qualified, zero holes
    // would prove nothing.
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(holes, 0);
}

TEST_F(Render, SeeThroughLineCoversEachPixelOnce) {
    // Turns both ways, gentle and right-angled: pieces and joins must not overlap, or the
    // overlaps blend twice and show as darker knots.
    auto* line = engine_.CreateObject("Glass")->AddComponent<rt::LineRenderer>();
    line->SetPositions(std::vector<Vec2>{{-9, -3}, {-5, -2}, {-2, 2}, {2, 2}, {2, -2}, {6, -1}, {9, 3}});
    line->SetWidths(1.0f, 1.0f);
    // Over black, one layer of half-transparent red gives about 128. A second layer on the same
    // pixel gives 0.75 of full red, about 191, which is what makes overlaps measurable.
    line->SetColor({1, 0, 0, 0.5f});
    Frame();
    std::vector<uint8_t> px;
    ASSERT_TRUE(ctx_->ReadPixels(px));
    int covered = 0, twice = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        // 100 to 150 is one layer and 150 upwards is an overlap. Darker pixels are background or
        // the smoothed rim and belong to neither count.
        if (px[i] > 100 && px[i] < 150)
            ++covered;
        else if (px[i] >= 150)
            ++twice;
    }
    // The line is about 26 units long and 1 wide, some 2600 pixels, so 1500 leaves room for the
    // rim and still shows that the line was drawn.
    EXPECT_GT(covered, 1500);
    EXPECT_EQ(twice, 0);
}

TEST_F(Render, ShapesCoverWhatTheirOutlineSays) {
    Sprite("Circle", {-5, 0}, rt::SpriteShape::Circle, {4, 4}, kGreen);
    auto* rounded = Sprite("Rounded", {2, 0}, rt::SpriteShape::RoundedRectangle, {4, 4}, kBlue);
    rounded->cornerRadius = 1;
    auto* tri = Sprite("Triangle", {7, -3}, rt::SpriteShape::Polygon, {1, 1}, kRed);
    // The points are relative to the object at (7, -3), so the hypotenuse is where the two offsets
    // add up to 2.
    tri->points = {{0, 0}, {2, 0}, {0, 2}};
    Frame();
    EXPECT_TRUE(Near(AtWorld({-5, 0}), kGreen));
    EXPECT_TRUE(Near(AtWorld({-5 + 1.9f, 0}), kGreen)) << "inside the rim";
    // Offset (1.7, 1.7) lies within the 4 x 4 box but 2.4 from the centre, beyond the radius of 2.
    EXPECT_TRUE(Near(AtWorld({-5 + 1.7f, 1.7f}), kBlack)) << "a square's corner is not a circle";
    EXPECT_TRUE(Near(AtWorld({2 + 1.8f, 0}), kBlue));
    // The corner arc is centred at offset (1, 1) with radius 1. Offset (1.8, 1.8) is 1.13 from
    // that centre and so outside, while (1.1, 1.1) below is 0.14 away and inside.
    EXPECT_TRUE(Near(AtWorld({2 + 1.8f, 1.8f}), kBlack)) << "the corner is rounded away";
    EXPECT_TRUE(Near(AtWorld({2 + 1.1f, 1.1f}), kBlue)) << "inside the corner arc";
    // Offsets 0.4 + 0.4 = 0.8 stay below 2 and inside the triangle; the next sample has 1.6 + 1.6
    // = 3.2.
    EXPECT_TRUE(Near(AtWorld({7.4f, -2.6f}), kRed));
    EXPECT_TRUE(Near(AtWorld({8.6f, -1.4f}), kBlack)) << "beyond the hypotenuse";
}

TEST_F(Render, SpriteFollowsRotationAndScale) {
    auto* bar = Sprite("Bar", {0, 0}, rt::SpriteShape::Rectangle, {6, 1}, kRed);
    bar->transform().SetEulerZ(90);
    // Scale has to act before rotation. The bar's thickness becomes 0.5 and its length stays 6, so
    // it reaches from -3 to 3 upwards. The other way round it would end at 1.5 and the sample at
    // 2.8 would be black.
    bar->transform().SetLocalScale({1, 0.5f, 1});
    Frame();
    EXPECT_TRUE(Near(AtWorld({0.1f, 2.8f}), kRed)) << "the long side now runs up";
    EXPECT_TRUE(Near(AtWorld({2.8f, 0.1f}), kBlack));
    EXPECT_TRUE(Near(AtWorld({0.1f, -1.5f}), kRed));
    EXPECT_TRUE(Near(AtWorld({0.1f, -3.5f}), kBlack)) << Str(AtWorld({0.1f, -3.5f}));
}

TEST_F(Render, PictureIsMappedUprightAndFlips) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    std::filesystem::create_directories(dir.path() / "sprites");
    // A 2x2 picture: red top-left, green top-right, blue bottom-left, white bottom-right.
    {
        // The picture is made with the renderer's own surface, whose origin is the bottom left, so
        // y = 1 fills the top row.
        auto img = rt::RenderContext::CreateOffscreen(2, 2);
        ASSERT_TRUE(img);
        img->BeginFrame(kBlack);
        img->FillRect(0, 1, 1, 1, kRed);
        img->FillRect(1, 1, 1, 1, kGreen);
        img->FillRect(0, 0, 1, 1, kBlue);
        img->FillRect(1, 0, 1, 1, Color::White());
        img->EndFrame();
        std::string err;
        ASSERT_TRUE(img->SavePng((dir.path() / "sprites" / "quad.png").string(), err)) << err;
    }
    auto oldRoot = rt::ContentRoot();
    // The asserts that can leave the test early all come before this line, so the old root is sure
    // to be restored at the end.
    rt::SetContentRoot(dir.path());
    auto* s = Sprite("Picture", {0, 0}, rt::SpriteShape::Rectangle, {4, 4}, Color::White());
    s->sprite = {"sprites/quad.png"};
    Frame();
    // The sprite is 4 x 4 around the origin, so (1, 1) and its mirror images are the centres of
    // the four quarters, as far as possible from the blending between neighbouring texels.
    EXPECT_TRUE(Near(AtWorld({-1, 1}), kRed)) << Str(AtWorld({-1, 1}));
    EXPECT_TRUE(Near(AtWorld({1, 1}), kGreen)) << Str(AtWorld({1, 1}));
    EXPECT_TRUE(Near(AtWorld({-1, -1}), kBlue)) << Str(AtWorld({-1, -1}));
    EXPECT_TRUE(Near(AtWorld({1, -1}), Color::White())) << Str(AtWorld({1, -1}));
    // Flipping both ways moves each quarter to the opposite corner: white from bottom right to top
    // left, red the other way.
    s->flipX = true;
    s->flipY = true;
    s->color = {1, 1, 1, 1};
    Frame();
    EXPECT_TRUE(Near(AtWorld({-1, 1}), Color::White())) << Str(AtWorld({-1, 1}));
    EXPECT_TRUE(Near(AtWorld({1, -1}), kRed)) << Str(AtWorld({1, -1}));
    s->flipX = s->flipY = false;
    s->color = {0, 1, 0, 1}; // the tint multiplies
    Frame();
    // With the flips off again, white times green is green, and the red quarter times green has no
    // channel left and turns black.
    EXPECT_TRUE(Near(AtWorld({1, -1}), kGreen)) << Str(AtWorld({1, -1}));
    EXPECT_TRUE(Near(AtWorld({-1, 1}), kBlack)) << Str(AtWorld({-1, 1}));

    s->sprite = {"sprites/missing.png"};
    Frame(); // a missing picture is reported, not fatal
    rt::SetContentRoot(oldRoot);
}

TEST_F(Render, SortingOrderDecidesWhichColourWins) {
    struct Case {
        int redOrder, blueOrder;
        Color expected;
    };
    // Red comes first in the scene, so with equal orders the later blue is drawn on top.
    const Case cases[] = {{1, 0, kRed}, {0, 1, kBlue}, {0, 0, kBlue}, {-3, -7, kRed}};
    auto* red = Sprite("Red", {0, 0}, rt::SpriteShape::Rectangle, {4, 4}, kRed);
    // The red square spans x from -2 to 2 and the blue circle from -1 to 3. Both cover 0.5, and
    // only red covers -1.5.
    auto* blue = Sprite("Blue", {1, 0}, rt::SpriteShape::Circle, {4, 4}, kBlue);
    for (const Case& c : cases) {
        // Both orders are set in every round, so no case inherits one from the case before it.
        // Negative values show that only the comparison counts.
        red->SetSortingOrder(c.redOrder);
        blue->SetSortingOrder(c.blueOrder);
        Frame();
        EXPECT_TRUE(Near(AtWorld({0.5f, 0}), c.expected))
            << "red " << c.redOrder << " blue " << c.blueOrder << " got " << Str(AtWorld({0.5f, 0}));
        EXPECT_TRUE(Near(AtWorld({-1.5f, 0}), kRed)) << "where only red is";
    }
    red->object().SetActive(false);
    Frame();
    EXPECT_TRUE(Near(AtWorld({-1.5f, 0}), kBlack)) << "inactive objects are not drawn";
}

TEST_F(Render, RenderersTakeATintThroughColorable) {
    // Animation tints whatever is Colorable on an object without knowing about renderers.
    auto* s = Sprite("Tinted", {-3, 0}, rt::SpriteShape::Rectangle, {2, 2}, kRed);
    auto* line = engine_.CreateObject("Stroke")->AddComponent<rt::LineRenderer>();
    line->SetPositions(std::vector<Vec2>{{2, 0}, {5, 0}});
    line->SetWidths(1, 1);
    // This first frame matters: it builds the line's triangles in white, so the colour change
    // below has a cached mesh to get past.
    Frame();
    EXPECT_TRUE(Near(AtWorld({4, 0}), Color::White()));
    for (rt::Object* o : {&s->object(), &line->object()}) {
        auto tinted = o->GetComponents<rt::Colorable>();
        // Asking by the interface must find the renderer itself, and exactly once, or a tint would
        // be applied to nothing or twice.
        ASSERT_EQ(tinted.size(), 1u) << o->name;
        tinted[0]->SetColor(kBlue);
        EXPECT_EQ(tinted[0]->GetColor(), kBlue);
    }
    Frame();
    EXPECT_TRUE(Near(AtWorld({-3, 0}), kBlue)) << Str(AtWorld({-3, 0}));
    EXPECT_TRUE(Near(AtWorld({4, 0}), kBlue)) << "the cached line triangles follow the new colour";
}

TEST_F(Render, HalfTransparentColoursBlend) {
    Sprite("Back", {0, 0}, rt::SpriteShape::Rectangle, {4, 4}, kBlue);
    // Order 1 puts the red glass over the blue. At alpha 0.5 each colour contributes half where
    // they overlap.
    Sprite("Glass", {0, 0}, rt::SpriteShape::Rectangle, {2, 2}, {1, 0, 0, 0.5f}, 1);
    Frame();
    Color c = AtWorld({0, 0});
    EXPECT_NEAR(c.r, 0.5f, 0.03f) << Str(c);
    EXPECT_NEAR(c.b, 0.5f, 0.03f) << Str(c);
}

TEST_F(Render, BackgroundIsTheMainCameraColour) {
    camera_->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    Frame();
    // A pixel near the corner and far from the centre, so the clear colour is seen to reach the
    // edge of the surface.
    EXPECT_TRUE(Near(At(3, 97), {0.2f, 0.4f, 0.6f, 1}));
    // The camera's position moves the world under the screen.
    Sprite("Dot", {20, 0}, rt::SpriteShape::Rectangle, {2, 2}, kRed);
    // The dot at x = 20 was outside the view, which ended at 10. Moving the camera there brings it
    // to the centre pixel (100, 50).
    camera_->transform().SetPosition({20, 0, -10});
    Frame();
    EXPECT_TRUE(Near(At(100, 50), kRed));
}

// ---- visibility callbacks

class VisibilityProbe : public rt::Component {
public:
    // Counters rather than flags, so a callback repeated in each frame would be noticed. The probe
    // sits on the same object as the renderer and hears its changes.
    int visible = 0, invisible = 0;
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
};

TEST_F(Render, VisibilityCallbacksFireOnceOnEnterAndLeave) {
    auto* s = Sprite("Mover", {0, 0}, rt::SpriteShape::Circle, {1, 1}, kRed);
    auto* probe = s->object().AddComponent<VisibilityProbe>();
    Frame();
    // The second frame changes nothing and must not report the sprite as visible again.
    Frame();
    EXPECT_EQ(probe->visible, 1);
    EXPECT_EQ(probe->invisible, 0);
    EXPECT_TRUE(s->isVisible());

    // The view is 20 x 10 units: x = 10.4 is just out with the half-unit radius, 10.3 still in.
    s->transform().SetPosition({10.3f, 0, 0});
    Frame();
    EXPECT_EQ(probe->invisible, 0) << "half in view still counts as visible";
    // The left edge is now at 10.6 - 0.5 = 10.1, past the view's edge at 10. At 10.3 it was at 9.8
    // and still inside.
    s->transform().SetPosition({10.6f, 0, 0});
    Frame();
    Frame();
    EXPECT_EQ(probe->invisible, 1);
    EXPECT_FALSE(s->isVisible());

    s->transform().SetPosition({0, 0, 0});
    Frame();
    EXPECT_EQ(probe->visible, 2);
    // Turning the renderer off takes it out of view too.
    s->SetEnabled(false);
    // The count rises within SetEnabled itself, before another frame is drawn. The frame that
    // follows must not report the same change a second time.
    EXPECT_EQ(probe->invisible, 2);
    Frame();
    EXPECT_EQ(probe->invisible, 2);
    s->SetEnabled(true);
    Frame();
    EXPECT_EQ(probe->visible, 3);
    // The camera moving away has the same effect as the object moving.
    camera_->transform().SetPosition({100, 0, -10});
    Frame();
    EXPECT_EQ(probe->invisible, 3);
}

// ---- immediate-mode GUI and overlays

class GuiProbe : public rt::Component {
public:
    // May be empty, in which case the component draws nothing. Tests swap it between frames to
    // change what the GUI shows.
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

TEST_F(Render, GuiTexturesDrawOverTheWorldByDepth) {
    // Even a sorting order of 100 stays below overlays and GUI, because it ranks renderers among
    // themselves.
    Sprite("World", {0, 0}, rt::SpriteShape::Rectangle, {20, 10}, kGreen, 100);
    std::vector<int> overlayOrder;
    // The callbacks refer to the local vector above, so no frame may be drawn once this test's
    // body has ended.
    system_->AddOverlay(5, [&](rt::RenderContext& ctx) {
        overlayOrder.push_back(5);
        ctx.FillRect(0, 0, 200, 100, {0.5f, 0.5f, 0.5f, 1});
    });
    // Added second but with the lower order, so it runs first. The returned id is what
    // RemoveOverlay needs later.
    int early = system_->AddOverlay(-1, [&](rt::RenderContext&) { overlayOrder.push_back(-1); });
    auto* gui = engine_.CreateObject("Fader")->AddComponent<GuiProbe>();
    gui->draw = [] {
        // The depth applies to the calls that follow it, and the calls are sorted before drawing.
        // Red is issued first yet ends up on top of blue.
        rt::GUI::depth = -5; // nearest: drawn last
        rt::GUI::DrawTexture({0, 0, 50, 50}, 0, kRed);
        rt::GUI::depth = 10; // furthest: drawn first
        rt::GUI::DrawTexture({0, 0, 100, 100}, 0, kBlue);
    };
    Frame();
    EXPECT_EQ(overlayOrder, (std::vector<int>{-1, 5}));
    // Covered by the overlay and both GUI rectangles, so red here shows that the GUI comes after
    // the overlays and that depth orders the GUI. It also shows that both use the same corner as
    // origin, since red fills only the lower half.
    EXPECT_TRUE(Near(At(10, 10), kRed)) << Str(At(10, 10));
    EXPECT_TRUE(Near(At(80, 80), kBlue)) << Str(At(80, 80));
    EXPECT_TRUE(Near(At(150, 50), {0.5f, 0.5f, 0.5f, 1})) << "the overlay covers the world";

    system_->RemoveOverlay(early);
    gui->draw = nullptr; // recorded calls do not linger into the next frame
    overlayOrder.clear();
    Frame();
    EXPECT_EQ(overlayOrder, (std::vector<int>{5}));
    // With the GUI empty, the same pixel falls back to the remaining overlay.
    EXPECT_TRUE(Near(At(10, 10), {0.5f, 0.5f, 0.5f, 1})) << Str(At(10, 10));
}

TEST_F(Render, GuiFullScreenFadeUsesATextureAndAlpha) {
    Sprite("World", {0, 0}, rt::SpriteShape::Rectangle, {20, 10}, kGreen);
    // A single white pixel stretched over the screen lets the draw colour alone decide the result.
    const uint8_t white[4] = {255, 255, 255, 255};
    rt::TextureId tex = ctx_->CreateTexture(1, 1, white);
    ASSERT_NE(tex, 0u);
    auto* gui = engine_.CreateObject("Fader")->AddComponent<GuiProbe>();
    // Black at alpha 0.5 keeps half of what lies below, so full green becomes 0.5.
    gui->draw = [tex] { rt::GUI::DrawTexture({0, 0, 200, 100}, tex, {0, 0, 0, 0.5f}); };
    Frame();
    Color c = At(100, 50);
    EXPECT_NEAR(c.g, 0.5f, 0.03f) << Str(c);
    EXPECT_NEAR(c.r, 0.0f, 0.03f) << Str(c);
}

// ---- particles

TEST_F(Render, ParticlesBurstMoveFadeAndDie) {
    rt::Object* o = engine_.CreateObject("Sparks");
    auto* ps = o->AddComponent<rt::ParticleSystem>();
    // Automatic play, emission, spread and gravity are all switched off so that the particles'
    // path can be calculated exactly.
    ps->playOnAwake = false;
    ps->emissionRate = 0;
    ps->startSpeed = 2;
    ps->spreadAngle = 0;
    ps->startLifetime = 1;
    ps->startSize = 1;
    ps->startColor = kRed;
    ps->endColor = kBlue;
    ps->gravity = {0, 0};
    ps->round = false;
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 5);
    // Half a second at speed 2 moves them up by 1 unit and uses up half of their one-second life.
    ps->Simulate(0.5f);
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(p.position.x, 0, 1e-4f) << "no spread: straight up";
        EXPECT_NEAR(p.position.y, 1, 1e-4f);
    }
    Frame();
    Color mid = AtWorld({0, 1.0f});
    EXPECT_NEAR(mid.r, 0.5f, 0.1f) << "half-way through life, half-way to the end colour " << Str(mid);
    EXPECT_NEAR(mid.b, 0.5f, 0.1f) << Str(mid);
    // 0.5 + 0.6 = 1.1 seconds, more than the lifetime of 1.
    ps->Simulate(0.6f);
    EXPECT_EQ(ps->particleCount(), 0) << "past their lifetime";

    ps->gravity = {0, -10};
    ps->Emit(1);
    ps->Simulate(0.1f);
    // Gravity of -10 takes 1 off the starting speed of 2 within 0.1 s.
    EXPECT_NEAR(ps->particles()[0].velocity.y, 2 - 1, 1e-4f);
    // Removes the particle left over from the gravity check, which would otherwise be part of the
    // counts below.
    ps->Clear();

    ps->emissionRate = 20;
    // Long enough for no particle to die during the 1.5 seconds simulated here, so the count
    // reflects emission alone.
    ps->startLifetime = 10;
    ps->Play();
    for (int i = 0; i < 10; ++i)
        ps->Simulate(0.1f);
    // Ten steps of 0.1 s at 20 per second give 20. One more or less is allowed because the steps
    // do not add up exactly in float.
    EXPECT_NEAR(ps->particleCount(), 20, 1);
    ps->Stop();
    ps->Simulate(0.5f);
    EXPECT_NEAR(ps->particleCount(), 20, 1) << "stopping ends emission, not the particles";
    ps->maxParticles = 25;
    ps->Emit(100);
    // About 20 are alive and 100 more are asked for; the limit of 25 cuts the burst short instead
    // of refusing it or dropping to fewer.
    EXPECT_EQ(ps->particleCount(), 25);
}

TEST(ParticleSpread, DirectionsStayInsideTheCone) {
    rt::Engine engine;
    rt::Object* o = engine.CreateObject("Fountain");
    // Particles leave along the object's own up direction, so turning the object puts the cone
    // around angle 0, where the limits are symmetric and far from the jump at 180 degrees.
    o->transform().SetEulerZ(-90); // up now points along +x
    auto* ps = o->AddComponent<rt::ParticleSystem>();
    ps->spreadAngle = 60;
    ps->startSpeed = 1;
    ps->Emit(200);
    // Started at the opposite extremes, so the first particle sets both.
    float minAngle = 180, maxAngle = -180;
    for (const auto& p : ps->particles()) {
        float a = std::atan2(p.velocity.y, p.velocity.x) * rt::kRad2Deg;
        minAngle = std::min(minAngle, a);
        maxAngle = std::max(maxAngle, a);
    }
    // spreadAngle is the full opening: 60 means 30 to either side. The extra 0.01 is for rounding
    // in the angle.
    EXPECT_GE(minAngle, -30.01f);
    EXPECT_LE(maxAngle, 30.01f);
    // With 200 particles spread over the cone it is practically certain that some lie in the outer
    // 10 degrees on each side.
    EXPECT_LT(minAngle, -20) << "the cone is used, not just its axis";
    EXPECT_GT(maxAngle, 20);
}

// ---- text, textures, PNG

TEST_F(Render, TextIsLaidOutCachedAndWrapped) {
    // An absolute path outside the content root, so this test needs the DejaVu font installed at
    // that place.
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // A wrap width of 0 means one line. It is the reference for the wrapped layout below.
    rt::TextLayout one = ctx_->LayoutText(font, 20, "Quill run", 0);
    ASSERT_NE(one.texture, 0u);
    EXPECT_GT(one.width, 40);
    EXPECT_GT(one.height, 15);
    // The same font, size, text and width give back the same texture id instead of a new texture.
    EXPECT_EQ(ctx_->LayoutText(font, 20, "Quill run", 0).texture, one.texture) << "cached";
    rt::TextLayout wrapped = ctx_->LayoutText(font, 20, "Quill run", 50);
    EXPECT_GT(wrapped.height, one.height * 3 / 2) << "two lines";
    EXPECT_LE(wrapped.width, 50);
    // A font that cannot be found yields texture 0, which callers can test for before drawing.
    EXPECT_EQ(ctx_->LayoutText("fonts/none.ttf", 20, "x", 0).texture, 0u);

    // Drawn white, tinted by the vertex colour.
    Frame();
    // From here the test draws on the surface directly, without a scene, so the text is the only
    // thing on black.
    ctx_->BeginFrame(kBlack);
    const float w = static_cast<float>(one.width), h = static_cast<float>(one.height);
    // The texture's first row is the top of the text, so v is 1 at the bottom vertices and 0 at
    // the top. Swapped, the text would stand on its head.
    const rt::Vertex2D v[4] = {{{10, 10}, kGreen, {0, 1}},
                               {{10 + w, 10}, kGreen, {1, 1}},
                               {{10 + w, 10 + h}, kGreen, {1, 0}},
                               {{10, 10 + h}, kGreen, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    ctx_->DrawTriangles(v, idx, one.texture);
    std::vector<uint8_t> px;
    ASSERT_TRUE(ctx_->ReadPixels(px));
    int green = 0, other = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        // Strong green is the body of the letters. Smoothed edges are a darker green and count as
        // neither, while any clear red or blue would mean that the tint had not multiplied the
        // white text.
        if (px[i + 1] > 200 && px[i] < 30 && px[i + 2] < 30)
            ++green;
        else if (px[i] > 30 || px[i + 2] > 30)
            ++other;
    }
    EXPECT_GT(green, 50);
    EXPECT_EQ(other, 0);
}

TEST_F(Render, ScreenshotIsAPngOfTheFrame) {
    Sprite("Dot", {0, 0}, rt::SpriteShape::Circle, {2, 2}, kRed);
    Frame();
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    auto file = dir.path() / "shot.png";
    std::string err;
    ASSERT_TRUE(ctx_->SavePng(file.string(), err)) << err;
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // The first byte of a PNG signature is not a letter, so the three after it are compared.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(file), 100u);

    // Read back as a texture, it has the frame's size and pixels.
    auto oldRoot = rt::ContentRoot();
    rt::SetContentRoot(dir.path());
    // Names are looked up under the content root, which is switched just for this call and put
    // back before the assert below can leave the test.
    rt::TextureId tex = ctx_->LoadTexture("shot.png");
    rt::SetContentRoot(oldRoot);
    int w = 0, h = 0;
    ASSERT_TRUE(ctx_->TextureSize(tex, w, h));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);

    // The parent folders do not exist. Saving does not create them: it returns false and fills in
    // the error text.
    EXPECT_FALSE(ctx_->SavePng((dir.path() / "no" / "such" / "dir.png").string(), err));
    EXPECT_FALSE(err.empty());
}

// A 69-byte PNG that claims 30000x30000 pixels took 3.5 GB to decode; its header is read first.
TEST_F(Render, ImagesClaimingMoreThanTheLimitAreRefusedBeforeDecoding) {
    // The CRC-32 that PNG uses, one bit at a time. With a wrong checksum a file could be rejected
    // for that reason and the size limit would go untested.
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            // The mask is all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    // PNG stores numbers with the highest byte first: 30000 is 0x7530 and becomes 00 00 75 30.
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The length counts the data alone, but the checksum covers the type and the data.
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc(type + data));
    };
    // A valid header (8-bit RGBA) and a few bytes of image data: a decoder allocates from the header.
    auto png = [&](uint32_t w, uint32_t h) {
        // The explicit length is needed because the bytes contain zeros, at which a string built
        // from the bare literal would end. The same goes for the image data below.
        const std::string ihdr = be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
        const std::string idat("\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01\x00\x00", 12);
        return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) +
               chunk("IEND", "");
    };
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    auto oldRoot = rt::ContentRoot();
    rt::SetContentRoot(dir.path());
    const struct {
        // The sides are limited one by one: kMaxImageSide + 1 by 1 has few pixels and is still
        // refused. 0xffffffff is the largest value the field can hold and would be -1 if it were
        // read as a signed int.
        uint32_t w, h;
    } cases[] = {{30000, 30000}, {60000, 60000}, {rt::kMaxImageSide + 1, 1}, {1, 0xffffffffu}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const std::string name = "huge" + std::to_string(n++) + ".png";
        const std::string bytes = png(c.w, c.h);
        // 8 for the signature, 25 for IHDR, 24 for IDAT and 12 for IEND. A different total would
        // mean that the builder above had lost bytes.
        EXPECT_EQ(bytes.size(), 69u);
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
        // The log is searched from here on, so a message from an earlier case cannot satisfy the
        // checks.
        const std::size_t before = rt::Log::Count();
        EXPECT_EQ(ctx_->LoadTexture(name), 0u);
        // The message has to name both the file and the limit, so that whoever supplied the
        // picture can see what to change.
        EXPECT_TRUE(rt::Log::Contains(name, before));
        EXPECT_TRUE(rt::Log::Contains("4096x4096", before));
    }
    rt::SetContentRoot(oldRoot);
}

TEST_F(Render, ClipRestrictsDrawing) {
    Frame();
    ctx_->BeginFrame(kBlack);
    // Keeps x below 50 and y below 20, counted from the bottom left.
    ctx_->SetClip(rt::PixelRect{0, 0, 50, 20});
    ctx_->FillRect(0, 0, 200, 100, kRed);
    // Ends the clip, since it would otherwise stay in force for later drawing on this surface.
    ctx_->SetClip(std::nullopt);
    EXPECT_TRUE(Near(At(10, 10), kRed));
    EXPECT_TRUE(Near(At(10, 30), kBlack)) << "above the clip (bottom-left origin)";
    // The first sample is inside, the second is 10 pixels too high and this one is too far right,
    // so both limits are tested.
    EXPECT_TRUE(Near(At(60, 10), kBlack));
}

// ---- the game's executable

TEST(AppScreenshot, HeadlessSceneRunWritesWhatTheCameraSees) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    auto shot = dir.path() / "demo.png";
    // QR_APP_BINARY is a string literal supplied by the build. The paths stand in single quotes so
    // that spaces do not split them, and the data folder is the temporary one, so the run leaves
    // nothing behind elsewhere.
    std::string cmd = std::string("'") + QR_APP_BINARY +
                      "' --headless --scene demo --frames 30 --data-dir '" + dir.path().string() +
                      "' --screenshot '" + shot.string() + "' >/dev/null 2>&1";
    // The run must exit with 0 before there is a picture to look at; the command is printed so
    // that it can be repeated by hand.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    ASSERT_TRUE(std::filesystem::exists(shot));

    // Read it back and draw it over a surface of the same size to look at its pixels.
    auto ctx = rt::RenderContext::CreateOffscreen(1280, 720);
    ASSERT_TRUE(ctx);
    auto oldRoot = rt::ContentRoot();
    rt::SetContentRoot(dir.path());
    rt::TextureId tex = ctx->LoadTexture("demo.png");
    rt::SetContentRoot(oldRoot);
    int w = 0, h = 0;
    ASSERT_TRUE(ctx->TextureSize(tex, w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    ctx->BeginFrame(kBlack);
    // The quad has exactly the picture's size, so each texel falls on one pixel and the colours
    // come through unchanged.
    const rt::Vertex2D v[4] = {{{0, 0}, Color::White(), {0, 1}},
                               {{1280, 0}, Color::White(), {1, 1}},
                               {{1280, 720}, Color::White(), {1, 0}},
                               {{0, 720}, Color::White(), {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    ctx->DrawTriangles(v, idx, tex);
    // The demo camera has orthographic size 3 at y = 1.5: 120 px per unit, world y = 0 at 180 px.
    // After half a second the ball (radius 0.5) has fallen from y = 3 to about y = 1.8.
    const Color paper{0xF4 / 255.0f, 0xEF / 255.0f, 0xE3 / 255.0f, 1},
        ink{0x2B / 255.0f, 0x2D / 255.0f, 0x42 / 255.0f, 1},
        ball{0xE0 / 255.0f, 0x52 / 255.0f, 0x3F / 255.0f, 1};
    EXPECT_TRUE(Near(ctx->PixelAt(5, 715), paper)) << Str(ctx->PixelAt(5, 715));
    // Pixel 110 is 70 below the world's zero line, about y = -0.58.
    EXPECT_TRUE(Near(ctx->PixelAt(640, 180 - 70), ink)) << "floor line " << Str(ctx->PixelAt(640, 110));
    // 216 / 120 = 1.8 units above zero, the middle of the ball after 30 frames.
    EXPECT_TRUE(Near(ctx->PixelAt(640, 180 + 216), ball)) << "ball " << Str(ctx->PixelAt(640, 396));
    // 390 / 120 = 3.25, which the ball covered at its start (2.5 to 3.5). Its top is now near 2.3,
    // so a ball that had not fallen would fail here.
    EXPECT_TRUE(Near(ctx->PixelAt(640, 180 + 360 + 30), paper)) << "where the ball started";
}

// ---- content

TEST(RenderContent, SceneFieldsLoad) {
    // Has to come before the text is prepared, because content names component types as strings
    // and the registry is what knows them.
    rt::RegisterRuntimeTypes(rt::Registry::Get());
    rt::Engine engine;
    auto file = rt::ContentLoader::PrepareText("render_test", R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [1, 2, -10],
       "components": [{"type": "Camera", "orthographicSize": 3, "backgroundColor": "#102030"}]},
      {"name": "Ground", "components": [{"type": "LineRenderer", "positions": [[0, 0], [2, 1], [4, 0]],
          "startWidth": 0.3, "endWidth": 0.1, "startColor": "#FF0000", "sortingOrder": 2}]},
      {"name": "Ball", "components": [{"type": "SpriteRenderer", "shape": 2, "size": [1, 1], "color": [0, 1, 0],
          "flipX": true}]},
      {"name": "Dust", "components": [{"type": "ParticleSystem", "emissionRate": 5, "gravity": [0, -9.8]}]}
    ]})");
    ASSERT_TRUE(file) << rt::ContentLoader::LastError();
    // Build is given no engine, yet the objects are found in the one above, so an engine has to
    // exist before this call.
    rt::ContentLoader::Build(*file);
    auto* cam = engine.FindObjectOfType<rt::Camera>();
    ASSERT_TRUE(cam);
    EXPECT_EQ(rt::Camera::main(), cam);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 3);
    // The last pair of "#102030" is 0x30, which is 48 / 255 or about 0.19.
    EXPECT_NEAR(cam->backgroundColor.b, 0x30 / 255.0f, 1e-3f);
    auto* line = engine.FindObjectOfType<rt::LineRenderer>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->positionCount(), 3);
    // Points with two numbers in the content get z = 0.
    EXPECT_EQ(line->GetPosition(1), (Vec3{2, 1, 0}));
    EXPECT_EQ(line->sortingOrder(), 2);
    auto* sprite = engine.FindObjectOfType<rt::SpriteRenderer>();
    ASSERT_TRUE(sprite);
    // The content says 2, so the numeric order of SpriteShape is part of the content format.
    // Inserting a shape before Circle would change what existing scenes show.
    EXPECT_EQ(sprite->shape, rt::SpriteShape::Circle);
    EXPECT_TRUE(sprite->flipX);
    auto* dust = engine.FindObjectOfType<rt::ParticleSystem>();
    ASSERT_TRUE(dust);
    EXPECT_FLOAT_EQ(dust->gravity.y, -9.8f);
    // playOnAwake is not set in the text, so this rests on its default, and it holds without a
    // tick of the engine.
    EXPECT_TRUE(dust->isPlaying()) << "plays on awake";
}

} // namespace
