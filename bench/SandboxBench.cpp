// The sandbox screen: one frame with a 5,000-piece drawing and a run being recorded (input, the pen,
// physics with the vehicle, the timeline's sampling, rendering into a 1280x720 off-screen surface) as
// a share of a 60 Hz frame; one scrub step restoring a 10-part vehicle from the timeline against
// writing the same poses straight to the parts; and a save and load of a 5,000-line map as a share of
// the 0.5 s scene fade it hides behind. The timeline's memory for a minute of run is reported as a
// counter of the scrub benchmark.
#include "GameBench.h"
#include "Ratio.h"

#include "game/core/drawing/Line.h"
#include "game/economy/DailyCalendar.h"
#include "game/modes/sandbox/LineCreatorSmooth.h"
#include "game/modes/sandbox/PanelButtons.h"
#include "game/modes/sandbox/SavingManager.h"
#include "runtime/core/Object.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/ui/Slider.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

constexpr float kDt = qrbench::kFrameDt;
constexpr int kRepetitions = 5;
rt::Object* part_sink = nullptr;

struct SandboxScreen : qrbench::GameBench {
    std::filesystem::path data;
    bool ok = false;

    SandboxScreen(int pieces, bool withRender) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qr-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        data = pattern;
        context.platform.dataFolder = data;
        auto surface = withRender ? qrbench::Offscreen() : nullptr;
        if ((withRender && !surface) || !Open("sandbox", std::move(surface))) return;
        if (auto* calendar = game::DailyCalendar::instance.get()) calendar->CloseDaily();
        auto* pen = game::LineCreatorSmooth::Instance.get();
        if (!pen || pen->lineTemplates.size() < 4) return;
        // Rows of waving ground below the vehicle, in pieces of 3 points as strokes make them.
        const int perRow = 100;
        rt::Vec2 last{};
        for (int i = 0; i < pieces; ++i) {
            const int row = i / perRow, col = i % perRow;
            auto at = [&](int k) {
                float x = -15 + 0.15f * static_cast<float>(col * 2 + k);
                return rt::Vec2{x, -6 - 0.35f * static_cast<float>(row) + 0.1f * std::sin(x * 1.3f)};
            };
            if (col == 0) last = at(0);
            rt::Object* piece = rt::Instantiate(pen->lineTemplates[3]);
            if (!piece) return;
            auto* line = piece->GetComponent<game::Line>();
            line->UpdateLine(last.x, last.y);
            for (int k = 1; k <= 2; ++k) {
                last = at(k);
                line->UpdateLine(last.x, last.y);
            }
        }
        engine.Tick(kDt);
        ok = true;
    }
    ~SandboxScreen() {
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        std::error_code ec;
        if (!data.empty()) std::filesystem::remove_all(data, ec);
    }
};

void BM_SandboxFrame(benchmark::State& state) {
    SandboxScreen screen(5000, true);
    auto* panel = game::PanelButtons::instance.get();
    if (!screen.ok || !panel) {
        state.SkipWithError("the sandbox screen could not be built");
        return;
    }
    panel->Play();
    screen.engine.Tick(kDt);
    for (auto _ : state)
        screen.engine.Tick(kDt);
    state.counters["samples"] = static_cast<double>(panel->timeline.size());
}

// Ten parts tagged "Player", each with a body, and a timeline of one minute of their poses.
struct ScrubWorld {
    SandboxScreen screen{0, false};
    game::PanelButtons* panel = nullptr;
    std::vector<rt::Object*> parts;
    bool ok = false;

    ScrubWorld() {
        panel = game::PanelButtons::instance.get();
        if (!screen.ok || !panel || !panel->timeLine) return;
        for (rt::Object* o : screen.engine.FindObjectsWithTag("MainPlayer"))
            screen.engine.DestroyImmediate(o);
        rt::Object* root = screen.engine.CreateObject("Vehicle");
        root->tag = "MainPlayer";
        for (int k = 0; k < 10; ++k) {
            rt::Object* p = screen.engine.CreateObject("Part" + std::to_string(k), &root->transform());
            p->tag = "Player";
            p->AddComponent<rt::Rigidbody2D>();
            parts.push_back(p);
        }
        screen.engine.Tick(kDt);
        panel->ResetTimeline();
        panel->playerParts.clear();
        for (rt::Object* p : screen.engine.FindObjectsWithTag("Player"))
            panel->playerParts.push_back(p);
        const int64_t minute = static_cast<int64_t>(60 / game::PanelButtons::kTimeSpeed);
        for (int64_t i = 0; i < minute; ++i) {
            game::sandbox::Sample s;
            s.runTime = static_cast<double>(i) * game::PanelButtons::kTimeSpeed;
            s.parts.reserve(10); // as the recording does
            for (int k = 0; k < 10; ++k) {
                const float t = static_cast<float>(i) * 0.01f + static_cast<float>(k);
                s.parts.push_back({{std::sin(t), std::cos(t), 0}, rt::Quat::FromEulerZ(t * 10), t, {t, -t}});
            }
            panel->timeline.Record(i, std::move(s));
        }
        panel->endTime = minute;
        panel->timeLine->maxValue = static_cast<float>(minute);
        ok = true;
    }
};

void BM_TimelineScrub(benchmark::State& state) {
    ScrubWorld world;
    if (!world.ok) {
        state.SkipWithError("the scrub world could not be built");
        return;
    }
    int64_t k = 0;
    for (auto _ : state) {
        world.panel->timeLine->SetValueWithoutNotify(static_cast<float>(k));
        world.panel->SetPlayerAtTimePosition();
        k = (k + 1) % 3000;
    }
    state.counters["bytes_per_minute"] = static_cast<double>(world.panel->timeline.Bytes());
}

void BM_TimelineScrubBaseline(benchmark::State& state) {
    ScrubWorld world;
    if (!world.ok) {
        state.SkipWithError("the scrub world could not be built");
        return;
    }
    // The same poses, held ready in plain arrays, written straight to the parts.
    std::vector<std::vector<game::sandbox::PartProperties>> poses;
    for (int64_t i = 0; i < 3000; ++i)
        poses.push_back(world.panel->timeline.At(i)->parts);
    std::size_t k = 0;
    for (auto _ : state) {
        const auto& pose = poses[k];
        for (std::size_t j = 0; j < world.parts.size(); ++j) {
            rt::Object* part = world.parts[j];
            part->transform().SetLocalPosition(pose[j].position);
            part->transform().SetLocalRotation(pose[j].rotation);
            auto* body = part->GetComponent<rt::Rigidbody2D>();
            body->SetVelocity(pose[j].velocity);
            body->SetAngularVelocity(pose[j].angularVelocity);
        }
        benchmark::DoNotOptimize(part_sink = world.parts.front());
        k = (k + 1) % poses.size();
    }
}

void BM_MapRoundtrip(benchmark::State& state) {
    SandboxScreen screen(5000, false);
    auto* saving = game::SavingManager::instance.get();
    if (!screen.ok || !saving) {
        state.SkipWithError("the sandbox screen could not be built");
        return;
    }
    for (auto _ : state) {
        saving->Save("bench");
        saving->Load("bench");
        // The replaced lines go at the end of the frame.
        screen.engine.Tick(kDt);
    }
    state.counters["lines"] = static_cast<double>(screen.engine.FindObjectsWithTag("line").size());
}

BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(BM_TimelineScrub)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(BM_TimelineScrubBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(BM_MapRoundtrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);

} // namespace

QR_BUDGET("sandbox_frame", "BM_SandboxFrame/repeats:5/real_time", 1.0 / 60.0, 0.25);
QR_RATIO("timeline_scrub", "BM_TimelineScrub/repeats:5/real_time",
         "BM_TimelineScrubBaseline/repeats:5/real_time", 2.0, true);
QR_BUDGET("map_roundtrip", "BM_MapRoundtrip/repeats:5/real_time", 0.5, 0.1);
