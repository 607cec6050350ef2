#pragma once
// The pencil picture on the finger while a line is drawn (the scene's "PencilForDraw", showing the
// shop's chosen pencil), shared by the level's pen and the sandbox's.
#include "runtime/anim/Animation.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/core/Object.h"

#include <string_view>

namespace rt {
class Engine;
}

namespace game {

// Finds the scene's pencil and its animation; `pen` names the pen in the warning when it has none.
void FindDrawingPencil(rt::Engine& engine, std::string_view pen, rt::Handle<rt::Object>& pencil,
                       rt::Handle<rt::Animation>& anim);

// Puts the pencil at `p` with its drawing animation running at the speed it moved since `last`,
// which becomes `p`.
void MoveDrawingPencil(rt::Object* pencil, rt::Animation* anim, rt::Vec2& last, rt::Vec2 p);

} // namespace game
