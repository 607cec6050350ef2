/*
 * Collects the points of one drawn piece and passes them to its renderer and edge collider.
 * UpdateLine filters pointer positions by distance and SetPoint stores them; at the second point
 * the collider is first filled and JoinPrevious links it to the piece before. A straight line
 * skips this path: its points sit in the renderer, and SetCollider copies them over.
 */
#include "game/core/drawing/Line.h"

#include "game/base/PlayHost.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/render/LineRenderer.h"

namespace game {

namespace {
// Closer points than this add nothing a vehicle could feel and only cost collider segments.
constexpr float kMinSpacing = 0.1f;
} // namespace

void Line::Awake() {
    // A template may leave the references empty: the parts sit on the line object itself.
    if (!lineRenderer) lineRenderer = GetComponent<rt::LineRenderer>();
    if (!edgeCol) edgeCol = GetComponent<rt::EdgeCollider2D>();
    if (!lineRenderer) rt::Log::Warning("Line '" + object().Path() + "' has no LineRenderer");
    if (!edgeCol) rt::Log::Warning("Line '" + object().Path() + "' has no EdgeCollider2D");
}

void Line::Start() {
    if (!isLevel) return;
    if (auto* host = PlayHost::Current()) host->RegisterLine(object());
}

void Line::UpdateLine(float x, float y) {
    if (!points || points->empty()) {
        SetPoint(x, y);
        return;
    }
    if (rt::Vec2::Distance(points->back(), {x, y}) > kMinSpacing) SetPoint(x, y);
}

void Line::SetPoint(float x, float y) {
    if (!points) points.emplace();
    points->push_back({x, y});
    const int n = static_cast<int>(points->size());
    if (lineRenderer) {
        lineRenderer->SetPositionCount(n);
        lineRenderer->SetPosition(n - 1, {x, y, 0});
    }
    if (n >= 2 && edgeCol) edgeCol->SetPoints(*points);
    // Only now is this piece's second point known, which the previous collider needs as its ghost.
    if (n == 2) JoinPrevious();
}

void Line::JoinPrevious() {
    if (!previous || !previous->points || previous->points->size() < 2 || !edgeCol || !previous->edgeCol)
        return;
    const std::vector<rt::Vec2>& before = *previous->points;
    // If the previous piece ends in A, B and this one starts with B, C, then A becomes the ghost
    // before this collider and C the ghost after the other. The far ghost of each is passed back
    // unchanged.
    edgeCol->SetGhosts(before[before.size() - 2], edgeCol->ghostAfter());
    previous->edgeCol->SetGhosts(previous->edgeCol->ghostBefore(), (*points)[1]);
}

void Line::SetCollider() {
    if (!lineRenderer || !edgeCol) return;
    std::vector<rt::Vec2> pts;
    pts.reserve(lineRenderer->positions().size());
    for (const rt::Vec3& p : lineRenderer->positions())
        pts.push_back(p.xy());
    edgeCol->SetPoints(std::move(pts));
}

RT_REGISTER_COMPONENT(Line, "Line") {
    t.Field("lineRenderer", &Line::lineRenderer);
    t.Field("edgeCol", &Line::edgeCol);
    t.Field("isLevel", &Line::isLevel);
    t.Method("SetCollider", &Line::SetCollider);
    t.Inspect([](const Line& l, rt::Json& out) {
        rt::Json pts = rt::Json::array();
        if (l.points)
            for (rt::Vec2 p : *l.points)
                pts.push_back({p.x, p.y});
        out["points"] = pts;
    });
}

} // namespace game
