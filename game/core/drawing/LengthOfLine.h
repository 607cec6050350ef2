#pragma once
// The ink meter on every line object: adds the newest collider segment to the ink used.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <cstdint>

namespace rt {
class EdgeCollider2D;
}

namespace game {

class LengthOfLine : public rt::Component {
public:
    // Ink used in the current level attempt, in world units.
    static inline ContextField<&GameContext::shared, &SharedState::inkUsed> length;

    rt::Handle<rt::EdgeCollider2D> col;
    int lastCount = 0; // collider point count at the last measurement
    // The process's edge edits when this meter last looked: while none happen, a frame of thousands
    // of meters reads no collider.
    uint64_t seenEdits = 0;

    void Awake() override;
    void Update() override;
};

} // namespace game
