#pragma once
// Routes pointers to UI elements. Each frame (right after rt::InputSystem, so add it to the engine
// after that system) every pointer — the mouse and each touch, several at once — is hit-tested against
// every enabled canvas: the top-most raycast-target graphic under it wins (canvases by sortingOrder,
// then drawing order inside a canvas). Events go to the nearest component, on that element or a parent,
// implementing the matching handler interface below.
//
// Press -> down; movement beyond dragThreshold pixels -> begin-drag, drag..., end-drag to the nearest
// drag handler; release -> up to what took the down, and click when released over the element that
// took the down and no other element took the drag.
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/core/System.h"

#include <map>
#include <vector>

namespace rt {
class Engine;
class Object;
class Component;
} // namespace rt

namespace rt::ui {

class Graphic;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;         // screen pixels, bottom-left origin
    Vec2 delta;            // since the last event of this pointer
    Vec2 pressPosition;    // where it went down
    float scrollDelta = 0; // mouse wheel notches this frame (positive: away from the user)
    bool dragging = false;
    bool eligibleForClick = false;
    Handle<Object> pointerEnter;    // element under the pointer
    Handle<Component> pointerPress; // took the down
    Handle<Component> pointerDrag;  // takes (or would take) the drag
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData&) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData&) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData&) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData&) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData&) = 0;
};
// Sent on press to the element that would take a drag (a scroll view stops its fling here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData&) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData&) = 0;
};
// The mouse wheel turned over the element (pointer 0's position).
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData&) = 0;
};
// Focus for keyboard-like input (input fields).
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

class EventSystem : public System {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* Current();

    float dragThreshold = 10; // screen pixels
    // Mouse hover (pointer 0 while no button is held) sends enter/exit; off for touch screens.
    bool hoverWithMouse = false;

    void FrameBegin(float unscaledDt) override;

    // Whether the pointer is over a raycast-target UI element this frame. For a pointer that is not
    // down, the mouse position is tested (pointer 0) or false.
    bool IsPointerOverUI(int pointerId) const;
    // The top-most raycast-target graphic at a screen point across every canvas, or nullptr.
    Graphic* RaycastTop(Vec2 screen) const;

    // The focused element (an input field), or nullptr.
    Component* selected() const { return selected_.get(); }
    void SetSelected(Component* c);

    // The nearest component on `o` or a parent implementing I (enabled, on an active object).
    template <class I> static I* FindHandler(Object* o);
    // The state of a pointer that is down, or nullptr.
    const PointerEventData* pointer(int pointerId) const;

private:
    void Press(PointerEventData& p);
    void Move(PointerEventData& p, Vec2 pos);
    void Release(PointerEventData& p);
    void UpdateEnter(PointerEventData& p, Object* now);

    Engine& engine_;
    std::map<int, PointerEventData> pointers_;
    std::map<int, bool> overUI_; // every pointer seen this frame, ended ones included
    PointerEventData hover_;
    Handle<Component> selected_;
    EventSystem* previous_ = nullptr;
};

} // namespace rt::ui

#include "runtime/core/Object.h"

namespace rt::ui {
template <class I> I* EventSystem::FindHandler(Object* o) {
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
        Object& obj = t->object();
        if (!obj.activeInHierarchy()) return nullptr;
        for (auto& c : obj.components())
            if (!c->IsRemoved() && c->enabled())
                if (auto* h = dynamic_cast<I*>(c.get())) return h;
    }
    return nullptr;
}
} // namespace rt::ui
