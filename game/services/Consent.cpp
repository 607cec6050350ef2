/*
 * Runs the consent screen: switches whose positions persist, partner link rows built from content,
 * and a confirmation step before closing. A switch press goes through UpdateHandle, which draws
 * the new position, stores it and then notifies the ad service. The controller reads only isActive
 * from its switches, so that mirror must follow the value. Start fills the link rows and requests
 * the advertising identifier, whose answer arrives through a callback. Closing saves nothing,
 * because each position was stored when it changed.
 */
#include "game/services/Consent.h"

#include "game/base/GameContext.h"
#include "game/base/PrefKeys.h"
#include "game/services/AdManager.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/platform/AdvertisingId.h"
#include "runtime/platform/UrlOpener.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

namespace game {

namespace {
const rt::Color kOn{58 / 255.0f, 214 / 255.0f, 83 / 255.0f, 1};
const rt::Color kOff{0.5f, 0.5f, 0.5f, 1};
} // namespace

// ---------------------------------------------------------------- one switch

void SlidingToggle::Start() {
    // The stored number is inverted: 0 means on and 1 means off. A switch with no entry yet
    // therefore reads as on, which matches the default of m_value, and nothing is redrawn or
    // written.
    const bool storedOff = Prefs().GetInt(keys::SlidingToogle(id), 0) != 0;
    if (storedOff && m_value) {
        m_value = false;
        UpdateHandle();
    } else if (!storedOff && !m_value) {
        m_value = true;
        UpdateHandle();
    }
}

void SlidingToggle::SetValue(bool on) {
    // Returning here keeps an unchanged value from rewriting the store and calling the ad service
    // again.
    if (on == m_value) return;
    m_value = on;
    UpdateHandle();
}

void SlidingToggle::Press() {
    m_value = !m_value;
    UpdateHandle();
}

void SlidingToggle::UpdateHandle() {
    if (auto* h = handle.get()) {
        // Anchors and pivot share one x, so the knob sticks to an edge at any track width. On
        // gives x = 1 and offset -1, one unit inside the right edge; off gives x = 0 and offset 1,
        // one unit inside the left.
        const float x = m_value ? 1.0f : 0.0f;
        h->anchorMin = {x, 0};
        h->anchorMax = {x, 1};
        h->pivot = {x, 0.5f};
        h->anchoredPosition = {m_value ? -1.0f : 1.0f, 0};
    }
    if (auto* b = background.get()) b->color = m_value ? kOn : kOff;
    isActive = m_value;
    // Stored before ApplyConsent is called, so whatever that call reads from the preferences
    // already has the new position.
    Prefs().SetInt(keys::SlidingToogle(id), m_value ? 0 : 1);
    // The ad network hears the new answer at once.
    if (AdManager* ads = AdManager::instance) ads->ApplyConsent();
}

// ---------------------------------------------------------------- the screen

GDRPController::GDRPController() = default;
// Defined here, where AdvertisingIdRequest is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
GDRPController::~GDRPController() = default;

void GDRPController::AddRows(const std::vector<std::string>& links, rt::Object* parent) {
    if (!parent || linkTemplate.empty()) return;
    // Sum of the heights placed so far. With rows 40 high the offsets from the template's own
    // position are 0, 40 and 80.
    float y = 0;
    for (const std::string& url : links) {
        rt::Object* row = rt::Instantiate(linkTemplate, std::nullopt, std::nullopt, &parent->transform());
        if (!row) return;
        // One under the other, in the order given.
        if (auto* r = row->GetComponent<rt::ui::RectTransform>()) {
            r->anchoredPosition.y -= y;
            y += r->sizeDelta.y;
        }
        if (auto* t = row->GetComponentInChildren<rt::ui::Text>(true)) t->text = url;
        if (auto* b = row->GetComponentInChildren<rt::ui::Button>(true)) {
            // The listener holds a handle and its own copy of the url, so a click after the
            // controller is gone does nothing, and the text does not depend on the list.
            rt::Handle<GDRPController> self(this);
            b->onClick.AddListener([self, url] {
                if (auto* me = self.get()) me->OpenUrl(url);
            });
        }
    }
}

void GDRPController::Start() {
    AddRows(advertisingLinks, advertisingContentRect.get());
    AddRows(analyticsLinks, analyticsContentRect.get());
    const auto& folder = GameContext::Current().platform.dataFolder;
    // Without a data folder no request is made, and the identifier fields keep the text they have.
    if (folder.empty()) return;
    rt::Handle<GDRPController> self(this);
    // Kept in a member because the request has to outlive this call. An empty answer changes no
    // field.
    advertisingId_ =
        std::make_unique<rt::AdvertisingIdRequest>(folder, [self](const rt::AdvertisingIdAnswer& a) {
            auto* me = self.get();
            if (!me || a.id.empty()) return;
            for (auto& field : me->gaid)
                if (auto* f = field.get()) f->SetTextWithoutNotify(a.id);
        });
}

void GDRPController::OnEnable() {
    // The panel may still be open from an earlier visit, so each opening starts with it hidden.
    if (areYouSurePanel) areYouSurePanel->SetActive(false);
}

void GDRPController::CheckToogles() {
    // Empty handles are skipped and do not count as off. The first switch that is off ends the
    // search, leaving the screen open for CloseAnyway or Back to decide.
    for (auto& s : slidingToggles)
        if (s && !s->isActive) {
            if (areYouSurePanel) areYouSurePanel->SetActive(true);
            return;
        }
    Close();
}

void GDRPController::OpenUrl(const std::string& url) {
    rt::UrlOpener::Open(url);
}

void GDRPController::CloseAnyway() {
    if (areYouSurePanel) areYouSurePanel->SetActive(false);
    Close();
}

void GDRPController::Back() {
    if (areYouSurePanel) areYouSurePanel->SetActive(false);
}

void GDRPController::Close() {
    object().SetActive(false);
}

// m_value is not registered as a field: the position comes from its default and the preferences,
// with id choosing the entry.
RT_REGISTER_COMPONENT(SlidingToggle, "SlidingToggle") {
    t.Field("handle", &SlidingToggle::handle);
    t.Field("background", &SlidingToggle::background);
    t.Field("id", &SlidingToggle::id);
    t.Method("Press", &SlidingToggle::Press);
    t.Inspect([](const SlidingToggle& s, rt::Json& out) {
        out["Value"] = s.Value();
        out["isActive"] = s.isActive;
    });
}

RT_REGISTER_COMPONENT(GDRPController, "GDRPController") {
    t.Field("advertisingLinks", &GDRPController::advertisingLinks);
    t.Field("analyticsLinks", &GDRPController::analyticsLinks);
    t.Field("advertisingContentRect", &GDRPController::advertisingContentRect);
    t.Field("analyticsContentRect", &GDRPController::analyticsContentRect);
    t.Field("slidingToggles", &GDRPController::slidingToggles);
    t.Field("areYouSurePanel", &GDRPController::areYouSurePanel);
    t.Field("linkTemplate", &GDRPController::linkTemplate);
    t.Field("gaid", &GDRPController::gaid);
    t.Method("CheckToogles", &GDRPController::CheckToogles);
    t.Method("OpenUrl", &GDRPController::OpenUrl);
    t.Method("CloseAnyway", &GDRPController::CloseAnyway);
    t.Method("Back", &GDRPController::Back);
}

} // namespace game
