/*
 * Holds a polyline's points, widths and colours and turns them into triangles that are kept until
 * something they depend on changes. Setters that alter state end in LookChanged, or in
 * PointsChanged when points are touched, and these only mark the cached mesh, stamp and box as
 * stale. The work happens on demand: GetBounds rebuilds the box, DrawnStamp takes a new stamp, and
 * BuildMesh runs AppendPolyline again if needed before copying the cached triangles into the
 * caller's batch.
 */
#include "runtime/render/LineRenderer.h"

#include "runtime/content/Registry.h"

namespace rt {

RT_REGISTER_COMPONENT(LineRenderer, "LineRenderer") {
    t.Property<std::vector<Vec3>>(
        "positions", [](const LineRenderer& l) { return l.positions(); },
        [](LineRenderer& l, std::vector<Vec3> v) { l.SetPositions(std::span<const Vec3>(v)); });
    // Widths and colours are set in pairs, so a property for one end passes the other end's
    // current value along unchanged.
    t.Property<float>(
        "startWidth", [](const LineRenderer& l) { return l.startWidth(); },
        [](LineRenderer& l, float w) { l.SetWidths(w, l.endWidth()); });
    t.Property<float>(
        "endWidth", [](const LineRenderer& l) { return l.endWidth(); },
        [](LineRenderer& l, float w) { l.SetWidths(l.startWidth(), w); });
    t.Property<Color>(
        "startColor", [](const LineRenderer& l) { return l.startColor(); },
        [](LineRenderer& l, Color c) { l.SetColors(c, l.endColor()); });
    t.Property<Color>(
        "endColor", [](const LineRenderer& l) { return l.endColor(); },
        [](LineRenderer& l, Color c) { l.SetColors(l.startColor(), c); });
    t.Property<int>(
        "sortingOrder", [](const LineRenderer& l) { return l.sortingOrder(); },
        [](LineRenderer& l, int order) { l.SetSortingOrder(order); });
    t.Inspect([](const LineRenderer& l, Json& out) {
        out["positionCount"] = l.positionCount();
        out["visible"] = l.isVisible();
    });
}

// Separate from LookChanged because the box holds bare points: a width or colour change leaves it
// valid.
void LineRenderer::PointsChanged() {
    boundsDirty_ = true;
    LookChanged();
}

void LineRenderer::LookChanged() {
    dirty_ = true;
    // Zero means no stamp yet; DrawnStamp takes one when next asked, so ten changes in between
    // cost a single stamp.
    stamp_ = 0;
    Changed();
}

void LineRenderer::SetWidths(float start, float end) {
    if (start == startWidth_ && end == endWidth_) return;
    startWidth_ = start;
    endWidth_ = end;
    LookChanged();
}

void LineRenderer::SetColors(Color start, Color end) {
    if (start == startColor_ && end == endColor_) return;
    startColor_ = start;
    endColor_ = end;
    LookChanged();
}

void LineRenderer::SetPositionCount(int n) {
    positions_.resize(static_cast<std::size_t>(std::max(0, n)));
    PointsChanged();
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount()) return;
    positions_[static_cast<std::size_t>(index)] = p;
    PointsChanged();
}

// The span must not view this renderer's own positions(): vector::assign does not allow a source
// inside itself.
void LineRenderer::SetPositions(std::span<const Vec3> points) {
    positions_.assign(points.begin(), points.end());
    PointsChanged();
}

void LineRenderer::SetPositions(std::span<const Vec2> points) {
    positions_.clear();
    for (Vec2 p : points)
        positions_.push_back(Vec3{p, 0});
    PointsChanged();
}

void LineRenderer::AddPosition(Vec3 p) {
    positions_.push_back(p);
    PointsChanged();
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
    // Half the wider end covers the line's thickness everywhere: widths 0.2 and 0.6 grow the box
    // by 0.3 on each side.
    out.Expand(0.5f * std::max(std::fabs(startWidth_), std::fabs(endWidth_)));
    return true;
}

uint64_t LineRenderer::DrawnStamp() {
    if (stamp_ == 0) stamp_ = NewStamp();
    return stamp_;
}

namespace {

uint32_t ByteOf(float v) {
    // As the surfaces round a colour channel to 8 bits, so the bytes drawn stay the same.
    return static_cast<uint32_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}

} // namespace

void LineRenderer::BuildMesh(Mesh2D& out, float pixelsPerUnit) {
    // Arcs are split according to their size in pixels, so a new zoom rebuilds even an unchanged
    // line.
    if (dirty_ || pixelsPerUnit != cachePpu_) {
        thread_local Mesh2D scratch;
        thread_local std::vector<Vec2> pts;
        scratch.Clear();
        pts.clear();
        for (const Vec3& p : positions_)
            pts.push_back(p.xy());
        AppendPolyline(scratch, pts, startWidth_, endWidth_, startColor_, endColor_, pixelsPerUnit);
        cachePos_.clear();
        cacheRgba_.clear();
        cachePos_.reserve(scratch.vertices.size());
        cacheRgba_.reserve(scratch.vertices.size());
        for (const Vertex2D& v : scratch.vertices) {
            cachePos_.push_back(v.pos);
            // Packed with red in the top byte, so opaque red is 0xFF0000FF; the unpacking shifts
            // below must match.
            cacheRgba_.push_back(ByteOf(v.color.r) << 24 | ByteOf(v.color.g) << 16 | ByteOf(v.color.b) << 8 |
                                 ByteOf(v.color.a));
        }
        cacheIndices_.assign(scratch.indices.begin(), scratch.indices.end());
        // Kept for many frames: no spare capacity.
        cachePos_.shrink_to_fit();
        cacheRgba_.shrink_to_fit();
        cacheIndices_.shrink_to_fit();
        cachePpu_ = pixelsPerUnit;
        dirty_ = false;
    }
    // The batch may already hold other meshes, while cached indices count from zero, so each is
    // shifted by this base.
    const int base = static_cast<int>(out.vertices.size());
    // Neighbouring vertices mostly share a colour: unpack each colour once.
    uint32_t lastRgba = 0;
    // Agrees with lastRgba starting at 0, so a leading all-zero colour is right without unpacking.
    Color last{0, 0, 0, 0};
    for (std::size_t i = 0; i < cachePos_.size(); ++i) {
        const uint32_t c = cacheRgba_[i];
        if (c != lastRgba) {
            lastRgba = c;
            last = {static_cast<float>(c >> 24) / 255.0f, static_cast<float>((c >> 16) & 0xffu) / 255.0f,
                    static_cast<float>((c >> 8) & 0xffu) / 255.0f, static_cast<float>(c & 0xffu) / 255.0f};
        }
        out.vertices.push_back({cachePos_[i], last, {}});
    }
    const std::size_t needed = out.indices.size() + cacheIndices_.size();
    // Reserving only `needed` could reallocate for every line appended; at least doubling avoids
    // that. With capacity 100 and 120 needed, it reserves 200.
    if (needed > out.indices.capacity()) out.indices.reserve(std::max(needed, 2 * out.indices.capacity()));
    for (int i : cacheIndices_)
        out.indices.push_back(base + i);
}

} // namespace rt
