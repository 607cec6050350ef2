/*
 * Converts between world units and screen pixels for an orthographic view and picks the camera
 * that counts as main. Enabled cameras sit in one process-wide list, kept by OnEnable, OnDisable
 * and the destructor, and main() chooses from it on each call. The input mapping goes through
 * main() too, so it follows a change of camera without being installed again.
 */
#include "runtime/render/Camera.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"

#include <algorithm>
#include <vector>

namespace rt {

RT_REGISTER_COMPONENT(Camera, "Camera") {
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("backgroundColor", &Camera::backgroundColor);
}

namespace {

// Enabled cameras in the order they were enabled; main() puts them in scene order when it matters.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> list;
    return list;
}

// With no camera the view is 10 units high around the world origin, like a default camera there.
// On an 800x600 screen that is 60 pixels per unit, so world (1, 0) maps to (460, 300).
Vec2 MainWorldToScreen(Vec2 w) {
    if (Camera* c = Camera::main()) return c->WorldToScreenPoint(w);
    float ppu = static_cast<float>(Screen::height()) / 10.0f;
    return {static_cast<float>(Screen::width()) * 0.5f + w.x * ppu,
            static_cast<float>(Screen::height()) * 0.5f + w.y * ppu};
}

Vec2 MainScreenToWorld(Vec2 s) {
    if (Camera* c = Camera::main()) return c->ScreenToWorldPoint(s);
    float ppu = static_cast<float>(Screen::height()) / 10.0f;
    return {(s.x - static_cast<float>(Screen::width()) * 0.5f) / ppu,
            (s.y - static_cast<float>(Screen::height()) * 0.5f) / ppu};
}

} // namespace

Camera* Camera::main() {
    auto& list = Enabled();
    Engine* engine = Engine::CurrentOrNull();
    std::vector<Camera*> mine;
    // The list spans engines, so cameras of another engine are left out; without a current engine
    // all of them count.
    for (Camera* c : list)
        if (!engine || &c->engine() == engine) mine.push_back(c);
    if (mine.empty()) return nullptr;
    // A single candidate wins whatever its tag, which spares the scene search below.
    if (mine.size() == 1) return mine[0];
    std::vector<Camera*> ordered = engine ? engine->FindObjectsOfType<Camera>() : mine;
    for (Camera* c : ordered)
        if (c->object().tag == "MainCamera") return c;
    return ordered.empty() ? mine[0] : ordered[0];
}

float Camera::pixelsPerUnit() const {
    // The size is half the height, hence the 2: size 5 on 720 pixels gives 72 per unit. The floor
    // keeps a zero or negative size from dividing by zero or flipping the view.
    return static_cast<float>(Screen::height()) / (2.0f * std::max(orthographicSize, 1e-4f));
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    Vec2 c = transform().position().xy();
    float ppu = pixelsPerUnit();
    return {(world.x - c.x) * ppu + static_cast<float>(Screen::width()) * 0.5f,
            (world.y - c.y) * ppu + static_cast<float>(Screen::height()) * 0.5f};
}

// Exact inverse of WorldToScreenPoint apart from rounding; change both together.
Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    Vec2 c = transform().position().xy();
    float ppu = pixelsPerUnit();
    return {(screen.x - static_cast<float>(Screen::width()) * 0.5f) / ppu + c.x,
            (screen.y - static_cast<float>(Screen::height()) * 0.5f) / ppu + c.y};
}

Bounds2D Camera::viewBounds() const {
    Bounds2D b;
    b.Encapsulate(ScreenToWorldPoint(Vec2{0, 0}));
    b.Encapsulate(
        ScreenToWorldPoint(Vec2{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}));
    return b;
}

// Also removes a camera destroyed while still listed, so main() never meets a dangling pointer.
Camera::~Camera() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Camera::OnEnable() {
    auto& list = Enabled();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    // Input given in world units follows whichever camera is main at the time it is mapped.
    ScreenMapping::Install(&MainWorldToScreen, &MainScreenToWorld);
}

void Camera::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The mapping is dropped only with the last enabled camera; until then the others still need
    // it.
    if (list.empty()) ScreenMapping::Install({}, {});
}

} // namespace rt
