#pragma once
// Pointer-down entries of the zoom buttons: they say which way the held button zooms.
#include "runtime/core/Component.h"

namespace game {

class Zoom : public rt::Component {
public:
    void Plus();
    void Minus();
};

} // namespace game
