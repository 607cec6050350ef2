#include "game/core/level/LevelFraming.h"

#include "game/core/cameras/Massive.h"
#include "game/core/drawing/LengthOfLine.h"
#include "game/core/level/Level_manager.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/render/Camera.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Room the vehicle takes on its start, and the finish's post and flag, from their markers.
constexpr FrameBox kVehicleRoom{-1.0f, 1.0f, -0.3f, 1.5f};
constexpr FrameBox kFlagRoom{-0.6f, 1.4f, 0.0f, 2.7f};
constexpr float kReferenceWidth = 1920, kReferenceHeight = 1080;
constexpr float kMaxZoom = 2.5f; // how far the player's zoom may scale the framing either way

FrameBox Around(rt::Vec2 p, const FrameBox& room) {
    return {p.x + room.x0, p.x + room.x1, p.y + room.y0, p.y + room.y1};
}

rt::Vec2 Xy(rt::Vec3 v) {
    return {v.x, v.y};
}

std::vector<std::vector<rt::Vec2>> StrokesOf(const rt::TemplateRef& hint) {
    std::vector<std::vector<rt::Vec2>> strokes;
    if (hint.empty()) return strokes;
    rt::Object* overlay = rt::Instantiate(hint);
    if (!overlay) return strokes;
    for (auto* line : overlay->GetComponentsInChildren<rt::LineRenderer>(true)) {
        std::vector<rt::Vec2> points;
        for (int i = 0; i < line->positionCount(); ++i)
            points.push_back(Xy(line->GetPosition(i)));
        strokes.push_back(std::move(points));
    }
    overlay->engine().DestroyImmediate(overlay);
    return strokes;
}

} // namespace

void FrameBox::Add(rt::Vec2 p) {
    if (empty()) {
        *this = {p.x, p.x, p.y, p.y};
        return;
    }
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
}

void FrameBox::Add(const FrameBox& b) {
    if (b.empty()) return;
    Add(rt::Vec2{b.x0, b.y0});
    Add(rt::Vec2{b.x1, b.y1});
}

CameraView FitView(const FrameBox& box, float aspect, const ScreenInsets& insets, float minSize) {
    CameraView view;
    view.size = minSize;
    if (box.empty() || !(aspect > 0)) return view;
    // What is left of the screen's height and width once the insets are taken off; never under a
    // quarter, so odd insets cannot blow the view up.
    const float freeH = std::max(1 - insets.top - insets.bottom, 0.25f);
    const float freeW = std::max(1 - insets.left - insets.right, 0.25f);
    const float h = box.y1 - box.y0, w = box.x1 - box.x0;
    view.size = std::max({minSize, h / (2 * freeH), w / (2 * aspect * freeW)});
    // The box's centre sits in the middle of the free part: shift by half the difference of the insets.
    const float cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    view.centre = {cx - view.size * aspect * (insets.left - insets.right),
                   cy - view.size * (insets.bottom - insets.top)};
    return view;
}

CameraView FollowView(rt::Vec2 target, float size, const CameraView& outer, float aspect) {
    CameraView view;
    view.size = std::min(size, outer.size);
    // The slack is what the smaller view leaves of the larger one on each side.
    const float slackY = outer.size - view.size, slackX = slackY * aspect;
    view.centre = {std::clamp(target.x, outer.centre.x - slackX, outer.centre.x + slackX),
                   std::clamp(target.y, outer.centre.y - slackY, outer.centre.y + slackY)};
    return view;
}

CameraView FitAvoidingCorner(const FrameBox& box, const FrameBox& start, float aspect,
                             const ScreenInsets& insets, rt::Vec2 corner, float minSize) {
    const CameraView view = FitView(box, aspect, insets, minSize);
    if (start.empty() || corner.y <= insets.top) return view;
    // The corner in world units: from the view's left edge, down from its top.
    const float left = view.centre.x - view.size * aspect, top = view.centre.y + view.size;
    const bool under =
        start.x0 < left + corner.x * 2 * view.size * aspect && start.y1 > top - corner.y * 2 * view.size;
    if (!under) return view;
    ScreenInsets lower = insets;
    lower.top = corner.y;
    return FitView(box, aspect, lower, minSize);
}

FrameBox StartBox(rt::Object& level) {
    for (int i = 0; i < level.childCount(); ++i)
        if (rt::Object* child = level.GetChild(i); child->name == "StartPositon")
            return Around(Xy(child->transform().position()), kVehicleRoom);
    return FrameBox{1, 0, 1, 0};
}

FrameBox LevelBox(rt::Object& level, const std::vector<std::vector<rt::Vec2>>& strokes) {
    FrameBox box = StartBox(level);
    for (int i = 0; i < level.childCount(); ++i) {
        rt::Object* child = level.GetChild(i);
        if (child->name == "Finish") box.Add(Around(Xy(child->transform().position()), kFlagRoom));
        if (child->name != "Geometry") continue;
        for (int k = 0; k < child->childCount(); ++k) {
            rt::Object* part = child->GetChild(k);
            if (part->name.rfind("Lava", 0) != 0) continue;
            if (auto* sprite = part->GetComponent<rt::SpriteRenderer>()) {
                const rt::Vec2 c = Xy(part->transform().position());
                const rt::Vec2 half = sprite->size * 0.5f;
                box.Add(FrameBox{c.x - half.x, c.x + half.x, c.y - half.y, c.y + half.y});
            }
        }
    }
    for (const auto& stroke : strokes)
        for (rt::Vec2 p : stroke)
            box.Add(p);
    return box;
}

void LevelFraming::Start() {
    snap_ = true;
}

ScreenInsets LevelFraming::Insets() const {
    const rt::Vec2 screen = rt::ui::Canvas::ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return {};
    // Canvas units scale by the reference box that fits the screen (as the canvas does).
    const float scale = std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
    return {topInset * scale / screen.y, bottomInset * scale / screen.y, 0, 0};
}

rt::Vec2 LevelFraming::Corner() const {
    const rt::Vec2 screen = rt::ui::Canvas::ScreenSize();
    if (screen.x <= 0 || screen.y <= 0) return {0, 0};
    const float scale = std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
    return {cornerWidth * scale / screen.x, cornerHeight * scale / screen.y};
}

rt::Object* LevelFraming::Vehicle() {
    // A search walks the whole scene, every drawn piece included: only when the vehicle changed.
    rt::Object* vehicle = vehicle_.get();
    if (!vehicle || vehicle->IsDestroying() || !vehicle->activeInHierarchy() || vehicle->tag != "MainPlayer")
        vehicle_ = vehicle = engine().FindWithTag("MainPlayer");
    if (!vehicle || vehicle->IsDestroying()) return nullptr;
    return vehicle;
}

void LevelFraming::NewLevel(rt::Object& level) {
    std::vector<std::vector<rt::Vec2>> strokes;
    if (Level_manager* manager = Level_manager::instance.get()) {
        const int position = manager->curentLevel;
        if (position >= 0 && position < static_cast<int>(manager->hintLevels.size()))
            strokes = StrokesOf(manager->hintLevels[static_cast<std::size_t>(position)]);
    }
    box_ = LevelBox(level, strokes);
    start_ = StartBox(level);
    box_.x0 -= padding;
    box_.x1 += padding;
    box_.y0 -= padding;
    box_.y1 += padding;
    snap_ = true;
    following_ = false;
}

void LevelFraming::LateUpdate() {
    rt::Camera* cam = rt::Camera::main();
    if (!cam) return;
    // The level followed stays until it is destroyed: only then is the scene (every drawn piece
    // included) searched for the next one.
    rt::Object* root = level_.get();
    if (!root || root->IsDestroying() || root->tag != "level") {
        root = nullptr;
        for (rt::Object* o : engine().FindObjectsWithTag("level"))
            if (!o->IsDestroying()) root = o;
    }
    if (!root) return;
    if (root != level_.get()) {
        level_ = root;
        NewLevel(*root);
    }
    // The player zoomed since the last frame: keep that zoom on top of the framing.
    if (lastSize_ > 0 && std::abs(cam->orthographicSize - lastSize_) > 1e-4f)
        zoom_ = std::clamp(zoom_ * cam->orthographicSize / lastSize_, 1 / kMaxZoom, kMaxZoom);

    const float aspect = std::max(cam->aspect(), 0.1f);
    levelView_ = FitAvoidingCorner(box_, start_, aspect, Insets(), Corner(), minSize);

    const bool pointerDown = rt::Input::GetMouseButton(0) || rt::Input::touchCount() > 0;
    rt::Object* vehicle = Vehicle();
    rt::Rigidbody2D* body = nullptr;
    if (vehicle)
        if (auto bodies = vehicle->GetComponentsInChildren<rt::Rigidbody2D>(); !bodies.empty())
            body = bodies.front();
    // Drawn ink means the vehicle has been set going; a restart clears it and shows the whole level.
    const bool running = LengthOfLine::length > 0 && body;
    if (!running) following_ = false;
    if (running && !pointerDown) following_ = true;

    CameraView goal = levelView_;
    if (following_)
        goal = FollowView(body->position() + body->velocity() * lookAhead, runSize, levelView_, aspect);
    goal.size *= zoom_;

    rt::Vec3 pos = cam->transform().position();
    float size = cam->orthographicSize;
    if (snap_) {
        pos = {goal.centre.x, goal.centre.y, pos.z};
        size = goal.size;
        velocity_ = {0, 0};
        sizeVelocity_ = 0;
        snap_ = false;
    } else if (!pointerDown) {
        const float dt = rt::Time::unscaledDeltaTime();
        pos.x = Massive::SmoothStep(pos.x, goal.centre.x, velocity_.x, smoothTime, dt);
        pos.y = Massive::SmoothStep(pos.y, goal.centre.y, velocity_.y, smoothTime, dt);
        size = Massive::SmoothStep(size, goal.size, sizeVelocity_, smoothTime, dt);
    }
    cam->transform().SetPosition(pos);
    cam->orthographicSize = size;
    lastSize_ = size;
}

RT_REGISTER_COMPONENT(LevelFraming, "LevelFraming") {
    t.Field("topInset", &LevelFraming::topInset);
    t.Field("bottomInset", &LevelFraming::bottomInset);
    t.Field("cornerWidth", &LevelFraming::cornerWidth);
    t.Field("cornerHeight", &LevelFraming::cornerHeight);
    t.Field("padding", &LevelFraming::padding);
    t.Field("minSize", &LevelFraming::minSize);
    t.Field("runSize", &LevelFraming::runSize);
    t.Field("smoothTime", &LevelFraming::smoothTime);
    t.Field("lookAhead", &LevelFraming::lookAhead);
    t.Inspect([](const LevelFraming& f, rt::Json& out) {
        out["following"] = f.following();
        out["levelSize"] = f.levelView().size;
    });
}

} // namespace game
