// One frame of the endless run after ten minutes of riding: the spawner has made and the remover has
// taken obstacles, coins, rockets and gates all along, and the frame runs input, the run's controller
// and checks, physics and rendering into a 1280x720 off-screen surface. Reported as a share of the
// 16.67 ms a frame has at 60 frames per second.
#include "GameBench.h"
#include "Ratio.h"

#include "game/core/cameras/SmoothCamera.h"
#include "game/modes/endless/EndlessObstacles.h"
#include "game/modes/endless/EndlessRun.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/physics/Rigidbody2D.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr float kDt = qrbench::kFrameDt;
constexpr int kRepetitions = 5;
// The vehicle is carried along above the obstacles at a brisk riding speed, so the run never ends.
constexpr float kSpeed = 8;
constexpr double kWarmUpSeconds = 600;
constexpr float kWarmUpStep = 0.1f;

struct EndlessScreen : qrbench::GameBench {
    rt::Handle<rt::Object> vehicle;
    int spawned = 0;
    bool ok = false;

    EndlessScreen() {
        rt::Random::InitState(11);
        auto surface = qrbench::Offscreen();
        if (!surface || !Open("endless", std::move(surface))) return;
        auto* run = game::EndlessRun::instance.get();
        if (!run) return;
        run->TapToStart();
        // What the start zone does when the vehicle rides through it (carried, it may jump the zone).
        if (auto* follower = run->follower.get()) follower->SetEnabled(true);
        run->StartGame();
        // The carried vehicle has no speed of its own: the stall checks stay out of it.
        if (auto* checks = game::idle::instance.get()) {
            checks->minSpeed = -1;
            checks->StopChecks();
        }
        auto players = engine.FindObjectsWithTag("MainPlayer");
        if (players.empty()) return;
        vehicle = players.front();
        // Carried, not driven: its bodies follow the transform and feel no gravity.
        for (auto* rb : vehicle->GetComponentsInChildren<rt::Rigidbody2D>())
            rb->SetIsKinematic(true);
        // Ten minutes of the run, in larger steps (the frame's cost is what is timed).
        for (double t = 0; t < kWarmUpSeconds; t += kWarmUpStep)
            Step(kWarmUpStep);
        Step(kDt);
        spawned = run->spawner ? run->spawner->spawned : 0;
        ok = vehicle && spawned > 100 && render->renderersDrawn() > 0 && !run->gameOvered;
    }
    void Step(float dt) {
        if (rt::Object* v = vehicle.get()) {
            rt::Vec3 p = v->transform().position();
            v->transform().SetPosition({p.x + kSpeed * dt, 4, 0});
            if (auto* run = game::EndlessRun::instance.get())
                if (rt::Object* b = run->currentPlayerBody.get())
                    if (auto* rb = b->GetComponent<rt::Rigidbody2D>()) rb->SetVelocity({0, 0});
        }
        engine.Tick(dt);
    }
};

void BM_EndlessFrame(benchmark::State& state) {
    EndlessScreen screen;
    if (!screen.ok) {
        const std::string why =
            "the endless run could not be built or ran out (vehicle " +
            std::string(screen.vehicle ? "alive" : "gone") + ", " + std::to_string(screen.spawned) +
            " spawned, " + std::to_string(screen.render ? screen.render->renderersDrawn() : 0) + " drawn)";
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state)
        screen.Step(kDt);
    state.counters["obstacles"] = static_cast<double>(screen.engine.FindObjectsWithTag("Pipe").size());
    state.counters["spawned"] = game::EndlessRun::instance->spawner->spawned;
    state.counters["renderers"] = screen.render->renderersDrawn();
}
BENCHMARK(BM_EndlessFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);

} // namespace

QR_BUDGET("endless_frame", "BM_EndlessFrame/repeats:5/real_time", 1.0 / 60.0, 0.2);
