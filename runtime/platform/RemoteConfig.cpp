/*
 * Answers remote configuration fetches from local settings, with a set latency and share of
 * failures. Fetch only leaves a request; the next FrameBegin takes it, looks for a fresh cached
 * answer on a background job if asked to, and otherwise waits until the latency is over and
 * answers from another job. A good answer lands in fetched_ and reaches the getters only after
 * Activate copies it into active_. The mutex guards what callers and jobs share, while due_ and
 * checking_ are used without it, so FrameBegin and Wait have to stay on one thread.
 */
#include "runtime/platform/RemoteConfig.h"

#include "runtime/core/Log.h"
#include "runtime/platform/BackgroundJob.h"
#include "runtime/platform/SideFile.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/DataDir.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

namespace rt {

namespace {
RemoteConfigService* g_service = nullptr;

// The whole text has to be a number: '1.5x' fails because parsing stops at the x, and '1e999'
// fails because it is out of range for a double.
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
        // NaN compares unequal to 0, so without the second test it would count as true.
        return number != 0 && !std::isnan(number);
    case Kind::Bool:
        return flag;
    case Kind::Text:
        return text == "true" || text == "1";
    }
    return false;
}

bool RemoteConfigSettings::Set(const std::string& key, const std::string& value, std::string& error) {
    // These two names are settings of the service itself, so they don't become remote values; a
    // latency below 0 means that no network answer comes.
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
    // Works on a copy so that one bad key leaves the settings untouched; Load relies on this when
    // it applies the side file straight to s.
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
    RemoteConfigSettings out = *this;
    auto set = [&out](const std::string& key, const std::string& value, std::string& why) {
        return out.Set(key, value, why);
    };
    if (!ApplyKeyValueList(list, "remote", set, error)) return false;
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
    if (!dataDir.empty())
        ReadSideFile(
            dataDir / "remote.json",
            [&](const std::string& text, std::string& why) { return s.ApplyJson(text, why); },
            "used the shipped remote values");
    if (!s.ApplyOverrides(overrides, error)) return std::nullopt;
    // The cache path is set only with a data folder; without one, answers are cached in memory
    // alone.
    if (!dataDir.empty()) s.cacheFile = dataDir / kCacheFile;
    return s;
}

RemoteConfigService::RemoteConfigService(RemoteConfigSettings settings) : settings_(std::move(settings)) {}

RemoteConfigService::~RemoteConfigService() {
    // The job's function uses this object, so the job goes first, while the mutex and the values
    // still exist.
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

// Can be called from another thread, since it touches only guarded fields and the atomic clock.
// One request is held, so a later call before the next frame replaces it. The clock is stored with
// it, so the wait for that frame counts towards the latency.
void RemoteConfigService::Fetch(std::function<void(FetchOutcome)> done, double cacheExpirationSeconds) {
    std::lock_guard lock(mutex_);
    info_.status = FetchStatus::Pending;
    info_.reason = FetchFailure::None;
    request_ = Request{std::move(done), cacheExpirationSeconds, clock_.load()};
}

void RemoteConfigService::Begin(std::function<void(FetchOutcome)> done, double cacheExpirationSeconds,
                                double askedAt) {
    // An earlier job may still be writing done_ and needsNetwork_, so it has to finish before
    // these are set anew.
    Wait();
    done_ = std::move(done);
    due_.reset();
    checking_ = false;
    {
        std::lock_guard lock(mutex_);
        info_.status = FetchStatus::Pending;
        info_.reason = FetchFailure::None;
        needsNetwork_ = false;
    }
    // The latency runs from now; a negative one never answers: the game goes on with what it has.
    if (settings_.latency >= 0) due_ = askedAt + settings_.latency;
    // Written with a negation so that NaN skips the cache as well as zero and negative values.
    if (!(cacheExpirationSeconds > 0)) return;
    // The cache is read on the worker, so its file never holds up a frame; a fresh answer there is
    // the fetch's answer at once, otherwise the network wait begins when the look is over.
    checking_ = true;
    const DateTime now = Clock::Now();
    // Moving the callback into the job gives it one owner at a time: the job calls it on a cache
    // hit or puts it back in done_ for Answer.
    auto answer = std::move(done_);
    done_ = {};
    job_ = std::make_unique<BackgroundJob>([this, now, cacheExpirationSeconds, answer = std::move(answer)](
                                               const std::atomic<bool>& cancelled) mutable {
        bool fresh = false;
        DateTime fetched{};
        {
            std::lock_guard lock(mutex_);
            // An expiration of 60 accepts an answer 59 seconds old and refuses one of exactly 60.
            const auto& cache = LoadCache();
            // A cache from later than now (the clock was set back) is not trusted.
            fresh =
                cache && cache->fetched <= now && now.SecondsSince(cache->fetched) < cacheExpirationSeconds;
            if (fresh) {
                fetched_ = cache->values;
                fetched = cache->fetched;
                info_.status = FetchStatus::Success;
                info_.reason = FetchFailure::None;
                info_.lastFetch = cache->fetched;
            } else {
                // For the network's answer: the main thread takes it once this job is done.
                done_ = std::move(answer);
                needsNetwork_ = true;
            }
        }
        if (!fresh) return;
        char when[32];
        std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d", fetched.year, fetched.month,
                      fetched.day, fetched.hour, fetched.minute, fetched.second);
        Log::Info(std::string("remote: answered from the values fetched at ") + when);
        // Called on the worker and after the lock is released, so the callback can itself call
        // Activate or a getter.
        if (answer) answer(cancelled ? FetchOutcome::Cancelled : FetchOutcome::Completed);
    });
}

void RemoteConfigService::FrameBegin(float unscaledDt) {
    clock_ = clock_.load() + unscaledDt;
    TakeRequest();
    Step();
}

void RemoteConfigService::TakeRequest() {
    std::optional<Request> r;
    {
        // Taken out under the lock but started after it, since Begin locks the same mutex.
        std::lock_guard lock(mutex_);
        r.swap(request_);
    }
    if (r) Begin(std::move(r->done), r->cacheExpirationSeconds, r->askedAt);
}

void RemoteConfigService::Step() {
    if (checking_) {
        // Nothing else moves while the cache is being read; done_ and needsNetwork_ are the job's
        // until it is done.
        if (job_ && !job_->Done()) return;
        checking_ = false;
        job_.reset();
        std::lock_guard lock(mutex_);
        if (!needsNetwork_) due_.reset(); // the cache answered
        needsNetwork_ = false;
    }
    // The latency was counted during the cache read too. Asked at 10.0 with latency 0.5, the
    // answer is due at 10.5; if the read ends at 10.8, the answer starts in the same step.
    if (!due_ || clock_ < *due_) return;
    due_.reset();
    Answer();
}

void RemoteConfigService::Answer() {
    // A share of 1 or more fails without a draw and 0 never fails; with 0.25, a draw from 0 up to
    // 1 fails when it is below 0.25.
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
                StoreCache({now, settings_.values});
            }
        }
        if (!done) return;
        done(cancelled ? FetchOutcome::Cancelled : failed ? FetchOutcome::Failed : FetchOutcome::Completed);
    });
}

namespace {
// Writes a value so that Set reads the same kind back: the number 0.5 becomes '0.5' and returns as
// a number. nan and inf are spelled out in forms from_chars accepts.
std::string ValueText(const RemoteValue& v) {
    switch (v.kind) {
    case RemoteValue::Kind::Bool:
        return v.flag ? "true" : "false";
    case RemoteValue::Kind::Number: {
        if (std::isnan(v.number)) return "nan";
        if (std::isinf(v.number)) return v.number > 0 ? "inf" : "-inf";
        char buf[64];
        // Without a precision, to_chars gives the shortest text that reads back to the same
        // double.
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v.number);
        return ec == std::errc{} ? std::string(buf, p) : "0";
    }
    case RemoteValue::Kind::Text:
        return v.text;
    }
    return {};
}
} // namespace

const std::optional<RemoteConfigService::Cached>& RemoteConfigService::LoadCache() {
    if (cacheLoaded_ || settings_.cacheFile.empty()) return cache_;
    // Set before reading, so a missing or bad file is looked at once and not on each fetch.
    cacheLoaded_ = true;
    ReadSideFile(
        settings_.cacheFile,
        [&](const std::string& text, std::string& why) {
            auto j = nlohmann::json::parse(text, nullptr, false);
            Cached c;
            if (j.is_discarded() || !j.is_object() || !j.contains("fetched") || !j["fetched"].is_string() ||
                !j.contains("values") || !j["values"].is_object()) {
                why = "the remote cache is not an object with \"fetched\" and \"values\"";
                return false;
            }
            const std::string when = j["fetched"].get<std::string>();
            if (std::sscanf(when.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &c.fetched.year, &c.fetched.month,
                            &c.fetched.day, &c.fetched.hour, &c.fetched.minute, &c.fetched.second) != 6 ||
                !c.fetched.IsValid()) {
                why = "the remote cache's time '" + when.substr(0, 40) + "' is not a date and time";
                return false;
            }
            RemoteConfigSettings parsed;
            for (auto& [k, v] : j["values"].items()) {
                if (!v.is_string()) {
                    why = "the remote cache's value '" + k + "' is not text";
                    return false;
                }
                // latency and fail would pass Set but change settings, not values, so they are
                // refused here. Set isn't called for them and why stays empty, which is the case
                // the next line fills in.
                if (k == "latency" || k == "fail" || !parsed.Set(k, v.get<std::string>(), why)) {
                    if (why.empty()) why = "the remote cache holds the setting '" + k + "'";
                    return false;
                }
            }
            c.values = std::move(parsed.values);
            cache_ = std::move(c);
            return true;
        },
        "fetched the values anew");
    return cache_;
}

void RemoteConfigService::StoreCache(const Cached& answer) {
    cache_ = answer;
    // From now on LoadCache returns this answer and doesn't read the file.
    cacheLoaded_ = true;
    if (settings_.cacheFile.empty()) return;
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [k, v] : answer.values)
        values[k] = ValueText(v);
    char when[32];
    std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d", answer.fetched.year,
                  answer.fetched.month, answer.fetched.day, answer.fetched.hour, answer.fetched.minute,
                  answer.fetched.second);
    const nlohmann::json j{{"fetched", when}, {"values", std::move(values)}};
    WriteFileAtomically(settings_.cacheFile,
                        j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

void RemoteConfigService::Wait() {
    // Lets a running answer finish (resetting the job at once would cancel it), and a look into the
    // cache, with the network's answer when that is due by now.
    TakeRequest();
    // Takes at most two rounds: the first ends a running job, and if that was the cache read, Step
    // settles it and may start the network answer, which the second round waits for. A latency
    // that isn't over yet is not waited for.
    while (true) {
        while (job_ && !job_->Done())
            std::this_thread::yield();
        job_.reset();
        if (!checking_) return;
        Step();
    }
}

// False once Answer has started its job, though Info still says Pending until that job writes the
// result.
bool RemoteConfigService::fetchWaiting() const {
    {
        std::lock_guard lock(mutex_);
        if (request_) return true;
    }
    return checking_ || due_.has_value();
}

FetchInfo RemoteConfigService::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

// Merges into active_, so a key from an earlier answer that the new one lacks keeps its value.
void RemoteConfigService::Activate() {
    std::lock_guard lock(mutex_);
    for (auto& [k, v] : fetched_)
        active_[k] = v;
}

// Callers have to hold mutex_ for as long as they use the pointer, since Activate and SetDefaults
// change the maps. An activated value wins over a default.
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
