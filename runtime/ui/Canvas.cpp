/*
 * Draws a canvas's object tree as a render overlay and finds the graphics under a screen point.
 * Enabled canvases sit in one list shared by the process, each with a serial that settles ties in
 * sorting order. Drawing and hit testing both go through Walk, so they agree on order and
 * clipping; hits are then reversed to put the topmost first. Enabling registers the canvas and its
 * overlay, and disabling or destroying it removes both.
 */
#include "runtime/ui/Canvas.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"

#include <algorithm>

namespace rt::ui {

namespace {
struct Registered {
    Canvas* canvas;
    uint64_t serial;
};
std::vector<Registered>& Enabled() {
    static std::vector<Registered> list;
    return list;
}
uint64_t g_serial = 0;

// Visits a canvas's subtree in drawing order with the clip in force at each object. Objects with a
// canvas of their own are skipped: they draw (and take pointers) as separate canvases.
template <class F> void Walk(Object& o, const std::optional<Rect>& clip, bool isRoot, F& visit) {
    if (!o.activeInHierarchy()) return;
    // The root is exempt because it carries the canvas being walked.
    if (!isRoot && o.GetComponent<Canvas>()) return;
    std::optional<Rect> inner = clip;
    for (auto& c : o.components()) {
        if (c->IsRemoved() || !c->enabled()) continue;
        if (auto* clipper = dynamic_cast<IUiClipper*>(c.get())) {
            if (auto r = clipper->ClipRectFor(o)) {
                if (inner) {
                    Vec2 lo{std::max(inner->x, r->x), std::max(inner->y, r->y)};
                    Vec2 hi{std::min(inner->max().x, r->max().x), std::min(inner->max().y, r->max().y)};
                    // Overlapping clips shrink to their intersection. Disjoint ones, such as x
                    // 0..10 and 20..30, give lo 20 and hi 10; raising hi to lo makes the width 0
                    // instead of negative.
                    inner = Rect::MinMax(lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)});
                } else {
                    inner = r;
                }
            }
        }
    }
    // The object's own clippers are already included, so they clip its own components as well as
    // its children.
    visit(o, inner);
    // Indexing with the size read on each pass tolerates a visit that changes the child list,
    // where an iterator could dangle.
    for (std::size_t i = 0; i < o.transform().children().size(); ++i)
        Walk(o.transform().children()[i]->object(), inner, false, visit);
}
} // namespace

void Canvas::OnEnable() {
    Register();
}
void Canvas::OnDisable() {
    Unregister();
}
void Canvas::OnDestroy() {
    Unregister();
}

void Canvas::Register() {
    // Dropping the old entry first keeps one entry per canvas. The new serial places it last among
    // canvases of equal sorting order.
    Unregister();
    enableSerial_ = ++g_serial;
    Enabled().push_back({this, enableSerial_});
    EnsureOverlay();
}

void Canvas::Unregister() {
    std::erase_if(Enabled(), [this](const Registered& r) { return r.canvas == this; });
    DropOverlay();
}

void Canvas::EnsureOverlay() {
    RenderSystem* rs = RenderSystem::Current();
    // Nothing to do when the overlay is already with the current system, or when there is neither
    // a system nor an owner. Otherwise the old overlay is let go before a new one is added.
    if (rs == overlayOwner_ && (overlayId_ || !rs)) return;
    DropOverlay();
    if (!rs) return;
    overlayOwner_ = rs;
    // The order is handed over once, so a later change needs a new overlay. The callback holds a
    // raw this, so the overlay must be removed before the canvas dies.
    overlayId_ = rs->AddOverlay(sortingOrder, [this](RenderContext& ctx) { Draw(ctx); });
}

void Canvas::DropOverlay() {
    // Only the render system the overlay went to can take it back; a newer one never saw it.
    if (overlayId_ && RenderSystem::Current() == overlayOwner_)
        RenderSystem::Current()->RemoveOverlay(overlayId_);
    overlayId_ = 0;
    overlayOwner_ = nullptr;
}

void Canvas::SetSortingOrder(int order) {
    sortingOrder = order;
    // An inactive canvas only stores the number; OnEnable registers with it later.
    if (isActiveAndEnabled()) Register();
}

Vec2 Canvas::ScreenSize() {
    if (RenderContext* ctx = RenderContext::Current())
        return {static_cast<float>(ctx->width()), static_cast<float>(ctx->height())};
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// The smaller ratio makes the whole reference area fit. For 1920x1080 on a 1280x1024 screen the
// ratios are about 0.667 and 0.948, so 0.667 is used and size() is 1920x1536. A reference side of
// zero or less means no scaling.
float Canvas::scaleFactor() const {
    Vec2 s = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    return std::min(s.x / referenceResolution.x, s.y / referenceResolution.y);
}

Vec2 Canvas::size() const {
    return ScreenSize() / scaleFactor();
}

void Canvas::Draw(RenderContext& ctx) {
    std::optional<Rect> current;
    auto visit = [&](Object& o, const std::optional<Rect>& clip) {
        // The clip is sent only when it differs from the last one set, so neighbours sharing a
        // clip cause no extra state changes.
        if (clip != current) {
            ctx.SetClip(clip ? std::optional<PixelRect>(ToPixelRect(*clip)) : std::nullopt);
            current = clip;
        }
        for (std::size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            if (c->IsRemoved() || !c->enabled()) continue;
            if (auto* d = dynamic_cast<IUiDrawable*>(c)) d->DrawUi(ctx);
        }
    };
    Walk(object(), std::nullopt, true, visit);
    // Leaves no clip behind for whatever is drawn next with this context.
    if (current) ctx.SetClip(std::nullopt);
}

std::vector<Graphic*> Canvas::RaycastAll(Vec2 screen) const {
    std::vector<Graphic*> hits;
    auto visit = [&](Object& o, const std::optional<Rect>& clip) {
        // Children are still walked, but their clip lies within this one, so they miss too.
        if (clip && !clip->Contains(screen)) return;
        for (auto& c : o.components()) {
            if (c->IsRemoved() || !c->enabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->HitTest(screen))
                hits.push_back(g);
        }
    };
    Walk(object(), std::nullopt, true, visit);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Graphic* Canvas::Raycast(Vec2 screen) const {
    auto all = RaycastAll(screen);
    return all.empty() ? nullptr : all.front();
}

// Returns back to front: lower sorting order first, then earlier registration. Orders 0, 5, 0 with
// serials 1, 2, 3 come out as serials 1, 3, 2. The list spans engines, hence the filter.
std::vector<Canvas*> Canvas::ActiveCanvases(const Engine& engine) {
    std::vector<Registered> list;
    for (const auto& r : Enabled())
        if (&r.canvas->engine() == &engine && r.canvas->isActiveAndEnabled()) list.push_back(r);
    std::sort(list.begin(), list.end(), [](const Registered& p, const Registered& q) {
        if (p.canvas->sortingOrder != q.canvas->sortingOrder)
            return p.canvas->sortingOrder < q.canvas->sortingOrder;
        return p.serial < q.serial;
    });
    std::vector<Canvas*> out;
    for (const auto& r : list)
        out.push_back(r.canvas);
    return out;
}

RT_REGISTER_COMPONENT(Canvas, "Canvas") {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("referenceResolution", &Canvas::referenceResolution);
}

} // namespace rt::ui
