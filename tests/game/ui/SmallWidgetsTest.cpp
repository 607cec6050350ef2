// The carousel and the small behaviours: scale targets, snapping only when the finger is up and the
// scroll is slow, an empty or gapless row, the random pick and the icon after a text.
#include "game/base/GameContext.h"
#include "game/ui/Registration.h"
#include "game/ui/SmallBehaviours.h"
#include "game/ui/SnapScrolling.h"
#include "runtime/Registration.h"
#include "runtime/content/Assets.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using game::SnapScrolling;

// Builds a small scene per test and drives the widgets by hand. Tests of the carousel call
// FixedUpdate directly rather than ticking the engine, so between checks only the snapping code
// moves the content.
class Widgets : public ::testing::Test {
protected:
    // Declared before the engine, so it is destroyed after it: members go in reverse order.
    std::unique_ptr<game::GameContext> context;
    rt::Engine engine;
    void SetUp() override {
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameUiTypes(rt::Registry::Get());
        rt::Log::SetEcho(false);
        // The log is shared between tests, and the random pick is checked by searching it, so old
        // messages have to go first.
        rt::Log::Clear();
        rt::SetContentRoot(QR_CONTENT_DIR);
        context = std::make_unique<game::GameContext>(rt::PrefStore::InMemory());
    }
    // Two tests also call this halfway to clear the scene before building another carousel.
    // Running again at the end does no harm, since it then walks whatever roots are left, possibly
    // none.
    void TearDown() override {
        // Loops over a copy, because destroying a root changes the engine's own list.
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
    }
    // A scroll view whose content carries the carousel over `panels` of the menu's tip cards.
    SnapScrolling* Carousel(int panels, int gap, bool independent = false) {
        // The batch holds back the start of the new components until EndBatch, so the carousel
        // finds its templates, gap and scroll view already set when it begins.
        engine.BeginBatch();
        rt::Object* canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<rt::ui::Canvas>();
        rt::Object* view = engine.CreateObject("View", &canvas->transform());
        view->AddComponent<rt::ui::RectTransform>()->sizeDelta = {1500, 250};
        scroll = view->AddComponent<rt::ui::ScrollRect>();
        scroll->vertical = false;
        scroll->movementType = rt::ui::MovementType::Unrestricted;
        rt::Object* content = engine.CreateObject("Content", &view->transform());
        content->AddComponent<rt::ui::RectTransform>()->sizeDelta = {640, 190};
        scroll->content = content->GetComponent<rt::ui::RectTransform>();
        // IndependenceScrolling derives from SnapScrolling, so the same tests can drive either one
        // through the base pointer.
        SnapScrolling* snap = independent ? content->AddComponent<game::IndependenceScrolling>()
                                          : content->AddComponent<SnapScrolling>();
        const char* tips[] = {"tip_draw", "tip_ride", "tip_stars", "tip_bounce"};
        // The four cards repeat in order, so a fifth panel would use tip_draw again. With zero
        // panels the template list stays empty.
        for (int i = 0; i < panels; ++i)
            snap->panTemplates.push_back(
                {rt::AssetPath{std::string("templates/ui/") + tips[i % 4] + ".json"}});
        snap->panOffset = gap;
        snap->snapSpeed = 8;
        snap->scaleOffset = 0.6f;
        snap->scaleSpeed = 12;
        snap->scrollView = scroll;
        engine.EndBatch();
        engine.Tick(1.0f / 60);
        return snap;
    }
    float X(SnapScrolling* s) { return s->contentRect->anchoredPosition.x; }
    // One panel's width plus the gap: the distance between neighbouring panels.
    static float Step(SnapScrolling* s, float gap) {
        // Measured from the first built panel, so expected positions do not depend on the size of
        // the card template. It needs at least one panel.
        return s->instPans[0]->GetComponent<rt::ui::RectTransform>()->rect().w + gap;
    }
    rt::ui::ScrollRect* scroll = nullptr;
};

TEST_F(Widgets, APanelInPlaceGetsTheLargestScaleAndFarOnesTheSmallest) {
    SnapScrolling* snap = Carousel(3, 60);
    EXPECT_FLOAT_EQ(snap->ScaleTarget(0), 1.3f);
    EXPECT_FLOAT_EQ(snap->ScaleTarget(10000), 0.8f);
    // 60 equals the gap, a distance between the two extremes; only the limits 0.8 and 1.3 are
    // checked for it.
    const float mid = snap->ScaleTarget(60);
    EXPECT_GE(mid, 0.8f);
    EXPECT_LE(mid, 1.3f);
    // Panels sit one width plus the gap apart; panel j is in place at content x = -its x.
    ASSERT_EQ(snap->pansPos.size(), 3u);
    // A step above 60 proves that the panel has a real width; with a width of 0 the position
    // checks below would still pass on the gap alone.
    const float step = Step(snap, 60);
    EXPECT_GT(step, 60);
    EXPECT_FLOAT_EQ(snap->pansPos[1].x, -step);
    EXPECT_FLOAT_EQ(snap->pansPos[2].x, -2 * step);
}

TEST_F(Widgets, NoSnapWhileDraggingAndOnlyBelowTheSpeedLimit) {
    SnapScrolling* snap = Carousel(3, 60);
    // Panel 1 is in place a little further left than -600, so it is the nearest one, and a glide
    // towards it must make x smaller.
    snap->contentRect->anchoredPosition = {-600, 0};
    snap->Scrolling(true);
    for (int i = 0; i < 30; ++i)
        snap->FixedUpdate();
    EXPECT_FLOAT_EQ(X(snap), -600) << "the finger holds the content";
    // The nearest panel is still tracked during a drag; only the movement of the content waits for
    // the release.
    EXPECT_EQ(snap->selectedPanID, 1);
    EXPECT_TRUE(scroll->inertia);
    snap->Scrolling(false);
    // The two speeds bracket the limit: at 500 the content is left alone, at 400 it already snaps.
    // One FixedUpdate after each is enough to see the difference.
    scroll->SetVelocity({500, 0});
    snap->FixedUpdate();
    EXPECT_FLOAT_EQ(X(snap), -600) << "still flinging";
    scroll->SetVelocity({400, 0});
    snap->FixedUpdate();
    EXPECT_LT(X(snap), -600) << "slow enough: it glides to panel 1";
    scroll->SetVelocity({0, 0});
    // The glide covers part of the remaining distance per update, so it gets 120 of them to
    // settle, and the check allows half a unit.
    for (int i = 0; i < 120; ++i)
        snap->FixedUpdate();
    EXPECT_NEAR(X(snap), -Step(snap, 60), 0.5f);
    EXPECT_NEAR(snap->instPans[1]->transform().localScale().x, 1.3f, 0.01f);
}

TEST_F(Widgets, AnEmptyRowDoesNothingAndAZeroGapStaysFinite) {
    SnapScrolling* empty = Carousel(0, 60);
    // An odd position that no snap target would produce, so any movement of the empty row would
    // show.
    empty->contentRect->anchoredPosition = {-33, 0};
    empty->FixedUpdate();
    EXPECT_FLOAT_EQ(X(empty), -33);
    TearDown();
    // With a gap of 0, dividing a distance by the gap would give infinity or NaN, and 0/0 for a
    // panel exactly in place. ScaleTarget(0) below covers that last case.
    SnapScrolling* tight = Carousel(2, 0);
    tight->contentRect->anchoredPosition = {-300, 0};
    for (int i = 0; i < 10; ++i)
        tight->FixedUpdate();
    EXPECT_TRUE(std::isfinite(X(tight)));
    EXPECT_TRUE(std::isfinite(tight->instPans[0]->transform().localScale().x));
    EXPECT_TRUE(std::isfinite(tight->ScaleTarget(0)));
}

TEST_F(Widgets, OnePanelSnapsHome) {
    for (bool independent : {false, true}) {
        SCOPED_TRACE(independent);
        SnapScrolling* one = Carousel(1, 60, independent);
        // A single panel has its place at content x = 0, so the content must come back from -250
        // with no neighbour to choose from.
        one->contentRect->anchoredPosition = {-250, 0};
        for (int i = 0; i < 300; ++i)
            one->FixedUpdate();
        EXPECT_NEAR(X(one), 0, 0.01f);
        EXPECT_EQ(one->selectedPanID, 0);
        // Clears the scene so the second round, with the other carousel type, starts in an empty
        // engine.
        TearDown();
    }
}

TEST_F(Widgets, ARandomPickShowsExactlyOneAndAnEmptyListShowsNothing) {
    rt::Object* holder = engine.CreateObject("Holder");
    // Switched off before the component is added, so the pick waits for SetActive(true) below,
    // when the list is filled.
    holder->SetActive(false);
    auto* pick = holder->AddComponent<game::OpenRandomObject>();
    std::vector<rt::Object*> set;
    for (int i = 0; i < 4; ++i) {
        set.push_back(engine.CreateObject("Item" + std::to_string(i), &holder->transform()));
        pick->openObjects.push_back(set.back());
    }
    // The pick is random, so the check counts shown items instead of naming one. Over repeated
    // rounds it also catches an item left on from an earlier round, which would make the count 2.
    for (int round = 0; round < 8; ++round) {
        holder->SetActive(true);
        int shown = 0;
        for (auto* o : set)
            shown += o->activeSelf();
        EXPECT_EQ(shown, 1);
        holder->SetActive(false);
    }
    EXPECT_TRUE(rt::Log::Contains("Open random object:"));

    // The first half has written the same message, so the log must be emptied before checking that
    // an empty list writes none.
    rt::Log::Clear();
    rt::Object* none = engine.CreateObject("None");
    none->SetActive(false);
    none->AddComponent<game::OpenRandomObject>();
    none->SetActive(true);
    EXPECT_FALSE(rt::Log::Contains("Open random object:"));
}

TEST_F(Widgets, AnIconAfterATextMovesWithItsLength) {
    rt::Object* label = engine.CreateObject("Label");
    auto* text = label->AddComponent<rt::ui::Text>();
    rt::Object* iconObj = engine.CreateObject("Icon");
    auto* r = iconObj->AddComponent<rt::ui::RectTransform>();
    auto* follow = iconObj->AddComponent<game::ButtonWithText>();
    follow->textForButton = text;
    struct Case {
        const char* text;
        float x;
    };
    // The icon sits at 70 plus 27.5 per character: "PLAY" gives 70 + 4 * 27.5 = 180. The last text
    // has 3 characters in 5 bytes of UTF-8 and must give 70 + 3 * 27.5 = 152.5; counting bytes
    // would give 207.5.
    for (const Case& c : {Case{"", 70}, Case{"PLAY", 180}, Case{"\xC3\xA9t\xC3\xA9", 152.5f}}) {
        text->text = c.text;
        // The icon follows in a frame update, so changing the text alone does not move it.
        engine.Tick(1.0f / 60);
        EXPECT_FLOAT_EQ(r->anchoredPosition.x, c.x) << c.text;
    }
}

} // namespace
