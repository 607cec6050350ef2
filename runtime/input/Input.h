#pragma once
// Pointer, touch and key state for the current frame. Platform code, tests and the automation driver
// queue events; they take effect at the start of the next frame, so every behaviour of a frame sees
// the same state. The mouse (pointer id 0) also acts as touch 0, and so does the first finger on a
// touch screen: drawing, dragging and the UI work the same with either.
#include "runtime/core/Math.h"
#include "runtime/core/System.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class PointerPhase { Down, Move, Up };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 deltaPosition;  // since the last frame
    float deltaTime = 0; // since the last change
    TouchPhase phase = TouchPhase::Began;
};

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int w, int h);
};

class Input {
public:
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();
    static float mouseScrollDelta();
    static int touchCount();
    static Touch GetTouch(int index);
    // Key names: "escape" (the back key), "space", "return", letters "a".."z", digits "0".."9".
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    // A direction from the keys held: "Horizontal" is -1 for the left arrow or "a", +1 for the right
    // arrow or "d"; "Vertical" the same for down/"s" and up/"w". Opposite keys cancel; any other
    // axis name reads 0.
    static float GetAxis(std::string_view axis);

    // Positions must be finite and within kMaxCoordinate pixels of the origin: anything else is
    // dropped here with one log line, so no later arithmetic (strokes, physics, animation times)
    // sees NaN or a value that overflows when converted. QueuePointer and QueueFinger return whether
    // the event was queued.
    static constexpr float kMaxCoordinate = 1e6f;
    static bool AcceptsPosition(Vec2 screen);

    static bool QueuePointer(int id, PointerPhase phase, Vec2 screen);
    // A finger on a touch screen; `finger` names it while it is down (the platform's id). Every
    // finger is a touch. The first one on an empty screen is the primary finger: it is pointer 0, so
    // mouse button 0 and the mouse position follow it. Fingers that join it are touches 1 and up
    // and never move the mouse; when the primary finger lifts the mouse button is released, and no
    // other finger takes the pointer over until all have lifted. Moves and lifts of fingers that are
    // not down are ignored.
    static bool QueueFinger(int64_t finger, PointerPhase phase, Vec2 screen);
    static void QueueKey(std::string key, bool down);
    static void QueueScroll(float delta);
    // Text typed (UTF-8), as the platform's text input reports it; read with inputString().
    static void QueueText(std::string utf8);
    // The text typed this frame.
    static const std::string& inputString();
    static void Reset();

    // Applies the queued events; called once at the start of every frame.
    static void BeginFrame(float unscaledDt);
};

// Hooks the input state into an engine's frame.
class InputSystem : public System {
public:
    void FrameBegin(float unscaledDt) override { Input::BeginFrame(unscaledDt); }
};

} // namespace rt

namespace rt {
// World <-> screen mapping used when input is given in world units (automation, tools). The camera
// installs the real one; until then a default view of 10 world units in height centred on the origin.
class ScreenMapping {
public:
    static Vec2 WorldToScreen(Vec2 world);
    static Vec2 ScreenToWorld(Vec2 screen);
    static void Install(std::function<Vec2(Vec2)> worldToScreen, std::function<Vec2(Vec2)> screenToWorld);
};
} // namespace rt
