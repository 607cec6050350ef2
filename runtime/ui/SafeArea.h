#pragma once
// The part of the screen the game may put controls on: all of it on a desktop window; inside the
// notch, rounded corners and gesture bars on a phone. The app (or a test) gives the insets a device
// would report; the area follows the screen's current size.
#include "runtime/ui/Geometry.h"

namespace rt {

struct SafeAreaInsets {
    float left = 0, top = 0, right = 0, bottom = 0; // pixels
    bool operator==(const SafeAreaInsets&) const = default;
};

class SafeArea {
public:
    // Screen pixels, origin bottom-left: (left, bottom, width - left - right, height - top - bottom),
    // never negative in size.
    static ui::Rect Get();
    // The same for a screen of w x h pixels.
    static ui::Rect For(float w, float h);
    static void SetInsets(SafeAreaInsets insets);
    static SafeAreaInsets insets();
};

} // namespace rt
