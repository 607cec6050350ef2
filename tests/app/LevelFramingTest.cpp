// The level screen's camera in the real level scene, as the game loads it: on every level, at a wide
// and a 4:3 screen, the start (with the rider), the finish (with its flag), every point of the hint
// and the lava in its pits are on screen while the player draws, clear of the ad banner, the top HUD
// and the line, hint and skip buttons. On the first level the camera then follows the vehicle and comes
// back after a restart.
#include "game/core/level/LevelFraming.h"
#include "app/App.h"
#include "app/LevelDemo.h"
#include "game/base/PrefKeys.h"
#include "game/core/drawing/LengthOfLine.h"
#include "game/core/level/Level_manager.h"
#include "game/modes/LevelTableController.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/render/Camera.h"
#include "runtime/render/SpriteRenderer.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Shape {
    int width, height;
};

// Canvas units of the 1920x1080 reference: the banner's strip at the bottom, the top HUD (gauge and
// corner buttons) and the hint and skip buttons in the bottom right corner.
constexpr float kBanner = 90, kTopHud = 150, kCornerWidth = 560, kCornerHeight = 160;
// The two line buttons and the eraser under the gauge, top left.
constexpr float kLineButtonsWidth = 410, kLineButtonsHeight = 240;

class FramedLevel : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        rt::Log::SetEcho(false);
        app::Options options;
        options.headless = true;
        options.dataDir = data_.str();
        options.contentDir = QR_CONTENT_DIR;
        options.seed = 7;
        options.width = GetParam().width;
        options.height = GetParam().height;
        app_ = std::make_unique<app::App>(options);
        ASSERT_TRUE(app_->Init());
        app_->InitAudio(false);
        // Without a renderer the screen's size is the input's: the shape under test.
        rt::Screen::SetSize(GetParam().width, GetParam().height);
    }

    // Position p of the sequence with the sled, its first frames run.
    game::Level_manager* Load(int position) {
        app_->prefs().SetInt(game::keys::kCurLevel, position);
        app_->prefs().SetInt(game::keys::kLastVehicle, 0);
        game::LevelTableController::loadVehicleId = 0;
        if (!app_->engine().LoadScene("level")) return nullptr;
        app_->engine().ApplyPendingSceneLoad();
        app_->Frame();
        app_->Frame();
        return game::Level_manager::instance.get();
    }

    // Why a world point is not where the player can see it, or empty.
    std::string Hidden(rt::Vec2 world) const {
        const rt::Camera* cam = rt::Camera::main();
        if (!cam) return "no camera";
        const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
        const float scale = std::min(w / 1920, h / 1080);
        const rt::Vec2 s = cam->WorldToScreenPoint(world);
        std::ostringstream why;
        if (s.x < 0 || s.x > w)
            why << "off the side";
        else if (s.y < kBanner * scale)
            why << "under the banner";
        else if (s.y > h - kTopHud * scale)
            why << "under the top HUD";
        else if (s.x > w - kCornerWidth * scale && s.y < kCornerHeight * scale)
            why << "under the hint button";
        else if (s.x < kLineButtonsWidth * scale && s.y > h - kLineButtonsHeight * scale)
            why << "under the line buttons";
        else
            return {};
        why << " at pixel " << s.x << "," << s.y;
        return why.str();
    }

    qrtest::TempDir data_;
    std::unique_ptr<app::App> app_;
};

rt::Object* Child(rt::Object& o, const std::string& name) {
    for (int i = 0; i < o.childCount(); ++i)
        if (o.GetChild(i)->name == name) return o.GetChild(i);
    return nullptr;
}

rt::Vec2 At(rt::Object& o) {
    const rt::Vec3 p = o.transform().position();
    return {p.x, p.y};
}

TEST_P(FramedLevel, EveryLevelShowsItsStartFinishAndHintClearOfTheHud) {
    game::Level_manager* manager = Load(0);
    ASSERT_NE(manager, nullptr);
    const int count = static_cast<int>(manager->levels.size());
    ASSERT_GE(count, 200);
    int checked = 0;
    for (int p = 0; p < count; ++p) {
        manager = Load(p);
        ASSERT_NE(manager, nullptr) << p;
        ASSERT_TRUE(manager->curlevel.get()) << p;
        rt::Object& level = *manager->curlevel;
        rt::Object* start = Child(level, "StartPositon");
        rt::Object* finish = Child(level, "Finish");
        ASSERT_TRUE(start && finish) << level.name;
        std::vector<std::pair<std::string, rt::Vec2>> points = {
            {"start", At(*start)},
            {"rider's head", At(*start) + rt::Vec2{0, 1.2f}},
            {"finish", At(*finish)},
            {"flag top", At(*finish) + rt::Vec2{0.7f, 2.4f}},
        };
        // The lava in the pits: its top edge, end to end.
        if (rt::Object* geometry = Child(level, "Geometry"))
            for (int k = 0; k < geometry->childCount(); ++k) {
                rt::Object* part = geometry->GetChild(k);
                auto* sprite = part->GetComponent<rt::SpriteRenderer>();
                if (part->name.rfind("Lava", 0) != 0 || !sprite) continue;
                const rt::Vec2 c = At(*part), half = sprite->size * 0.5f;
                points.push_back({"lava's left end", c + rt::Vec2{-half.x, half.y}});
                points.push_back({"lava's right end", c + rt::Vec2{half.x, half.y}});
            }
        const auto strokes = app::HintStrokes(manager->hintLevels[static_cast<std::size_t>(p)]);
        ASSERT_FALSE(strokes.empty()) << level.name;
        for (const auto& stroke : strokes)
            for (rt::Vec2 q : stroke)
                points.push_back({"hint point", q});
        for (const auto& [what, q] : points) {
            const std::string why = Hidden(q);
            EXPECT_TRUE(why.empty()) << level.name << " " << what << " (" << q.x << "," << q.y << ") " << why;
        }
        ++checked;
    }
    EXPECT_EQ(checked, count);
}

TEST_P(FramedLevel, TheCameraFollowsTheRunInsideTheLevelViewAndComesBackOnRestart) {
    game::Level_manager* manager = Load(0);
    ASSERT_NE(manager, nullptr);
    auto* framing = app_->engine().FindObjectOfType<game::LevelFraming>();
    ASSERT_NE(framing, nullptr);
    rt::Camera* cam = rt::Camera::main();
    ASSERT_NE(cam, nullptr);
    const game::CameraView whole = framing->levelView();
    EXPECT_FLOAT_EQ(cam->orthographicSize, whole.size) << "the whole level from the first frame";
    EXPECT_FALSE(framing->following());

    for (const auto& stroke : app::HintStrokes(manager->hintLevels[0]))
        app::TraceStroke(stroke, [&] { app_->Frame(); });
    ASSERT_GT(game::LengthOfLine::length, 0.0f);
    for (int i = 0; i < 150; ++i)
        app_->Frame();
    EXPECT_TRUE(framing->following());
    EXPECT_LT(cam->orthographicSize, whole.size * 0.8f) << "closer in while the vehicle runs";
    rt::Object* vehicle = app_->engine().FindWithTag("MainPlayer");
    ASSERT_NE(vehicle, nullptr);
    auto bodies = vehicle->GetComponentsInChildren<rt::Rigidbody2D>();
    ASSERT_FALSE(bodies.empty());
    EXPECT_TRUE(Hidden(bodies.front()->position()).empty()) << Hidden(bodies.front()->position());
    // Never more than the whole-level view shows.
    const rt::Vec3 c = cam->transform().position();
    const float aspect = cam->aspect();
    const float slack = 1e-3f;
    EXPECT_GE(c.x - cam->orthographicSize * aspect, whole.centre.x - whole.size * aspect - slack);
    EXPECT_LE(c.x + cam->orthographicSize * aspect, whole.centre.x + whole.size * aspect + slack);
    EXPECT_GE(c.y - cam->orthographicSize, whole.centre.y - whole.size - slack);
    EXPECT_LE(c.y + cam->orthographicSize, whole.centre.y + whole.size + slack);

    manager->Reload();
    for (int i = 0; i < 240; ++i)
        app_->Frame();
    EXPECT_FALSE(framing->following());
    EXPECT_NEAR(cam->orthographicSize, whole.size, 0.01f) << "the whole level again after a restart";
    EXPECT_NEAR(cam->transform().position().x, whole.centre.x, 0.01f);
}

TEST_P(FramedLevel, ThePlayersZoomStaysOnTopOfTheFraming) {
    ASSERT_NE(Load(0), nullptr);
    auto* framing = app_->engine().FindObjectOfType<game::LevelFraming>();
    ASSERT_NE(framing, nullptr);
    rt::Camera* cam = rt::Camera::main();
    const float whole = framing->levelView().size;
    rt::Input::QueueScroll(1); // zoom in one step
    for (int i = 0; i < 60; ++i)
        app_->Frame();
    EXPECT_NEAR(cam->orthographicSize, whole - 1, 0.05f) << "the step is kept, not eased away";
}

INSTANTIATE_TEST_SUITE_P(Screens, FramedLevel, ::testing::Values(Shape{1280, 720}, Shape{1024, 768}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                             return std::to_string(shape.param.width) + "x" +
                                    std::to_string(shape.param.height);
                         });

} // namespace
