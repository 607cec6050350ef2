/*
 * Builds a row of panels from templates and moves the content so that one of them rests in place.
 * Start spawns the panels and records for each the content position that centres it; FixedUpdate
 * compares the content's x with those places, picks the nearest panel, eases all scales, and
 * glides the content once dragging and fast scrolling are over. Scrolling tells it when a drag
 * begins and ends. The arrays for panels, places and scales share one index and stay panCount
 * long.
 */
#include "game/ui/SnapScrolling.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {
constexpr float kHighlightSeconds = 0.2f;
constexpr float kSmallScale = 0.8f;
constexpr float kGrowth = 0.3f;
} // namespace

float SnapScrolling::SmoothStep(float a, float b, float t) {
    float u = std::clamp(t, 0.0f, 1.0f);
    // The curve is flat at both ends: t = 0.25 gives 0.15625 and t = 0.5 gives 0.5.
    u = 3 * u * u - 2 * u * u * u;
    return b * u + a * (1 - u);
}

// The scale falls off with distance in units of the gap. With a gap of 100 and scaleOffset 1, d =
// 50 gives raw 2, capped to 1, so 1.3; d = 125 gives 0.8 + 0.3 = 1.1; d = 250 gives 0.4, which is
// under the threshold, so 0.8. At raw 0.5 both branches give 0.8, so the size does not jump.
float SnapScrolling::ScaleTarget(float d) const {
    // A zero gap would divide by zero: it counts as one unit.
    const float gap = panOffset == 0 ? 1.0f : static_cast<float>(panOffset);
    float raw;
    // Infinity stands for the limit at distance 0 and is capped to 1 below.
    if (d == 0)
        raw = scaleOffset > 0 ? std::numeric_limits<float>::infinity() : 0;
    else
        raw = scaleOffset * (1 / (d / gap));
    if (raw < 0.5f) return kSmallScale;
    return std::min(raw, 1.0f) + kGrowth;
}

void SnapScrolling::Start() {
    contentRect = GetComponent<rt::ui::RectTransform>();
    panCount = static_cast<int>(panTemplates.size());
    instPans.assign(static_cast<std::size_t>(panCount), {});
    pansPos.assign(static_cast<std::size_t>(panCount), rt::Vec2{});
    pansScale.assign(static_cast<std::size_t>(panCount), rt::Vec2{1, 1});
    k = 0;
    for (const rt::TemplateRef& t : panTemplates)
        Spawn(t);
    // The wanted index is cut to the row: 5 in a row of 3 becomes 2, and an empty row gives 0.
    selectedPanID = std::min(FirstSelected(), std::max(panCount - 1, 0));
    if (sandbox) InvokeRepeating("Highlight", 0, kHighlightSeconds, [this] { Highlight(); });
}

// Each panel is placed from the one before it, so the templates must be spawned in order, with k
// as the running index. The first panel stays where its template puts it and its place stays 0.
void SnapScrolling::Spawn(const rt::TemplateRef& tmpl) {
    const std::size_t i = static_cast<std::size_t>(k);
    rt::Object* pan = rt::Instantiate(tmpl, std::nullopt, std::nullopt, &transform());
    instPans[i] = pan;
    if (pan && k > 0 && instPans[i - 1]) {
        auto* prev = instPans[i - 1]->GetComponent<rt::ui::RectTransform>();
        auto* mine = pan->GetComponent<rt::ui::RectTransform>();
        if (prev && mine) {
            mine->anchoredPosition = {prev->anchoredPosition.x + mine->rect().w +
                                          static_cast<float>(panOffset),
                                      mine->anchoredPosition.y};
            // Moving the content by the negated panel position brings the panel to the origin. A
            // panel 200 wide after one at x = 0, with an offset of 50, sits at 250 and its place
            // is -250.
            pansPos[i] = {-mine->anchoredPosition.x, -mine->anchoredPosition.y};
        }
    }
    ++k;
}

void SnapScrolling::FixedUpdate() {
    rt::ui::RectTransform* content = contentRect.get();
    if (panCount == 0 || !content) return; // an empty row has nothing to scale or snap to
    rt::ui::ScrollRect* view = scrollView.get();
    const float x = content->anchoredPosition.x;
    const float h = rt::Time::fixedDeltaTime();
    if ((x >= pansPos.front().x || x <= pansPos.back().x) && !isScrolling && view) view->inertia = false;

    float nearest = std::numeric_limits<float>::infinity();
    for (int j = 0; j < panCount; ++j) {
        const std::size_t js = static_cast<std::size_t>(j);
        const float d = std::fabs(x - pansPos[js].x);
        // The strict comparison gives a tie to the panel with the lower index.
        if (d < nearest) {
            nearest = d;
            selectedPanID = j;
        }
        const float target = ScaleTarget(d);
        rt::Vec2& s = pansScale[js];
        // Each step covers a part of what is left. With scaleSpeed 10 and a step of 0.02 s, t is
        // 0.2 and the scale moves 10.4% of the way.
        s = {SmoothStep(s.x, target, scaleSpeed * h), SmoothStep(s.y, target, scaleSpeed * h)};
        if (instPans[js]) instPans[js]->transform().SetLocalScale({s.x, s.y, 0});
    }

    const float v = view ? std::fabs(view->velocity().x) : 0;
    if (v < kSnapSpeedLimit && !isScrolling && view) view->inertia = false;
    // The scales above are already updated, so panels grow and shrink during a drag too; only the
    // glide waits.
    if (v > kSnapSpeedLimit || isScrolling) return;
    const float nx = SmoothStep(x, pansPos[static_cast<std::size_t>(selectedPanID)].x, snapSpeed * h);
    contentVector = {nx, 0};
    content->anchoredPosition = contentVector;
}

void SnapScrolling::Scrolling(bool scroll) {
    isScrolling = scroll;
    // FixedUpdate switches inertia off for snapping, so a new drag has to switch it on again for
    // the fling to coast.
    if (scroll && scrollView) scrollView->inertia = true;
}

void SnapScrolling::Highlight() {
    for (int j = 0; j < panCount; ++j)
        if (auto& pan = instPans[static_cast<std::size_t>(j)])
            if (auto* outline = pan->GetComponent<rt::ui::Outline>()) outline->SetEnabled(j == selectedPanID);
}

RT_REGISTER_COMPONENT(SnapScrolling, "SnapScrolling") {
    t.Field("panTemplates", &SnapScrolling::panTemplates);
    t.Field("panOffset", &SnapScrolling::panOffset);
    t.Field("snapSpeed", &SnapScrolling::snapSpeed);
    t.Field("scaleOffset", &SnapScrolling::scaleOffset);
    t.Field("scaleSpeed", &SnapScrolling::scaleSpeed);
    t.Field("scrollView", &SnapScrolling::scrollView);
    t.Field("sandbox", &SnapScrolling::sandbox);
    t.Method("Scrolling", &SnapScrolling::Scrolling);
    t.Inspect([](const SnapScrolling& s, rt::Json& out) { out["selectedPanID"] = s.selectedPanID; });
}

// The sandbox field is not offered here, so content cannot switch on the repeating highlight that
// Start sets up for it.
RT_REGISTER_COMPONENT(IndependenceScrolling, "IndependenceScrolling") {
    t.Field("panTemplates", &IndependenceScrolling::panTemplates);
    t.Field("panOffset", &IndependenceScrolling::panOffset);
    t.Field("snapSpeed", &IndependenceScrolling::snapSpeed);
    t.Field("scaleOffset", &IndependenceScrolling::scaleOffset);
    t.Field("scaleSpeed", &IndependenceScrolling::scaleSpeed);
    t.Field("scrollView", &IndependenceScrolling::scrollView);
    t.Method("Scrolling", &IndependenceScrolling::Scrolling);
    t.Inspect([](const IndependenceScrolling& s, rt::Json& out) { out["selectedPanID"] = s.selectedPanID; });
}

} // namespace game
