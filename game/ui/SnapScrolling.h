#pragma once
// A horizontal carousel on a scroll view's content: a row of panels made from templates, the panel
// nearest the centre grown and the others shrunk, and once the finger has let go and the scroll has
// slowed, the content glides until the nearest panel sits in place.
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

#include <vector>

namespace rt {
class Object;
namespace ui {
class RectTransform;
class ScrollRect;
} // namespace ui
} // namespace rt

namespace game {

class SnapScrolling : public rt::Component {
public:
    // Snapping waits until the scroll is slower than this (units per second).
    static constexpr float kSnapSpeedLimit = 400;

    std::vector<rt::TemplateRef> panTemplates;
    int panOffset = 0;
    float snapSpeed = 10;
    float scaleOffset = 1;
    float scaleSpeed = 10;
    rt::Handle<rt::ui::ScrollRect> scrollView;
    bool sandbox = false;

    int panCount = 0;
    std::vector<rt::Handle<rt::Object>> instPans;
    std::vector<rt::Vec2> pansPos;
    std::vector<rt::Vec2> pansScale;
    rt::Handle<rt::ui::RectTransform> contentRect;
    rt::Vec2 contentVector{};
    int selectedPanID = 0;
    bool isScrolling = false;
    int k = 0;

    void Start() override;
    void FixedUpdate() override;
    void Scrolling(bool scroll);

    // The smooth step b*u + a*(1-u), u = clamp(t) eased as 3u^2 - 2u^3.
    static float SmoothStep(float a, float b, float t);
    // The scale a panel at distance d from its place heads for (0.8 to 1.3).
    float ScaleTarget(float d) const;

protected:
    virtual int FirstSelected() const { return 0; }

private:
    void Spawn(const rt::TemplateRef& tmpl);
    void Highlight();
};

// The same carousel, starting with panel 5 selected and without the outline highlight.
class IndependenceScrolling : public SnapScrolling {
protected:
    int FirstSelected() const override { return 5; }
};

} // namespace game
