/*
 * Implements five independent UI helpers that share no state. Two are driven by the component's
 * life cycle once, on start or on enable, one recomputes its position every frame, and the others
 * act when a control or an event calls their registered methods. Unset references are tolerated:
 * the helper then skips that step or falls back to a neutral value.
 */
#include "game/ui/SmallBehaviours.h"

#include "runtime/anim/Animation.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

#include <cmath>

namespace game {

namespace {
// Characters as 16-bit text units: one for each UTF-8 sequence of up to three bytes, two for four.
int TextUnits(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) {
        // Bytes of the form 10xxxxxx continue a sequence and add nothing. A lead byte of 0xF0 or
        // more starts a four-byte sequence, which takes a surrogate pair in UTF-16, so it counts
        // as 2.
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}
} // namespace

void PlayAnimation::PlayAnim(const std::string& name) {
    if (auto* anim = GetComponent<rt::Animation>()) anim->Play(name);
}

void ButtonWithText::Update() {
    auto* r = GetComponent<rt::ui::RectTransform>();
    if (!r) return;
    const int chars = textForButton ? TextUnits(textForButton->text) : 0;
    // With the default values a text of 4 units gives x = 70 + 27.5 * 4 = 180, and an empty or
    // unset text gives 70.
    r->anchoredPosition = {offset + multiplier * static_cast<float>(chars), 0};
}

void ParticlesFromTo::Start() {
    if (!target) return;
    rt::Vec3 from = transform().position();
    rt::Vec3 to = target->transform().position();
    const float dx = to.x - from.x, dy = to.y - from.y;
    // Two objects at the same spot give no direction, so the emitter keeps its rotation.
    if (dx == 0 && dy == 0) return;
    // A 2D emitter sends along its up axis: turn that axis towards the target.
    const float degrees = std::atan2(dy, dx) * 57.29578f - 90.0f;
    // A target straight to the right has an angle of 0, which becomes -90 and tips the up axis
    // over to the right.
    transform().SetEulerZ(degrees);
}

void OpenRandomObject::OnEnable() {
    if (openObjects.empty()) return; // nothing to choose from: show nothing
    const int r = rt::Random::Range(0, static_cast<int>(openObjects.size()));
    // All are hidden first, so whatever an earlier enable left visible goes away before the new
    // pick appears.
    for (auto& o : openObjects)
        if (o) o->SetActive(false);
    rt::Log::Info("Open random object:" + std::to_string(r));
    if (auto& chosen = openObjects[static_cast<std::size_t>(r)]) chosen->SetActive(true);
}

void ObjectSwitch::Show() {
    object().SetActive(true);
}

void ObjectSwitch::Hide() {
    object().SetActive(false);
}

void ObjectSwitch::Toggle() {
    object().SetActive(!object().activeSelf());
}

RT_REGISTER_COMPONENT(PlayAnimation, "PlayAnimation") {
    t.Method("PlayAnim", &PlayAnimation::PlayAnim);
}

RT_REGISTER_COMPONENT(ButtonWithText, "ButtonWithText") {
    t.Field("textForButton", &ButtonWithText::textForButton);
    t.Field("multiplier", &ButtonWithText::multiplier);
    t.Field("offset", &ButtonWithText::offset);
}

RT_REGISTER_COMPONENT(ParticlesFromTo, "ParticlesFromTo") {
    t.Field("target", &ParticlesFromTo::target);
}

RT_REGISTER_COMPONENT(OpenRandomObject, "OpenRandomObject") {
    t.Field("openObjects", &OpenRandomObject::openObjects);
}

RT_REGISTER_COMPONENT(ObjectSwitch, "ObjectSwitch") {
    t.Method("Show", &ObjectSwitch::Show);
    t.Method("Hide", &ObjectSwitch::Hide);
    t.Method("Toggle", &ObjectSwitch::Toggle);
}

} // namespace game
