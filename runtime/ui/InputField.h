#pragma once
// A one-line editable text. Pressing it focuses it (through the EventSystem's selection); pressing
// anything else, Submit(), or the return key ends the edit and raises onEndEdit. Characters arrive
// through AppendText/Backspace, which the app feeds from the platform's text input (rt::Input has no
// text events). Text is UTF-8; the caret is a byte index kept on character boundaries.
#include "runtime/core/Component.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/UiEvent.h"

#include <string>

namespace rt::ui {

class Text;
class Graphic;

class InputField : public Component, public IUiDrawable, public ISelectHandler, public IDeselectHandler {
public:
    Handle<Text> textComponent;  // shows the text
    Handle<Graphic> placeholder; // shown while the text is empty
    int characterLimit = 0;      // characters; 0 = none
    bool interactable = true;
    Color caretColor = Color::Black();
    float caretWidth = 2;         // canvas units
    float caretBlinkRate = 0.85f; // blinks per second; 0 = always shown while focused

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string t); // notifies onValueChanged on a change
    void SetTextWithoutNotify(std::string t);
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int bytes); // snapped to a character boundary
    bool isFocused() const { return focused_; }

    void ActivateInputField();         // focus (selects it in the EventSystem when there is one)
    void DeactivateInputField();       // ends the edit
    void AppendText(std::string utf8); // inserts at the caret while focused
    void Backspace();                  // removes the character before the caret while focused
    void Submit() { DeactivateInputField(); }

    void Start() override { Refresh(); }
    void Update() override;
    void OnDisable() override;
    void OnSelect() override;
    void OnDeselect() override;
    void DrawUi(RenderContext& ctx) override;

    // The caret's rectangle in the text component's local units (needs a surface to measure text).
    Rect CaretRect(RenderContext& ctx) const;

    // Content reader access to the starting text.
    void SetAuthoredText(std::string t) {
        text_ = std::move(t);
        caret_ = static_cast<int>(text_.size());
    }

private:
    void Refresh();
    void EndEdit();
    std::string text_;
    int caret_ = 0;
    bool focused_ = false;
    double focusTime_ = 0;
};

} // namespace rt::ui
