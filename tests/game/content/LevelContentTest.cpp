// The shipped levels and vehicles, driven by physics alone: every level is solvable along its hint
// with every vehicle, no level is solvable without drawing, and a parked vehicle stays parked.
#include "game/core/FinishTrigger.h"
#include "game/ui/Id.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/storage/PrefStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using rt::Vec2;
using rt::Vec3;

constexpr int kLevelCount = 10;
constexpr double kRunSeconds = 30;
const char* const kVehicles[] = {"vehicles/sled.json", "vehicles/skate.json"};

std::string LevelPath(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "levels/level_%03d.json", n);
    return buf;
}
std::string HintPath(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "hints/hint_%03d.json", n);
    return buf;
}

// Sits on the finish object and notes the first vehicle part that enters it.
class FinishProbe : public rt::Component {
public:
    void OnTriggerEnter2D(rt::Collider2D& other) override {
        if (!reached && other.object().tag == "Player") reached = rt::Time::time();
    }
    std::optional<double> reached;
};

class LevelRun {
public:
    LevelRun() {
        rt::Log::SetEcho(false);
        rt::SetContentRoot(QR_CONTENT_DIR);
        prefs = rt::PrefStore::InMemory();
        rt::PrefStore::SetCurrent(prefs.get());
        engine.AddSystem(&world);
    }
    ~LevelRun() {
        for (rt::Object* o : std::vector<rt::Object*>(engine.roots())) engine.DestroyImmediate(o);
        engine.RemoveSystem(&world);
        rt::PrefStore::SetCurrent(nullptr);
    }

    // Builds the level at the origin and puts the vehicle on its start marker, drive off.
    void Load(int n, const char* vehiclePath) {
        level = rt::Instantiate(rt::TemplateRef{{LevelPath(n)}}, Vec3{0, 0, 0}, rt::Quat::Identity());
        ASSERT_NE(level, nullptr) << LevelPath(n);
        rt::Object* start = level->FindChild("StartPositon");
        ASSERT_NE(start, nullptr) << LevelPath(n) << " has no start marker";
        for (game::FinishTrigger* f : level->GetComponentsInChildren<game::FinishTrigger>(true))
            finishObject = &f->object();
        ASSERT_NE(finishObject, nullptr) << LevelPath(n) << " has no finish";
        probe = finishObject->AddComponent<FinishProbe>();

        vehicle = rt::Instantiate(rt::TemplateRef{{vehiclePath}});
        ASSERT_NE(vehicle, nullptr) << vehiclePath;
        drives = vehicle->GetComponentsInChildren<rt::ConstantForce2D>(true);
        ASSERT_FALSE(drives.empty()) << vehiclePath << " has no drive";
        for (auto* d : drives) d->SetEnabled(false);
        vehicle->transform().SetPosition(start->transform().position());
        startX = start->transform().position().x;
    }
    // The hint strokes as static ground, the way drawn lines are.
    void DrawHint(int n, float friction) {
        rt::Object* hint = rt::Instantiate(rt::TemplateRef{{HintPath(n)}}, Vec3{0, 0, 0});
        ASSERT_NE(hint, nullptr) << HintPath(n);
        auto strokes = hint->GetComponentsInChildren<rt::LineRenderer>(true);
        ASSERT_FALSE(strokes.empty()) << HintPath(n) << " has no stroke";
        for (rt::LineRenderer* lr : strokes) {
            std::vector<Vec2> pts;
            for (const Vec3& p : lr->positions()) pts.push_back(p.xy());
            rt::Object* line = engine.CreateObject("line");
            line->tag = "line";
            auto* edge = line->AddComponent<rt::EdgeCollider2D>();
            edge->SetFriction(friction);
            edge->SetPoints(std::move(pts));
        }
        engine.Destroy(hint);
    }
    void Drive() {
        for (auto* d : drives) d->SetEnabled(true);
    }
    // Fixed steps until the finish is reached or `seconds` pass; the finish time from driving off.
    std::optional<double> Run(double seconds) {
        const double t0 = rt::Time::time();
        const int steps = static_cast<int>(seconds / engine.time().fixedDeltaTime);
        for (int i = 0; i < steps && !probe->reached; ++i) {
            engine.Tick(engine.time().fixedDeltaTime);
            maxTilt = std::max(maxTilt, std::abs(std::remainder(BodyAngle(), 360.0f)));
            if (std::getenv("QR_TRACE") && i % 30 == 0) // the path, for tuning a level by eye
                std::printf("t=%.2f body=(%.2f, %.2f) angle=%.1f\n", rt::Time::time() - t0, Body().x, Body().y,
                            std::remainder(BodyAngle(), 360.0f));
            if (Body().y < -14) break; // fell out of the level
        }
        if (!probe->reached) return std::nullopt;
        return *probe->reached - t0;
    }
    Vec2 Body() const { return vehicle->FindChild("body")->transform().position().xy(); }
    float BodyAngle() const { return vehicle->FindChild("body")->transform().eulerZ(); }

    rt::Engine engine;
    rt::PhysicsWorld world;
    std::unique_ptr<rt::PrefStore> prefs;
    rt::Object* level = nullptr;
    rt::Object* vehicle = nullptr;
    rt::Object* finishObject = nullptr;
    FinishProbe* probe = nullptr;
    std::vector<rt::ConstantForce2D*> drives;
    float startX = 0;
    float maxTilt = 0; // degrees, largest lean of the body while running
};

// Drawn lines may be made slicker or grippier than the default; both ends of that range must work.
struct Pair {
    int level;
    int vehicle;
    float lineFriction;
};
std::vector<Pair> AllPairs() {
    std::vector<Pair> out;
    for (int n = 1; n <= kLevelCount; ++n)
        for (int v = 0; v < 2; ++v)
            for (float f : {0.4f, 0.6f}) out.push_back({n, v, f});
    return out;
}
std::string PairName(const ::testing::TestParamInfo<Pair>& p) {
    return "Level" + std::to_string(p.param.level) + (p.param.vehicle == 0 ? "Sled" : "Skate") + "Friction" +
           std::to_string(static_cast<int>(std::lround(p.param.lineFriction * 10)));
}

class LevelWithVehicle : public ::testing::TestWithParam<Pair> {};

TEST_P(LevelWithVehicle, ParksOnTheStartThenFinishesAlongTheHint) {
    const auto [n, v, friction] = GetParam();
    LevelRun run;
    ASSERT_NO_FATAL_FAILURE(run.Load(n, kVehicles[v]));

    EXPECT_FALSE(run.Run(1.0)) << "reached the finish with the drive off";
    const Vec2 parked = run.Body();
    EXPECT_NEAR(parked.x, run.startX, 0.3) << "slid off its start";
    EXPECT_NEAR(std::remainder(run.BodyAngle(), 360.0f), 0, 5) << "not level at rest";
    EXPECT_FALSE(run.Run(1.0)) << "reached the finish with the drive off";
    EXPECT_NEAR(run.Body().x, parked.x, 0.05) << "still moving after a second at rest";
    EXPECT_NEAR(run.Body().y, parked.y, 0.05) << "still moving after a second at rest";

    ASSERT_NO_FATAL_FAILURE(run.DrawHint(n, friction));
    run.Drive();
    run.maxTilt = 0;
    std::optional<double> t = run.Run(kRunSeconds);
    ASSERT_TRUE(t) << "did not reach the finish; body ended at (" << run.Body().x << ", " << run.Body().y << ")";
    EXPECT_LT(run.maxTilt, 60) << "nearly tipped over on the way";
    std::printf("[ finish   ] level %d %s, line friction %.1f: %.2f s, largest lean %.0f degrees\n", n,
                v == 0 ? "sled" : "skate", friction, *t, run.maxTilt);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWithVehicle, ::testing::ValuesIn(AllPairs()), PairName);

class LevelWithoutLine : public ::testing::TestWithParam<int> {};

TEST_P(LevelWithoutLine, CannotBeFinishedByEitherVehicle) {
    for (int v = 0; v < 2; ++v) {
        LevelRun run;
        ASSERT_NO_FATAL_FAILURE(run.Load(GetParam(), kVehicles[v]));
        run.Run(1.0);
        run.Drive();
        EXPECT_FALSE(run.Run(kRunSeconds)) << kVehicles[v] << " finished without a line";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWithoutLine, ::testing::Range(1, kLevelCount + 1));

// What the level scene relies on when it loads a level and its hint.
TEST(LevelTemplates, CarryWhatTheLevelSceneLooksFor) {
    LevelRun run;
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE(LevelPath(n));
        rt::Object* level = rt::Instantiate(rt::TemplateRef{{LevelPath(n)}}, Vec3{0, 0, 0});
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->tag, "level");
        EXPECT_NE(level->GetComponent<game::Id>(), nullptr);
        rt::Object* start = level->FindChild("StartPositon");
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(&start->transform().parent()->object(), level) << "start marker must be a direct child";
        // A box collider straight under the root on layer 0 becomes a conveyor; the finish is exempt.
        for (rt::Transform* c : level->transform().children()) {
            if (c->object().layer == 0 && c->object().GetComponent<rt::BoxCollider2D>()) {
                EXPECT_NE(c->object().GetComponent<game::FinishTrigger>(), nullptr)
                    << "'" << c->object().name << "' would turn into a conveyor";
            }
        }
        auto finishes = level->GetComponentsInChildren<game::FinishTrigger>(true);
        ASSERT_EQ(finishes.size(), 1u);
        auto* box = finishes[0]->GetComponent<rt::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        rt::Object* tutorial = level->FindChild("Tutorial");
        if (n == 10) {
            ASSERT_NE(tutorial, nullptr);
            EXPECT_FALSE(tutorial->activeSelf()) << "shown only when the red line is picked";
        } else {
            EXPECT_EQ(tutorial, nullptr);
        }

        rt::Object* hint = rt::Instantiate(rt::TemplateRef{{HintPath(n)}}, Vec3{0, 0, 0});
        ASSERT_NE(hint, nullptr);
        EXPECT_NE(hint->tag, "level") << "a hint must survive the removal of the level";
        for (rt::LineRenderer* lr : hint->GetComponentsInChildren<rt::LineRenderer>(true)) {
            const auto& p = lr->positions();
            ASSERT_GE(p.size(), 2u);
            for (std::size_t i = 1; i < p.size(); ++i) {
                float d = std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
                EXPECT_GT(d, 0.2f) << "point " << i;
                EXPECT_LT(d, 0.6f) << "point " << i;
                EXPECT_GE(p[i].x, -16.f);
                EXPECT_LE(p[i].x, 16.f);
            }
        }
        run.engine.DestroyImmediate(level);
        run.engine.DestroyImmediate(hint);
    }
}

// The drive, the finish and the mechanisms find a vehicle's parts by tag and by the "body" child.
TEST(VehicleTemplates, CarryWhatTheGameLooksFor) {
    LevelRun run;
    for (const char* path : kVehicles) {
        SCOPED_TRACE(path);
        rt::Object* v = rt::Instantiate(rt::TemplateRef{{path}});
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->tag, "MainPlayer");
        ASSERT_GT(v->childCount(), 0);
        rt::Object& body = v->transform().children()[0]->object();
        EXPECT_EQ(body.name, "body");
        EXPECT_NE(body.GetComponent<rt::Rigidbody2D>(), nullptr);
        auto* drive = body.GetComponent<rt::ConstantForce2D>();
        ASSERT_NE(drive, nullptr);
        EXPECT_GT(drive->force.x, 0);
        for (rt::Collider2D* c : v->GetComponentsInChildren<rt::Collider2D>(true))
            EXPECT_EQ(c->object().tag, "Player") << "'" << c->object().Path() << "' is physical but not tagged";
        run.engine.DestroyImmediate(v);
    }
}

} // namespace
