/*
 * Finds the pencil object once for a pen, then moves it with each pointer position. The caller
 * owns the handles and the last point, so pens share no state here.
 */
#include "game/core/drawing/DrawingPencil.h"

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"

#include <string>

namespace game {

void FindDrawingPencil(rt::Engine& engine, std::string_view pen, rt::Handle<rt::Object>& pencil,
                       rt::Handle<rt::Animation>& anim) {
    rt::Object* p = engine.Find("PencilForDraw");
    // Without a pencil both handles keep their previous values.
    if (!p) return;
    pencil = p;
    anim = p->GetComponent<rt::Animation>();
    if (!anim) rt::Log::Warning(std::string(pen) + ": 'PencilForDraw' has no Animation");
}

void MoveDrawingPencil(rt::Object* pencil, rt::Animation* anim, rt::Vec2& last, rt::Vec2 p) {
    if (!pencil) return;
    pencil->transform().SetPosition({p.x, p.y, 0});
    if (anim) {
        const float dt = rt::Time::deltaTime();
        // Moving 10 units per second gives speed 2; a zero dt keeps the old speed.
        if (rt::AnimationState* s = (*anim)["pencilDrawing"]; s && dt > 0)
            s->speed = rt::Vec2::Distance(last, p) / dt / 5.0f;
        anim->CrossFade("pencilDrawing");
    }
    last = p;
}

} // namespace game
