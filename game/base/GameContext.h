#pragma once
// The state one run of the game shares between its subsystems: the preference store, the coin
// wallet, the session counters, the player's vehicle choice, the flags one screen leaves for another,
// the platform's services and the live controller of each kind. The app makes one at start and each
// test fixture makes its own, so nothing carries over from one to the next.
#include "game/base/ProgressionState.h"
#include "game/base/Wallet.h"
#include "runtime/core/Math.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class PrefStore;
class AdNetwork;
} // namespace rt

namespace game {

class PlayHost;

// Counted since the app started; the missions save, load and reset them.
struct SessionCounters {
    int levels = 0;          // levels advanced
    int drawings = 0;        // strokes started
    int rewardsWatched = 0;  // rewarded videos paid
    int wheelSpins = 0;      // lucky wheel spins
    int chestsCollected = 0; // idle chest collections
};

// The vehicle being played and the level table's vehicle: progress keys follow loadVehicleId.
struct PlayerChoice {
    int currentChar = 0;
    int loadVehicleId = 0;
    bool enableLevelsMenu = false;
};

// Values one screen or behaviour leaves for another.
struct SharedState {
    float inkUsed = 0;              // world units drawn in the current attempt
    bool drawingSuppressed = false; // the eraser is on
    bool zoomPlus = false;          // the held zoom buttons
    bool zoomMinus = false;
    rt::Vec3 cameraTarget{};     // where the smoothed camera heads
    bool wheelWasOpened = false; // the lucky wheel was opened since the last Play
    bool wheelIsOpen = false;
    bool soundDisabled = false;      // the player's sound switch
    int adTimeToLoad = 50;           // seconds of the ad service's next pacing interval
    int acknowledgedVehicles = 0;    // the new-vehicles badge's owned count the player has seen
    bool acknowledgedLoaded = false; // loaded from "carNotifyCount" in this run
    float wheelSpeed = 1;            // the lucky wheel's speed as a share of its starting speed
    int endlessReloads = 0;          // endless restarts since the last interstitial of their rule
};

// The scene flow's run-wide state: the app-wide objects are made once per run of the app, and the
// screen's shape is measured by the first screen adaptation.
struct ShellState {
    bool init = false;        // the app-wide objects exist
    bool secondInit = false;  // the second set-up has been done
    float screenRatio = 1.7f; // width / height; a phone until measured
};

// Written by the remote configuration start-up thread, read on the main thread.
struct RemoteFlags {
    std::atomic<bool> enableAds{true};
    std::atomic<bool> enable_indicators{true};
    std::atomic<bool> enable_cross_in_finish{false}, enable_cross_in_pause{false},
        enable_cross_in_modes{false};
    std::atomic<int> current_promotion_number{0};
};

// What the platform offers, as our own layer stands in for it.
struct PlatformServices {
    rt::AdNetwork* adNetwork = nullptr;
    std::filesystem::path dataFolder; // empty: nothing is kept on disk (the advertising id is not asked for)
    // The ad units the network was set up with; the ad service takes them when its content sets none.
    std::string interstitialUnit = {}, rewardedUnit = {}, bannerUnit = {};
};

class GameContext {
    // First, so the wallet can be made over it.
    std::unique_ptr<rt::PrefStore> prefs_;

public:
    // A context over `prefs`; it becomes the current one until it is destroyed.
    explicit GameContext(std::unique_ptr<rt::PrefStore> prefs, PlatformServices platform = {});
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // The context the game runs in. Without one (a behaviour used outside the app and the fixtures) a
    // stand-in over an in-memory store answers, so game code never meets a missing context.
    static GameContext& Current();
    static GameContext* CurrentOrNull();

    rt::PrefStore& prefs() const { return *prefs_; }
    PlatformServices platform;
    Wallet wallet;
    SessionCounters session;
    PlayerChoice player;
    SharedState shared;
    RemoteFlags remote;
    ShellState shell;
    ProgressionState progression;
    // The current play screen's controller; null outside play.
    PlayHost* playHost = nullptr;

    // The live controller of type T (its `instance`), null when there is none.
    template <class T> T*& Instance() {
        const std::size_t slot = SlotOf<T>();
        if (slot >= instances_.size()) instances_.resize(slot + 1, nullptr);
        return reinterpret_cast<T*&>(instances_[slot]);
    }

private:
    static std::size_t NextSlot();
    template <class T> static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }

    std::vector<void*> instances_;
    GameContext* previous_ = nullptr;
};

// The current context's preference store.
inline rt::PrefStore& Prefs() {
    return GameContext::Current().prefs();
}

} // namespace game
