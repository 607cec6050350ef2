// Cost of the game's per-step preference writes, including the flush the frame loop does, against
// the same writes into a plain hash map.
#include "bench/Ratio.h"
#include "runtime/core/Log.h"
#include "runtime/storage/PrefStore.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <variant>

namespace {

// The frame loop flushes once per rendered frame. At 60 fps with the physics stepping at 240 Hz,
// a frame holds 4 steps; puzzle state written by each step (timer, body counters, best values,
// the camera) comes to about 15 values, so a frame's flush carries the cost of 60 writes.
constexpr int kWritesPerFlush = 60;
constexpr std::size_t kKeys = 6;

const std::array<std::string, kKeys> kKeyNames = {"run.timer", "run.bounces", "run.maxSpeed",
                                                  "cam.zoom",  "run.pegsHit", "run.inkLeft"};

class BenchFolder {
public:
    BenchFolder()
        : path_(std::filesystem::temp_directory_path() / ("qr-bench-prefs-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Each iteration is one write; every kWritesPerFlush-th also pays for the frame's Flush, so the
// time per iteration is the write plus its full share of the real file commit.
void BM_PrefWrite(benchmark::State& state) {
    rt::Log::SetEcho(false);
    BenchFolder folder;
    {
        auto store = rt::PrefStore::Open(folder.path() / "prefs.db");
        int32_t n = 0;
        int sinceFlush = 0;
        for (auto _ : state) {
            const std::string& key = kKeyNames[static_cast<std::size_t>(n) % kKeys];
            if (n & 1) {
                store->SetFloat(key, static_cast<float>(n) * 0.25f);
            } else {
                store->SetInt(key, n);
            }
            ++n;
            if (++sinceFlush == kWritesPerFlush) {
                sinceFlush = 0;
                if (!store->Flush()) state.SkipWithError("flush failed");
            }
            benchmark::ClobberMemory();
        }
        state.counters["writes_per_flush"] = kWritesPerFlush;
    }
}
BENCHMARK(BM_PrefWrite);

void BM_MapWrite(benchmark::State& state) {
    std::unordered_map<std::string, std::variant<int32_t, float>> map;
    int32_t n = 0;
    for (auto _ : state) {
        const std::string& key = kKeyNames[static_cast<std::size_t>(n) % kKeys];
        if (n & 1) {
            map[key] = static_cast<float>(n) * 0.25f;
        } else {
            map[key] = n;
        }
        ++n;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(map.size());
}
BENCHMARK(BM_MapWrite);

} // namespace

QR_RATIO("pref_write", "BM_PrefWrite", "BM_MapWrite", 3.0, true);
