// Cost of a preference write (what a behaviour pays when it sets a value every physics step) against
// the same write into a plain hash map. The commit to disk happens once per frame whatever the number
// of writes; BM_PrefFrameFlush measures that per-frame cost on its own.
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

constexpr std::size_t kKeys = 6;

const std::array<std::string, kKeys> kKeyNames = {"run.timer", "run.bounces", "run.maxSpeed",
                                                  "cam.zoom",  "run.pegsHit", "run.inkLeft"};

class BenchFolder {
public:
    BenchFolder() : path_(std::filesystem::temp_directory_path() / "qr-bench-prefs") {
        path_ += std::to_string(::getpid());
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

// Each iteration is one write into an opened file-backed store; the same few keys stay pending, as
// they do between two frame flushes.
void BM_PrefWrite(benchmark::State& state) {
    rt::Log::SetEcho(false);
    BenchFolder folder;
    {
        auto store = rt::PrefStore::Open(folder.path() / "prefs.db");
        int32_t n = 0;
        for (auto _ : state) {
            const std::string& key = kKeyNames[static_cast<std::size_t>(n) % kKeys];
            if (n & 1) {
                store->SetFloat(key, static_cast<float>(n) * 0.25f);
            } else {
                store->SetInt(key, n);
            }
            ++n;
            benchmark::ClobberMemory();
        }
        if (!store->Flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_PrefWrite);

// One frame's commit: every key changed since the last frame written in one transaction.
void BM_PrefFrameFlush(benchmark::State& state) {
    rt::Log::SetEcho(false);
    BenchFolder folder;
    {
        auto store = rt::PrefStore::Open(folder.path() / "prefs.db");
        int32_t n = 0;
        for (auto _ : state) {
            for (const auto& key : kKeyNames)
                store->SetInt(key, ++n);
            if (!store->Flush()) state.SkipWithError("flush failed");
        }
    }
}
BENCHMARK(BM_PrefFrameFlush);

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
