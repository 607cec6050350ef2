/*
 * Fills a registry with the ui component types by calling one registration function for each, such
 * as the one RT_REGISTER_COMPONENT defines beside InputField.
 */
#include "runtime/ui/Registration.h"

#include "runtime/content/Registry.h"

namespace rt::ui {
// A new component needs a declaration here and a matching call in RegisterUiTypes. These direct
// calls also make a linker pull the components' object files out of a static library.
RT_DECLARE_COMPONENT_REGISTRATION(RectTransform);
RT_DECLARE_COMPONENT_REGISTRATION(Canvas);
RT_DECLARE_COMPONENT_REGISTRATION(Image);
RT_DECLARE_COMPONENT_REGISTRATION(RawImage);
RT_DECLARE_COMPONENT_REGISTRATION(Outline);
RT_DECLARE_COMPONENT_REGISTRATION(Text);
RT_DECLARE_COMPONENT_REGISTRATION(Button);
RT_DECLARE_COMPONENT_REGISTRATION(InputField);
RT_DECLARE_COMPONENT_REGISTRATION(RectMask);
RT_DECLARE_COMPONENT_REGISTRATION(ScrollRect);
RT_DECLARE_COMPONENT_REGISTRATION(Slider);
} // namespace rt::ui

namespace rt {

void RegisterUiTypes(Registry& registry) {
    ui::RegisterComponent_RectTransform(registry);
    ui::RegisterComponent_Canvas(registry);
    ui::RegisterComponent_Image(registry);
    ui::RegisterComponent_RawImage(registry);
    ui::RegisterComponent_Outline(registry);
    ui::RegisterComponent_Text(registry);
    ui::RegisterComponent_Button(registry);
    ui::RegisterComponent_InputField(registry);
    ui::RegisterComponent_RectMask(registry);
    ui::RegisterComponent_ScrollRect(registry);
    ui::RegisterComponent_Slider(registry);
}

} // namespace rt
