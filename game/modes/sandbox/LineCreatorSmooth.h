#pragma once
// The sandbox's drawing: no ink limit, one line template per kind, a smoothed freehand pen with a
// preview segment, a straight-line pen, and the list of strokes the undo takes from.
#include "game/base/ContextValue.h"
#include "game/ui/Joystick.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"
#include "runtime/core/Routine.h"

#include <optional>
#include <vector>

namespace rt {
class Animation;
class Camera;
class LineRenderer;
class Object;
} // namespace rt

namespace game {

class Line;

// The colour the player picked for one drawn or loaded line. A line without it shows its kind's
// colour; either way the kind alone decides how the line behaves.
class SandboxLineColour : public rt::Component {
public:
    rt::Color color;
    // Gives `line` its own colour: its renderer shows it, and saving keeps it.
    static void Paint(rt::Object& line, rt::Color c);
};

class LineCreatorSmooth : public rt::Component, public JoystickDrawingLink {
public:
    static inline InstanceSlot<LineCreatorSmooth> Instance;
    // Closer than this to the pointer (world units), a line piece is erased.
    static constexpr float kEraseRadius = 0.6f;

    rt::Handle<rt::Camera> raycastCamera;
    float timeToFollowMouse = 1;
    rt::Vec3 velocity{};
    std::vector<rt::TemplateRef> lineTemplates;
    int currentLine = 0;
    int pointerId = 0;
    bool enableDrawing = true;
    bool eraser = false;
    rt::Handle<Line> activeLine;
    bool spawn = false;
    int state = 0;                             // 0 freehand, 1 straight line; others draw nothing
    rt::Handle<rt::LineRenderer> lineRenderer; // the preview segment
    std::vector<std::vector<rt::Handle<rt::Object>>> lines;
    // The colour picked for new lines; none: each line in its kind's colour. A pick keeps the
    // kind's own opacity, so ghost lines still look like ghosts.
    std::optional<rt::Color> lineColour;
    // The drawing pencil (the object named "PencilForDraw", showing the shop's chosen pencil): it
    // follows the finger while a stroke is drawn. Absent in a scene without one.
    rt::Handle<rt::Object> pencil;
    rt::Handle<rt::Animation> drawingAnim;
    rt::Vec2 lastPosition{};

    ~LineCreatorSmooth() override;
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    // The joystick pauses the pen while it is held.
    bool DrawingEnabled() const override { return enableDrawing; }
    void StopDrawingForJoystick() override { StopDrawing(); }
    void EnableDrawingAfterJoystick() override { enableDrawing = true; }

    void ChooseLine(int id);
    void Erase();
    void StopDrawing();
    void StartSpawnLine();
    void StopSpawnLine();
    rt::Routine SpawnLine();

    // The freehand pen's step from `last` towards `target` (critically damped, no speed limit).
    static rt::Vec3 SmoothDamp(rt::Vec3 last, rt::Vec3 target, rt::Vec3& velocity, float smoothTime,
                               float dt);

private:
    void Freehand();
    void Straight();
    // A piece of the current kind, added to the last stroke; null if none can be made.
    Line* NewPiece();
    rt::Vec2 PointerWorld(bool throughRaycastCamera) const;
    void SetPreview(rt::Vec3 a, rt::Vec3 b);
    void PlayPencil(std::string_view clip);
    void MovePencil(rt::Vec2 p);
    rt::RoutineId spawnIEnum_{};
    bool warnedTemplate_ = false;
};

} // namespace game
