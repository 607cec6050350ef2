#pragma once
// Our own local notification scheduler. The scheduled notifications are kept in
// "notifications.json" in the data folder, the whole list written again (atomically) at every change.
// While the game runs, a due notification is shown through the desktop's notification service
// ("notify-send" on the session bus) when one is reachable and Launcher is allowed; otherwise one log
// line says so. A repeating notification moves on by its interval, a single one is dropped once due.
#include "runtime/core/System.h"
#include "runtime/storage/DateTime.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rt {

struct NotificationChannel {
    std::string id, name, description;
    int importance = 3; // 0 none .. 4 high
};

struct LocalNotification {
    std::string channel, title, text, smallIcon, largeIcon;
    int number = 0;
    DateTime fireTime{};
    std::optional<int> repeatSeconds;
};

class NotificationScheduler : public System {
public:
    static constexpr const char* kFile = "notifications.json";
    // dataDir empty: kept in memory only.
    explicit NotificationScheduler(std::filesystem::path dataDir);
    ~NotificationScheduler() override;

    static NotificationScheduler* Current();
    static void SetCurrent(NotificationScheduler* scheduler);

    void RegisterChannel(const NotificationChannel& channel);
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    void CancelAll();
    // False (one log line) for an unregistered channel.
    bool Schedule(const LocalNotification& n);
    const std::vector<LocalNotification>& scheduled() const { return scheduled_; }
    // How many were shown (or would have been, with no desktop service) this run.
    int shownCount() const { return shown_; }

    // Looks about once a second for due notifications.
    void FrameBegin(float unscaledDt) override;
    void CheckDue();

private:
    void Save() const;
    void Load();

    std::filesystem::path dir_;
    std::vector<NotificationChannel> channels_;
    std::vector<LocalNotification> scheduled_;
    double sinceCheck_ = 0;
    int shown_ = 0;
    bool saidNoService_ = false;
};

} // namespace rt
