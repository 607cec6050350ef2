/*
 * Checks and runs authored button actions, and keeps a button's tint in step with its pointers.
 * Content is checked against the component registry when it is read, while targets and components
 * are looked up again at each press. Pointer handlers add and remove ids in two shared sets,
 * state() derives the look from them, and ApplyTint writes the matching colour to the graphic. A
 * click runs the authored actions first and the run-time listeners after them.
 */
#include "runtime/ui/Button.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"

namespace rt {

bool Codec<ui::UiAction>::Read(const Json& j, ui::UiAction& v, ReadContext& c) {
    if (!j.is_object()) return c.Fail("expected an action {\"target\", \"component\", \"method\", \"arg\"}");
    for (const char* key : {"target", "component", "method"})
        if (!j.contains(key) || !j[key].is_string())
            return c.Fail(std::string("action needs a string \"") + key + "\"");
    v.component = j["component"].get<std::string>();
    v.method = j["method"].get<std::string>();
    v.arg = j.contains("arg") ? j["arg"] : Json();
    // Misspelt operations are content faults: report them when the file is read, not when pressed.
    const TypeInfo* type = Registry::Get().Find(v.component);
    if (!type) return c.Fail("unknown component type '" + v.component + "'");
    const MethodInfo* m = type->FindMethod(v.method);
    if (!m) return c.Fail("component '" + v.component + "' has no operation '" + v.method + "'");
    // The converted value is dropped: this only proves that the JSON fits the operation's
    // argument. InvokeActions later passes on the JSON itself.
    Arg a;
    std::string error;
    if (!ArgFromJson(v.arg, m->arg, a, error)) return c.Fail(v.component + "." + v.method + ": " + error);
    return Codec<Handle<Object>>::Read(j["target"], v.target, c);
}

Json Codec<ui::UiAction>::Write(const ui::UiAction& v) {
    Json j = {
        {"target", Codec<Handle<Object>>::Write(v.target)}, {"component", v.component}, {"method", v.method}};
    // A null argument is left out, and Read turns a missing "arg" back into null, so the round
    // trip holds.
    if (!v.arg.is_null()) j["arg"] = v.arg;
    return j;
}

void Codec<ui::UiAction>::Copy(ui::UiAction& dst, const ui::UiAction& src, const ObjectRemap& remap) {
    Codec<Handle<Object>>::Copy(dst.target, src.target, remap);
    dst.component = src.component;
    dst.method = src.method;
    dst.arg = src.arg;
}

} // namespace rt

namespace rt::ui {

void InvokeActions(const std::vector<UiAction>& actions, const Component& owner) {
    auto copy = actions; // an action may change the list (load content, destroy the button)
    for (const auto& a : copy) {
        Object* target = a.target.get();
        // Worked out afresh on each pass and before the call, because an action may remove the
        // owner, whose object is then no longer asked for its path.
        std::string where = owner.IsRemoved() ? std::string("UI action") : owner.object().Path();
        if (!target) {
            Log::Warning(where + ": action " + a.component + "." + a.method + " has no target (removed?)");
            continue;
        }
        Component* comp = target->GetComponentByName(a.component);
        if (!comp) {
            Log::Warning(where + ": '" + target->Path() + "' has no component '" + a.component + "'");
            continue;
        }
        std::string error;
        if (!CallOperation(*comp, a.method, a.arg, error)) Log::Warning(where + ": " + error);
    }
}

Graphic* Button::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

bool Button::Interactable() const {
    return interactable && isActiveAndEnabled();
}

void Button::Click() {
    if (!Interactable()) return;
    // An action may destroy this button. The handle then tests false and the onClick member is not
    // touched.
    Handle<Component> self(this);
    InvokeActions(actions, *this);
    if (self) onClick.Invoke();
}

void Button::SetInteractable(bool on) {
    interactable = on;
    // Forgetting the presses means a pointer held through off and on again shows Highlighted, not
    // Pressed, since its id stays in inside_.
    if (!on) down_.clear();
    ApplyTint();
}

// Pressed needs one pointer that is both down and inside. With down_ {1} and inside_ {2} the
// result is Highlighted; if pointer 1 then enters while still held, it becomes Pressed.
SelectionState Button::state() const {
    if (!Interactable()) return SelectionState::Disabled;
    for (int id : down_)
        if (inside_.count(id)) return SelectionState::Pressed;
    return inside_.empty() ? SelectionState::Normal : SelectionState::Highlighted;
}

// Also runs from Update, so a colour or flag assigned directly shows at the next update, and a
// tint set on the graphic by other code is overwritten.
void Button::ApplyTint() {
    Graphic* g = graphic();
    if (!g) return;
    switch (state()) {
    case SelectionState::Normal:
        g->tint = normalColor;
        break;
    case SelectionState::Highlighted:
        g->tint = highlightedColor;
        break;
    case SelectionState::Pressed:
        g->tint = pressedColor;
        break;
    case SelectionState::Disabled:
        g->tint = disabledColor;
        break;
    }
}

void Button::OnDisable() {
    // Ids kept here would make the button look pressed or hovered when it is enabled again.
    down_.clear();
    inside_.clear();
    ApplyTint();
}

void Button::OnPointerDown(PointerEventData& e) {
    if (!Interactable()) return;
    down_.insert(e.pointerId);
    ApplyTint();
}
void Button::OnPointerUp(PointerEventData& e) {
    down_.erase(e.pointerId);
    ApplyTint();
}
void Button::OnPointerClick(PointerEventData&) {
    Click();
}
void Button::OnPointerEnter(PointerEventData& e) {
    // Recorded even while not interactable, unlike a press, so a button switched on under a
    // resting pointer is highlighted at once.
    inside_.insert(e.pointerId);
    ApplyTint();
}
void Button::OnPointerExit(PointerEventData& e) {
    inside_.erase(e.pointerId);
    ApplyTint();
}

RT_REGISTER_COMPONENT(Button, "Button") {
    t.Field("interactable", &Button::interactable);
    t.Field("targetGraphic", &Button::targetGraphic);
    t.Field("normalColor", &Button::normalColor);
    t.Field("highlightedColor", &Button::highlightedColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
    // The content key "onClick" fills the authored actions, not the onClick listener member.
    t.Field("onClick", &Button::actions);
    t.Method("Click", &Button::Click);
    t.Method("SetInteractable", &Button::SetInteractable);
    // Reports the effective value, which is false on a disabled component even when the field is
    // true.
    t.Inspect([](const Button& b, Json& out) { out["interactable"] = b.Interactable(); });
}

} // namespace rt::ui
