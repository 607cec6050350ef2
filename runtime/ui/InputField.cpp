/*
 * Turns each frame's typed input into edits of one string, mirrors that string into a separate
 * text component and draws a blinking caret over it. Focus gates the editing: Update, AppendText,
 * Backspace and DrawUi do nothing without it. An edit changes text_ and caret_ together, then runs
 * Refresh before raising onValueChanged, so listeners find a display that already matches. The
 * ways out of focus meet in EndEdit, which clears the flag before it raises onEndEdit, so one
 * focus gives one event.
 */
#include "runtime/ui/InputField.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

#include <cmath>

namespace rt::ui {

namespace {
// Bytes after the first of a UTF-8 character have the form 10xxxxxx. In "é" (C3 A9), C3 & C0 is
// C0, a lead byte, and A9 & C0 is 80, a continuation.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
// Counts code points, so a letter followed by a separate combining accent uses up two of
// characterLimit.
int CountChars(const std::string& s) {
    int n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}
} // namespace

void InputField::SetTextWithoutNotify(std::string t) {
    text_ = std::move(t);
    caret_ = std::min(caret_, static_cast<int>(text_.size()));
    // The old index can fall inside a character of the new text: caret 1 in "ab", replaced by "é",
    // becomes 0.
    SetCaretPosition(caret_);
    Refresh();
}

void InputField::SetText(std::string t) {
    // Stopping on equal text lets a listener write the same value back without a loop.
    if (t == text_) return;
    SetTextWithoutNotify(std::move(t));
    onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int bytes) {
    int p = std::clamp(bytes, 0, static_cast<int>(text_.size()));
    while (p > 0 && p < static_cast<int>(text_.size()) && IsContinuation(text_[static_cast<std::size_t>(p)]))
        --p;
    caret_ = p;
}

void InputField::ActivateInputField() {
    if (!interactable || !isActiveAndEnabled()) return;
    if (EventSystem* es = EventSystem::Current(); es && es->selected() != this) {
        es->SetSelected(this); // comes back through OnSelect
        // If the selection did not focus the field, OnSelect is called directly below.
        if (focused_) return;
    }
    OnSelect();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    if (EventSystem* es = EventSystem::Current(); es && es->selected() == this) {
        es->SetSelected(nullptr); // comes back through OnDeselect
        return;
    }
    // Reached when the field is focused but is not the current selection, for example without an
    // event system.
    EndEdit();
}

void InputField::OnSelect() {
    if (!interactable || focused_) return;
    focused_ = true;
    caret_ = static_cast<int>(text_.size());
    // Restarts the blink, so the caret shows right after focusing.
    focusTime_ = engine().time().unscaledTime;
}

void InputField::OnDeselect() {
    EndEdit();
}

void InputField::OnDisable() {
    // A field disabled in mid-edit still raises onEndEdit and gives up the selection.
    DeactivateInputField();
}

void InputField::EndEdit() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::AppendText(std::string utf8) {
    if (!focused_ || utf8.empty()) return;
    // Control characters (newlines, tabs) do not belong in a one-line field.
    std::erase_if(utf8, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (characterLimit > 0) {
        int room = characterLimit - CountChars(text_);
        std::size_t cut = 0;
        for (int n = 0; cut < utf8.size(); ++cut) {
            // Stops at the lead byte of the first character that does not fit, keeping the last
            // accepted one whole: room 2 with "éàz" gives cut 4.
            if (!IsContinuation(utf8[cut]) && n++ == room) break;
        }
        // SetText does not apply the limit, so room can be negative; n would then never equal it
        // and the whole input would pass.
        if (room <= 0) cut = 0;
        utf8.resize(cut);
    }
    if (utf8.empty()) return;
    text_.insert(static_cast<std::size_t>(caret_), utf8);
    caret_ += static_cast<int>(utf8.size());
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
    if (!focused_ || caret_ == 0) return;
    int start = caret_ - 1;
    // Steps back to the lead byte so a character goes as a whole: in "aé" with the caret at 3,
    // start moves from 2 to 1 and two bytes are erased.
    while (start > 0 && IsContinuation(text_[static_cast<std::size_t>(start)]))
        --start;
    text_.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(caret_ - start));
    caret_ = start;
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::Update() {
    if (!focused_) return;
    // Typed text from the platform (a keyboard, a phone's soft keyboard), then editing keys.
    if (!Input::inputString().empty()) AppendText(Input::inputString());
    if (Input::GetKeyDown("backspace")) Backspace();
    // Handled last, so text arriving in the same frame as the return key is included in onEndEdit.
    if (Input::GetKeyDown("return")) Submit();
}

void InputField::Refresh() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

Rect InputField::CaretRect(RenderContext& ctx) const {
    Text* t = textComponent.get();
    if (!t) return {};
    float s = t->canvasScale();
    int px = t->PixelSize();
    TextLayout whole = text_.empty() ? TextLayout{} : ctx.LayoutText(t->FontPath(), px, text_, 0);
    // Empty text has no layout height, so the caret takes the font's pixel size instead.
    int h = whole.height > 0 ? whole.height : px;
    Rect block = t->BlockRect(whole.width, h);
    std::string before = text_.substr(0, static_cast<std::size_t>(caret_));
    int bw = before.empty() ? 0 : ctx.LayoutText(t->FontPath(), px, before, 0).width;
    // Text is measured in pixels but the rectangle is in local units: at scale 2, 30 pixels of
    // text before the caret move it 15 units.
    return {block.x + static_cast<float>(bw) / s, block.y, caretWidth, block.h};
}

void InputField::DrawUi(RenderContext& ctx) {
    Text* t = textComponent.get();
    if (!focused_ || !t) return;
    if (caretBlinkRate > 0) {
        double since = engine().time().unscaledTime - focusTime_;
        // Even half-periods show the caret, odd ones hide it. At rate 0.85 each lasts about 0.59
        // s; after 1 s, floor(1.7) is 1, so it is hidden.
        if (static_cast<long long>(std::floor(since * caretBlinkRate * 2)) % 2 == 1) return;
    }
    RectTransform* rt = t->rectTransform();
    if (!rt) return;
    Mesh m;
    // The caret rectangle is in the text component's units, so that component's transform is used,
    // not the field's.
    m.AddQuad(rt->LocalToScreen(), CaretRect(ctx), caretColor);
    ctx.DrawTriangles(m.vertices, m.indices, 0);
}

RT_REGISTER_COMPONENT(InputField, "InputField") {
    t.Field("textComponent", &InputField::textComponent);
    t.Field("placeholder", &InputField::placeholder);
    t.Field("characterLimit", &InputField::characterLimit);
    t.Field("interactable", &InputField::interactable);
    t.Field("caretColor", &InputField::caretColor);
    t.Field("caretWidth", &InputField::caretWidth);
    t.Field("caretBlinkRate", &InputField::caretBlinkRate);
    // Loading raises no event and leaves the text component alone; Start shows the text later.
    t.Property<std::string>(
        "text", [](const InputField& f) { return f.text(); },
        [](InputField& f, std::string v) { f.SetAuthoredText(std::move(v)); });
    t.Method("AppendText", &InputField::AppendText);
    t.Method("Backspace", &InputField::Backspace);
    t.Method("Submit", &InputField::Submit);
    t.Method("SetText", &InputField::SetText);
    t.Inspect([](const InputField& f, Json& out) {
        out["text"] = f.text();
        out["interactable"] = f.interactable;
    });
}

} // namespace rt::ui
