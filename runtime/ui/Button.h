#pragma once
// A pressable element. Authored actions (from content) and run-time listeners (onClick) are kept
// apart: code that clears its listeners never removes what the content asked for.
#include "runtime/content/Codec.h"
#include "runtime/core/Clickable.h"
#include "runtime/core/Component.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/UiEvent.h"

#include <set>
#include <string>
#include <vector>

namespace rt::ui {

class Graphic;

// One authored call: {"target": "Path/To/Object", "component": "Type", "method": "Op", "arg": value}.
// The operation must be registered (RT_REGISTER_COMPONENT ... t.Method); "arg" is omitted or null
// for operations without an argument.
struct UiAction {
    Handle<Object> target;
    std::string component;
    std::string method;
    Json arg; // null: no argument
};

// Colours multiplied into the target graphic's colour for each state.
struct ColorTint {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// Runs authored actions; failures are logged (with the button's path) and do not stop the others.
void InvokeActions(const std::vector<UiAction>& actions, const Component& owner);

class Button : public Component,
               public Clickable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic; // empty: the graphic on the button's own object
    Color normalColor = ColorTint{}.normal;
    Color highlightedColor = ColorTint{}.highlighted;
    Color pressedColor = ColorTint{}.pressed;
    Color disabledColor = ColorTint{}.disabled;
    std::vector<UiAction> actions; // authored

    UiEvent<> onClick; // run-time listeners

    void Start() override { ApplyTint(); }
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    void Update() override { ApplyTint(); }

    // Clickable
    bool Interactable() const override;
    void Click() override;

    void SetInteractable(bool on);
    SelectionState state() const;
    Graphic* graphic() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

private:
    void ApplyTint();
    std::set<int> down_, inside_; // pointer ids
};

} // namespace rt::ui

namespace rt {
template <> struct Codec<ui::UiAction> {
    static bool Read(const Json& j, ui::UiAction& v, ReadContext& c);
    static Json Write(const ui::UiAction& v);
    static void Copy(ui::UiAction& dst, const ui::UiAction& src, const ObjectRemap& remap);
};
} // namespace rt
