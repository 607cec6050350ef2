// Slider, scroll view and input field driven through pointers the way a player uses them.
#include "UiTestSupport.h"

#include "runtime/content/ContentLoader.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"

#include <vector>

namespace uitest {
namespace {

// The middle of the screen is pixel (480, 270), and a length of 400 units covers 200 pixels. The
// pixel ranges quoted for the rigs follow from this.
constexpr int kW = 960, kH = 540; // 0.5 px per canvas unit

Layout Centred(Vec2 size) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, 0}};
}
// Anchors at the parent's opposite corners with no extra size make the rect fill its parent, and
// moving an anchor then resizes it.
Layout Stretch() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

// Track 400 x 40 units at the centre: pixels 380..580 (x) by 260..280 (y), range 0..10.
struct SliderRig {
    // The listener keeps a pointer to this rig, so the rig must stay where it was built, and the
    // slider must not fire once the rig is gone. Declare it after the world and do not copy it.
    explicit SliderRig(UiWorld& w) {
        Image* track = w.ImageAt("Slider", Centred({400, 40}), kBlue);
        slider = track->object().AddComponent<Slider>();
        slider->maxValue = 10;
        fill = w.ImageAt("Fill", Stretch(), kRed, &track->object())->rectTransform();
        // Only the height stretches with the track. The width is a fixed 20 units, and the slider
        // places the handle by moving its horizontal anchors.
        handle = w.Element("Handle", {{0, 0}, {0, 1}, {0.5f, 0.5f}, {20, 0}, {0, 0}}, &track->object());
        slider->fillRect = Handle<RectTransform>(fill);
        slider->handleRect = Handle<RectTransform>(handle);
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }
    Slider* slider;
    RectTransform* fill;
    RectTransform* handle;
    std::vector<float> heard;
};

// The table gives each press its own world, so no case starts from another's value. The second
// half keeps one press down through several moves and checks value, fill, handle, pixels and
// notifications together.
TEST(UiSlider, PressAndDragSetTheValue) {
    const struct {
        const char* name;
        SliderDirection dir;
        bool whole;
        // Pixel 430 is 50 of the track's 200 pixels, a quarter of 0..10, so 2.5, or 7.5 when
        // measured from the right. Pixel 437 gives 2.85, which rounds to 3, and 579 gives 199 /
        // 200 of the range, 9.95.
        float pressX, expect;
    } cases[] = {
        {"quarter along", SliderDirection::LeftToRight, false, 430, 2.5f},
        {"right to left", SliderDirection::RightToLeft, false, 430, 7.5f},
        {"whole numbers round", SliderDirection::LeftToRight, true, 437, 3},
        {"far end", SliderDirection::LeftToRight, false, 579, 9.95f},
    };
    for (const auto& c : cases) {
        UiWorld world(kW, kH);
        SliderRig rig(world);
        rig.slider->direction = c.dir;
        rig.slider->wholeNumbers = c.whole;
        // Starting at 5, which no case expects, means a press that does nothing fails the check.
        rig.slider->SetValueWithoutNotify(5);
        world.Down(1, {c.pressX, 270});
        world.Frame();
        EXPECT_FLOAT_EQ(rig.slider->value(), c.expect) << c.name;
        world.Up(1, {c.pressX, 270});
        world.Frame();
    }

    UiWorld world(kW, kH);
    SliderRig rig(world);
    world.Down(1, {430, 270});
    world.Frame();
    for (float x : {460.0f, 500.0f, 530.0f}) {
        world.Move(1, {x, 300}); // straying off the track vertically still drags
        world.Frame();
    }
    EXPECT_FLOAT_EQ(rig.slider->value(), 7.5f);
    EXPECT_FLOAT_EQ(rig.fill->anchorMax.x, 0.75f);
    EXPECT_FLOAT_EQ(rig.handle->anchorMin.x, 0.75f);
    world.Frame();
    // The fill's right edge is at 380 + 0.75 * 200 = 530, so the two samples lie 10 pixels to
    // either side of it.
    EXPECT_TRUE(Near(world.At(520, 270), kRed)) << "fill reaches the value";
    EXPECT_TRUE(Near(world.At(540, 270), kBlue)) << "track beyond the value";
    // Pixel 700 is 120 past the track's end, so the value has to stop at 10. Releasing at the same
    // place must add no further notification.
    world.Move(1, {700, 270});
    world.Frame();
    world.Up(1, {700, 270});
    world.Frame();
    EXPECT_FLOAT_EQ(rig.slider->value(), 10);
    // The press, each drag step (x 460, 500, 530 along 380..580), then the clamp past the end.
    const std::vector<float> want{2.5f, 4, 6, 7.5f, 10};
    // The sizes must match before the loop indexes both vectors, hence an assert and not an
    // expect.
    ASSERT_EQ(rig.heard.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_FLOAT_EQ(rig.heard[i], want[i]) << i;
}

// Viewport 400 x 400 units at the centre (pixels 380..580 x 170..370); content 400 x 2000 units
// hanging from the viewport's top edge, scrolling vertically.
struct ScrollRig {
    // The type is a parameter because the tests compare how the edges behave. Sideways scrolling
    // is off, so y() alone describes the position.
    ScrollRig(UiWorld& w, MovementType type) {
        Image* view = w.ImageAt("Scroll", Centred({400, 400}), kBlue);
        scroll = view->object().AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->movementType = type;
        // With anchors and pivot on the top edge, y is 0 at the top of the list and grows as the
        // content moves up. The bottom is reached at 2000 - 400 = 1600.
        content = w.ImageAt("Content", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 2000}, {0, 0}}, kRed, &view->object())
                      ->rectTransform();
        scroll->content = Handle<RectTransform>(content);
    }
    float y() const { return content->anchoredPosition.y; }
    ScrollRect* scroll;
    RectTransform* content;
};

TEST(UiScroll, FlingKeepsGoingThenSlowsAndStops) {
    UiWorld world(kW, kH);
    ScrollRig rig(world, MovementType::Elastic);
    world.Frame();
    world.Down(1, {480, 200});
    world.Frame();
    Vec2 p{480, 200};
    // The finger travels 60 pixels, or 120 units. The check below asks only for more than 80,
    // because the part of the travel made before the drag starts need not move the content.
    for (int i = 0; i < 6; ++i) {
        p.y += 10;
        world.Move(1, p);
        world.Frame();
    }
    float atRelease = rig.y();
    EXPECT_GT(atRelease, 80) << "the content follows the finger (2 units per pixel)";
    world.Up(1, p);
    world.Frame();
    // With no speed left the loop below would not run at all, so the test stops here.
    ASSERT_GT(rig.scroll->velocity().y, 0);

    std::vector<float> steps;
    float last = rig.y();
    // The loop ends only when the speed is exactly zero, so the deceleration has to finish at 0
    // and not merely approach it. The 600 frames are the ten-second limit.
    for (int i = 0; i < 600 && rig.scroll->velocity().y != 0; ++i) {
        world.Frame();
        steps.push_back(rig.y() - last);
        last = rig.y();
    }
    ASSERT_GT(steps.size(), 10u);
    EXPECT_GT(steps.front(), 0);
    // No step may be longer than the one before it. The small tolerance absorbs rounding in the
    // subtracted positions.
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_LE(steps[i], steps[i - 1] + 1e-4f) << "frame " << i;
    EXPECT_EQ(rig.scroll->velocity().y, 0) << "still moving after 10 s";
    EXPECT_GT(rig.y(), atRelease + 20) << "inertia carried the content on";
    EXPECT_LT(rig.y(), 1600) << "never reached the far edge, so only deceleration stopped it";
    float stopped = rig.y();
    for (int i = 0; i < 10; ++i)
        world.Frame();
    EXPECT_EQ(rig.y(), stopped);

    // Without inertia a release stops the content dead.
    rig.scroll->inertia = false;
    // This drag starts from wherever the fling came to rest, so the check compares two positions
    // and expects no particular one.
    world.Down(1, {480, 200});
    world.Frame();
    for (float y : {215.0f, 230.0f, 245.0f}) {
        world.Move(1, {480, y});
        world.Frame();
    }
    world.Up(1, {480, 245});
    world.Frame();
    // The position is read after the frame that handles the release. Two more frames must then
    // leave it exactly the same.
    float released = rig.y();
    world.Frame();
    world.Frame();
    EXPECT_EQ(rig.y(), released);
}

// Both types get the same pull. The clamped one is done once it has held at 0, while the elastic
// one goes on to the release and the way back.
TEST(UiScroll, PastTheEdgeResistsAndSpringsBack) {
    for (MovementType type : {MovementType::Elastic, MovementType::Clamped}) {
        UiWorld world(kW, kH);
        ScrollRig rig(world, type);
        world.Frame();
        // Pull down from the top: the content would move 2 units per pixel past its top edge.
        world.Down(1, {480, 350});
        world.Frame();
        float pointerUnits = 0;
        for (int i = 0; i < 10; ++i) {
            world.Move(1, {480, 350.0f - 10.0f * float(i + 1)});
            world.Frame();
            // The first move is left out because it may be spent on starting the drag. The other
            // nine make 180 units, so the elastic pull must end between -20 and -135.
            if (i > 0) pointerUnits += 20;
        }
        float pulled = rig.y();
        if (type == MovementType::Clamped) {
            EXPECT_EQ(pulled, 0) << "clamped content never leaves its edge";
            continue;
        }
        EXPECT_LT(pulled, -20) << "elastic content follows past the edge";
        EXPECT_GT(pulled, -0.75f * pointerUnits) << "with resistance";
        world.Up(1, {480, 250});
        // The drag's momentum may carry it a little further first; then it only heads back.
        float prev = pulled;
        bool returning = false;
        for (int i = 0; i < 60; ++i) {
            world.Frame();
            // The flag is set by the first frame that moves up and stays set. From then on a step
            // back down of more than the tolerance fails.
            if (rig.y() > prev) returning = true;
            if (returning) {
                EXPECT_GE(rig.y(), prev - 1e-4f) << "frame " << i << ": turned away again";
            }
            // The pull is negative, so multiplying by 1.2 sets a limit further down: from -100 the
            // content may run on to just short of -120.
            EXPECT_GT(rig.y(), pulled * 1.2f) << "frame " << i << ": the spring let it run on";
            EXPECT_LE(rig.y(), 1e-3f) << "frame " << i << ": overshot the edge";
            prev = rig.y();
        }
        EXPECT_TRUE(returning);
        EXPECT_NEAR(rig.y(), 0, 0.5f) << "back at the edge after a second";
        EXPECT_EQ(rig.scroll->velocity().y, 0);
    }
}

TEST(UiScroll, DragStartedOnAButtonScrollsInsteadOfClicking) {
    UiWorld world(kW, kH);
    ScrollRig rig(world, MovementType::Elastic);
    // A button across the content's top: pixels 380..580 x 320..370.
    Image* img =
        world.ImageAt("Item", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0}}, kGreen, &rig.content->object());
    auto* button = img->object().AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    world.Frame();

    // The plain tap proves that the button reacts at all. Without it, the missing click after the
    // drag would prove nothing.
    world.Tap(1, {480, 345});
    EXPECT_EQ(clicks, 1) << "a tap on the item is a click";

    world.Down(1, {480, 330});
    world.Frame();
    EXPECT_EQ(button->state(), SelectionState::Pressed);
    for (float y : {345.0f, 360.0f}) {
        world.Move(1, {480, y});
        world.Frame();
    }
    EXPECT_TRUE(rig.scroll->dragging());
    EXPECT_NE(button->state(), SelectionState::Pressed) << "the scroll took the press over";
    // Press and release both land on the same button, which would otherwise make a click. The
    // count must stay at the 1 left by the tap.
    world.Up(1, {480, 360}); // still over the item, which moved up with the content

    world.Frame();
    EXPECT_EQ(clicks, 1) << "no click at the end of a drag";
    EXPECT_GT(rig.y(), 0);
}

TEST(UiScroll, MouseWheelScrollsTheViewUnderTheMouse) {
    UiWorld world(kW, kH);
    ScrollRig rig(world, MovementType::Elastic);
    // Pointer 0 stands for the mouse here, and its position decides whether the wheel reaches the
    // view.
    world.Move(0, {100, 100}); // outside the view
    rt::Input::QueueScroll(-2);
    world.Frame();
    EXPECT_EQ(rig.y(), 0);
    world.Move(0, {480, 270});
    rt::Input::QueueScroll(-2); // towards the user: further down the list
    world.Frame();
    EXPECT_FLOAT_EQ(rig.y(), 2 * rig.scroll->scrollSensitivity);
    // Ten steps up are more than the two taken down. Even with elastic movement the wheel must
    // stop at 0 within this one frame, with no run past the edge.
    rt::Input::QueueScroll(10); // back up, stopping at the top edge
    world.Frame();
    EXPECT_EQ(rig.y(), 0);
}

// The normalised position runs against y: it is 1 at the top, where y is 0, and 0 at the bottom,
// where y is 1600. A value of 0.25 therefore means 1600 * 0.75 = 1200.
TEST(UiScroll, NormalizedPositionAndScrollbarAgree) {
    UiWorld world(kW, kH);
    ScrollRig rig(world, MovementType::Elastic);
    Image* bar = world.ImageAt("Bar", {{1, 0}, {1, 1}, {1, 0.5f}, {40, 0}, {0, 0}}, kGreen);
    auto* slider = bar->object().AddComponent<Slider>();
    // This direction puts the slider's 1 at the top of the bar, which matches the normalised
    // position's 1 at the top of the content.
    slider->direction = SliderDirection::BottomToTop;
    rig.scroll->verticalScrollbar = Handle<Slider>(slider);
    world.Frame();
    EXPECT_NEAR(rig.scroll->normalizedPosition().y, 1, 1e-4f) << "content top at the view top";
    EXPECT_NEAR(slider->value(), 1, 1e-4f);

    rig.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(rig.y(), 1600, 1e-2f) << "content bottom at the view bottom";
    world.Frame();
    EXPECT_NEAR(slider->value(), 0, 1e-4f);

    // No frame runs between this call and the checks, so the slider's change must move the content
    // at once. In the other direction the test allows a frame before it reads the slider.
    slider->SetValue(0.25f); // the player drags the scrollbar
    EXPECT_NEAR(rig.scroll->normalizedPosition().y, 0.25f, 1e-4f);
    EXPECT_NEAR(rig.y(), 1200, 1e-2f);
}

// The value 9 lies above the maximum of 4 on purpose. The references are paths from the root to
// children that come later in the text than the components naming them, so they cannot be resolved
// in reading order.
const char* kWidgetScene = R"({"objects": [{
  "name": "Ui", "components": [{"type": "Canvas", "sortingOrder": 2}],
  "children": [
    {"name": "Volume", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 40]}, {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 4, "wholeNumbers": true, "value": 9,
       "fillRect": "Ui/Volume/Fill"}],
     "children": [{"name": "Fill", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]}]},
    {"name": "List", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [400, 200]}, {"type": "Image"},
      {"type": "ScrollRect", "content": "Ui/List/Items", "horizontal": false, "movementType": 2}],
     "children": [{"name": "Items", "components": [
       {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
        "sizeDelta": [0, 1000]}]}]}]}]})";

TEST(UiContent, WidgetsLoadWithTheirReferences) {
    UiWorld world(kW, kH);
    auto file = rt::ContentLoader::PrepareText("widgets", kWidgetScene);
    ASSERT_TRUE(file) << rt::ContentLoader::LastError();
    auto roots = rt::ContentLoader::Build(*file);
    ASSERT_EQ(roots.size(), 1u);
    auto* slider = roots[0]->FindChild("Volume")->GetComponent<Slider>();
    auto* scroll = roots[0]->FindChild("List")->GetComponent<ScrollRect>();
    ASSERT_TRUE(slider && scroll);
    ASSERT_TRUE(slider->fillRect);
    ASSERT_TRUE(scroll->content);
    EXPECT_EQ(roots[0]->GetComponent<Canvas>()->sortingOrder, 2);
    world.Frame();
    EXPECT_EQ(slider->value(), 4) << "the authored value is kept in range";
    // The value 4 is the whole range, so the fill reaches the far end of the track.
    EXPECT_EQ(slider->fillRect->anchorMax.x, 1);

    // The list: 200 px wide, 100 px tall, centred 150 px below the middle (pixels 380..580 x 70..170).
    world.Down(1, {480, 100});
    world.Frame();
    world.Move(1, {480, 60});
    world.Frame();
    world.Move(1, {480, 20});
    world.Frame();
    EXPECT_EQ(scroll->content->anchoredPosition.y, 0) << "clamped at the top";
    // The distance counts from where the drag began, not from the lowest point reached. Adding up
    // moves from y 20 would give 140 pixels, or 280 units.
    world.Move(1, {480, 160});
    world.Frame();
    // The drag began at y 60 (past the threshold): 100 px up is 200 units.
    EXPECT_NEAR(scroll->content->anchoredPosition.y, 200, 1e-3f) << "follows the finger";
    world.Up(1, {480, 160});
    world.Frame();
}

// A field 600 x 100 units at the centre (pixels 330..630 x 245..295) with a text child.
struct FieldRig {
    // As in SliderRig, the listener points back at this rig, so an edit has to end before the rig
    // is destroyed.
    explicit FieldRig(UiWorld& w) {
        Image* box = w.ImageAt("Field", Centred({600, 100}), Color::White());
        field = box->object().AddComponent<InputField>();
        text = w.Element("Text", Stretch(), &box->object())->object().AddComponent<Text>();
        text->alignment = TextAnchor::MiddleLeft;
        text->color = kBlack;
        field->textComponent = Handle<Text>(text);
        field->caretBlinkRate = 0;
        field->caretColor = kRed;
        // Six units are three pixels, wide enough for a sample at the caret's middle to hit it.
        // Red keeps it apart from the black text and the white box.
        field->caretWidth = 6;
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    }
    InputField* field;
    Text* text;
    std::vector<std::string> ended;
};

// One field goes through the whole sequence, so each step relies on the text and caret left by the
// one before. Keep the order when adding steps.
TEST(UiInputField, TypesWhileFocusedAndEndsWhenThePressGoesElsewhere) {
    UiWorld world(kW, kH);
    FieldRig rig(world);
    rig.field->AppendText("ignored");
    EXPECT_EQ(rig.field->text(), "") << "not focused yet";

    world.Tap(1, {480, 270});
    ASSERT_TRUE(rig.field->isFocused());
    rt::ui::Rect emptyCaret = rig.field->CaretRect(world.ctx());
    rig.field->AppendText("h\xC3\xA9llo\n");
    EXPECT_EQ(rig.field->text(), "h\xC3\xA9llo") << "control characters dropped";
    EXPECT_EQ(rig.text->text, rig.field->text());
    rt::ui::Rect fullCaret = rig.field->CaretRect(world.ctx());
    EXPECT_GT(fullCaret.x, emptyCaret.x + 40) << "the caret follows the text";

    for (int i = 0; i < 3; ++i)
        rig.field->Backspace();
    EXPECT_EQ(rig.field->text(), "h\xC3\xA9");
    rig.field->Backspace(); // one character, two bytes
    EXPECT_EQ(rig.field->text(), "h");
    EXPECT_EQ(rig.field->caretPosition(), 1);

    rig.field->SetCaretPosition(0);
    rig.field->AppendText("a");
    EXPECT_EQ(rig.field->text(), "ah") << "typing inserts at the caret";

    rig.field->characterLimit = 4;
    rig.field->SetCaretPosition(2);
    // The literal is split because a hex escape takes in all hex digits that follow, and b to f
    // are hex digits. The limit counts characters: four fit, though they take five bytes, and the
    // rest of the insert is cut off.
    rig.field->AppendText("\xC3\xBC"
                          "bcdef");
    EXPECT_EQ(rig.field->text(), "ah\xC3\xBC"
                                 "b");

    world.Frame();
    // The caret is drawn where CaretRect says (text local units are canvas units around the centre).
    rt::ui::Rect caret = rig.field->CaretRect(world.ctx());
    // Half a pixel per unit, measured from the centre: a caret at x 20 with width 6 has its middle
    // at 23 units, so 480 + 11.5 gives pixel 491.
    const int caretX = int(480 + (caret.x + caret.w * 0.5f) * 0.5f);
    EXPECT_TRUE(Near(world.At(caretX, 270), kRed)) << Str(world.At(caretX, 270));
    world.Tap(1, {100, 100}); // elsewhere
    EXPECT_FALSE(rig.field->isFocused());
    ASSERT_EQ(rig.ended.size(), 1u);
    EXPECT_EQ(rig.ended[0], "ah\xC3\xBC"
                            "b");
    rig.field->AppendText("x");
    EXPECT_EQ(rig.field->text(), "ah\xC3\xBC"
                                 "b");
    EXPECT_FALSE(Near(world.At(caretX, 270), kRed)) << "no caret once the edit ended";

    // Return submits too.
    world.Tap(1, {480, 270});
    ASSERT_TRUE(rig.field->isFocused());
    rt::Input::QueueKey("return", true);
    world.Frame();
    rt::Input::QueueKey("return", false);
    world.Frame();
    EXPECT_FALSE(rig.field->isFocused());
    EXPECT_EQ(rig.ended.size(), 2u);
}

TEST(UiInputField, TakesPlatformTextInputAndBackspaceOnlyWhileFocused) {
    UiWorld world(kW, kH);
    FieldRig rig(world);
    rt::Input::QueueText("nope");
    world.Frame();
    EXPECT_EQ(rig.field->text(), "") << "typing without focus goes nowhere";

    // The text queued before this tap must be dropped, not held back, or the field would later
    // read "nopeabc".
    world.Tap(1, {480, 270});
    ASSERT_TRUE(rig.field->isFocused());
    rt::Input::QueueText("ab");
    rt::Input::QueueText("c");
    world.Frame();
    EXPECT_EQ(rig.field->text(), "abc") << "a frame's text arrives in order";
    world.Frame();
    EXPECT_EQ(rig.field->text(), "abc") << "text is consumed once";
    // Press and release arrive within one frame and must still delete exactly one character.
    rt::Input::QueueKey("backspace", true);
    rt::Input::QueueKey("backspace", false);
    world.Frame();
    EXPECT_EQ(rig.field->text(), "ab");
    world.Tap(1, {100, 100}); // ends the edit while the rig's listener is still alive
    ASSERT_EQ(rig.ended.size(), 1u);
    EXPECT_EQ(rig.ended[0], "ab");
}

} // namespace
} // namespace uitest
