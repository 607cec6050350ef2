#pragma once
// Small behaviours the menus and panels put on their objects: an animation player for controls and
// animation events, an icon that follows the end of a text, an emitter aimed at a target, a picker
// that shows one random object of a set, and a switch that shows or hides its object.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <string>
#include <vector>

namespace rt {
class Object;
namespace ui {
class Text;
}
} // namespace rt

namespace game {

class PlayAnimation : public rt::Component {
public:
    void PlayAnim(const std::string& name);
};

class ButtonWithText : public rt::Component {
public:
    rt::Handle<rt::ui::Text> textForButton;
    float multiplier = 27.5f;
    float offset = 70;

    void Update() override;
};

class ParticlesFromTo : public rt::Component {
public:
    rt::Handle<rt::Object> target;

    void Start() override;
};

class OpenRandomObject : public rt::Component {
public:
    std::vector<rt::Handle<rt::Object>> openObjects;

    void OnEnable() override;
};

// Shows or hides its own object: the target of controls that open and close panels.
class ObjectSwitch : public rt::Component {
public:
    void Show();
    void Hide();
    void Toggle();
};

} // namespace game
