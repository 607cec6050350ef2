// Pointer routing: what counts as over the UI, which element takes a press, buttons (tint states,
// interactable, authored actions against run-time listeners) and several touches at once.
#include "UiTestSupport.h"

#include "runtime/Registration.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Text.h"

#include <cstring>

namespace uitest {

// The target of authored actions in these tests.
class ActionLog : public rt::Component {
public:
    int total = 0;
    std::string last;
    void Add(int n) { total += n; }
    void Name(std::string s) { last = std::move(s); }
};

RT_REGISTER_COMPONENT(ActionLog, "UiTestActionLog") {
    t.Method("Add", &ActionLog::Add);
    t.Method("Name", &ActionLog::Name);
}

namespace {

// The button scene names the runtime's UI types and the action log.
void RegisterButtonSceneTypes() {
    rt::RegisterRuntimeTypes(rt::Registry::Get());
    RegisterComponent_ActionLog(rt::Registry::Get());
}

constexpr int kW = 960, kH = 540; // 0.5 px per canvas unit

// An element of `size` units whose centre is at screen pixel `centre`.
Layout At(Vec2 centre, Vec2 size) {
    return {{0, 0}, {0, 0}, {0.5f, 0.5f}, size, centre * 2.0f};
}

Button* MakeButton(UiWorld& w, const std::string& name, Vec2 centre, Vec2 size, int* clicks,
                   rt::Object* parent = nullptr) {
    Image* img = w.ImageAt(name, At(centre, size), Color::White(), parent);
    auto* b = img->object().AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
}

TEST(UiPointer, OverUiCountsOnlyRaycastTargets) {
    UiWorld world(kW, kH);
    // A: pixels 100..300 x 100..300, raycast target. B above it, decorative: 200..400 x 150..250.
    world.ImageAt("A", At({200, 200}, {400, 400}), kRed);
    Image* b = world.ImageAt("B", At({300, 200}, {400, 200}), kGreen);
    b->raycastTarget = false;
    struct Case {
        const char* name;
        Vec2 p;
        bool over;
    } cases[] = {
        {"over A only", {150, 280}, true},
        {"over A under decorative B", {250, 200}, true},
        {"over decorative B only", {350, 200}, false},
        {"over nothing", {600, 400}, false},
    };
    int id = 1;
    for (const auto& c : cases) {
        world.Down(id, c.p);
        world.Frame();
        EXPECT_EQ(world.events().IsPointerOverUI(id), c.over) << c.name;
        world.Up(id, c.p);
        world.Frame();
        ++id;
    }
    EXPECT_FALSE(world.events().IsPointerOverUI(99)) << "a pointer that is not down";
    // The mouse without a button: its position is tested.
    world.Move(0, {150, 280});
    world.Frame();
    EXPECT_TRUE(world.events().IsPointerOverUI(0));
    world.Move(0, {350, 200});
    world.Frame();
    EXPECT_FALSE(world.events().IsPointerOverUI(0));
}

TEST(UiPointer, PressGoesToTheTopMostElement) {
    UiWorld world(kW, kH);
    int under = 0, over = 0, low = 0, high = 0;
    // Under: 100..300 x 100..300; Over, a later sibling: 200..400 x 100..300.
    MakeButton(world, "Under", {200, 200}, {400, 400}, &under);
    MakeButton(world, "Over", {300, 200}, {400, 400}, &over);
    world.Tap(1, {250, 200});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    world.Tap(1, {150, 200});
    EXPECT_EQ(under, 1);

    // A decorative image on top does not block; a raycast one does (it handles nothing, so no click).
    Image* deco = world.ImageAt("Deco", At({250, 200}, {200, 200}), kGreen);
    deco->raycastTarget = false;
    world.Tap(1, {250, 200});
    EXPECT_EQ(over, 2);
    deco->raycastTarget = true;
    world.Tap(1, {250, 200});
    EXPECT_EQ(over, 2);
    EXPECT_EQ(under, 1);
    deco->object().SetActive(false);

    // A label over a button passes the press on to the button it belongs to.
    Button* labelled = MakeButton(world, "Labelled", {700, 200}, {200, 200}, nullptr);
    int labelledClicks = 0;
    labelled->onClick.AddListener([&] { ++labelledClicks; });
    auto* label = world.Element("Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &labelled->object())
                      ->object()
                      .AddComponent<Text>();
    label->text = "Go";
    label->raycastTarget = true;
    world.Tap(1, {700, 200});
    EXPECT_EQ(labelledClicks, 1);

    // Canvases: a higher sortingOrder wins even when enabled earlier; a lower one loses even when later.
    Canvas* lowCanvas = world.NewCanvas("Low", -1);
    MakeButton(world, "LowButton", {250, 200}, {100, 100}, &low, &lowCanvas->object());
    world.Tap(1, {250, 200});
    EXPECT_EQ(over, 3);
    EXPECT_EQ(low, 0);
    Canvas* highCanvas = world.NewCanvas("High", 1);
    MakeButton(world, "HighButton", {250, 200}, {100, 100}, &high, &highCanvas->object());
    world.Tap(1, {250, 200});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(over, 3);
    // And draws on top accordingly.
    EXPECT_EQ(world.events().RaycastTop({250, 200})->object().name, "HighButton");
}

TEST(UiButton, TintFollowsPressAndInteractable) {
    UiWorld world(kW, kH);
    int clicks = 0;
    Button* b = MakeButton(world, "B", {200, 200}, {200, 200}, &clicks);
    b->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    b->disabledColor = {1, 1, 1, 0.25f};
    Image* img = b->GetComponent<Image>();
    world.Frame();
    EXPECT_TRUE(Near(img->drawColor(), b->normalColor));

    // Mouse hover highlights only where hover is wanted (not on touch screens).
    b->highlightedColor = {0.8f, 0.9f, 1, 1};
    world.Move(0, {200, 200});
    world.Frame();
    EXPECT_EQ(b->state(), SelectionState::Normal);
    world.events().hoverWithMouse = true;
    world.Frame();
    EXPECT_EQ(b->state(), SelectionState::Highlighted);
    EXPECT_TRUE(Near(img->drawColor(), b->highlightedColor));
    world.Move(0, {400, 400});
    world.Frame();
    EXPECT_EQ(b->state(), SelectionState::Normal);
    world.events().hoverWithMouse = false;

    world.Down(1, {200, 200});
    world.Frame();
    EXPECT_EQ(b->state(), SelectionState::Pressed);
    EXPECT_TRUE(Near(world.At(200, 200), {0.5f, 0.5f, 0.5f, 1})) << Str(world.At(200, 200));
    // Sliding off while held drops the pressed look; releasing off the button is no click.
    world.Move(1, {400, 400});
    world.Frame();
    EXPECT_NE(b->state(), SelectionState::Pressed);
    world.Up(1, {400, 400});
    world.Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Near(img->drawColor(), b->normalColor));

    b->SetInteractable(false);
    EXPECT_FALSE(b->Interactable());
    EXPECT_TRUE(Near(img->drawColor(), b->disabledColor));
    world.Tap(1, {200, 200});
    b->Click();
    EXPECT_EQ(clicks, 0);
    rt::Json state;
    rt::Registry::Get().FindFor(*b)->inspect(*b, state);
    EXPECT_EQ(state["interactable"], false);

    b->SetInteractable(true);
    world.Tap(1, {200, 200});
    EXPECT_EQ(clicks, 1);
    b->object().SetActive(false);
    EXPECT_FALSE(b->Interactable()) << "an inactive button cannot be pressed by tools either";
}

const char* kButtonScene = R"({"objects": [{
  "name": "Menu", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Log", "components": [{"type": "UiTestActionLog"}]},
    {"name": "Play", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 200],
       "anchoredPosition": [400, 400]},
      {"type": "Image"},
      {"type": "Button", "onClick": [
        {"target": "Menu/Log", "component": "UiTestActionLog", "method": "Add", "arg": 5},
        {"target": "Menu/Log", "component": "UiTestActionLog", "method": "Name", "arg": "play"}]}]}]}]})";

TEST(UiButton, AuthoredActionsSurviveRemoveAllListeners) {
    RegisterButtonSceneTypes();
    UiWorld world(kW, kH);
    auto file = rt::ContentLoader::PrepareText("menu", kButtonScene);
    ASSERT_TRUE(file) << rt::ContentLoader::LastError();
    auto roots = rt::ContentLoader::Build(*file);
    ASSERT_EQ(roots.size(), 1u);
    auto* log = roots[0]->FindChild("Log")->GetComponent<ActionLog>();
    auto* button = roots[0]->FindChild("Play")->GetComponent<Button>();
    ASSERT_TRUE(log && button);
    ASSERT_EQ(button->actions.size(), 2u);
    int listener = 0;
    button->onClick.AddListener([&] { ++listener; });
    world.Frame();

    world.Tap(1, {200, 200}); // the button's centre: 400 units from the corner
    EXPECT_EQ(log->total, 5);
    EXPECT_EQ(log->last, "play");
    EXPECT_EQ(listener, 1);

    button->onClick.RemoveAllListeners();
    world.Tap(1, {200, 200});
    button->Click(); // as the automation driver presses it
    EXPECT_EQ(log->total, 15);
    EXPECT_EQ(listener, 1);
    EXPECT_EQ(button->actions.size(), 2u);

    // A removed listener goes; the others stay.
    int a = 0, b = 0;
    auto idA = button->onClick.AddListener([&] { ++a; });
    button->onClick.AddListener([&] { ++b; });
    button->onClick.RemoveListener(idA);
    button->Click();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(UiButton, BadAuthoredActionsAreRejectedWhenRead) {
    const struct {
        const char* name;
        const char* from;
        const char* to;
        const char* mentions;
    } cases[] = {
        {"unknown operation", "\"method\": \"Add\"", "\"method\": \"Ad\"", "Ad"},
        {"wrong argument kind", "\"arg\": 5", "\"arg\": \"five\"", "integer"},
        {"unknown component", "\"component\": \"UiTestActionLog\", \"method\": \"Add\"",
         "\"component\": \"Nope\", \"method\": \"Add\"", "Nope"},
        {"missing target",
         "\"target\": \"Menu/Log\", \"component\": \"UiTestActionLog\", \"method\": \"Add\"",
         "\"target\": \"Menu/Gone\", \"component\": \"UiTestActionLog\", \"method\": \"Add\"", "Menu/Gone"},
    };
    RegisterButtonSceneTypes();
    rt::Engine engine;
    for (const auto& c : cases) {
        std::string text = kButtonScene;
        auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.name;
        text.replace(at, std::strlen(c.from), c.to);
        EXPECT_FALSE(rt::ContentLoader::PrepareText(std::string("bad-") + c.name, text)) << c.name;
        EXPECT_NE(rt::ContentLoader::LastError().find(c.mentions), std::string::npos)
            << c.name << ": " << rt::ContentLoader::LastError();
    }
}

TEST(UiTouch, TwoTouchesAtOnceEachHitTheirOwnButton) {
    UiWorld world(kW, kH);
    int left = 0, right = 0;
    Button* l = MakeButton(world, "Left", {200, 270}, {300, 300}, &left);
    Button* r = MakeButton(world, "Right", {700, 270}, {300, 300}, &right);
    world.Down(1, {200, 270});
    world.Down(2, {700, 270});
    world.Frame();
    EXPECT_EQ(l->state(), SelectionState::Pressed);
    EXPECT_EQ(r->state(), SelectionState::Pressed);
    EXPECT_TRUE(world.events().IsPointerOverUI(1));
    EXPECT_TRUE(world.events().IsPointerOverUI(2));
    world.Up(1, {200, 270});
    world.Up(2, {700, 270});
    world.Frame();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);

    // Crossed releases: a touch that lands on the other button does not click either.
    world.Down(1, {200, 270});
    world.Down(2, {700, 270});
    world.Frame();
    world.Up(1, {700, 270});
    world.Frame();
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(l->state(), SelectionState::Normal);
    EXPECT_EQ(r->state(), SelectionState::Pressed) << "touch 2 still holds it";
    world.Up(2, {700, 270});
    world.Frame();
    EXPECT_EQ(right, 2);

    // Down and up within one frame still clicks: the press shows for a frame, the release follows.
    world.Down(3, {200, 270});
    world.Up(3, {200, 270});
    world.Frame();
    EXPECT_EQ(l->state(), SelectionState::Pressed);
    world.Frame();
    EXPECT_EQ(left, 2);
}

// Fingers reach the UI once each: the first finger is pointer 0 (the mouse) and touch 0 together,
// and that is one pointer to the event system, so a tap clicks once; a second finger clicks its own
// button, and the first finger counts as over the UI for whoever asks about pointer 0 (the pen).
TEST(UiTouch, FingerTapsClickOnceAndTheFirstFingerIsPointerZero) {
    UiWorld world(kW, kH);
    int left = 0, right = 0;
    MakeButton(world, "Left", {200, 270}, {300, 300}, &left);
    MakeButton(world, "Right", {700, 270}, {300, 300}, &right);
    auto finger = [](int64_t id, rt::PointerPhase phase, Vec2 p) { rt::Input::QueueFinger(id, phase, p); };

    finger(501, rt::PointerPhase::Down, {200, 270});
    world.Frame();
    EXPECT_TRUE(rt::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(world.events().IsPointerOverUI(0));
    ASSERT_NE(world.events().pointer(0), nullptr);
    EXPECT_EQ(world.events().pointer(1), nullptr) << "the finger is one pointer, not two";
    finger(501, rt::PointerPhase::Up, {200, 270});
    world.Frame();
    world.Frame();
    EXPECT_EQ(left, 1);

    // A second finger on the other button while the first holds its press.
    finger(501, rt::PointerPhase::Down, {200, 270});
    finger(502, rt::PointerPhase::Down, {700, 270});
    world.Frame();
    EXPECT_TRUE(world.events().IsPointerOverUI(1));
    finger(502, rt::PointerPhase::Up, {700, 270});
    world.Frame();
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 1) << "still held";
    finger(501, rt::PointerPhase::Up, {200, 270});
    world.Frame();
    world.Frame();
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 1);

    // Off the buttons the first finger is not over the UI: a stroke may start there.
    finger(503, rt::PointerPhase::Down, {480, 500});
    world.Frame();
    EXPECT_FALSE(world.events().IsPointerOverUI(0));
}

} // namespace
} // namespace uitest
