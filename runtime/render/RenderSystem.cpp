#include "runtime/render/RenderSystem.h"

#include "runtime/core/Engine.h"
#include "runtime/core/Object.h"
#include "runtime/input/Input.h"
#include "runtime/render/Camera.h"
#include "runtime/render/GUI.h"
#include "runtime/render/Renderer.h"

#include <algorithm>
#include <atomic>

namespace rt {

namespace {

// The system constructed last. Each one remembers its predecessor in previous_, and its destructor
// puts that one back if it is still the current one.
RenderSystem* g_current = nullptr;

constexpr std::size_t kBatchVertices = 16384;

// Tells every component of the renderer's object; the list is copied first because a callback may
// add or remove components.
void NotifyVisibility(Object& obj, bool visible) {
    std::vector<Handle<Component>> targets;
    targets.reserve(obj.components().size());
    for (auto& c : obj.components())
        if (!c->IsRemoved()) targets.emplace_back(c.get());
    for (auto& h : targets) {
        // An earlier callback may have destroyed or removed this target, so it is checked again
        // just before its call.
        Component* c = h.get();
        if (!c || c->IsRemoved()) continue;
        if (visible)
            c->OnBecameVisible();
        else
            c->OnBecameInvisible();
    }
}

} // namespace

uint64_t Renderer::NewStamp() {
    static std::atomic<uint64_t> last{0};
    // Increments before returning, so the first stamp is 1 and 0 stays free to mean "may change on
    // any frame".
    return ++last;
}

namespace {
std::atomic<uint64_t> g_rendererChanges{0};
} // namespace

uint64_t Renderer::Changes() {
    return g_rendererChanges.load(std::memory_order_relaxed);
}

void Renderer::Changed() {
    g_rendererChanges.fetch_add(1, std::memory_order_relaxed);
}

void Renderer::SetSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    Changed();
}

void Renderer::OnDisable() {
    // A renderer that stops drawing leaves the view; an object on its way out is told nothing more.
    if (!visible_) return;
    // Cleared before the callbacks run, so they already see isVisible() as false and a nested
    // OnDisable returns at the check above.
    visible_ = false;
    if (!object().IsDestroying()) NotifyVisibility(object(), false);
}

RenderSystem::RenderSystem(RenderContext* ctx) : ctx_(ctx), previous_(g_current) {
    g_current = this;
    if (ctx_) {
        RenderContext::SetCurrent(ctx_);
        Screen::SetSize(ctx_->width(), ctx_->height());
    }
}

RenderSystem::~RenderSystem() {
    if (g_current == this) g_current = previous_;
    if (ctx_ && RenderContext::Current() == ctx_) RenderContext::SetCurrent(nullptr);
}

RenderSystem* RenderSystem::Current() {
    return g_current;
}

int RenderSystem::AddOverlay(int order, std::function<void(RenderContext&)> draw) {
    int id = nextId_++;
    overlays_.push_back({id, order, std::move(draw)});
    // Stable: overlays of the same order draw in the order they were added.
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    overlays_.erase(
        std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
        overlays_.end());
}

void RenderSystem::QueueGUI(int depth, float x, float y, float w, float h, TextureId texture, Color color) {
    gui_.push_back({depth, x, y, w, h, texture, color});
}

void GUI::DrawTexture(ScreenRect rect, TextureId texture, Color color) {
    if (RenderSystem* rs = RenderSystem::Current())
        rs->QueueGUI(depth, rect.x, rect.y, rect.w, rect.h, texture, color);
}

void RenderSystem::FrameBegin(float) {
    if (ctx_) Screen::SetSize(ctx_->width(), ctx_->height());
    // Present returns before its own clear when there is no context; this one keeps the queue from
    // growing then.
    gui_.clear();
    GUI::depth = 0;
}

void RenderSystem::Flush(TextureId texture) {
    if (batch_.indices.empty()) {
        // A mesh may have added vertices without indices; they are dropped here so that they don't
        // pile up in the next batch.
        batch_.Clear();
        return;
    }
    ctx_->DrawTriangles(batch_.vertices, batch_.indices, texture);
    batch_.Clear();
}

void RenderSystem::Draw(Renderer* r, TextureId& batchTexture, float ppu, Vec2 camPos, Vec2 half) {
    TextureId tex = r->Texture(*ctx_);
    // A batch of bounded size: one batch of a whole large drawing held another copy of every piece's
    // triangles (and the surface one more of its own). The same triangles in the same order draw the
    // same pixels in any number of calls.
    if (tex != batchTexture || batch_.vertices.size() >= kBatchVertices) {
        Flush(batchTexture);
        batchTexture = tex;
    }
    std::size_t first = batch_.vertices.size();
    r->BuildMesh(batch_, ppu);
    for (std::size_t i = first; i < batch_.vertices.size(); ++i) {
        Vec2& p = batch_.vertices[i].pos;
        p = {(p.x - camPos.x) * ppu + half.x, (p.y - camPos.y) * ppu + half.y};
    }
}

void RenderSystem::GatherRenderers(Engine* engine) {
    auto byOrder = [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.sceneIndex < b.sceneIndex;
    };
    const uint64_t changes = Renderer::Changes();
    if (engine && engine == gatheredEngine_ && engine->hierarchyVersion() == gatheredVersion_) {
        // The same renderers in the same scene order: only a changed sorting order sorts again.
        if (changes == gatheredChanges_) return;
        gatheredChanges_ = changes;
        bool reordered = false;
        for (Item& it : items_)
            if (it.order != it.renderer->sortingOrder()) {
                it.order = it.renderer->sortingOrder();
                reordered = true;
            }
        if (reordered) std::sort(items_.begin(), items_.end(), byOrder);
        return;
    }
    items_.clear();
    gatheredEngine_ = engine;
    if (!engine) return;
    gatheredVersion_ = engine->hierarchyVersion();
    gatheredChanges_ = changes;
    // Drawing never changes the hierarchy, so the live root list is walked (no copy), and an inactive
    // object's subtree is skipped whole.
    for (Object* root : engine->roots())
        root->VisitSubtree([this](Object& o) {
            if (!o.activeInHierarchy()) return false;
            for (auto& c : o.components()) {
                if (c->IsRemoved() || !c->enabled()) continue;
                if (Renderer* r = c->AsRenderer()) items_.push_back({r, r->sortingOrder(), items_.size()});
            }
            return true;
        });
    std::sort(items_.begin(), items_.end(), byOrder);
}

void RenderSystem::AskAll(const Bounds2D& view, std::vector<std::pair<Handle<Renderer>, bool>>& changes) {
    visible_.clear();
    stamps_.clear();
    unreported_.clear();
    leading_ = kNotVisible;
    for (const Item& it : items_) {
        Renderer* r = it.renderer;
        Bounds2D b;
        const bool visible = r->GetBounds(b) && b.Overlaps(view);
        if (visible != r->visible_) {
            r->visible_ = visible;
            changes.emplace_back(Handle<Renderer>(r), visible);
        }
        if (!r->ReportsChanges()) unreported_.push_back({r, visible ? visible_.size() : kNotVisible});
        if (!visible) continue;
        const uint64_t stamp = retain_ ? r->DrawnStamp() : 0;
        const bool unchanged = stamp != 0 && stamp == r->lastStamp_;
        r->lastStamp_ = stamp;
        if (!unchanged && leading_ == kNotVisible) leading_ = visible_.size();
        visible_.push_back(r);
        stamps_.push_back(stamp);
    }
    leading_ = std::min(leading_, visible_.size());
}

bool RenderSystem::AskUnreported(const Bounds2D& view) {
    for (const Unreported& u : unreported_) {
        Bounds2D b;
        const bool visible = u.renderer->GetBounds(b) && b.Overlaps(view);
        if (visible != u.renderer->visible_) return false;
    }
    // Every reporting renderer drew the same as last frame (which counts only while keeping is on).
    leading_ = retain_ ? visible_.size() : 0;
    for (const Unreported& u : unreported_) {
        if (u.visibleAt == kNotVisible) continue;
        Renderer* r = u.renderer;
        const uint64_t stamp = retain_ ? r->DrawnStamp() : 0;
        if (stamp == 0 || stamp != r->lastStamp_) leading_ = std::min(leading_, u.visibleAt);
        r->lastStamp_ = stamp;
        stamps_[u.visibleAt] = stamp;
    }
    return true;
}

void RenderSystem::Render() {
    renderersDrawn_ = 0;
    renderersKept_ = 0;
    if (!ctx_) return;
    RenderContext::SetCurrent(ctx_);
    Engine* engine = Engine::CurrentOrNull();
    Camera* cam = engine ? Camera::main() : nullptr;
    ctx_->BeginFrame(cam ? cam->backgroundColor : Color::Black());

    GatherRenderers(engine);

    std::vector<std::pair<Handle<Renderer>, bool>> changes;
    if (cam) {
        const Bounds2D view = cam->viewBounds();
        const float ppu = cam->pixelsPerUnit();
        const Vec2 camPos = cam->transform().position().xy();
        const Vec2 half{static_cast<float>(ctx_->width()) * 0.5f, static_cast<float>(ctx_->height()) * 0.5f};
        const KeptView viewNow{camPos, ppu, cam->backgroundColor, ctx_->width(), ctx_->height()};
        // Culling, and the leading renderers that drew the same on the last frame, which can be kept as
        // pixels (drawing them in the same order onto the same clear gives the same pixels). While the
        // hierarchy, the view and every reporting renderer stay, only the others are asked again.
        const AskedUnder under{engine, engine->hierarchyVersion(), Renderer::Changes(), viewNow, retain_};
        const bool same = under == askedUnder_ && AskUnreported(view);
        if (!same) AskAll(view, changes);
        askedUnder_ = under;
        renderersDrawn_ = static_cast<int>(visible_.size());
        // The kept pixels still show the leading renderers they were kept from: compared stamp by stamp
        // after a full look; otherwise they did so last frame and none of them changed since.
        const bool keptValid = keptId_ != 0 && !kept_.empty() && keptView_ == viewNow &&
                               kept_.size() <= leading_ &&
                               (same ? keptShown_ : std::equal(kept_.begin(), kept_.end(), stamps_.begin()));
        std::size_t start = 0;
        if (keptValid && ctx_->RestoreRetainedFrame(keptId_)) start = kept_.size();
        keptShown_ = start > 0;
        renderersKept_ = static_cast<int>(start);
        // Keep more when more leading renderers settled than the kept pixels show, once the view has
        // stayed for a frame: while the camera pans every frame the copy would never be used.
        const bool viewStayed = viewNow == lastView_;
        lastView_ = viewNow;
        const std::size_t keepAt = viewStayed && leading_ > start ? leading_ : visible_.size() + 1;
        TextureId batchTexture = 0;
        auto keep = [&] {
            Flush(batchTexture);
            batchTexture = 0;
            keptId_ = ctx_->RetainFrame();
            kept_.assign(stamps_.begin(), stamps_.begin() + static_cast<std::ptrdiff_t>(leading_));
            keptView_ = viewNow;
            keptShown_ = keptId_ != 0;
        };
        for (std::size_t i = start; i < visible_.size(); ++i) {
            if (i == keepAt) keep();
            Draw(visible_[i], batchTexture, ppu, camPos, half);
        }
        if (keepAt == visible_.size()) keep();
        Flush(batchTexture);
    } else {
        // Without a camera nothing is in view.
        for (const Item& it : items_)
            if (it.renderer->visible_) {
                it.renderer->visible_ = false;
                changes.emplace_back(Handle<Renderer>(it.renderer), false);
            }
        askedUnder_ = {};
    }

    for (std::size_t i = 0; i < overlays_.size(); ++i) {
        auto draw = overlays_[i].draw; // an overlay may add or remove overlays while drawing
        if (draw) draw(*ctx_);
    }
    ctx_->SetClip(std::nullopt);

    for (auto& [h, visible] : changes)
        if (Renderer* r = h.get(); r && !r->IsRemoved()) NotifyVisibility(r->object(), visible);
}

void RenderSystem::Present() {
    if (!ctx_) return;
    // Higher depth first; equal depths in call order.
    std::stable_sort(gui_.begin(), gui_.end(),
                     [](const GuiCommand& a, const GuiCommand& b) { return a.depth > b.depth; });
    for (const GuiCommand& g : gui_) {
        // The lower edge gets v = 1 and the upper edge v = 0, so the image's first row lands at
        // the higher y.
        const Vertex2D v[4] = {{{g.x, g.y}, g.color, {0, 1}},
                               {{g.x + g.w, g.y}, g.color, {1, 1}},
                               {{g.x + g.w, g.y + g.h}, g.color, {1, 0}},
                               {{g.x, g.y + g.h}, g.color, {0, 0}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        ctx_->DrawTriangles(v, idx, g.texture);
    }
    gui_.clear();
    ctx_->EndFrame();
}

} // namespace rt
