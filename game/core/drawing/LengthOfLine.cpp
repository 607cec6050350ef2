#include "game/core/drawing/LengthOfLine.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/ShapeEdits.h"

namespace game {

void LengthOfLine::Awake() {
    if (!col) col = GetComponent<rt::EdgeCollider2D>();
    if (!col) rt::Log::Warning("LengthOfLine on '" + object().Path() + "' has no EdgeCollider2D");
}

void LengthOfLine::Update() {
    const uint64_t edits = rt::EdgeShapeEdits();
    if (edits == seenEdits) return;
    if (!col) return; // looked at again on the next edit: one may assign a collider meanwhile
    const auto& pts = col->points();
    const int n = static_cast<int>(pts.size());
    // Measured only after the collider grew by two points; a single new point waits for the next.
    seenEdits = edits;
    if (n <= lastCount + 1 || n < 2) return;
    length += rt::Vec2::Distance(pts[pts.size() - 2], pts[pts.size() - 1]);
    lastCount = n;
}

RT_REGISTER_COMPONENT(LengthOfLine, "LengthOfLine") {
    t.Field("col", &LengthOfLine::col);
    t.Field("lastCount", &LengthOfLine::lastCount);
    t.Inspect([](const LengthOfLine&, rt::Json& out) { out["length"] = LengthOfLine::length.get(); });
}

} // namespace game
