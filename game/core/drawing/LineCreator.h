#pragma once
// Turns the player's strokes into line objects (solid ground) and spends the level's ink.
#include "game/base/ContextValue.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/core/Routine.h"

#include <string_view>
#include <vector>

namespace rt {
class Object;
class Animation;
} // namespace rt

namespace game {

class Line;

class LineCreator : public rt::Component {
public:
    // Drawing suppressed (the eraser is on).
    static inline ContextField<&GameContext::shared, &SharedState::drawingSuppressed> active;
    // Strokes started; a mission counter.
    static inline ContextField<&GameContext::session, &SessionCounters::drawings> drawingPerSession;

    rt::TemplateRef lineTemplate;
    int state = 0;       // 0 freehand, 1 straight line
    bool isLevel = true; // the ink allowance applies and strokes start the vehicle
    bool isMaxLength = false;
    std::vector<std::vector<rt::Handle<rt::Object>>> lines; // one list per stroke
    rt::Handle<Line> activeLine;
    bool spawn = false;
    int pointerId = 0;
    rt::Handle<rt::Object> pencil; // the pencil object (a transform cannot be held weakly)
    rt::Handle<rt::Animation> drawingAnim;
    rt::Vec2 lastPosition{};

    void Start() override;
    void Update() override;

    bool maxLength() const;
    rt::Routine SpawnLine();

private:
    void Freehand();
    void Straight();
    // A new instance of the line template, appended to the stroke being drawn; null if it cannot be made.
    Line* NewLine();
    void PlayPencil(std::string_view clip);
    void MovePencil(rt::Vec2 p);
    mutable bool warnedNoAllowance_ = false;
    bool warnedNoTemplate_ = false;
    // Pen travel since the last scratch sound.
    float scratch_ = 0;
};

} // namespace game
