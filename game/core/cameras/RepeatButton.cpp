/*
 * While the button is held, moves the target of the Massive component on the main camera, in the
 * direction given by the shared plus and minus flags. Pressing and releasing only switch isRepeat;
 * the work happens in Update, which also shows the camera size on the slider image.
 */
#include "game/core/cameras/RepeatButton.h"

#include "game/core/cameras/Massive.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"
#include "runtime/render/Camera.h"
#include "runtime/ui/Graphic.h"

namespace game {

namespace {
Massive* MainZoom() {
    rt::Camera* cam = rt::Camera::main();
    return cam ? cam->GetComponent<Massive>() : nullptr;
}
} // namespace

void RepeatButton::Awake() {
    mas = MainZoom();
}

void RepeatButton::Start() {
    // A scene may build the buttons before its camera is switched on.
    if (!mas) mas = MainZoom();
    if (!mas) rt::Log::Warning("RepeatButton on '" + object().Path() + "': the main camera has no Massive");
}

void RepeatButton::WhenMouseDown() {
    isRepeat = true;
}

void RepeatButton::WhenMouseUp() {
    isRepeat = false;
}

void RepeatButton::Update() {
    if (isRepeat && mas) {
        if (plus) {
            // Speed and target are pushed the same way, and plus wins if both flags are set.
            mas->speed = -kSpringKick;
            mas->targetValue -= kStep;
        } else if (minus) {
            mas->speed = kSpringKick;
            mas->targetValue += kStep;
        }
    }
    rt::Camera* cam = rt::Camera::main();
    rt::ui::Image* fill = sliderFill ? sliderFill->GetComponent<rt::ui::Image>() : nullptr;
    // The fill is 2 divided by the camera size: size 4 gives 0.5, and size 2 already fills the
    // bar.
    if (cam && fill) fill->fillAmount = rt::Mathf::Clamp01((1 / cam->orthographicSize) * 40 / 20);
}

RT_REGISTER_COMPONENT(RepeatButton, "RepeatButton") {
    t.Field("isRepeat", &RepeatButton::isRepeat);
    t.Field("sliderFill", &RepeatButton::sliderFill);
    t.Field("mas", &RepeatButton::mas);
    t.Method("WhenMouseDown", &RepeatButton::WhenMouseDown);
    t.Method("WhenMouseUp", &RepeatButton::WhenMouseUp);
}

} // namespace game
