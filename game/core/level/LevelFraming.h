#pragma once
// The level screen's camera: while the player draws it shows the whole level (the start, the finish,
// the hint's strokes and the hazards) inside the part of the screen the HUD and the ad banner leave
// free; once a stroke sets the vehicle going it closes in and follows the vehicle, staying inside that
// whole-level view. A held pointer holds the camera still, so a stroke never slides under the finger.
// The wheel or pinch zoom of the camera handler scales either view.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

#include <vector>

namespace rt {
class Object;
}

namespace game {

// A box in world units.
struct FrameBox {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool empty() const { return x1 < x0 || y1 < y0; }
    void Add(rt::Vec2 p);
    void Add(const FrameBox& b);
};

// What covers the screen's edges, as fractions of its height (top, bottom) and width (left, right).
struct ScreenInsets {
    float top = 0, bottom = 0, left = 0, right = 0;
};

// Where the camera looks and its half height.
struct CameraView {
    rt::Vec2 centre{0, 0};
    float size = 10;
};

// The smallest view of a screen of `aspect` (width / height) that shows `box` in the part the insets
// leave free, the box centred there; never smaller than `minSize`.
CameraView FitView(const FrameBox& box, float aspect, const ScreenInsets& insets, float minSize);

// The view of half height `size` nearest to looking at `target`, kept inside `outer` (a view of the
// same aspect, `aspect` wide): the following camera never shows more than the whole-level view.
CameraView FollowView(rt::Vec2 target, float size, const CameraView& outer, float aspect);

// The view FitView gives, or where `start` would lie under the top-left `corner` (the line buttons,
// fractions of the screen's width and height) the one with that corner's height taken off the top.
CameraView FitAvoidingCorner(const FrameBox& box, const FrameBox& start, float aspect,
                             const ScreenInsets& insets, rt::Vec2 corner, float minSize);

// Room the vehicle takes on the level's start (empty without one).
FrameBox StartBox(rt::Object& level);

// What a level must show: its start with room for the vehicle, its finish with the flag, the lava
// in its pits and the given strokes (the hint's).
FrameBox LevelBox(rt::Object& level, const std::vector<std::vector<rt::Vec2>>& strokes);

class LevelFraming : public rt::Component {
public:
    // What the HUD and the banner cover, in canvas units of the 1920x1080 reference: the gauge and the
    // top buttons, and the banner with the hint and skip buttons beside it.
    float topInset = 160;
    float bottomInset = 170;
    // The line buttons under the gauge, down the top-left corner: the start is kept out of them.
    float cornerWidth = 430;
    float cornerHeight = 250;
    float padding = 0.6f; // world units around the level's box
    float minSize = 5;    // the whole-level view never closes in further
    float runSize = 5.5f; // half height while following (the vehicle about 100 px wide at 720 px)
    float smoothTime = 0.45f;
    float lookAhead = 0.35f; // seconds of the vehicle's velocity the following view leads by

    void Start() override;
    void LateUpdate() override;

    // The whole-level view and the view being eased towards, for tests and the inspector.
    const CameraView& levelView() const { return levelView_; }
    bool following() const { return following_; }

private:
    void NewLevel(rt::Object& level);
    ScreenInsets Insets() const;
    rt::Vec2 Corner() const;
    rt::Object* Vehicle();

    rt::Handle<rt::Object> level_;
    rt::Handle<rt::Object> vehicle_; // the vehicle found last, kept while it stays the vehicle
    FrameBox box_;
    FrameBox start_;
    CameraView levelView_;
    bool following_ = false;
    bool snap_ = true;
    float zoom_ = 1;      // the player's wheel or pinch zoom on top of the framing
    float lastSize_ = -1; // the size set last frame, to notice the player's zoom
    rt::Vec2 velocity_{0, 0};
    float sizeVelocity_ = 0;
};

} // namespace game
