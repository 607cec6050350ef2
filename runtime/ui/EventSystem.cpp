/*
 * Turns the frame's touches, wheel and mouse hover into UI callbacks. FrameBegin keeps one
 * PointerEventData per finger id and takes a touch through Press when first seen, Move on each
 * frame and Release at its end, so one that begins and ends within a frame still gets all three.
 * Press records which components own the press and the drag; Move and Release then talk to those
 * owners, wherever the pointer has gone since. The wheel and hover come after the touches, because
 * hover needs to know whether pointer 0 is down. Targets are kept as Handles, since a callback may
 * remove objects.
 */
#include "runtime/ui/EventSystem.h"

#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"

#include <algorithm>
#include <set>

namespace rt::ui {

namespace {
EventSystem* g_current = nullptr;

// Handler interfaces do not derive from Component, so this is a cross-cast resolved at run time;
// it gives nullptr when the implementer is not a component.
template <class I> Component* AsComponent(I* h) {
    return h ? dynamic_cast<Component*>(h) : nullptr;
}
// An empty handle yields nullptr too, since dynamic_cast passes null through, so callers need only
// test the result.
template <class I> I* As(const Handle<Component>& h) {
    return dynamic_cast<I*>(h.get());
}

// Handles, as enter/exit handlers may remove objects of the chain while it is walked.
std::vector<Handle<Object>> Chain(Object* o) {
    std::vector<Handle<Object>> out;
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        out.emplace_back(&t->object());
    return out;
}
bool InChain(const std::vector<Handle<Object>>& chain, const Handle<Object>& o) {
    return std::find(chain.begin(), chain.end(), o) != chain.end();
}

// Calls fn on every enabled component of `o` implementing I (handlers may remove components, so
// the list is taken first and each is re-checked).
template <class I, class F> void ForEachOn(Object& o, F fn) {
    // Enter and exit reach all matching components of an object, unlike the other pointer events,
    // which go to the single one FindHandler picks.
    std::vector<Handle<Component>> list;
    for (auto& c : o.components())
        if (!c->IsRemoved() && c->enabled() && dynamic_cast<I*>(c.get())) list.emplace_back(c.get());
    for (auto& h : list)
        if (auto* i = As<I>(h)) fn(*i);
}
} // namespace

// Instances stack through previous_: the newest is Current, and destroying it restores the one
// before.
EventSystem::EventSystem(Engine& engine) : engine_(engine), previous_(g_current) {
    g_current = this;
}
EventSystem::~EventSystem() {
    if (g_current == this) g_current = previous_;
}
EventSystem* EventSystem::Current() {
    return g_current;
}

Graphic* EventSystem::RaycastTop(Vec2 screen) const {
    auto canvases = Canvas::ActiveCanvases(engine_);
    // ActiveCanvases lists the bottom-most canvas first, so it is walked backwards and the first
    // hit wins.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (Graphic* g = (*it)->Raycast(screen)) return g;
    return nullptr;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    // Pointers handled this frame answer from the recorded result, which also covers a touch that
    // has just ended.
    auto it = overUI_.find(pointerId);
    if (it != overUI_.end()) return it->second;
    if (pointerId == 0) return RaycastTop(Input::mousePosition()) != nullptr;
    return false;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::SetSelected(Component* c) {
    // Selecting the focused component again sends nothing. Otherwise selected_ is switched before
    // the callbacks, so OnDeselect already sees the new focus; null simply clears it.
    if (selected_.get() == c) return;
    Handle<Component> old = selected_;
    selected_ = Handle<Component>(c);
    if (auto* d = As<IDeselectHandler>(old)) d->OnDeselect();
    if (auto* s = As<ISelectHandler>(selected_)) s->OnSelect();
}

void EventSystem::FrameBegin(float) {
    std::set<int> seen;
    overUI_.clear();
    int n = Input::touchCount();
    for (int i = 0; i < n; ++i) {
        Touch t = Input::GetTouch(i);
        seen.insert(t.fingerId);
        auto it = pointers_.find(t.fingerId);
        if (it != pointers_.end() && t.phase == TouchPhase::Began) { // a new press on a reused id
            Release(it->second);
            pointers_.erase(it);
            // With the old press released, resetting the iterator sends this touch through the
            // creation branch below as a new pointer.
            it = pointers_.end();
        }
        if (it == pointers_.end()) {
            PointerEventData p;
            p.pointerId = t.fingerId;
            // A press and moves may arrive in one frame: go down where it started, then move.
            p.position = t.position - t.deltaPosition;
            // A touch now at x = 130 with a delta of 30 is pressed at 100, and the Move below then
            // carries it 30 pixels, enough to start a drag in the same frame at the default
            // threshold.
            it = pointers_.emplace(t.fingerId, std::move(p)).first;
            Press(it->second);
        }
        Move(it->second, t.position);
        // Must be read before Release, which clears pointerEnter; otherwise a touch ending this
        // frame would never count as over the UI.
        overUI_[t.fingerId] = it->second.pointerEnter.get() != nullptr;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            Release(it->second);
            pointers_.erase(it);
        }
    }
    // Pointers that vanished without an end (input reset) are released where they were.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        Release(it->second);
        it = pointers_.erase(it);
    }
    if (float wheel = Input::mouseScrollDelta(); wheel != 0) {
        PointerEventData e;
        e.position = Input::mousePosition();
        e.scrollDelta = wheel;
        Graphic* g = RaycastTop(e.position);
        if (auto* h = FindHandler<IScrollHandler>(g ? &g->object() : nullptr)) h->OnScroll(e);
    }
    // The mouse shares id 0 with a pressed pointer, so hover is tracked in its own record and
    // stops while pointer 0 is down. The branch below then sends the exits still owed, also when
    // hoverWithMouse is turned off.
    if (hoverWithMouse && !pointers_.count(0)) {
        hover_.pointerId = 0;
        hover_.position = Input::mousePosition();
        Graphic* g = RaycastTop(hover_.position);
        UpdateEnter(hover_, g ? &g->object() : nullptr);
    } else if (hover_.pointerEnter) {
        UpdateEnter(hover_, nullptr);
    }
}

// Notifies only the objects whose state changes. Moving from button A to button B inside panel P
// sends exit to A and enter to B, while P, present in both chains, hears nothing. Exits go out
// before enters, each from the innermost object upwards, and a null `now` exits the whole old
// chain.
void EventSystem::UpdateEnter(PointerEventData& p, Object* now) {
    Object* before = p.pointerEnter.get();
    if (before == now) return;
    auto oldChain = Chain(before), newChain = Chain(now);
    p.pointerEnter = Handle<Object>(now);
    for (const auto& o : oldChain)
        if (o && !InChain(newChain, o))
            ForEachOn<IPointerExitHandler>(*o, [&](IPointerExitHandler& h) { h.OnPointerExit(p); });
    for (const auto& o : newChain)
        if (o && !InChain(oldChain, o))
            ForEachOn<IPointerEnterHandler>(*o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p); });
}

void EventSystem::Press(PointerEventData& p) {
    Graphic* g = RaycastTop(p.position);
    Object* hit = g ? &g->object() : nullptr;
    UpdateEnter(p, hit);
    p.pressPosition = p.position;
    p.delta = {};
    p.dragging = false;
    p.eligibleForClick = true;

    // A press anywhere else takes focus away from the focused element.
    SetSelected(AsComponent(FindHandler<ISelectHandler>(hit)));

    // A down handler anywhere up the chain is preferred, even over a nearer click handler. Without
    // one, the click handler owns the press, so an element that only implements click still works.
    if (auto* down = FindHandler<IPointerDownHandler>(hit)) {
        p.pointerPress = Handle<Component>(AsComponent(down));
        down->OnPointerDown(p);
    } else {
        p.pointerPress = Handle<Component>(AsComponent(FindHandler<IPointerClickHandler>(hit)));
    }
    // The drag owner is fixed here for the whole gesture, but stays idle until Move passes the
    // threshold.
    p.pointerDrag = Handle<Component>(AsComponent(FindHandler<IDragHandler>(hit)));
    if (auto* init = As<IInitializePotentialDragHandler>(p.pointerDrag)) init->OnInitializePotentialDrag(p);
}

void EventSystem::Move(PointerEventData& p, Vec2 pos) {
    p.delta = pos - p.position;
    p.position = pos;
    Graphic* g = RaycastTop(pos);
    UpdateEnter(p, g ? &g->object() : nullptr);
    // Distance is measured from the press point, not per frame, so slow movement adds up: an
    // offset of (6, 8) has length 10 and starts a drag at the default threshold.
    if (p.pointerDrag && !p.dragging && (pos - p.pressPosition).Length() >= dragThreshold) {
        p.dragging = true;
        if (auto* b = As<IBeginDragHandler>(p.pointerDrag)) b->OnBeginDrag(p);
        // Another element takes the drag: the press is cancelled, so no click follows.
        if (p.pointerPress && p.pointerPress.get() != p.pointerDrag.get()) {
            if (auto* up = As<IPointerUpHandler>(p.pointerPress)) up->OnPointerUp(p);
            p.eligibleForClick = false;
            p.pointerPress.reset();
        }
    }
    // Runs in the same call as OnBeginDrag, so the first OnDrag follows at once with that step's
    // delta. A pointer held still sends none.
    if (p.dragging && (p.delta.x != 0 || p.delta.y != 0))
        if (auto* d = As<IDragHandler>(p.pointerDrag)) d->OnDrag(p);
}

void EventSystem::Release(PointerEventData& p) {
    if (auto* up = As<IPointerUpHandler>(p.pointerPress)) up->OnPointerUp(p);
    Graphic* g = RaycastTop(p.position);
    Component* clickTarget = AsComponent(FindHandler<IPointerClickHandler>(g ? &g->object() : nullptr));
    // The component found under the release point must be the very one that owns the press. When
    // that component also owns the drag, Move leaves eligibleForClick set, so a click can still
    // follow a drag.
    if (p.eligibleForClick && clickTarget && clickTarget == p.pointerPress.get())
        if (auto* c = As<IPointerClickHandler>(p.pointerPress)) c->OnPointerClick(p);
    if (p.dragging)
        if (auto* e = As<IEndDragHandler>(p.pointerDrag)) e->OnEndDrag(p);
    p.dragging = false;
    p.pointerPress.reset();
    p.pointerDrag.reset();
    // Exits come last, after up, click and end-drag, so those handlers still see pointerEnter.
    UpdateEnter(p, nullptr);
}

} // namespace rt::ui
