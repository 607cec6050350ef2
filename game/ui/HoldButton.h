#pragma once
// A control that acts while it is held: authored actions on press and on release (the sandbox's
// rewind and forward controls). A press that leaves the element still ends with the release actions.
#include "runtime/core/Component.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/EventSystem.h"

#include <vector>

namespace game {

class HoldButton : public rt::Component,
                   public rt::ui::IPointerDownHandler,
                   public rt::ui::IPointerUpHandler {
public:
    std::vector<rt::ui::UiAction> onDown;
    std::vector<rt::ui::UiAction> onUp;

    void OnPointerDown(rt::ui::PointerEventData& e) override;
    void OnPointerUp(rt::ui::PointerEventData& e) override;
    void OnDisable() override;
    bool held() const { return held_; }

private:
    bool held_ = false;
};

} // namespace game
