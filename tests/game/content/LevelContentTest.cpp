// The shipped level sequence checked as content: what the level scene relies on in every template and
// hint, the mechanisms wired the way their components expect, no level finishable without a line,
// a parked vehicle staying parked, and the teaching levels solved along their hint by physics alone.
// Solving every level with every vehicle through the real level scene is levelcheck's job.
#include "game/core/level/FinishTrigger.h"
#include "game/core/mechanisms/CutTrigger.h"
#include "game/core/mechanisms/EnableRigidbody.h"
#include "game/core/mechanisms/ExplosionForAllTrigger.h"
#include "game/core/mechanisms/ExplosionTrigger.h"
#include "game/core/mechanisms/Pila.h"
#include "game/core/mechanisms/Rope.h"
#include "game/core/mechanisms/Thruster2D.h"
#include "game/core/mechanisms/centerOfmass.h"
#include "game/ui/Id.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/Joint2D.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/ParticleSystem.h"
#include "runtime/storage/PrefStore.h"
#include "tests/support/ContentJson.h"
#include "tests/support/PhysicsContentWorld.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using rt::Vec2;
using rt::Vec3;

constexpr int kLevelCount = 200;
constexpr int kTeachingLevels = 10;
constexpr double kRunSeconds = 30;
const char* const kVehicles[] = {"vehicles/sled.json", "vehicles/skate.json"};

using qrtest::ReadContent;

struct Entry {
    std::string level, hint;
    int ink = 0;
};
const std::vector<Entry>& Sequence() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> out;
        auto seq = ReadContent("levels/sequence.json");
        if (seq.is_discarded()) return out;
        for (auto& e : seq["levels"])
            out.push_back({e.value("level", ""), e.value("hint", ""), e.value("ink", 0)});
        return out;
    }();
    return entries;
}
std::string LevelPath(int n) {
    return Sequence().at(static_cast<std::size_t>(n - 1)).level;
}
std::string HintPath(int n) {
    return Sequence().at(static_cast<std::size_t>(n - 1)).hint;
}

// Sits on the finish object and notes the first vehicle part that enters it.
class FinishProbe : public rt::Component {
public:
    void OnTriggerEnter2D(rt::Collider2D& other) override {
        if (!reached && other.object().tag == "Player") reached = rt::Time::time();
    }
    std::optional<double> reached;
};

class LevelRun : public qrtest::PhysicsContentWorld {
public:
    // Builds the level at the origin and puts the vehicle on its start marker, drive and belts off,
    // the belts made the way the level screen makes them.
    void Load(int n, const char* vehiclePath) {
        level = rt::Instantiate(rt::TemplateRef{{LevelPath(n)}}, Vec3{0, 0, 0}, rt::Quat::Identity());
        ASSERT_NE(level, nullptr) << LevelPath(n);
        rt::Object* start = level->FindChild("StartPositon");
        ASSERT_NE(start, nullptr) << LevelPath(n) << " has no start marker";
        for (game::FinishTrigger* f : level->GetComponentsInChildren<game::FinishTrigger>(true))
            finishObject = &f->object();
        ASSERT_NE(finishObject, nullptr) << LevelPath(n) << " has no finish";
        probe = finishObject->AddComponent<FinishProbe>();
        for (rt::Transform* c : level->transform().children()) {
            rt::Object& o = c->object();
            auto* box = o.GetComponent<rt::BoxCollider2D>();
            if (!box || o.layer != 0 || o.GetComponent<game::FinishTrigger>()) continue;
            auto* belt = o.AddComponent<rt::SurfaceEffector2D>();
            belt->speed = 12;
            box->SetUsedByEffector(true);
            belt->SetEnabled(false);
            belts.push_back(belt);
        }

        vehicle = rt::Instantiate(rt::TemplateRef{{vehiclePath}});
        ASSERT_NE(vehicle, nullptr) << vehiclePath;
        drives = vehicle->GetComponentsInChildren<rt::ConstantForce2D>(true);
        ASSERT_FALSE(drives.empty()) << vehiclePath << " has no drive";
        for (auto* d : drives)
            d->SetEnabled(false);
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
            for (const Vec3& p : lr->positions())
                pts.push_back(p.xy());
            rt::Object* line = engine.CreateObject("line");
            line->tag = "line";
            auto* edge = line->AddComponent<rt::EdgeCollider2D>();
            edge->SetFriction(friction);
            edge->SetPoints(std::move(pts));
        }
        engine.Destroy(hint);
    }
    void Drive() {
        for (auto* d : drives)
            d->SetEnabled(true);
        for (auto* b : belts)
            b->SetEnabled(true);
    }
    // Fixed steps until the finish is reached, the vehicle falls out, `seconds` pass, or (with
    // `stall`) it has made no headway for that many seconds. The finish time from driving off.
    std::optional<double> Run(double seconds, double stall = 0) {
        const double t0 = rt::Time::time();
        const double dt = engine.time().fixedDeltaTime;
        const int steps = static_cast<int>(seconds / dt);
        float bestX = Body().x;
        double bestAt = t0;
        for (int i = 0; i < steps && !probe->reached; ++i) {
            engine.Tick(engine.time().fixedDeltaTime);
            maxTilt = std::max(maxTilt, std::abs(std::remainder(BodyAngle(), 360.0f)));
            if (std::getenv("QR_TRACE") && i % 30 == 0) // the path, for tuning a level by eye
                std::printf("t=%.2f body=(%.2f, %.2f) angle=%.1f\n", rt::Time::time() - t0, Body().x,
                            Body().y, std::remainder(BodyAngle(), 360.0f));
            if (Body().y < -14) break; // fell out of the level
            if (Body().x > bestX + 0.1f) {
                bestX = Body().x;
                bestAt = rt::Time::time();
            }
            if (stall > 0 && rt::Time::time() - bestAt > stall) break;
        }
        if (!probe->reached) return std::nullopt;
        return *probe->reached - t0;
    }
    Vec2 Body() const { return vehicle->FindChild("body")->transform().position().xy(); }
    float BodyAngle() const { return vehicle->FindChild("body")->transform().eulerZ(); }

    rt::Object* level = nullptr;
    rt::Object* vehicle = nullptr;
    rt::Object* finishObject = nullptr;
    FinishProbe* probe = nullptr;
    std::vector<rt::ConstantForce2D*> drives;
    std::vector<rt::SurfaceEffector2D*> belts;
    float startX = 0;
    float maxTilt = 0; // degrees, largest lean of the body while running
};

TEST(LevelSequence, ListsEveryLevelWithItsHintAndInk) {
    ASSERT_EQ(Sequence().size(), static_cast<std::size_t>(kLevelCount));
    std::set<std::string> levels, hints;
    for (const Entry& e : Sequence()) {
        SCOPED_TRACE(e.level);
        EXPECT_TRUE(levels.insert(e.level).second) << "listed twice";
        EXPECT_TRUE(hints.insert(e.hint).second) << e.hint << " listed twice";
        EXPECT_GT(e.ink, 0);
    }
    // The scene is written from the sequence; a stale scene plays other levels than these.
    auto c = qrtest::LevelManagerInScene();
    ASSERT_FALSE(c.is_null()) << "scenes/level.json has no Level_manager";
    ASSERT_EQ(c["levels"].size(), Sequence().size()) << "run tools/scenes/make_level_scene.py";
    for (std::size_t i = 0; i < Sequence().size(); ++i) {
        EXPECT_EQ(c["levels"][i], Sequence()[i].level) << "position " << i;
        EXPECT_EQ(c["hintLevels"][i], Sequence()[i].hint) << "position " << i;
        EXPECT_EQ(c["levelLineLengths"][i], Sequence()[i].ink) << "position " << i;
    }
}

// A table that counts fewer levels than the list sends a vehicle back to level 1 while levels remain.
TEST(LevelSequence, EveryLevelTableCountsTheWholeList) {
    int tables = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(QR_CONTENT_DIR) / "scenes")) {
        if (file.path().extension() != ".json") continue;
        const std::string rel = "scenes/" + file.path().filename().string();
        const auto scene = ReadContent(rel);
        ASSERT_FALSE(scene.is_discarded()) << rel;
        std::vector<const nlohmann::json*> pending{&scene};
        while (!pending.empty()) {
            const nlohmann::json& j = *pending.back();
            pending.pop_back();
            if (j.is_object() && j.value("type", "") == "LevelTableController") {
                ++tables;
                EXPECT_EQ(j.value("count", -1), static_cast<int>(Sequence().size())) << rel;
            }
            if (j.is_structured())
                for (const auto& child : j)
                    pending.push_back(&child);
        }
    }
    EXPECT_GE(tables, 2) << "the level and modes scenes each have a table";
}

// What the level scene relies on when it loads a level and its hint, and what keeps it playable on
// screen: start, finish and strokes inside the play area below the HUD.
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
        // A box collider straight under the root on layer 0 becomes a conveyor; only belts belong there.
        for (rt::Transform* c : level->transform().children()) {
            rt::Object& o = c->object();
            if (o.layer == 0 && o.GetComponent<rt::BoxCollider2D>() &&
                !o.GetComponent<game::FinishTrigger>()) {
                EXPECT_EQ(o.name.rfind("Conveyor", 0), 0u) << "'" << o.name << "' would turn into a conveyor";
            }
        }
        auto finishes = level->GetComponentsInChildren<game::FinishTrigger>(true);
        ASSERT_EQ(finishes.size(), 1u);
        auto* box = finishes[0]->GetComponent<rt::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        for (Vec3 p : {start->transform().position(), finishes[0]->transform().position()}) {
            EXPECT_GE(p.x, -16.f);
            EXPECT_LE(p.x, 16.f);
            EXPECT_GE(p.y, -8.f);
            EXPECT_LE(p.y, 4.5f) << "under the HUD";
        }
        EXPECT_LT(start->transform().position().x, finishes[0]->transform().position().x);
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
        auto strokes = hint->GetComponentsInChildren<rt::LineRenderer>(true);
        EXPECT_FALSE(strokes.empty());
        for (rt::LineRenderer* lr : strokes) {
            const auto& p = lr->positions();
            ASSERT_GE(p.size(), 2u);
            for (std::size_t i = 0; i < p.size(); ++i) {
                EXPECT_GE(p[i].x, -16.f);
                EXPECT_LE(p[i].x, 16.f);
                EXPECT_GE(p[i].y, -8.f);
                EXPECT_LE(p[i].y, 7.f);
                if (i == 0) continue;
                float d = std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
                EXPECT_GT(d, 0.2f) << "point " << i;
                EXPECT_LT(d, 0.6f) << "point " << i;
            }
        }
        run.engine.DestroyImmediate(level);
        run.engine.DestroyImmediate(hint);
    }
}

// Each mechanism carries what its component drives; a miss would only show as a log line in play.
TEST(LevelTemplates, MechanismsAreWiredForTheirComponents) {
    LevelRun run;
    std::map<std::string, int> levelsWith;
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE(LevelPath(n));
        rt::Object* level = rt::Instantiate(rt::TemplateRef{{LevelPath(n)}}, Vec3{0, 0, 0});
        ASSERT_NE(level, nullptr);
        std::set<std::string> kinds;
        auto bombs = [&](auto* b, const char* kind) {
            kinds.insert(kind);
            auto colliders = b->object().template GetComponents<rt::Collider2D>();
            EXPECT_TRUE(
                std::any_of(colliders.begin(), colliders.end(), [](auto* c) { return c->isTrigger(); }))
                << b->object().Path() << " has no trigger to set it off";
            ASSERT_FALSE(b->explosion.empty()) << b->object().Path();
            const std::size_t since = rt::Log::Count();
            rt::Object* fx = rt::Instantiate(b->explosion);
            EXPECT_NE(fx, nullptr) << b->explosion.asset.path;
            run.engine.Tick(run.engine.time().fixedDeltaTime); // it starts: its clips load
            if (fx) run.engine.DestroyImmediate(fx);
            for (const std::string& line : rt::Log::Lines(since))
                EXPECT_EQ(line.rfind("Warning", 0), std::string::npos) << line;
        };
        for (auto* b : level->GetComponentsInChildren<game::ExplosionTrigger>(true))
            bombs(b, "bomb");
        for (auto* b : level->GetComponentsInChildren<game::ExplosionForAllTrigger>(true))
            bombs(b, "timed bomb");
        for (auto* c : level->GetComponentsInChildren<game::CutTrigger>(true)) {
            kinds.insert("cutter");
            auto* col = c->object().GetComponent<rt::Collider2D>();
            ASSERT_NE(col, nullptr) << c->object().Path();
            EXPECT_FALSE(col->isTrigger()) << c->object().Path() << ": cuts on collision, not on entering";
        }
        for (auto* e : level->GetComponentsInChildren<game::EnableRigidbody>(true)) {
            kinds.insert("release");
            auto* rb = e->object().GetComponent<rt::Rigidbody2D>();
            ASSERT_NE(rb, nullptr) << e->object().Path();
            EXPECT_TRUE(rb->isKinematic()) << e->object().Path() << " falls before it is touched";
        }
        for (auto* r : level->GetComponentsInChildren<game::Rope>(true)) {
            kinds.insert("rope");
            EXPECT_NE(r->GetComponent<rt::DistanceJoint2D>(), nullptr) << r->object().Path();
            EXPECT_TRUE(r->ropeShooter && r->connect && r->lineRenderer) << r->object().Path();
        }
        for (auto* t : level->GetComponentsInChildren<game::Thruster2D>(true)) {
            kinds.insert("thruster");
            EXPECT_NE(t->GetComponent<rt::FixedJoint2D>(), nullptr)
                << t->object().Path() << " would never hover";
            EXPECT_NE(t->particle.get(), nullptr) << t->object().Path();
            // Ray and push both follow the up axis: facing down it must push with a negative strength.
            const float upY = t->transform().up().y;
            EXPECT_GT(upY * t->thrusterStrength, 0) << t->object().Path() << " pushes towards the ground";
        }
        if (!level->GetComponentsInChildren<game::centerOfmass>(true).empty()) kinds.insert("centre of mass");
        if (!level->GetComponentsInChildren<game::Pila>(true).empty()) kinds.insert("saw");
        for (rt::Transform* c : level->transform().children())
            if (c->object().name.rfind("Conveyor", 0) == 0) kinds.insert("conveyor");
        for (const auto& k : kinds)
            ++levelsWith[k];
        run.engine.DestroyImmediate(level);
    }
    for (const char* kind :
         {"bomb", "timed bomb", "cutter", "release", "rope", "thruster", "centre of mass", "saw", "conveyor"})
        EXPECT_GE(levelsWith[kind], 3) << kind << " appears in too few levels";
}

// No level can be finished by driving off without a line, and a vehicle put on the start stays there
// while its drive is off.
class LevelWithoutLine : public ::testing::TestWithParam<int> {};

// QR_NO_LINE_VEHICLE=vehicles/x.json runs it with another vehicle than the first.
TEST_P(LevelWithoutLine, ParksOnTheStartAndCannotBeFinished) {
    const char* other = std::getenv("QR_NO_LINE_VEHICLE");
    for (int n = GetParam(); n < GetParam() + 20 && n <= kLevelCount; ++n) {
        SCOPED_TRACE(LevelPath(n));
        LevelRun run;
        const std::size_t since = rt::Log::Count();
        ASSERT_NO_FATAL_FAILURE(run.Load(n, other ? other : kVehicles[0]));
        EXPECT_FALSE(run.Run(1.0)) << "reached the finish with the drive off";
        const Vec2 parked = run.Body();
        EXPECT_NEAR(parked.x, run.startX, 0.3) << "slid off its start";
        EXPECT_NEAR(std::remainder(run.BodyAngle(), 360.0f), 0, 5) << "not level at rest";
        run.Drive();
        EXPECT_FALSE(run.Run(kRunSeconds, 3.0)) << "finished without a line";
        // Every mechanism found what it drives (each logs a warning naming what it missed).
        for (const std::string& line : rt::Log::Lines(since))
            EXPECT_EQ(line.rfind("Warning", 0), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWithoutLine, ::testing::Range(1, kLevelCount + 1, 20));

// The teaching levels along their hint, by physics alone, with drawn lines a little slicker or
// grippier than the default.
struct Pair {
    int level;
    int vehicle;
    float lineFriction;
};
std::vector<Pair> TeachingPairs() {
    std::vector<Pair> out;
    for (int n = 1; n <= kTeachingLevels; ++n)
        for (int v = 0; v < 2; ++v)
            for (float f : {0.4f, 0.6f})
                out.push_back({n, v, f});
    return out;
}
std::string PairName(const ::testing::TestParamInfo<Pair>& p) {
    return "Level" + std::to_string(p.param.level) + (p.param.vehicle == 0 ? "Sled" : "Skate") + "Friction" +
           std::to_string(static_cast<int>(std::lround(p.param.lineFriction * 10)));
}

class LevelWithVehicle : public ::testing::TestWithParam<Pair> {};

TEST_P(LevelWithVehicle, FinishesAlongTheHint) {
    const auto [n, v, friction] = GetParam();
    LevelRun run;
    ASSERT_NO_FATAL_FAILURE(run.Load(n, kVehicles[v]));
    run.Run(1.0);
    ASSERT_NO_FATAL_FAILURE(run.DrawHint(n, friction));
    run.Drive();
    run.maxTilt = 0;
    std::optional<double> t = run.Run(kRunSeconds);
    ASSERT_TRUE(t) << "did not reach the finish; body ended at (" << run.Body().x << ", " << run.Body().y
                   << ")";
    EXPECT_LT(run.maxTilt, 60) << "nearly tipped over on the way";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWithVehicle, ::testing::ValuesIn(TeachingPairs()), PairName);

} // namespace
