/*
 * Runs a whole engine against an off-screen target, so a test can place elements, queue pointer
 * events, tick and read pixels back. UiWorld registers its systems on construction; Element and
 * ImageAt then hang objects under its canvas. Pointer calls only queue input, and changes are
 * ready to read through At once Frame has ticked the engine. Covers and Area work straight on mesh
 * triangles and need no world.
 */
#pragma once
// A UI world for tests: an engine with input, an off-screen surface, the render system and the event
// system, one canvas, and helpers to build elements and drive pointers frame by frame.
#include "runtime/Registration.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/render/RenderSystem.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace uitest {

using rt::Color;
using rt::Handle;
using rt::Vec2;
using namespace rt::ui;

// The tolerance applies to each channel separately, alpha included; 0.02 is about five steps of an
// 8-bit channel (0.02 * 255 = 5.1).
inline bool Near(Color a, Color b, float tol = 0.02f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
           std::fabs(a.a - b.a) <= tol;
}
inline std::string Str(Color c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f %.2f %.2f %.2f)", c.r, c.g, c.b, c.a);
    return buf;
}

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};

// Tests fill this by position, so the field order matters. Where the anchors differ on an axis,
// size adds to the span between them: anchors 0 and 1 on a 1920-unit canvas with size -40 give
// 1880 units.
struct Layout {
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, size{100, 100}, pos{0, 0};
};

class UiWorld {
public:
    UiWorld(int w, int h) {
        // The widgets' content fields and inspection go through the registry.
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        rt::Log::SetEcho(false);
        // Input state is static and outlives a world, so it is cleared here and again in the
        // destructor to keep tests independent.
        rt::Input::Reset();
        ctx_ = rt::RenderContext::CreateOffscreen(w, h);
        render_ = std::make_unique<rt::RenderSystem>(ctx_.get());
        events_ = std::make_unique<EventSystem>(engine_);
        engine_.AddSystem(&input_);
        engine_.AddSystem(render_.get());
        engine_.AddSystem(events_.get());
        canvas = NewCanvas("Canvas", 0);
    }
    ~UiWorld() {
        // The engine was handed raw pointers, and engine_ outlives the systems, so they must be
        // unregistered before the members are destroyed.
        engine_.RemoveSystem(events_.get());
        engine_.RemoveSystem(render_.get());
        engine_.RemoveSystem(&input_);
        rt::Input::Reset();
    }

    Canvas* NewCanvas(const std::string& name, int order) {
        rt::Object* o = engine_.CreateObject(name);
        auto* c = o->AddComponent<Canvas>();
        c->SetSortingOrder(order);
        return c;
    }
    RectTransform* Element(const std::string& name, const Layout& l, rt::Object* parent = nullptr) {
        // A null parent means the default canvas.
        rt::Object* o = engine_.CreateObject(name, &(parent ? parent : &canvas->object())->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = l.anchorMin;
        rt->anchorMax = l.anchorMax;
        rt->pivot = l.pivot;
        rt->sizeDelta = l.size;
        rt->anchoredPosition = l.pos;
        return rt;
    }
    Image* ImageAt(const std::string& name, const Layout& l, Color c, rt::Object* parent = nullptr) {
        auto* img = Element(name, l, parent)->object().AddComponent<Image>();
        img->color = c;
        return img;
    }

    void Frame(float dt = 1.0f / 60.0f) { engine_.Tick(dt); }
    void Down(int id, Vec2 p) { rt::Input::QueuePointer(id, rt::PointerPhase::Down, p); }
    void Move(int id, Vec2 p) { rt::Input::QueuePointer(id, rt::PointerPhase::Move, p); }
    void Up(int id, Vec2 p) { rt::Input::QueuePointer(id, rt::PointerPhase::Up, p); }
    // A press and release on one spot, a frame each.
    void Tap(int id, Vec2 p) {
        Down(id, p);
        Frame();
        Up(id, p);
        Frame();
    }

    // Rows count up from the bottom, as in ScreenRect: a rect at y 480 with height 50 lies near
    // the top of a 540-row target.
    Color At(int x, int y) const { return ctx_->PixelAt(x, y); }
    rt::Engine& engine() { return engine_; }
    EventSystem& events() { return *events_; }
    rt::RenderContext& ctx() { return *ctx_; }

    Canvas* canvas = nullptr;

private:
    // Members die in reverse order, so the order here keeps ctx_ alive past render_ and engine_
    // past events_.
    rt::Engine engine_;
    rt::InputSystem input_;
    std::unique_ptr<rt::RenderContext> ctx_;
    std::unique_ptr<rt::RenderSystem> render_;
    std::unique_ptr<EventSystem> events_;
};

// Whether a point lies inside any triangle of the mesh (edges included, within a hair).
inline bool Covers(const Mesh& m, Vec2 p) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec2 a = m.vertices[static_cast<std::size_t>(m.indices[i])].pos;
        Vec2 b = m.vertices[static_cast<std::size_t>(m.indices[i + 1])].pos;
        Vec2 c = m.vertices[static_cast<std::size_t>(m.indices[i + 2])].pos;
        float d1 = Vec2::Cross(b - a, p - a), d2 = Vec2::Cross(c - b, p - b), d3 = Vec2::Cross(a - c, p - c);
        bool neg = d1 < -1e-4f || d2 < -1e-4f || d3 < -1e-4f;
        bool pos = d1 > 1e-4f || d2 > 1e-4f || d3 > 1e-4f;
        // Mixed signs mean outside, whichever way the triangle winds. For (0,0), (10,0), (0,10),
        // point (2,2) gives 20, 60, 20 and is inside; (8,8) gives 80, -60, 80 and is not.
        if (!(neg && pos)) return true;
    }
    return false;
}

// Total area of the mesh's triangles (they never overlap in a single fill).
inline float Area(const Mesh& m) {
    float sum = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec2 a = m.vertices[static_cast<std::size_t>(m.indices[i])].pos;
        Vec2 b = m.vertices[static_cast<std::size_t>(m.indices[i + 1])].pos;
        Vec2 c = m.vertices[static_cast<std::size_t>(m.indices[i + 2])].pos;
        // The absolute value lets clockwise and counter-clockwise triangles both add area.
        sum += std::fabs(Vec2::Cross(b - a, c - a)) * 0.5f;
    }
    return sum;
}

} // namespace uitest
