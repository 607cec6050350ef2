#pragma once
// Layout of a UI element inside its parent's rectangle. Units are canvas units: the canvas maps its
// 1920x1080 reference box onto the screen (see Canvas.h), so an element authored for the reference
// keeps its proportions on any window.
//
//   anchorMin/anchorMax: fractions of the parent rect the element's corners hang from
//   sizeDelta:           size added to the anchored span (the size itself when both anchors coincide)
//   anchoredPosition:    offset of the pivot from the point the anchors place it at
//   pivot:               fraction of the element's own rect that sits at that point (and scales/rotates
//   about)
// The object's local scale (x, y) and z rotation apply about the pivot, to drawing and hit tests.
#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/ui/Geometry.h"

#include <array>

namespace rt::ui {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    // Own rectangle in local units, relative to the pivot (x, y is the bottom-left corner).
    Rect rect() const;
    // Local units of this element -> screen pixels (includes every parent and the canvas scale).
    Affine2 LocalToScreen() const;
    // Local units of this element -> its canvas's units.
    Affine2 LocalToCanvas() const;
    // Bottom-left, top-left, top-right, bottom-right corners in screen pixels.
    std::array<Vec2, 4> GetScreenCorners() const;
    // The same corners in canvas units.
    std::array<Vec2, 4> GetCanvasCorners() const;
    // Axis-aligned bounds of the corners, in screen pixels / canvas units.
    Rect ScreenRect() const;
    Rect CanvasRect() const;
    // A screen point in this element's local units (rect() coordinates).
    Vec2 ScreenToLocal(Vec2 screen) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // Stretch to fill the parent (anchors 0..1, no size delta, no offset).
    void StretchToParent();
    // The canvas this element belongs to (nearest on the object or a parent), or nullptr.
    Canvas* canvas() const;

    // A rectangle in some element's local units with that element's maps to screen and canvas.
    struct Frame {
        Rect rect;
        Affine2 toScreen;
        Affine2 toCanvas;
    };
    // This element's frame, and the one its parent lays it out in; one walk up the hierarchy each.
    Frame ComputeFrame() const;
    Frame ParentFrameOf() const;
};

} // namespace rt::ui
