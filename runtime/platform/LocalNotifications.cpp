/*
 * Keeps a list of timed notifications, mirrors it to a JSON file and shows the due ones while the
 * game runs. The constructor loads the list, Schedule and CancelAll change it and save, and
 * FrameBegin calls CheckDue about once a second, which shows, moves on or drops entries and saves
 * if anything changed. Channels live in memory only, so they have to be registered in each run
 * before Schedule accepts a notification for them. An unusable file is set aside and the list
 * starts empty.
 */
#include "runtime/platform/LocalNotifications.h"

#include "runtime/core/Log.h"
#include "runtime/platform/Launcher.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/DataDir.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rt {

namespace {
NotificationScheduler* g_scheduler = nullptr;

std::string Text(const DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// Takes the form that Text writes. The extra %c catches anything after the seconds:
// '2030-01-02T08:00:00Z' gives seven fields instead of six and is refused.
std::optional<DateTime> Parse(const std::string& s) {
    DateTime t;
    char tail = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail) != 6)
        return std::nullopt;
    if (!t.IsValid()) return std::nullopt;
    return t;
}

bool DesktopServiceReachable() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return Launcher::Allowed() && bus && *bus && !Launcher::Find("notify-send").empty();
}
} // namespace

NotificationScheduler::NotificationScheduler(std::filesystem::path dataDir) : dir_(std::move(dataDir)) {
    Load();
}

// Clears the global pointer only if it still points here, so destroying an old scheduler doesn't
// unhook a newer one.
NotificationScheduler::~NotificationScheduler() {
    if (g_scheduler == this) g_scheduler = nullptr;
}

NotificationScheduler* NotificationScheduler::Current() {
    return g_scheduler;
}

void NotificationScheduler::SetCurrent(NotificationScheduler* scheduler) {
    g_scheduler = scheduler;
}

void NotificationScheduler::RegisterChannel(const NotificationChannel& channel) {
    for (auto& c : channels_)
        if (c.id == channel.id) {
            c = channel;
            return;
        }
    channels_.push_back(channel);
}

void NotificationScheduler::CancelAll() {
    if (scheduled_.empty()) return;
    scheduled_.clear();
    Save();
}

bool NotificationScheduler::Schedule(const LocalNotification& n) {
    bool known = false;
    for (auto& c : channels_)
        known = known || c.id == n.channel;
    if (!known) {
        Log::Warning("notification not scheduled: channel '" + n.channel + "' is not registered");
        return false;
    }
    scheduled_.push_back(n);
    // Bounded: the game replaces its three at a time, a runaway caller must not grow the file.
    if (scheduled_.size() > 64) scheduled_.erase(scheduled_.begin());
    Save();
    return true;
}

void NotificationScheduler::Save() const {
    if (dir_.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (auto& n : scheduled_)
        list.push_back(
            {{"channel", n.channel},
             {"title", n.title},
             {"text", n.text},
             {"smallIcon", n.smallIcon},
             {"largeIcon", n.largeIcon},
             {"number", n.number},
             {"time", Text(n.fireTime)},
             {"repeatSeconds", n.repeatSeconds ? nlohmann::json(*n.repeatSeconds) : nlohmann::json()}});
    // The replace handler swaps invalid UTF-8 for a substitute character; by default dump would
    // throw on it.
    if (!WriteFileAtomically(dir_ / kFile,
                             list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n"))
        Log::Warning("notifications: could not write " + (dir_ / kFile).string());
}

void NotificationScheduler::Load() {
    if (dir_.empty()) return;
    const auto file = dir_ / kFile;
    auto text = ReadFile(file);
    if (!text) return;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    bool bad = j.is_discarded() || !j.is_array();
    if (!bad) {
        for (auto& e : j) {
            if (!e.is_object() || !e.value("channel", nlohmann::json()).is_string() ||
                !e.value("text", nlohmann::json()).is_string() ||
                !e.value("time", nlohmann::json()).is_string()) {
                bad = true;
                break;
            }
            auto t = Parse(e["time"].get<std::string>());
            if (!t) {
                bad = true;
                break;
            }
            LocalNotification n;
            n.channel = e["channel"].get<std::string>();
            n.text = e["text"].get<std::string>();
            n.title = e.value("title", nlohmann::json("")).is_string() ? e.value("title", "") : "";
            n.fireTime = *t;
            // An interval outside 1 second to 366 days, or one that isn't an integer, is ignored
            // and the entry loads as a single notification. The lower bound keeps zero out of
            // CheckDue's division, and the upper one, 31,622,400, fits an int.
            if (auto r = e.find("repeatSeconds"); r != e.end() && r->is_number_integer() &&
                                                  r->get<long long>() > 0 &&
                                                  r->get<long long>() <= 366LL * 86400)
                n.repeatSeconds = r->get<int>();
            scheduled_.push_back(std::move(n));
        }
    }
    if (bad) {
        // One bad entry discards those already read too; moving the file away keeps its content
        // from being overwritten by the next Save.
        scheduled_.clear();
        const auto aside = SetFileAside(file);
        Log::Warning(file.string() + ": not a list of notifications; " +
                     (aside ? "kept it as " + aside->string() : std::string("could not move it aside")));
    }
}

void NotificationScheduler::FrameBegin(float unscaledDt) {
    sinceCheck_ += unscaledDt;
    if (sinceCheck_ < 1.0) return;
    sinceCheck_ = 0;
    CheckDue();
}

void NotificationScheduler::CheckDue() {
    const DateTime now = Clock::Now();
    bool changed = false;
    for (std::size_t i = 0; i < scheduled_.size();) {
        LocalNotification& n = scheduled_[i];
        if (now.SecondsSince(n.fireTime) < 0) {
            ++i;
            continue;
        }
        ++shown_;
        changed = true;
        if (DesktopServiceReachable()) {
            if (!Launcher::Start({"notify-send", "--app-name=Quillrun", n.title, n.text}))
                Log::Warning("notification could not be sent: " + n.text);
        } else if (!saidNoService_) {
            saidNoService_ = true;
            Log::Info(
                "notifications: no desktop notification service reachable; due notifications are not shown");
        }
        if (n.repeatSeconds) {
            // Catch up without showing every missed day.
            const double steps = std::floor(now.SecondsSince(n.fireTime) / *n.repeatSeconds) + 1;
            // Lands on the first time in the series that is later than now. With a daily repeat
            // (86400) found 216000 seconds late, the division gives 2.5, floor makes it 2 and the
            // added 1 makes 3 steps, so the next time is 43200 seconds ahead. Without the 1, an
            // entry found exactly on time would stay due.
            n.fireTime = n.fireTime.AddSeconds(steps * *n.repeatSeconds);
            ++i;
        } else {
            // The index stays put, since erase moves the next entry into this slot; n must not be
            // used after this.
            scheduled_.erase(scheduled_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (changed) Save();
}

} // namespace rt
