/*
 * Runs onDown when a press begins and onUp when it ends by release or disabling; held_ keeps the
 * two paired, so repeated events do nothing.
 */
#include "game/ui/HoldButton.h"

#include "runtime/content/Registry.h"

namespace game {

void HoldButton::OnPointerDown(rt::ui::PointerEventData&) {
    if (held_) return;
    held_ = true;
    rt::ui::InvokeActions(onDown, *this);
}

void HoldButton::OnPointerUp(rt::ui::PointerEventData&) {
    if (!held_) return;
    // Cleared first, so an onUp action that disables this object does not run onUp again.
    held_ = false;
    rt::ui::InvokeActions(onUp, *this);
}

void HoldButton::OnDisable() {
    // Hidden while held: the hold ends here, not never.
    if (!held_) return;
    held_ = false;
    rt::ui::InvokeActions(onUp, *this);
}

RT_REGISTER_COMPONENT(HoldButton, "HoldButton") {
    t.Field("onDown", &HoldButton::onDown);
    t.Field("onUp", &HoldButton::onUp);
}

} // namespace game
