#pragma once
// Local notifications that call the player back when the game is left, the in-game notice banner of
// the level and coin milestones, and the (unshown) notification sign-up popup.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <string>
#include <vector>

namespace rt {
class Object;
}

namespace game {

class MobileNotificationManager : public rt::Component {
public:
    static constexpr const char* kChannel = "default_channel";
    std::vector<std::string> notifications{
        "Can you solve the 150th level?", "Can you solve the Secret Level?",
        "Do you know what happens after 150th level?", "Unlocked new cars! Try them!"};
    std::vector<std::string> cashNotifications{"\U0001F451Your Idle Cache is Full! Claim x5 Reward Now!",
                                               "Your Treasure Chest is Full! \u2B50\uFE0F Claim it Now!",
                                               "You have found extra Coins. Collect them Now!"};
    std::vector<std::string> fastNotifications{
        "\U0001F451Come claim your bonus \U0001F929",
        "\U0001F61C Many new upgrades are available. Come check it out.",
        "\U0001F6B4\U0001F3FC\u200D\u2640\uFE0F Your vehicles are waiting for you!"};
    bool isPause = false;

    void Start() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    // Cancels every scheduled notification and schedules the three again from now.
    void SendNotification();
    // An index into a list of n texts, every one of them possible; -1 for an empty list.
    static int DrawIndex(int n);
};

class NotificationManager : public rt::Component {
public:
    static inline InstanceSlot<NotificationManager> instance;
    // The banner: children "text" and "Label" (whose first child has the sound), animation "notification".
    rt::Handle<rt::Object> notification;
    bool inNotification = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Runs the milestone table once: the first milestone met and not yet shown is shown.
    void Check();
    // False when a notice is already on screen (the request is dropped).
    bool ShowNotification(const std::string& label, const std::string& text);

private:
    rt::Routine CheckLoop();
};

class NotificationRegisterPopup : public rt::Component {
public:
    // The desktop needs no permission to show notifications: nothing to ask for.
    void StartRegisterNotification() {}
};

} // namespace game
