#pragma once
// The chosen pencil: the picture of the pen that follows the finger while drawing, shown by the
// drawing pencil's first child.
#include "game/base/ContextValue.h"
#include "runtime/content/Assets.h"
#include "runtime/core/Component.h"

#include <vector>

namespace game {

class PencilController : public rt::Component {
public:
    static inline InstanceSlot<PencilController> instance;

    // By pencil number: 0 is the default pencil, k + 1 the shop's buyable pencil k.
    std::vector<rt::AssetPath> pencils;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetPencil(int n);
    int shown() const { return shown_; }

    // The stored pencil number for `count` pencils; a value outside them reads as 0, with a log line.
    static int StoredPencil(int count);
    // Stores a choice and shows it on the live controller, if any.
    static void Choose(int n);

private:
    int shown_ = 0;
};

} // namespace game
