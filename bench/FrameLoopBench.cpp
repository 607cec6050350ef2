// Cost of the engine's frame loop against a bare loop of virtual calls doing the same work.
#include "Ratio.h"

#include "runtime/core/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kObjects = 10000;
constexpr float kFrame = 1.0f / 60.0f;

class CountingComponent : public rt::Component {
public:
    void Update() override { ++count; }
    uint64_t count = 0;
};

void BM_EngineFrame10k(benchmark::State& state) {
    rt::Engine engine;
    std::vector<CountingComponent*> comps;
    comps.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i)
        comps.push_back(engine.CreateObject("o")->AddComponent<CountingComponent>());
    engine.Tick(kFrame); // runs the Starts, so every timed frame is a steady one
    for (auto _ : state) {
        engine.Tick(kFrame);
        benchmark::ClobberMemory();
    }
    uint64_t total = 0;
    for (auto* c : comps)
        total += c->count;
    benchmark::DoNotOptimize(total);
    if (total != static_cast<uint64_t>(state.iterations() + 1) * kObjects)
        state.SkipWithError("lost updates");
}

class Updatable {
public:
    virtual ~Updatable() = default;
    virtual void Update() = 0;
};

class CountingUpdatable : public Updatable {
public:
    void Update() override { ++count; }
    uint64_t count = 0;
};

// Never in the loop: with a single overrider in this file the compiler proves the target, inlines the
// increment and the baseline stops measuring a virtual call (the engine's call cannot be resolved so).
class OtherUpdatable : public Updatable {
public:
    void Update() override { count += 2; }
    uint64_t count = 0;
};

void BM_VirtualLoop10k(benchmark::State& state) {
    OtherUpdatable other;
    benchmark::DoNotOptimize(&other);
    std::vector<std::unique_ptr<CountingUpdatable>> owned;
    std::vector<Updatable*> items;
    for (int i = 0; i < kObjects; ++i) {
        owned.push_back(std::make_unique<CountingUpdatable>());
        items.push_back(owned.back().get());
    }
    benchmark::DoNotOptimize(items.data());
    for (auto _ : state) {
        for (Updatable* u : items)
            u->Update();
        benchmark::ClobberMemory();
    }
    uint64_t total = 0;
    for (auto& u : owned)
        total += u->count;
    benchmark::DoNotOptimize(total);
    if (total != static_cast<uint64_t>(state.iterations()) * kObjects) state.SkipWithError("lost updates");
}

} // namespace

BENCHMARK(BM_EngineFrame10k);
BENCHMARK(BM_VirtualLoop10k);
QR_RATIO("frame_loop", "BM_EngineFrame10k", "BM_VirtualLoop10k", 2.0, true);
