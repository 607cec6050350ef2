#include "runtime/platform/RemoteConfig.h"

#include "runtime/core/Log.h"
#include "runtime/platform/BackgroundJob.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/DataDir.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <thread>

namespace rt {

namespace {
RemoteConfigService* g_service = nullptr;

bool ParseNumber(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size() && !s.empty();
}

bool ValidKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}
} // namespace

double RemoteValue::AsDouble() const {
    switch (kind) {
    case Kind::Number:
        return number;
    case Kind::Bool:
        return flag ? 1 : 0;
    case Kind::Text: {
        double v = 0;
        return ParseNumber(text, v) ? v : 0;
    }
    }
    return 0;
}

bool RemoteValue::AsBool() const {
    switch (kind) {
    case Kind::Number:
        return number != 0 && !std::isnan(number);
    case Kind::Bool:
        return flag;
    case Kind::Text:
        return text == "true" || text == "1";
    }
    return false;
}

bool RemoteConfigSettings::Set(const std::string& key, const std::string& value, std::string& error) {
    if (key == "latency" || key == "fail") {
        double v = 0;
        const double lo = key == "latency" ? -1 : 0, hi = key == "latency" ? 3600 : 1;
        if (!ParseNumber(value, v) || !std::isfinite(v) || v < lo || v > hi) {
            error = "remote setting '" + key + "' needs a number from " +
                    (key == "latency" ? "-1 to 3600" : "0 to 1") + ", got '" + value + "'";
            return false;
        }
        (key == "latency" ? latency : fail) = v;
        return true;
    }
    if (!ValidKey(key)) {
        error = "remote key '" + key + "' is not a key name";
        return false;
    }
    // The text form says what it is: a flag, a number (anything from_chars reads, nan and inf
    // included: a server can send those, the game must cope), else text.
    double v = 0;
    if (value == "true" || value == "false")
        values[key] = RemoteValue::Bool(value == "true");
    else if (ParseNumber(value, v))
        values[key] = RemoteValue::Number(v);
    else
        values[key] = RemoteValue::Text(value);
    return true;
}

bool RemoteConfigSettings::ApplyJson(const std::string& text, std::string& error) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "remote settings are not a JSON object";
        return false;
    }
    RemoteConfigSettings out = *this;
    for (auto& [k, v] : j.items()) {
        std::string s;
        if (v.is_boolean())
            s = v.get<bool>() ? "true" : "false";
        else if (v.is_number())
            s = nlohmann::json(v.get<double>()).dump();
        else if (v.is_string())
            s = v.get<std::string>();
        else {
            error = "remote key '" + k + "' must be a number, true/false or a string";
            return false;
        }
        if (!out.Set(k, s, error)) return false;
    }
    *this = std::move(out);
    return true;
}

bool RemoteConfigSettings::ApplyOverrides(const std::string& list, std::string& error) {
    std::size_t start = 0;
    RemoteConfigSettings out = *this;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string item = list.substr(start, end - start);
        if (!item.empty()) {
            auto eq = item.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "remote override '" + item + "' is not key=value";
                return false;
            }
            if (!out.Set(item.substr(0, eq), item.substr(eq + 1), error)) return false;
        }
        start = end + 1;
    }
    *this = std::move(out);
    return true;
}

std::optional<RemoteConfigSettings> RemoteConfigSettings::Load(const std::filesystem::path& defaultsFile,
                                                               const std::filesystem::path& dataDir,
                                                               const std::string& overrides,
                                                               std::string& error) {
    RemoteConfigSettings s;
    if (!defaultsFile.empty()) {
        if (auto text = ReadFile(defaultsFile); text && !s.ApplyJson(*text, error)) {
            error = defaultsFile.string() + ": " + error;
            return std::nullopt;
        }
    }
    // The user's side file never stops the game: a bad one is set aside and the shipped values go on.
    if (!dataDir.empty()) {
        const auto file = dataDir / "remote.json";
        if (auto text = ReadFile(file)) {
            std::string why;
            if (!s.ApplyJson(*text, why)) {
                const auto aside = SetFileAside(file);
                Log::Warning(
                    file.string() + ": " + why + "; " +
                    (aside ? "kept it as " + aside->string() : std::string("could not move it aside")) +
                    " and used the shipped remote values");
            }
        }
    }
    if (!s.ApplyOverrides(overrides, error)) return std::nullopt;
    return s;
}

RemoteConfigService::RemoteConfigService(RemoteConfigSettings settings) : settings_(std::move(settings)) {}

RemoteConfigService::~RemoteConfigService() {
    job_.reset();
    if (g_service == this) g_service = nullptr;
}

RemoteConfigService* RemoteConfigService::Current() {
    return g_service;
}

void RemoteConfigService::SetCurrent(RemoteConfigService* service) {
    g_service = service;
}

void RemoteConfigService::SetDefaults(RemoteValues defaults) {
    std::lock_guard lock(mutex_);
    defaults_ = std::move(defaults);
}

void RemoteConfigService::Fetch(std::function<void(FetchOutcome)> done) {
    Wait();
    done_ = std::move(done);
    {
        std::lock_guard lock(mutex_);
        info_.status = FetchStatus::Pending;
        info_.reason = FetchFailure::None;
    }
    if (settings_.latency < 0) {
        due_.reset(); // never answers: the game goes on with what it has
        return;
    }
    due_ = clock_ + settings_.latency;
}

void RemoteConfigService::FrameBegin(float unscaledDt) {
    clock_ += unscaledDt;
    if (!due_ || clock_ < *due_) return;
    due_.reset();
    const bool failed =
        settings_.fail >= 1 ||
        (settings_.fail > 0 && std::uniform_real_distribution<double>(0, 1)(dice_) < settings_.fail);
    const DateTime now = Clock::Now();
    auto done = std::move(done_);
    done_ = {};
    job_ = std::make_unique<BackgroundJob>([this, failed, now,
                                            done = std::move(done)](const std::atomic<bool>& cancelled) {
        {
            std::lock_guard lock(mutex_);
            if (failed) {
                info_.status = FetchStatus::Failure;
                info_.reason = FetchFailure::Error;
            } else {
                fetched_ = settings_.values;
                info_.status = FetchStatus::Success;
                info_.reason = FetchFailure::None;
                info_.lastFetch = now;
            }
        }
        if (!done) return;
        done(cancelled ? FetchOutcome::Cancelled : failed ? FetchOutcome::Failed : FetchOutcome::Completed);
    });
}

void RemoteConfigService::Wait() {
    // Lets a running answer finish (resetting the job at once would cancel it).
    while (job_ && !job_->Done())
        std::this_thread::yield();
    job_.reset();
}

FetchInfo RemoteConfigService::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

void RemoteConfigService::Activate() {
    std::lock_guard lock(mutex_);
    for (auto& [k, v] : fetched_)
        active_[k] = v;
}

const RemoteValue* RemoteConfigService::Find(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return &it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return &it->second;
    return nullptr;
}

double RemoteConfigService::GetDouble(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const RemoteValue* v = Find(key);
    return v ? v->AsDouble() : 0;
}

bool RemoteConfigService::GetBool(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const RemoteValue* v = Find(key);
    return v && v->AsBool();
}

} // namespace rt
