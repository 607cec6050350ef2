#pragma once
// The consent screen: the partners' privacy links, the advertising identifier to copy, and sliding
// switches whose positions are kept under "SlidingToogle" + the switch's own id from content (its
// place in the panel), so a position comes back to the same switch at every start. Closing with a
// switch off asks first. The ad service reports consent only while no switch is off.
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <memory>
#include <string>
#include <vector>

namespace rt {
class AdvertisingIdRequest;
class Object;
namespace ui {
class Image;
class InputField;
class RectTransform;
} // namespace ui
} // namespace rt

namespace game {

class SlidingToggle : public rt::Component {
public:
    rt::Handle<rt::ui::RectTransform> handle;
    rt::Handle<rt::ui::Image> background;
    int id = 0; // stable, from content: the key is "SlidingToogle" + id
    bool isActive = true;
    bool m_value = true;

    bool Value() const { return m_value; }
    // Changes (and stores) the switch only when the value differs.
    void SetValue(bool on);
    void Start() override;
    void Press();
    void UpdateHandle();
};

class GDRPController : public rt::Component {
public:
    std::vector<std::string> advertisingLinks, analyticsLinks;
    rt::Handle<rt::Object> advertisingContentRect, analyticsContentRect;
    std::vector<rt::Handle<SlidingToggle>> slidingToggles;
    rt::Handle<rt::Object> areYouSurePanel;
    rt::TemplateRef linkTemplate;
    std::vector<rt::Handle<rt::ui::InputField>> gaid;

    GDRPController();
    ~GDRPController() override;
    void Start() override;
    void OnEnable() override;
    void CheckToogles();
    void OpenUrl(const std::string& url);
    // The confirmation panel's buttons: close with the switches as they are, or go back to them.
    void CloseAnyway();
    void Back();
    void Close();

private:
    void AddRows(const std::vector<std::string>& links, rt::Object* parent);
    std::unique_ptr<rt::AdvertisingIdRequest> advertisingId_;
};

} // namespace game
