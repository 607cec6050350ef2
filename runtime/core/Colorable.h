#pragma once
// Something with a tint: renderers and UI images implement it, so animation can drive colour and
// alpha without knowing how anything is drawn.
#include "runtime/core/Math.h"

namespace rt {

class Colorable {
public:
    virtual ~Colorable() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color c) = 0;
};

} // namespace rt
