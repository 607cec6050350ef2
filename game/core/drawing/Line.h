#pragma once
// One drawn line object: its points, renderer and edge collider.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

#include <optional>
#include <vector>

namespace rt {
class LineRenderer;
class EdgeCollider2D;
} // namespace rt

namespace game {

class Line : public rt::Component {
public:
    rt::Handle<rt::LineRenderer> lineRenderer;
    rt::Handle<rt::EdgeCollider2D> edgeCol;
    bool isLevel = true;
    std::optional<std::vector<rt::Vec2>> points; // created with the first point
    // The piece of the same stroke this one continues; their colliders name each other's nearest
    // points as ghosts, so wheels roll across the join instead of catching on it.
    rt::Handle<Line> previous;

    void Awake() override;
    // A level line joins the level controller's list, so the restart and the eraser find it.
    void Start() override;
    void UpdateLine(float x, float y);
    void SetPoint(float x, float y);
    void SetCollider();

private:
    void JoinPrevious();
};

} // namespace game
