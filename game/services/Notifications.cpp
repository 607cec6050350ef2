/*
 * Schedules reminders for when the player leaves, and shows milestone notices during play. Losing
 * focus, pausing while unfocused and quitting all lead to SendNotification, which replaces the
 * whole schedule. Separately, NotificationManager polls progress and coins and offers each
 * milestone reached to a banner that takes one notice at a time. A preference marker per milestone
 * keeps it from being shown twice.
 */
#include "game/services/Notifications.h"

#include "game/base/PrefKeys.h"
#include "runtime/anim/Animation.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/platform/LocalNotifications.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Text.h"

#include <algorithm>

namespace game {

// ---------------------------------------------------------------- local notifications

int MobileNotificationManager::DrawIndex(int n) {
    // The caller takes -1 as "skip this list", which also keeps an empty range away from the
    // random draw.
    if (n <= 0) return -1;
    return rt::Random::Range(0, n);
}

void MobileNotificationManager::Start() {
    if (auto* s = rt::NotificationScheduler::Current())
        s->RegisterChannel({kChannel, "Default Channel", "For Generic notifications", 4});
}

void MobileNotificationManager::SendNotification() {
    auto* s = rt::NotificationScheduler::Current();
    if (!s) return;
    // Leaving can trigger several of the callbacks below in a row. Cancelling first makes each
    // call replace the earlier set, so reminders do not pile up and their delays count from the
    // latest call.
    s->CancelAll();
    struct Row {
        const std::vector<std::string>* texts;
        int number;
        double seconds;
        bool repeats;
    };
    // Delays are in seconds: 86400 for the daily reminder, 10800 for the cash one and 240 for the
    // fast one. Only the first repeats.
    const Row rows[] = {{&notifications, 1, 24 * 3600.0, true},
                        {&cashNotifications, 2, 3 * 3600.0, false},
                        {&fastNotifications, 3, 4 * 60.0, false}};
    for (const Row& r : rows) {
        const int i = DrawIndex(static_cast<int>(r.texts->size()));
        if (i < 0) continue; // an empty list schedules nothing
        rt::LocalNotification n;
        n.channel = kChannel;
        n.title = "Quillrun";
        n.text = (*r.texts)[static_cast<std::size_t>(i)];
        n.smallIcon = "app_icon_small";
        n.largeIcon = "app_icon_large";
        n.number = r.number;
        n.fireTime = rt::Clock::Now().AddSeconds(r.seconds);
        if (r.repeats) n.repeatSeconds = 24 * 3600;
        s->Schedule(n);
    }
}

void MobileNotificationManager::OnApplicationFocus(bool focused) {
    // Regaining focus only clears the flag; the pending reminders are cancelled in
    // OnApplicationPause.
    isPause = !focused;
    if (!focused) SendNotification();
}

void MobileNotificationManager::OnApplicationPause(bool) {
    // The choice rests on the last focus event, not on the argument: unfocused schedules again,
    // focused cancels.
    if (isPause)
        SendNotification();
    else if (auto* s = rt::NotificationScheduler::Current())
        s->CancelAll();
}

void MobileNotificationManager::OnApplicationQuit() {
    SendNotification();
}

// ---------------------------------------------------------------- in-game notices

void NotificationManager::Awake() {
    instance = this;
}

void NotificationManager::OnDestroy() {
    // A newer manager may have taken the slot in its Awake, and destroying the older one must not
    // clear it.
    if (instance == this) instance = nullptr;
}

void NotificationManager::Start() {
    StartRoutine(CheckLoop());
}

rt::Routine NotificationManager::CheckLoop() {
    // The first check runs at once, then one follows every half second for as long as the routine
    // lives.
    while (true) {
        Check();
        co_await rt::Seconds{0.5};
    }
}

void NotificationManager::Check() {
    auto& prefs = Prefs();
    // Progress is the higher of two stored levels: 20 in one and 55 in the other counts as 55,
    // enough for the first two level rows.
    const int level = std::max(prefs.GetInt(keys::MaxLevel(0), 0), prefs.GetInt(keys::kMaxLevelForAll, 0));
    const int coins = GameContext::Current().wallet.coins;
    struct Row {
        bool met;
        const char* marker;
        const char* label;
        const char* text;
    };
    // Order is priority when several milestones are due together. The marker is part of the stored
    // key, so renaming one would show its notice again to players who have seen it.
    const Row rows[] = {
        {level >= 30, "Sandbox", "New mode", "Sandbox mode unlocked!"},
        {level >= 50, "Chaos", "New mode", "Chaos mode unlocked!"},
        {level >= 75, "Chair", "New vehicle", "Chair unlocked!"},
        {level >= 100, "Moto", "New vehicle", "Motorbike unlocked!"},
        {coins >= 2000, "RaceCar", "2000 coins claimed", "Now you can buy a NEW BACKGROUND!"},
        {coins >= 4000, "Scooter", "4000 coins claimed", "Now you can buy scooter!"},
        {coins >= 4500, "Car", "4500 coins claimed", "Now you can buy car!"},
    };
    // At level 60 with no markers, Sandbox is shown and marked in the first pass, while Chaos is
    // refused because the banner is busy. Chaos stays unmarked and appears in a check after the
    // banner is free.
    for (const Row& r : rows) {
        const std::string key = keys::OpenNotice(r.marker);
        if (!r.met || prefs.HasKey(key)) continue;
        // The marker goes down only with the notice on screen, so one dropped now comes at a later check.
        if (ShowNotification(r.label, r.text)) prefs.SetString(key, "true");
    }
}

bool NotificationManager::ShowNotification(const std::string& label, const std::string& text) {
    if (inNotification) return false;
    inNotification = true;
    if (rt::Object* banner = notification.get()) {
        if (rt::Object* t = banner->FindChild("text"))
            if (auto* c = t->GetComponent<rt::ui::Text>()) c->text = text;
        if (rt::Object* l = banner->FindChild("Label")) {
            if (auto* c = l->GetComponent<rt::ui::Text>()) c->text = label;
            if (l->childCount() > 0)
                if (auto* sound = l->GetChild(0)->GetComponent<rt::AudioSource>()) sound->Play();
        }
        if (auto* anim = banner->GetComponent<rt::Animation>()) anim->Play("notification");
    }
    rt::Log::Info("Notice: " + label + ": " + text);
    // Frees the banner one second later. Until then every other request is refused, so this delay
    // also sets the pace of queued milestones.
    Invoke("EndNotification", 1.0f, [this] { inNotification = false; });
    return true;
}

RT_REGISTER_COMPONENT(MobileNotificationManager, "MobileNotificationManager") {
    t.Field("notifications", &MobileNotificationManager::notifications);
    t.Field("cashNotifications", &MobileNotificationManager::cashNotifications);
    t.Field("fastNotifications", &MobileNotificationManager::fastNotifications);
    t.Method("SendNotification", &MobileNotificationManager::SendNotification);
    t.Inspect([](const MobileNotificationManager& m, rt::Json& out) { out["isPause"] = m.isPause; });
}

RT_REGISTER_COMPONENT(NotificationManager, "NotificationManager") {
    t.Field("notification", &NotificationManager::notification);
    t.Inspect([](const NotificationManager& m, rt::Json& out) { out["inNotification"] = m.inNotification; });
}

RT_REGISTER_COMPONENT(NotificationRegisterPopup, "NotificationRegisterPopup") {
    t.Method("StartRegisterNotification", &NotificationRegisterPopup::StartRegisterNotification);
}

} // namespace game
