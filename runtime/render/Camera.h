#pragma once
// An orthographic 2D view: how much of the world fills the screen, and where. The main camera is the one the
// render system draws through and the one world<->screen input mapping uses.
#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/render/Geometry.h"

namespace rt {

class Camera : public Component {
public:
    float orthographicSize = 5.0f; // half the view's height in world units
    Color backgroundColor{0.18f, 0.22f, 0.30f, 1.0f};

    // The first enabled camera tagged "MainCamera" in scene order, else the first enabled camera.
    static Camera* main();

    // Screen pixels (origin bottom-left) at the current screen size. The view is centred on the
    // camera's position; the width follows the screen's aspect.
    Vec2 WorldToScreenPoint(Vec2 world) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const { return {WorldToScreenPoint(world.xy()), world.z}; }
    Vec3 ScreenToWorldPoint(Vec3 screen) const { return {ScreenToWorldPoint(screen.xy()), screen.z}; }
    float pixelsPerUnit() const;
    float aspect() const;
    Bounds2D viewBounds() const;

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace rt
