#include "runtime/platform/AdvertisingId.h"

#include "runtime/core/Log.h"
#include "runtime/platform/BackgroundJob.h"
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

// A stored identifier is printable text of a sane length; anything else is not one we made.
bool IsIdentifier(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (char c : id)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) return false;
    return true;
}

// The file's identifier and flag; `why` says what is wrong when the file cannot be used as it is.
// A good identifier with a bad flag is kept, with tracking off: a damaged flag is no consent.
bool Parse(const std::string& text, AdvertisingIdAnswer& out, std::string& why) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "it is not a JSON object";
        return false;
    }
    const auto id = j.find("id");
    if (id == j.end() || !id->is_string() || !IsIdentifier(id->get<std::string>())) {
        why = "\"id\" is not an identifier";
        return false;
    }
    out.id = id->get<std::string>();
    out.trackingEnabled = true;
    if (const auto t = j.find("trackingEnabled"); t != j.end()) {
        if (!t->is_boolean()) {
            why = "\"trackingEnabled\" is not true or false";
            out.trackingEnabled = false;
            return false;
        }
        out.trackingEnabled = t->get<bool>();
    }
    return true;
}

AdvertisingIdAnswer ReadLocked(const std::filesystem::path& dataDir) {
    AdvertisingIdAnswer out;
    auto file = dataDir / kFile;
    const auto text = ReadFile(file);
    std::string why;
    if (text && Parse(*text, out, why)) return out;
    if (text) {
        // Set aside, never fatal: the file is rebuilt below.
        const auto aside = SetFileAside(file);
        Log::Warning(file.string() + ": " + why + "; " +
                     (aside ? "kept it as " + aside->string() : std::string("could not move it aside")) +
                     (out.id.empty() ? " and made a new identifier" : " and rebuilt it with tracking off"));
    }
    if (out.id.empty()) {
        // Missing or unusable: a new identifier, tracking allowed until the user turns it off.
        out.id = NewIdentifier();
        out.trackingEnabled = true;
    }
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
    : worker_(std::make_unique<BackgroundJob>(
          [dir = std::move(dataDir), answer = std::move(answer)](const std::atomic<bool>&) {
              AdvertisingIdAnswer a = ReadOrCreateAdvertisingId(dir);
              MainThreadQueue::Post([answer, a] { answer(a); });
          })) {}

AdvertisingIdRequest::~AdvertisingIdRequest() = default;

} // namespace rt
