#pragma once
// A count of shape edits to edge colliders anywhere in the process (new points or ghosts, an offset, a
// collider enabled). Watchers of many lines compare it with the count they last saw: while it stays,
// no edge changed and none of them needs to look at its collider.
#include <cstdint>

namespace rt {

uint64_t EdgeShapeEdits();

} // namespace rt
