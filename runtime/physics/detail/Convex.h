#pragma once
// Private to rt_physics: splits a simple polygon outline into convex pieces the solver can use.
#include "runtime/core/Math.h"

#include <vector>

namespace rt::physics_detail {

// Convex pieces (counter-clockwise, at most `maxVertices` each) covering the simple polygon
// `outline` (either winding). Points closer than `minEdge` are merged and straight runs dropped;
// an outline with no area gives no pieces. Ear clipping into triangles, then neighbouring pieces
// are merged while the union stays convex.
std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline, int maxVertices, float minEdge);

} // namespace rt::physics_detail
