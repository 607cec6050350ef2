// The preference store's value path: keys and values of any bytes and sizes set, deleted, flushed to a
// real file and read back must round-trip exactly or be refused at Set. Opening a real SQLite file
// costs more than everything else in a run, so one input in eight (by a hash of it, so that a
// finding reproduces) goes through a file; the others check the same records on an in-memory store.
#include "runtime/core/Log.h"
#include "runtime/storage/PrefStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {
bool Matches(const std::map<std::string, rt::PrefValue>& expected, const rt::PrefStore& store) {
    if (store.All().size() != expected.size()) return false;
    for (const auto& [key, v] : expected) {
        const auto got = store.Find(key);
        if (!got || got->kind != v.kind || got->i != v.i || got->s != v.s ||
            std::memcmp(&got->f, &v.f, sizeof v.f) != 0)
            return false;
    }
    return true;
}

// How many runs went through a file, printed at exit beside libFuzzer's own figures.
std::size_t fileRuns = 0, allRuns = 0;
void PrintShare() {
    std::fprintf(stderr, "prefs: %zu of %zu runs through a real file\n", fileRuns, allRuns);
}

std::filesystem::path StoreFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qr-fuzz-prefs-" + std::to_string(::getpid())) / "prefs.db";
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool quiet = (rt::Log::SetEcho(false), std::atexit(PrintShare), true);
    (void)quiet;
    // A hash of the whole input, not one byte: the corpus would otherwise keep the byte that leads to
    // the file's extra coverage, and nearly every run would open a file.
    uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    const bool withFile = hash % 8 == 0;
    ++allRuns;
    if (withFile) {
        ++fileRuns;
        std::filesystem::remove_all(StoreFile().parent_path());
    }
    std::map<std::string, rt::PrefValue> expected;
    {
        auto store = withFile ? rt::PrefStore::Open(StoreFile()) : rt::PrefStore::InMemory();
        std::size_t at = 0;
        auto take = [&](std::size_t n) {
            n = std::min(n, size - at);
            std::string s(reinterpret_cast<const char*>(data) + at, n);
            at += n;
            return s;
        };
        // Records: op byte, key length byte, key, then the value by kind.
        while (at + 2 <= size) {
            const uint8_t op = data[at++];
            const std::string key = take(data[at++]);
            switch (op % 5) {
            case 0: {
                int32_t v = 0;
                std::memcpy(&v, take(4).append(4, '\0').data(), 4);
                if (store->SetInt(key, v)) expected[key] = {rt::PrefKind::Int, v, 0, {}};
                break;
            }
            case 1: {
                float v = 0;
                std::memcpy(&v, take(4).append(4, '\0').data(), 4);
                if (store->SetFloat(key, v)) expected[key] = {rt::PrefKind::Float, 0, v, {}};
                break;
            }
            case 2: {
                const std::string v = take(at < size ? data[at++] : 0);
                if (store->SetString(key, v)) expected[key] = {rt::PrefKind::String, 0, 0, v};
                break;
            }
            case 3:
                store->DeleteKey(key);
                expected.erase(key);
                break;
            case 4:
                if (!store->Flush()) std::abort();
                break;
            }
        }
        if (!Matches(expected, *store)) std::abort();
    }
    if (withFile && !Matches(expected, *rt::PrefStore::Open(StoreFile()))) std::abort();
    rt::Log::Clear();
    return 0;
}
