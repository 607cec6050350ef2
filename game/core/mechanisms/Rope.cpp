/*
 * Does two separate jobs: Start can pin the object's distance joint to its parent's position, and
 * LateUpdate redraws the line between two linked objects. The joint plays no part in the drawing.
 */
#include "game/core/mechanisms/Rope.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Joint2D.h"
#include "runtime/render/LineRenderer.h"

namespace game {

void Rope::Start() {
    // Ropes without this flag keep the joint anchor they were authored with.
    if (!forCreating) return;
    auto* joint = GetComponent<rt::DistanceJoint2D>();
    rt::Transform* parent = transform().parent();
    if (!joint || !parent) {
        rt::Log::Warning("Rope on '" + object().Path() +
                         "': needs a DistanceJoint2D and a parent to hang from");
        return;
    }
    // Taken once, so a parent that moves later does not carry the anchor along.
    joint->connectedAnchor = parent->position().xy();
}

void Rope::LateUpdate() {
    // Until both ends and the renderer are set, the line is left as it was.
    if (!lineRenderer || !ropeShooter || !connect) return;
    lineRenderer->SetEnabled(true);
    lineRenderer->SetPositionCount(2);
    lineRenderer->SetPosition(0, ropeShooter->transform().position());
    lineRenderer->SetPosition(1, connect->transform().position());
}

RT_REGISTER_COMPONENT(Rope, "Rope") {
    t.Field("ropeShooter", &Rope::ropeShooter);
    t.Field("connect", &Rope::connect);
    t.Field("lineRenderer", &Rope::lineRenderer);
    t.Field("forCreating", &Rope::forCreating);
}

} // namespace game
