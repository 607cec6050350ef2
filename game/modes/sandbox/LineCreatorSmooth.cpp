/*
 * Turns pointer input into line pieces. Update picks one mode per frame: the eraser, the freehand
 * pen (state 0) or the straight pen (state 1). Both pens draw into activeLine and take their
 * pieces from NewPiece, which files them in the last entry of lines, so a stroke must push its
 * entry before asking for its first piece. In freehand, Freehand feeds smoothed points to the
 * current piece while the SpawnLine routine swaps in a fresh piece as the old one fills, and spawn
 * keeps that routine alive until release.
 */
#include "game/modes/sandbox/LineCreatorSmooth.h"

#include "game/core/drawing/DrawingPencil.h"
#include "game/core/drawing/Line.h"
#include "runtime/anim/Animation.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Physics2D.h"
#include "runtime/render/Camera.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Without an event system this answers false, so drawing works in a scene that has no UI.
bool PointerOverUI(int pointerId) {
    auto* events = rt::ui::EventSystem::Current();
    return events && events->IsPointerOverUI(pointerId);
}

} // namespace

// Reuses the component if the line has one, so repainting changes the stored colour instead of
// stacking components. The stored copy matters because a run paints the renderers black and the
// colour is read back from here afterwards.
void SandboxLineColour::Paint(rt::Object& line, rt::Color c) {
    auto* own = line.GetComponent<SandboxLineColour>();
    if (!own) own = line.AddComponent<SandboxLineColour>();
    own->color = c;
    if (auto* r = line.GetComponent<rt::LineRenderer>()) r->SetColor(c);
}

// The context may already be gone at this point, hence CurrentOrNull. A slot is cleared only if it
// still holds this object, so a newer pen that took it over stays registered.
LineCreatorSmooth::~LineCreatorSmooth() {
    if (GameContext* ctx = GameContext::CurrentOrNull()) {
        if (ctx->Instance<LineCreatorSmooth>() == this) ctx->Instance<LineCreatorSmooth>() = nullptr;
        if (ctx->Instance<JoystickDrawingLink>() == this) ctx->Instance<JoystickDrawingLink>() = nullptr;
    }
}

void LineCreatorSmooth::Awake() {
    Instance = this;
    GameContext::Current().Instance<JoystickDrawingLink>() = this;
    if (!lineRenderer) lineRenderer = GetComponent<rt::LineRenderer>();
    // No preview until a stroke starts (two points at the origin would show as a dot).
    if (lineRenderer) lineRenderer->SetPositionCount(0);
}

void LineCreatorSmooth::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (GameContext::Current().Instance<JoystickDrawingLink>() == this)
        GameContext::Current().Instance<JoystickDrawingLink>() = nullptr;
}

void LineCreatorSmooth::Start() {
    FindDrawingPencil(engine(), "LineCreatorSmooth", pencil, drawingAnim);
}

void LineCreatorSmooth::PlayPencil(std::string_view clip) {
    if (drawingAnim) drawingAnim->Play(clip);
}

void LineCreatorSmooth::MovePencil(rt::Vec2 p) {
    MoveDrawingPencil(pencil.get(), drawingAnim.get(), lastPosition, p);
}

rt::Vec3 LineCreatorSmooth::SmoothDamp(rt::Vec3 last, rt::Vec3 target, rt::Vec3& vel, float smoothTime,
                                       float dt) {
    // Keeps the division below finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const rt::Vec3 c = last - target;
    const rt::Vec3 t = (vel + c * omega) * dt;
    vel = (vel - t * omega) * e;
    rt::Vec3 result = target + (c + t) * e;
    // Overshooting the target lands on it.
    const rt::Vec3 toTarget = target - last;
    const rt::Vec3 past = result - target;
    // A positive dot product means the result lies beyond the target in the direction of travel.
    // Dropping the velocity too keeps the next call from carrying the point past it again.
    if (toTarget.x * past.x + toTarget.y * past.y + toTarget.z * past.z > 0) {
        result = target;
        vel = {};
    }
    return result;
}

rt::Vec2 LineCreatorSmooth::PointerWorld(bool throughRaycastCamera) const {
    const rt::Vec2 screen = rt::Input::mousePosition();
    rt::Camera* cam = throughRaycastCamera && raycastCamera ? raycastCamera.get() : rt::Camera::main();
    if (cam) return cam->ScreenToWorldPoint(screen);
    return rt::ScreenMapping::ScreenToWorld(screen);
}

void LineCreatorSmooth::SetPreview(rt::Vec3 a, rt::Vec3 b) {
    if (!lineRenderer) return;
    lineRenderer->SetPositionCount(2);
    lineRenderer->SetPosition(0, a);
    lineRenderer->SetPosition(1, b);
}

// The eraser is tested before enableDrawing, so it works while the pens are switched off, and its
// early return keeps both pens idle.
void LineCreatorSmooth::Update() {
    if (eraser) {
        if (state == 0 && rt::Input::GetMouseButton(0)) Erase();
        return;
    }
    if (!enableDrawing) return;
    if (state == 0)
        Freehand();
    else if (state == 1)
        Straight();
}

// Press, release and drag are handled in that order within one frame, so a press and release in
// the same frame both take effect and no point is added after the release.
void LineCreatorSmooth::Freehand() {
    if (rt::Input::GetMouseButtonDown(0)) {
        if (PointerOverUI(pointerId)) return;
        // Must be set before the routine reaches its loop, which ends as soon as spawn is false.
        spawn = true;
        StartSpawnLine();
        lastPosition = PointerWorld(true);
        PlayPencil("showPencil");
    }
    if (rt::Input::GetMouseButtonUp(0)) {
        if (activeLine) PlayPencil("hidePencil");
        activeLine.reset();
        spawn = false;
        if (lineRenderer) lineRenderer->SetPositionCount(0);
        StopSpawnLine();
    }
    if (!activeLine) return;
    const rt::Vec2 p2 = PointerWorld(true);
    const rt::Vec3 p{p2.x, p2.y, 0};
    rt::Vec3 point = p;
    // A piece without points takes the pointer position as it is, since there is nothing to smooth
    // from. The velocity is kept when SpawnLine changes pieces, so the pen does not slow down at a
    // joint.
    if (activeLine->lineRenderer && activeLine->lineRenderer->positionCount() > 0) {
        const rt::Vec3 last =
            activeLine->lineRenderer->GetPosition(activeLine->lineRenderer->positionCount() - 1);
        point = SmoothDamp(last, p, velocity, timeToFollowMouse, rt::Time::deltaTime());
        // The preview bridges the gap between the smoothed end of the line and the pointer.
        SetPreview(last, p);
    }
    activeLine->UpdateLine(point.x, point.y);
    // The pencil stays on the finger; the line trails it by the smoothing.
    MovePencil(p2);
}

void LineCreatorSmooth::Straight() {
    const bool down = rt::Input::GetMouseButtonDown(0);
    if (down && !PointerOverUI(pointerId)) {
        const rt::Vec2 p = PointerWorld(false);
        lines.emplace_back();
        if (Line* piece = NewPiece()) {
            activeLine = piece;
            if (piece->lineRenderer) {
                piece->lineRenderer->SetPositionCount(2);
                piece->lineRenderer->SetPosition(0, {p.x, p.y, 0});
                piece->lineRenderer->SetPosition(1, {p.x, p.y, 0});
            }
            lastPosition = p;
            PlayPencil("showPencil");
        }
    }
    if (activeLine) {
        const rt::Vec2 p = PointerWorld(false);
        if (activeLine->lineRenderer) activeLine->lineRenderer->SetPosition(1, {p.x, p.y, 0});
        MovePencil(p);
    }
    if (rt::Input::GetMouseButtonUp(0) && activeLine) {
        PlayPencil("hidePencil");
        // A tap (press and release in one frame, or no movement) leaves no zero-length segment.
        rt::LineRenderer* r = activeLine->lineRenderer.get();
        // From (0, 0) to (0.03, 0.04) the length is 0.05 and the piece is removed; to (0.3, 0.4)
        // it is 0.5 and the piece gets its collider, now that its end is final.
        if (!r || rt::Vec3::Distance(r->GetPosition(0), r->GetPosition(1)) <= 0.1f) {
            engine().Destroy(&activeLine->object());
            // Drops the stroke entry made on press, so undo does not spend a step on a removed
            // line.
            if (!lines.empty()) lines.pop_back();
        } else {
            activeLine->SetCollider();
        }
        activeLine.reset();
    }
}

// The index is checked here because ChooseLine stores whatever it is given. The missing template
// warning is logged once per component, as SpawnLine may ask again on each frame.
Line* LineCreatorSmooth::NewPiece() {
    if (currentLine < 0 || currentLine >= static_cast<int>(lineTemplates.size())) {
        if (!warnedTemplate_)
            rt::Log::Warning("LineCreatorSmooth: no line template " + std::to_string(currentLine));
        warnedTemplate_ = true;
        return nullptr;
    }
    rt::Object* o = rt::Instantiate(lineTemplates[static_cast<std::size_t>(currentLine)]);
    if (!o) return nullptr;
    Line* piece = o->GetComponent<Line>();
    if (!piece) {
        rt::Log::Warning("LineCreatorSmooth: line template has no Line");
        engine().Destroy(o);
        return nullptr;
    }
    if (lineColour) {
        rt::Color c = *lineColour;
        // Read before Paint overwrites the renderer's colour: a picked alpha of 1 on a template
        // with 0.4 gives 0.4.
        if (piece->lineRenderer) c.a *= piece->lineRenderer->startColor().a;
        SandboxLineColour::Paint(*o, c);
    }
    // Undo can remove the last entry in the middle of a stroke, and back() on an empty vector is
    // undefined.
    if (lines.empty()) lines.emplace_back();
    lines.back().push_back(o);
    return piece;
}

void LineCreatorSmooth::StartSpawnLine() {
    StopSpawnLine();
    spawnIEnum_ = StartRoutine(SpawnLine());
}

void LineCreatorSmooth::StopSpawnLine() {
    if (spawnIEnum_) StopRoutine(spawnIEnum_);
    spawnIEnum_ = {};
}

// Cuts a freehand stroke into chained pieces. Once the current piece has three points, a new one
// starts at its last point, so A, B, C is followed by a piece beginning at C and the line has no
// gap. If no new piece can be made, the old one stays active and keeps growing.
rt::Routine LineCreatorSmooth::SpawnLine() {
    lines.emplace_back();
    if (!activeLine)
        if (Line* piece = NewPiece()) activeLine = piece;
    co_await rt::NextFrame{};
    while (spawn) {
        if (activeLine && activeLine->lineRenderer && activeLine->lineRenderer->positionCount() >= 3) {
            Line* old = activeLine.get();
            const rt::Vec3 end = old->lineRenderer->GetPosition(old->lineRenderer->positionCount() - 1);
            if (Line* piece = NewPiece()) {
                piece->previous = old;
                activeLine = piece;
                piece->UpdateLine(end.x, end.y);
            }
        }
        co_await rt::NextFrame{};
    }
    // The loop ended by itself, so StopSpawnLine must not find an id of a finished routine.
    spawnIEnum_ = {};
}

void LineCreatorSmooth::ChooseLine(int id) {
    currentLine = id;
}

// A circle cast with a zero direction tests the area around the pointer. Destroyed pieces keep
// their place in lines, which is why undo checks each handle.
void LineCreatorSmooth::Erase() {
    const rt::Vec2 p = PointerWorld(false);
    for (auto& hit : rt::Physics2D::CircleCastAll(p, kEraseRadius, {0, 0}, rt::Physics2D::kInfinity)) {
        if (!hit.collider) continue;
        rt::Object& o = hit.collider->object();
        // Pieces carry the tag "line".
        if (o.tag == "line") engine().Destroy(&o);
    }
}

// The clip is chosen while activeLine is still set. Drawing then stays off until something sets
// enableDrawing again, such as the joystick's release.
void LineCreatorSmooth::StopDrawing() {
    if (activeLine) PlayPencil("hidePencil");
    StopAllRoutines();
    spawnIEnum_ = {};
    activeLine.reset();
    spawn = false;
    enableDrawing = false;
}

RT_REGISTER_COMPONENT(SandboxLineColour, "SandboxLineColour") {
    t.Field("color", &SandboxLineColour::color);
}

RT_REGISTER_COMPONENT(LineCreatorSmooth, "LineCreatorSmooth") {
    t.Field("raycastCamera", &LineCreatorSmooth::raycastCamera);
    t.Field("timeToFollowMouse", &LineCreatorSmooth::timeToFollowMouse);
    t.Field("lineTemplates", &LineCreatorSmooth::lineTemplates);
    t.Field("currentLine", &LineCreatorSmooth::currentLine);
    t.Field("enableDrawing", &LineCreatorSmooth::enableDrawing);
    t.Field("eraser", &LineCreatorSmooth::eraser);
    t.Field("state", &LineCreatorSmooth::state);
    t.Field("lineRenderer", &LineCreatorSmooth::lineRenderer);
    t.Method("ChooseLine", &LineCreatorSmooth::ChooseLine);
    t.Method("StopDrawing", &LineCreatorSmooth::StopDrawing);
    // The piece counts are counts of handles, so erased pieces are still included.
    t.Inspect([](const LineCreatorSmooth& l, rt::Json& out) {
        out["strokes"] = l.lines.size();
        rt::Json sizes = rt::Json::array();
        for (const auto& s : l.lines)
            sizes.push_back(s.size());
        out["strokePieces"] = sizes;
        out["drawing"] = static_cast<bool>(l.activeLine);
        out["enableDrawing"] = l.enableDrawing;
    });
}

} // namespace game
