/*
 * Turns pointer input into line objects, with one list in lines for each accepted press. Update
 * hands the frame to Freehand or Straight by state. In freehand a press sets spawn and starts the
 * SpawnLine routine, which creates the pieces, while Freehand feeds pointer positions to whichever
 * piece activeLine holds; the release clears spawn, and the routine then ends and starts the
 * vehicle if isLevel is set. The straight mode needs no routine: it stretches one two-point line
 * until the release, then gives it its collider.
 */
#include "game/core/drawing/LineCreator.h"

#include "game/base/PlayHost.h"
#include "game/core/drawing/DrawingPencil.h"
#include "game/core/drawing/LengthOfLine.h"
#include "game/core/drawing/Line.h"
#include "game/services/SoundEffects.h"
#include "runtime/anim/Animation.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/ui/EventSystem.h"

namespace game {

namespace {

bool PointerOverUI(int pointerId) {
    auto* events = rt::ui::EventSystem::Current();
    return events && events->IsPointerOverUI(pointerId);
}

rt::Vec2 PointerWorld() {
    return rt::ScreenMapping::ScreenToWorld(rt::Input::mousePosition());
}

// World units of pen travel between two scratch sounds.
constexpr float kScratchEvery = 1.5f;

void StartVehicle() {
    if (auto* host = PlayHost::Current()) host->StartVehicle();
}

} // namespace

void LineCreator::Start() {
    FindDrawingPencil(engine(), "LineCreator", pencil, drawingAnim);
}

bool LineCreator::maxLength() const {
    if (!isLevel) return false;
    auto* host = PlayHost::Current();
    if (!host) return false;
    const std::optional<float> allowance = host->InkAllowance();
    if (!allowance) {
        if (!warnedNoAllowance_) {
            rt::Log::Warning("LineCreator: this attempt has no ink allowance");
            warnedNoAllowance_ = true;
        }
        return false;
    }
    return LengthOfLine::length >= *allowance;
}

void LineCreator::Update() {
    if (active) return;
    if (state == 0)
        Freehand();
    else if (state == 1)
        Straight();
}

void LineCreator::Freehand() {
    if (maxLength()) {
        // Later frames without ink stop here, before any input is read, so the vehicle is not
        // started again on each of them.
        if (isMaxLength) return;
        // Out of ink: what was drawn stays, and the vehicle goes.
        StartVehicle();
        activeLine.reset();
        // spawn may still be true here, so a SpawnLine left running would find activeLine empty
        // and create another piece.
        StopAllRoutines();
        PlayPencil("hidePencil");
        isMaxLength = true;
        return;
    }
    if (rt::Input::GetMouseButtonDown(0)) {
        if (PointerOverUI(pointerId)) return;
        spawn = true;
        scratch_ = 0;
        lastPosition = PointerWorld();
        SoundEffects::Effect("draw");
        StartRoutine(SpawnLine());
        PlayPencil("showPencil");
    }
    if (rt::Input::GetMouseButtonUp(0)) {
        if (activeLine) SoundEffects::Effect("lift");
        if (activeLine && pencil) PlayPencil("hidePencil");
        // Ends SpawnLine on its next pass. If only activeLine were reset, the routine would take
        // that for a missing piece and create a new one.
        spawn = false;
        activeLine.reset();
    }
    if (!activeLine) return;
    const rt::Vec2 p = PointerWorld();
    activeLine->UpdateLine(p.x, p.y);
    // The pencil scratches as it moves, not while it rests on one spot.
    scratch_ += rt::Vec2::Distance(lastPosition, p);
    // With steps of 0.6 the sum goes 0.6, 1.2, 1.8: the third step sounds, and the extra 0.3 is
    // dropped.
    if (scratch_ >= kScratchEvery) {
        scratch_ = 0;
        SoundEffects::Effect("draw");
    }
    MovePencil(p);
}

void LineCreator::Straight() {
    if (rt::Input::GetMouseButtonDown(0) && !PointerOverUI(pointerId)) {
        const rt::Vec2 p = PointerWorld();
        // Opened before NewLine, which appends to the last list; without it this line would join
        // the previous stroke.
        lines.emplace_back();
        if (Line* line = NewLine()) {
            activeLine = line;
            if (line->lineRenderer) {
                line->lineRenderer->SetPositionCount(2);
                line->lineRenderer->SetPosition(0, {p.x, p.y, 0});
            }
        }
        PlayPencil("showPencil");
    }
    if (rt::Input::GetMouseButtonUp(0) && activeLine) {
        if (pencil) PlayPencil("hidePencil");
        activeLine->SetCollider();
        activeLine.reset();
    }
    if (!activeLine) return;
    const rt::Vec2 p = PointerWorld();
    if (activeLine->lineRenderer) activeLine->lineRenderer->SetPosition(1, {p.x, p.y, 0});
    MovePencil(p);
}

rt::Routine LineCreator::SpawnLine() {
    lines.emplace_back();
    ++drawingPerSession;
    rt::Log::Info("Spawn line");
    while (true) {
        if (!spawn) {
            if (isLevel) StartVehicle();
            co_return;
        }
        // This is also the retry: if NewLine fails, activeLine stays empty and the next frame
        // tries again.
        if (!activeLine) {
            if (Line* line = NewLine()) activeLine = line;
        } else if (activeLine->lineRenderer && activeLine->lineRenderer->positionCount() >= 3) {
            // The stroke goes on in a fresh piece that starts where the full one ends.
            rt::LineRenderer& full = *activeLine->lineRenderer;
            // With three points this reads index 2, which becomes the new piece's first point, so
            // the stroke shows no gap.
            const rt::Vec3 last = full.GetPosition(full.positionCount() - 1);
            if (Line* line = NewLine()) {
                // Linked before activeLine moves on, or the piece would become its own
                // predecessor.
                line->previous = activeLine;
                activeLine = line;
                line->UpdateLine(last.x, last.y);
            }
        }
        co_await rt::NextFrame{};
    }
}

Line* LineCreator::NewLine() {
    if (lineTemplate.empty()) {
        if (!warnedNoTemplate_) rt::Log::Warning("LineCreator: no line template");
        warnedNoTemplate_ = true;
        return nullptr;
    }
    rt::Object* o = rt::Instantiate(lineTemplate);
    if (!o) return nullptr; // Instantiate logged why
    Line* line = o->GetComponent<Line>();
    // The instance is not in lines yet, so it is destroyed here rather than left in the scene
    // untracked.
    if (!line) {
        rt::Log::Warning("LineCreator: template '" + lineTemplate.asset.path + "' has no Line");
        rt::Destroy(o);
        return nullptr;
    }
    if (lines.empty()) lines.emplace_back(); // the stroke lists were cleared mid-stroke
    lines.back().emplace_back(o);
    return line;
}

void LineCreator::PlayPencil(std::string_view clip) {
    if (drawingAnim) drawingAnim->Play(clip);
}

void LineCreator::MovePencil(rt::Vec2 p) {
    MoveDrawingPencil(pencil.get(), drawingAnim.get(), lastPosition, p);
}

RT_REGISTER_COMPONENT(LineCreator, "LineCreator") {
    t.Field("lineTemplate", &LineCreator::lineTemplate);
    t.Field("state", &LineCreator::state);
    t.Field("isLevel", &LineCreator::isLevel);
    t.Field("isMaxLength", &LineCreator::isMaxLength);
    t.Field("pointerId", &LineCreator::pointerId);
    t.Inspect([](const LineCreator& c, rt::Json& out) {
        out["strokes"] = c.lines.size();
        out["drawing"] = static_cast<bool>(c.activeLine);
        out["spawn"] = c.spawn;
        out["active"] = LineCreator::active.get();
        out["drawingPerSession"] = LineCreator::drawingPerSession.get();
        out["maxLength"] = c.maxLength();
    });
}

} // namespace game
