#include "runtime/platform/AdvertisingId.h"

#include "runtime/platform/MainThreadQueue.h"
#include "runtime/storage/DataDir.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <mutex>
#include <random>

namespace rt {

namespace {
constexpr const char* kFile = "advertising_id.json";

// Two workers (or a worker and a setter) must not both make an identifier.
std::mutex& FileMutex() {
    static std::mutex m;
    return m;
}

std::string NewIdentifier() {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    uint64_t a = gen(), b = gen();
    // Version 4 layout: 8-4-4-4-12 lowercase hex.
    a = (a & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return buf;
}

bool Write(const std::filesystem::path& file, const AdvertisingIdAnswer& a) {
    nlohmann::json j{{"id", a.id}, {"trackingEnabled", a.trackingEnabled}};
    return WriteFileAtomically(file, j.dump(2) + "\n");
}

AdvertisingIdAnswer ReadLocked(const std::filesystem::path& dataDir) {
    AdvertisingIdAnswer out;
    auto file = dataDir / kFile;
    if (auto text = ReadFile(file)) {
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object() && j.value("id", nlohmann::json()).is_string() &&
            !j["id"].get<std::string>().empty()) {
            out.id = j["id"].get<std::string>();
            out.trackingEnabled = j.value("trackingEnabled", true);
            return out;
        }
    }
    // Missing or unreadable: a new identifier, tracking allowed until the user turns it off.
    out.id = NewIdentifier();
    out.trackingEnabled = true;
    if (!Write(file, out)) out.error = "the advertising identifier could not be stored";
    return out;
}
} // namespace

AdvertisingIdAnswer ReadOrCreateAdvertisingId(const std::filesystem::path& dataDir) {
    std::lock_guard lock(FileMutex());
    return ReadLocked(dataDir);
}

bool SetAdvertisingTracking(const std::filesystem::path& dataDir, bool enabled) {
    std::lock_guard lock(FileMutex());
    AdvertisingIdAnswer a = ReadLocked(dataDir);
    a.trackingEnabled = enabled;
    return Write(dataDir / kFile, a);
}

std::string MaskIdentifier(const std::string& id) {
    if (id.size() <= 4) return std::string(id.size(), '*');
    return std::string(id.size() - 4, '*') + id.substr(id.size() - 4);
}

AdvertisingIdRequest::AdvertisingIdRequest(std::filesystem::path dataDir, Answer answer)
    : worker_([dir = std::move(dataDir), answer = std::move(answer)] {
          AdvertisingIdAnswer a = ReadOrCreateAdvertisingId(dir);
          MainThreadQueue::Post([answer, a] { answer(a); });
      }) {}

AdvertisingIdRequest::~AdvertisingIdRequest() {
    if (worker_.joinable()) worker_.join();
}

} // namespace rt
