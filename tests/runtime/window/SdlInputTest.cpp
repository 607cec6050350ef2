// SDL's events as rt::Input sees them: coordinates, buttons, keys, and touches that SDL also reports
// as a mouse (or the mouse as touches), which must not press twice.
#include "runtime/window/detail/SdlInput.h"

#include "runtime/input/Input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using rt::Input;
using rt::Vec2;
using rt::detail::IsFullscreenToggle;
using rt::detail::QueueSdlInput;
using rt::detail::SdlInputSpace;

// A 640x360 point window on a display of two pixels per point.
constexpr SdlInputSpace kSpace{640, 360, 1280, 720};

// The position is in window points from the top left, as SDL gives it. Passing SDL_TOUCH_MOUSEID
// as which marks the event as a mouse copy of a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
// Here x and y are fractions of the window from 0 to 1. The default device is an ordinary one;
// SDL_MOUSE_TOUCHID marks a touch made from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// Input keeps its state in statics, so it is reset on both sides of a test to stop held buttons or
// touches leaking into the next. Tests queue events, call Frame to make them visible, and then
// read Input.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    static void Frame() { Input::BeginFrame(1.0f / 60.0f); }
    // Acceptance is checked here for all queued events, including mouse or touch copies and keys
    // without a name: they count as handled even when they change nothing.
    static void Queue(const SDL_Event& e) {
        EXPECT_TRUE(QueueSdlInput(e, kSpace)) << "event type " << e.type;
    }
};

TEST_F(SdlInput, WindowPointsAndFingerFractionsBecomeScreenPixelsFromTheBottomLeft) {
    EXPECT_EQ(kSpace.FromWindow(0, 0), (Vec2{0, 720}));
    // Two pixels per point and a flipped y axis: x is 160 * 2 = 320 and y is 720 - 90 * 2 = 540.
    EXPECT_EQ(kSpace.FromWindow(160, 90), (Vec2{320, 540}));
    EXPECT_EQ(kSpace.FromWindow(640, 360), (Vec2{1280, 0}));
    EXPECT_EQ(kSpace.FromNormalised(0.25f, 0.25f), (Vec2{320, 540}));
    EXPECT_EQ(kSpace.FromNormalised(1, 1), (Vec2{1280, 0}));

    // No motion comes first, so the press itself has to bring the mouse position along.
    Queue(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 160, 90));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vec2{320, 540}));
    Queue(MouseMotion(320, 180));
    Frame();
    EXPECT_EQ(Input::mousePosition(), (Vec2{640, 360}));
}

TEST_F(SdlInput, MouseButtonsAreTheirOwnButtons) {
    const struct {
        Uint8 sdl;
        int button;
    } cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, 4}};
    for (const auto& c : cases) {
        Input::Reset();
        Queue(MouseButton(SDL_MOUSEBUTTONDOWN, c.sdl, 10, 10));
        Frame();
        // The loop also checks that the other mapped buttons stay up. The first extra button maps
        // to 4, not to 3.
        for (int b : {0, 1, 2, 4})
            EXPECT_EQ(Input::GetMouseButtonDown(b), b == c.button)
                << "SDL button " << int(c.sdl) << ", button " << b;
        Queue(MouseButton(SDL_MOUSEBUTTONUP, c.sdl, 10, 10));
        Frame();
        EXPECT_TRUE(Input::GetMouseButtonUp(c.button)) << "SDL button " << int(c.sdl);
    }
}

// SDL may report a finger as a touch and again as a mouse made from it: one press, the finger's.
TEST_F(SdlInput, ATouchIsOnePressEvenWhenSdlAlsoReportsItAsAMouse) {
    Queue(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
    Queue(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 180, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), (Vec2{640, 360}));

    // In the first step both reports named the same spot. Now they differ: the finger is at 0.75 *
    // 1280 = 960, while the mouse copy would give (200, 520).
    Queue(Finger(SDL_FINGERMOTION, 5, 0.75f, 0.5f));
    Queue(MouseMotion(100, 100, SDL_TOUCH_MOUSEID)); // somewhere else: it must not win
    Frame();
    EXPECT_EQ(Input::mousePosition(), (Vec2{960, 360}));

    Queue(Finger(SDL_FINGERUP, 5, 0.75f, 0.5f));
    Queue(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 480, 180, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The release is read in its own frame, and the touch must be gone by the one after it.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "no second press or release from the mouse copy";
}

// And the other way round: touches SDL makes from the mouse are not fingers.
TEST_F(SdlInput, AClickIsOnePressEvenWhenSdlAlsoReportsItAsATouch) {
    Queue(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    Queue(Finger(SDL_FINGERDOWN, 0, 0.9f, 0.9f, SDL_MOUSE_TOUCHID));
    Frame();
    // The mouse press itself counts as one touch, so a second one would show that the copy got
    // through. The copy would also have put the position at (1152, 72) instead of (20, 700).
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), (Vec2{20, 700}));
}

TEST_F(SdlInput, TwoFingersAreTwoTouchesAndOnlyTheFirstIsTheMouse) {
    Queue(Finger(SDL_FINGERDOWN, 11, 0.25f, 0.5f));
    Queue(Finger(SDL_FINGERDOWN, 12, 0.75f, 0.5f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{960, 360}));
    // Only the second finger moves, to the right edge. The mouse position must stay with the first
    // finger at 0.25 * 1280 = 320.
    Queue(Finger(SDL_FINGERMOTION, 12, 1.0f, 0.5f));
    Frame();
    EXPECT_EQ(Input::mousePosition(), (Vec2{320, 360}));
    EXPECT_EQ(Input::GetTouch(1).position, (Vec2{1280, 360}));
}

TEST_F(SdlInput, KeysWheelAndText) {
    Queue(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    Queue(Key(SDL_KEYDOWN, SDLK_q));
    Queue(Key(SDL_KEYDOWN, SDLK_7));
    // Keypad enter goes by the same name as the main key, so "return" is expected below.
    Queue(Key(SDL_KEYDOWN, SDLK_KP_ENTER));
    Queue(Key(SDL_KEYDOWN, SDLK_F5)); // no name: nothing
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The amount is a fraction and only the precise field is set, so the result has to come from
    // that field.
    wheel.wheel.preciseY = -1.5f;
    Queue(wheel);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "h\xc3\xa9");
    Queue(text);
    Frame();
    for (const char* k : {"escape", "q", "7", "return"})
        EXPECT_TRUE(Input::GetKeyDown(k)) << k;
    EXPECT_EQ(Input::mouseScrollDelta(), -1.5f);
    EXPECT_EQ(Input::inputString(), "h\xc3\xa9");

    Queue(Key(SDL_KEYUP, SDLK_q));
    // Escape has been down since the first frame. The repeat must leave it held without reporting
    // another press.
    Queue(Key(SDL_KEYDOWN, SDLK_ESCAPE, 0, 1)); // a repeat is no new press
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("q"));
    EXPECT_FALSE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKey("escape"));
}

// The false result tells the caller that the event was not taken as input.
TEST_F(SdlInput, OtherEventsAreNotInput) {
    for (Uint32 type : {Uint32(SDL_QUIT), Uint32(SDL_WINDOWEVENT), Uint32(SDL_APP_WILLENTERBACKGROUND)}) {
        SDL_Event e{};
        e.type = type;
        EXPECT_FALSE(QueueSdlInput(e, kSpace)) << "event type " << type;
    }
}

TEST(SdlFullscreenToggle, F11OrAltEnterPressedOnce) {
    // Alt on either side works with either enter key. Repeats must not count, or holding F11 would
    // keep switching back and forth.
    const struct {
        SDL_Event e;
        bool toggles;
        const char* name;
    } cases[] = {
        {Key(SDL_KEYDOWN, SDLK_F11), true, "F11"},
        {Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), true, "alt+enter"},
        {Key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT), true, "alt+keypad enter"},
        {Key(SDL_KEYDOWN, SDLK_RETURN), false, "enter alone"},
        {Key(SDL_KEYDOWN, SDLK_F11, 0, 1), false, "F11 repeating"},
        {Key(SDL_KEYUP, SDLK_F11), false, "F11 released"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFullscreenToggle(c.e), c.toggles) << c.name;
}

} // namespace
