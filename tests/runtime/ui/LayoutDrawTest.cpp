// Where elements land and what they cover: anchors and pivots at two window shapes, scale and rotation
// in drawing and hit tests, fill geometry, text placement, outlines and viewport clipping.
#include "UiTestSupport.h"

#include "runtime/content/Registry.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Text.h"

#include <array>
#include <limits>

namespace uitest {
namespace {

struct Shape {
    int w, h;
};
constexpr Shape kLandscape{960, 540}; // half the reference: 0.5 px per canvas unit
constexpr Shape kPortrait{540, 960};  // width-bound: 540 / 1920 = 0.28125 px per unit, canvas 1920 x 3413.3

struct LayoutCase {
    const char* name;
    Layout layout;
    rt::ui::Rect landscape, portrait; // expected screen rects
};

const LayoutCase kLayoutCases[] = {
    {"top-right corner",
     {{1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -20}},
     {850, 480, 100, 50},
     {478.125f, 926.25f, 56.25f, 28.125f}},
    {"stretched with margins",
     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -80}, {0, 0}},
     {10, 20, 940, 500},
     {5.625f, 11.25f, 528.75f, 937.5f}},
    {"bottom bar",
     {{0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 30}},
     {0, 15, 960, 60},
     {0, 8.4375f, 540, 33.75f}},
    {"centre, bottom-left pivot",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200}, {10, 10}},
     {485, 275, 150, 100},
     {272.8125f, 482.8125f, 84.375f, 56.25f}},
};

void ExpectRect(const rt::ui::Rect& got, const rt::ui::Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
    EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}

TEST(UiLayout, AnchorsAndPivotsLandAtBothWindowShapes) {
    for (Shape shape : {kLandscape, kPortrait}) {
        for (const auto& c : kLayoutCases) {
            UiWorld world(shape.w, shape.h);
            Image* img = world.ImageAt("E", c.layout, kRed);
            std::string what =
                std::string(c.name) + " at " + std::to_string(shape.w) + "x" + std::to_string(shape.h);
            rt::ui::Rect want = shape.w == kLandscape.w ? c.landscape : c.portrait;
            ExpectRect(img->rectTransform()->ScreenRect(), want, what);

            world.Frame();
            Vec2 mid = want.center();
            EXPECT_TRUE(Near(world.At(int(mid.x), int(mid.y)), kRed)) << what;
            // Just outside each side that is not the screen edge.
            if (want.x >= 2) {
                EXPECT_TRUE(Near(world.At(int(want.x) - 2, int(mid.y)), kBlack)) << what;
            }
            if (want.max().x <= float(shape.w) - 2) {
                EXPECT_TRUE(Near(world.At(int(want.max().x) + 1, int(mid.y)), kBlack)) << what;
            }
            if (want.y >= 2) {
                EXPECT_TRUE(Near(world.At(int(mid.x), int(want.y) - 2), kBlack)) << what;
            }
        }
    }
}

TEST(UiLayout, CanvasUnitsKeepTheReferenceAndGrowAlongTheLongerSide) {
    UiWorld land(kLandscape.w, kLandscape.h);
    EXPECT_FLOAT_EQ(land.canvas->scaleFactor(), 0.5f);
    RectTransform* a = land.Element("A", kLayoutCases[0].layout);
    ExpectRect(a->CanvasRect(), {1700, 960, 200, 100}, "landscape canvas rect");

    UiWorld port(kPortrait.w, kPortrait.h);
    EXPECT_NEAR(port.canvas->size().x, 1920, 1e-3f);
    EXPECT_NEAR(port.canvas->size().y, 960 / 0.28125f, 1e-2f);
    RectTransform* b = port.Element("B", kLayoutCases[0].layout);
    ExpectRect(b->CanvasRect(), {1700, 960 / 0.28125f - 120, 200, 100}, "portrait canvas rect");
}

TEST(UiLayout, ScaleAndRotationApplyToCornersDrawingAndHits) {
    UiWorld world(kLandscape.w, kLandscape.h);
    // Parent 400 units square at the centre, scaled 2x; child in its top-right corner.
    Image* parent =
        world.ImageAt("Parent", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0}}, kBlue);
    parent->transform().SetLocalScale({2, 2, 1});
    Image* child =
        world.ImageAt("Child", {{1, 1}, {1, 1}, {1, 1}, {100, 100}, {0, 0}}, kRed, &parent->object());
    ExpectRect(child->rectTransform()->ScreenRect(), {580, 370, 100, 100}, "child of scaled parent");
    // The automation driver reports the same rectangle, so a check can tap the element by real touch.
    rt::Json state;
    rt::Registry::Get().FindFor(*child->rectTransform())->inspect(*child->rectTransform(), state);
    EXPECT_EQ(state["screenRect"], rt::Json::array({580, 370, 100, 100}));
    EXPECT_TRUE(child->HitTest({630, 420}));
    EXPECT_FALSE(child->HitTest({570, 420}));
    EXPECT_TRUE(parent->HitTest({670, 460})); // only inside because of the scale
    EXPECT_EQ(world.canvas->Raycast({630, 420}), child);
    EXPECT_EQ(world.canvas->Raycast({560, 300}), parent);

    // A 200 x 100 element turned a quarter: 50 px wide, 100 px tall on screen.
    Image* turned =
        world.ImageAt("Turned", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, -500}}, kGreen);
    turned->transform().SetLocalEulerZ(90);
    ExpectRect(turned->rectTransform()->ScreenRect(), {455, -30, 50, 100}, "rotated");
    auto corners = turned->rectTransform()->GetScreenCorners();
    EXPECT_NEAR(corners[0].x, 505, 1e-3f); // bottom-left corner of the rect now sits at the right
    EXPECT_NEAR(corners[0].y, -30, 1e-3f);
    EXPECT_TRUE(turned->HitTest({480, 60}));
    EXPECT_FALSE(turned->HitTest({530, 20}));

    world.Frame();
    EXPECT_TRUE(Near(world.At(660, 450), kRed));
    EXPECT_TRUE(Near(world.At(670, 300), kBlue));
    EXPECT_TRUE(Near(world.At(480, 60), kGreen));
    EXPECT_TRUE(Near(world.At(520, 10), kBlack));
}

struct FillCase {
    const char* name;
    FillParams fill;
    rt::ui::Rect rect;
    std::vector<Vec2> inside, outside;
    float area;
};

TEST(UiFill, EachMethodCoversTheRightArea) {
    const rt::ui::Rect sq{0, 0, 100, 100};
    const FillCase cases[] = {
        {"horizontal from left",
         {FillMethod::Horizontal, 0, 0.3f},
         sq,
         {{10, 50}, {29, 50}},
         {{31, 50}, {90, 50}},
         3000},
        {"horizontal from right",
         {FillMethod::Horizontal, 1, 0.3f},
         sq,
         {{90, 50}},
         {{60, 50}, {10, 50}},
         3000},
        {"vertical from bottom",
         {FillMethod::Vertical, 0, 0.25f},
         sq,
         {{50, 10}},
         {{50, 30}, {50, 90}},
         2500},
        {"vertical from top", {FillMethod::Vertical, 1, 0.25f}, sq, {{50, 90}}, {{50, 70}, {50, 10}}, 2500},
        {"radial quarter from top, clockwise",
         {FillMethod::Radial360, 2, 0.25f, true},
         sq,
         {{75, 75}, {52, 95}, {95, 52}},
         {{25, 75}, {25, 25}, {75, 25}},
         2500},
        {"radial quarter from top, counter-clockwise",
         {FillMethod::Radial360, 2, 0.25f, false},
         sq,
         {{25, 75}},
         {{75, 75}, {25, 25}, {75, 25}},
         2500},
        {"radial half from bottom, clockwise",
         {FillMethod::Radial360, 0, 0.5f, true},
         sq,
         {{25, 50}, {10, 10}, {10, 90}},
         {{75, 50}, {90, 10}, {90, 90}},
         5000},
        {"radial eighth from right, clockwise",
         {FillMethod::Radial360, 1, 0.125f, true},
         sq,
         {{90, 40}, {99, 5}},
         {{90, 60}, {60, 20}},
         1250},
        {"radial three eighths from left, counter-clockwise",
         {FillMethod::Radial360, 3, 0.375f, false},
         sq,
         {{25, 25}, {60, 10}, {10, 45}},
         {{90, 40}, {25, 75}, {75, 75}},
         3750},
        // The sweep runs in the unit square, so an eighth ends exactly on the far corner at any width:height.
        {"radial eighth on a wide rect",
         {FillMethod::Radial360, 2, 0.125f, true},
         {0, 0, 200, 100},
         {{190, 99}, {110, 90}},
         {{199, 60}, {90, 90}},
         2500},
        {"nothing", {FillMethod::Radial360, 0, 0, true}, sq, {}, {{50, 50}, {10, 10}}, 0},
        {"full circle", {FillMethod::Radial360, 0, 1, true}, sq, {{1, 1}, {99, 99}, {50, 50}}, {}, 10000},
    };
    for (const auto& c : cases) {
        Mesh m;
        AddFilledRect(m, Affine2{}, c.rect, kRed, c.fill);
        for (Vec2 p : c.inside)
            EXPECT_TRUE(Covers(m, p)) << c.name << " should cover " << p.x << "," << p.y;
        for (Vec2 p : c.outside)
            EXPECT_FALSE(Covers(m, p)) << c.name << " should not cover " << p.x << "," << p.y;
        EXPECT_NEAR(Area(m), c.area, 0.5f) << c.name;
        // The image stays in place: each vertex samples the texel under it.
        for (const auto& v : m.vertices) {
            EXPECT_NEAR(v.uv.x, (v.pos.x - c.rect.x) / c.rect.w, 1e-4f) << c.name;
            EXPECT_NEAR(v.uv.y, 1 - (v.pos.y - c.rect.y) / c.rect.h, 1e-4f) << c.name;
        }
    }
}

TEST(UiFill, FilledImageDrawsOnlyWhatIsFilled) {
    UiWorld world(kLandscape.w, kLandscape.h);
    // 200 units square at the centre: pixels 430..530 x 220..320.
    Image* img = world.ImageAt("Dial", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0}}, kRed);
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 2;
    img->fillAmount = 0.25f;
    world.Frame();
    rt::Json state;
    rt::Registry::Get().FindFor(*img)->inspect(*img, state);
    EXPECT_FLOAT_EQ(state["fill"].get<float>(), 0.25f);
    EXPECT_TRUE(Near(world.At(505, 295), kRed));
    EXPECT_TRUE(Near(world.At(455, 295), kBlack));
    EXPECT_TRUE(Near(world.At(455, 245), kBlack));
    EXPECT_TRUE(Near(world.At(505, 245), kBlack));

    img->fillMethod = FillMethod::Vertical;
    img->fillOrigin = 0;
    img->fillAmount = 0.5f;
    world.Frame();
    EXPECT_TRUE(Near(world.At(455, 245), kRed));
    EXPECT_TRUE(Near(world.At(505, 245), kRed));
    EXPECT_TRUE(Near(world.At(455, 295), kBlack));
}

TEST(UiImage, SpriteStretchesOrKeepsItsProportions) {
    UiWorld world(kLandscape.w, kLandscape.h);
    // A 4 x 2 sprite, red left half, green right half, in a 100 px square (430..530 x 220..320).
    Image* img = world.ImageAt("Sprite", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0}},
                               Color::White());
    img->sprite = {"ui/wide_red_green.png"};
    world.Frame();
    EXPECT_TRUE(Near(world.At(450, 230), kRed)) << Str(world.At(450, 230));
    EXPECT_TRUE(Near(world.At(510, 310), kGreen)) << Str(world.At(510, 310));

    img->preserveAspect = true; // 100 x 50 px, centred: 245..295
    world.Frame();
    EXPECT_TRUE(Near(world.At(450, 270), kRed));
    EXPECT_TRUE(Near(world.At(510, 270), kGreen));
    EXPECT_TRUE(Near(world.At(450, 240), kBlack));
    EXPECT_TRUE(Near(world.At(510, 300), kBlack));
}

TEST(UiImage, RawImageShowsItsTextureAndUvRect) {
    UiWorld world(kLandscape.w, kLandscape.h);
    // Quadrants of 2 x 2 texels: top red, green; bottom blue, white (rows top first).
    std::vector<uint8_t> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Color c = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : Color::White());
            for (float f : {c.r, c.g, c.b, c.a})
                px.push_back(uint8_t(f * 255));
        }
    auto* raw = world.Element("Raw", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0}})
                    ->object()
                    .AddComponent<RawImage>();
    raw->texture = world.ctx().CreateTexture(4, 4, px.data());
    ASSERT_NE(raw->texture, 0u);
    world.Frame();
    EXPECT_TRUE(Near(world.At(455, 295), kRed));
    EXPECT_TRUE(Near(world.At(505, 295), kGreen)) << Str(world.At(505, 295));
    EXPECT_TRUE(Near(world.At(455, 245), kBlue)) << Str(world.At(455, 245));
    EXPECT_TRUE(Near(world.At(505, 245), Color::White())) << Str(world.At(505, 245));
    raw->uvMin = {0.5f, 0};
    raw->uvMax = {1, 0.5f}; // the top-right quadrant only
    world.Frame();
    EXPECT_TRUE(Near(world.At(480, 270), kGreen)) << Str(world.At(480, 270));
}

TEST(UiText, AlignmentPlacesTheBlockInEachOfNinePositions) {
    UiWorld world(kLandscape.w, kLandscape.h);
    auto* text = world.Element("T", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, 0}})
                     ->object()
                     .AddComponent<Text>();
    // A 100 x 50 pixel block is 200 x 100 units in a 400 x 200 rect spanning (-200..200, -100..100).
    const float xs[3] = {-200, -100, 0}, ys[3] = {0, -50, -100};
    for (int a = 0; a < 9; ++a) {
        text->alignment = static_cast<TextAnchor>(a);
        rt::ui::Rect r = text->BlockRect(100, 50);
        EXPECT_FLOAT_EQ(r.x, xs[a % 3]) << "alignment " << a;
        EXPECT_FLOAT_EQ(r.y, ys[a / 3]) << "alignment " << a;
        EXPECT_FLOAT_EQ(r.w, 200);
        EXPECT_FLOAT_EQ(r.h, 100);
    }
}

// Mean x of the lit pixels in a row band, or -1 when none are lit.
float LitMeanX(UiWorld& w, int y0, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 960; ++x)
            if (w.At(x, y).g > 0.5f) {
                sum += x;
                ++n;
            }
    return n ? float(sum / n) : -1;
}

TEST(UiText, DrawsTheStringInTheFontOnItsSide) {
    UiWorld world(kLandscape.w, kLandscape.h);
    // 800 x 200 units: pixels 280..680 x 220..320.
    auto* text = world.Element("T", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 200}, {0, 0}})
                     ->object()
                     .AddComponent<Text>();
    text->text = "MMMM";
    text->fontSize = 80;
    text->color = kGreen;
    text->alignment = TextAnchor::MiddleLeft;
    world.Frame();
    float left = LitMeanX(world, 220, 320);
    text->alignment = TextAnchor::MiddleRight;
    world.Frame();
    float right = LitMeanX(world, 220, 320);
    rt::Json state;
    rt::Registry::Get().FindFor(*text)->inspect(*text, state);
    EXPECT_EQ(state["text"], "MMMM");
    ASSERT_GT(left, 0) << "no text drawn";
    EXPECT_LT(left, 430);
    EXPECT_GT(right, 530);
    EXPECT_LT(LitMeanX(world, 0, 215), 0) << "text outside its rect";
    EXPECT_LT(LitMeanX(world, 325, 540), 0) << "text outside its rect";
}

// Lowest and highest lit row and rightmost lit column, or -1s when nothing is lit.
struct Extent {
    int bottom = -1, top = -1, right = -1;
};
Extent LitExtent(UiWorld& w) {
    Extent e;
    for (int y = 0; y < 540; ++y)
        for (int x = 0; x < 960; ++x)
            if (w.At(x, y).g > 0.5f) {
                if (e.bottom < 0) e.bottom = y;
                e.top = y;
                e.right = std::max(e.right, x);
            }
    return e;
}

// A text rect from content far wider than int's range, or a font size near its top, was converted to
// int without a range check (undefined behaviour); the text is laid out within the pixel limits.
TEST(UiText, HugeRectsAndFontSizesAreHeldToThePixelLimits) {
    UiWorld world(kLandscape.w, kLandscape.h);
    auto* text = world.Element("T", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {3e38f, 400}, {0, 0}})
                     ->object()
                     .AddComponent<Text>();
    text->text = "wide";
    text->fontSize = 40;
    world.Frame(); // lays the text out at the clamped wrap width (the sanitizer build checks the cast)
    EXPECT_EQ(text->PixelSize(), 20); // half the reference: 0.5 px per canvas unit
    text->fontSize = 2147483647;
    EXPECT_EQ(text->PixelSize(), 1024);
}

TEST(UiText, WrapsAtTheRectWidth) {
    UiWorld world(kLandscape.w, kLandscape.h);
    // 300 x 400 units: pixels 405..555 x 170..370, with 20 px text.
    auto* text = world.Element("T", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 400}, {0, 0}})
                     ->object()
                     .AddComponent<Text>();
    text->text = "wrap these words across several lines";
    text->fontSize = 40;
    text->color = kGreen;
    world.Frame();
    Extent wrapped = LitExtent(world);
    ASSERT_GE(wrapped.top, 0) << "no text drawn";
    EXPECT_LE(wrapped.right, 555);
    EXPECT_GT(wrapped.top - wrapped.bottom, 60) << "several lines";
    EXPECT_GT(wrapped.top, 340) << "upper-left alignment starts at the top";

    text->wrap = false;
    world.Frame();
    Extent single = LitExtent(world);
    EXPECT_GT(single.right, 600) << "one long line runs past the rect";
    EXPECT_LT(single.top - single.bottom, 30);
}

TEST(UiOutline, DrawsTheShapeOffsetBehindIt) {
    UiWorld world(kLandscape.w, kLandscape.h);
    // 100 units square at the centre: pixels 455..505 x 245..295; the outline reaches 5 px beyond.
    Image* img = world.ImageAt("Boxed", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0}}, kRed);
    auto* outline = img->object().AddComponent<Outline>();
    outline->effectColor = kGreen;
    outline->effectDistance = {10, -10};
    Mesh m = img->BuildFullMesh(&world.ctx());
    ASSERT_EQ(m.vertices.size(), 20u); // four offset copies and the shape
    EXPECT_TRUE(Near(m.vertices.back().color, kRed)) << "the shape must come last, over its outline";
    world.Frame();
    EXPECT_TRUE(Near(world.At(480, 270), kRed));
    EXPECT_TRUE(Near(world.At(507, 270), kGreen));
    EXPECT_TRUE(Near(world.At(452, 298), kGreen));
    EXPECT_TRUE(Near(world.At(512, 270), kBlack));
}

TEST(UiClip, ViewportHidesAndUnhitsWhatLiesOutside) {
    UiWorld world(kLandscape.w, kLandscape.h);
    // Viewport 400 units square at the centre: pixels 380..580 x 170..370.
    Image* view =
        world.ImageAt("View", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0}}, kBlue);
    auto* scroll = view->object().AddComponent<ScrollRect>();
    Image* content =
        world.ImageAt("Content", {{0, 1}, {0, 1}, {0, 1}, {800, 400}, {0, 0}}, kRed, &view->object());
    scroll->content = Handle<RectTransform>(content->rectTransform());
    world.Frame();
    EXPECT_TRUE(Near(world.At(500, 300), kRed));
    EXPECT_TRUE(Near(world.At(650, 300), kBlack)) << "content drawn outside the viewport";
    EXPECT_EQ(world.canvas->Raycast({500, 300}), content);
    EXPECT_EQ(world.canvas->Raycast({650, 300}), nullptr);
}

// A clip rectangle from layout far beyond any screen, or NaN from a zero-sized reference, was converted
// to int without a range check (undefined behaviour); it is held to the pixel range.
TEST(UiClip, PixelRectsOfHugeOrNaNRectanglesStayInRange) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const rt::ui::Rect cases[] = {
        {1e30f, -1e30f, 1e30f, 1e30f}, {-kInf, 0, kInf, 10}, {kNaN, kNaN, 5, 5}, {0, 0, kNaN, 3e9f}};
    constexpr int kLimit = 1 << 29;
    for (const rt::ui::Rect& r : cases) {
        SCOPED_TRACE(testing::Message() << r.x << " " << r.y << " " << r.w << " " << r.h);
        const rt::PixelRect p = rt::ui::ToPixelRect(r);
        for (int v : {p.x, p.y, p.x + p.w, p.y + p.h}) {
            EXPECT_GE(v, -kLimit);
            EXPECT_LE(v, kLimit);
        }
    }
    const rt::PixelRect p = rt::ui::ToPixelRect({1.2f, 2.7f, 3.1f, 4.0f});
    EXPECT_EQ((std::array<int, 4>{p.x, p.y, p.w, p.h}), (std::array<int, 4>{1, 2, 4, 5}));
}

} // namespace
} // namespace uitest
