#include "runtime/render/LineRenderer.h"

#include "runtime/content/Registry.h"

namespace rt {

RT_REGISTER_COMPONENT(LineRenderer, "LineRenderer") {
    t.Property<std::vector<Vec3>>(
        "positions", [](const LineRenderer& l) { return l.positions(); },
        [](LineRenderer& l, std::vector<Vec3> v) { l.SetPositions(std::span<const Vec3>(v)); });
    t.Field("startWidth", &LineRenderer::startWidth);
    t.Field("endWidth", &LineRenderer::endWidth);
    t.Field("startColor", &LineRenderer::startColor);
    t.Field("endColor", &LineRenderer::endColor);
    t.Field("sortingOrder", &LineRenderer::sortingOrder);
    t.Inspect([](const LineRenderer& l, Json& out) {
        out["positionCount"] = l.positionCount();
        out["visible"] = l.isVisible();
    });
}

void LineRenderer::SetPositionCount(int n) {
    positions_.resize(static_cast<std::size_t>(std::max(0, n)));
    dirty_ = changed_ = boundsDirty_ = true;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount()) return;
    positions_[static_cast<std::size_t>(index)] = p;
    dirty_ = changed_ = boundsDirty_ = true;
}

void LineRenderer::SetPositions(std::span<const Vec3> points) {
    positions_.assign(points.begin(), points.end());
    dirty_ = changed_ = boundsDirty_ = true;
}

void LineRenderer::SetPositions(std::span<const Vec2> points) {
    positions_.clear();
    for (Vec2 p : points)
        positions_.push_back(Vec3{p, 0});
    dirty_ = changed_ = boundsDirty_ = true;
}

void LineRenderer::AddPosition(Vec3 p) {
    positions_.push_back(p);
    dirty_ = changed_ = boundsDirty_ = true;
}

bool LineRenderer::GetBounds(Bounds2D& out) const {
    if (positions_.empty()) return false;
    if (boundsDirty_) {
        pointBounds_ = {};
        for (const Vec3& p : positions_)
            pointBounds_.Encapsulate(p.xy());
        boundsDirty_ = false;
    }
    out = pointBounds_;
    out.Expand(0.5f * std::max(std::fabs(startWidth), std::fabs(endWidth)));
    return true;
}

uint64_t LineRenderer::DrawnStamp() {
    const Key key{startWidth, endWidth, 0, startColor, endColor};
    if (changed_ || stamp_ == 0 || !(key == stampKey_)) {
        stamp_ = NewStamp();
        stampKey_ = key;
        changed_ = false;
    }
    return stamp_;
}

void LineRenderer::BuildMesh(Mesh2D& out, float pixelsPerUnit) {
    Key key{startWidth, endWidth, pixelsPerUnit, startColor, endColor};
    if (dirty_ || !(key == cacheKey_)) {
        cache_.Clear();
        std::vector<Vec2> pts;
        pts.reserve(positions_.size());
        for (const Vec3& p : positions_)
            pts.push_back(p.xy());
        AppendPolyline(cache_, pts, startWidth, endWidth, startColor, endColor, pixelsPerUnit);
        cacheKey_ = key;
        dirty_ = false;
    }
    out.Append(cache_);
}

} // namespace rt
