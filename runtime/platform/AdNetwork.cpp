/*
 * Keeps the process-wide current-network pointer and one shared set of ad events, and carries each
 * report to the listeners of that set. Post packs a report into a task for MainThreadQueue; when
 * the task runs, it picks the event that matches the kind and raises it.
 */
#include "runtime/platform/AdNetwork.h"

#include "runtime/platform/MainThreadQueue.h"

#include <atomic>

namespace rt {

namespace {
// Not an owner: SetCurrent swaps the pointer and deletes nothing, so the network must outlive its
// time here.
std::atomic<AdNetwork*> g_network{nullptr};
}

// The two events outside the loop have other argument types, so they cannot share its pointer
// list. An event added to AdEvents must be added here too, or its listeners survive a Clear.
void AdEvents::Clear() {
    initialized.Clear();
    for (auto* e :
         {&interstitialLoaded, &interstitialLoadFailed, &interstitialDisplayed, &interstitialDisplayFailed,
          &interstitialHidden, &rewardedLoaded, &rewardedLoadFailed, &rewardedDisplayed,
          &rewardedDisplayFailed, &rewardedHidden, &bannerLoaded, &bannerLoadFailed})
        e->Clear();
    rewardedReceivedReward.Clear();
}

AdEvents& AdNetwork::Events() {
    static AdEvents events;
    return events;
}

AdNetwork* AdNetwork::Current() {
    return g_network.load();
}
void AdNetwork::SetCurrent(AdNetwork* network) {
    g_network.store(network);
}

void AdNetwork::Post(AdEventKind kind, AdInfo info, AdReward reward) {
    // Captured by value because the caller's strings may be gone when the task runs.
    MainThreadQueue::Post([kind, info = std::move(info), reward = std::move(reward)] {
        AdEvents& e = Events();
        // Without a default, a kind that has no case raises nothing. Only RewardEarned passes the
        // reward on.
        switch (kind) {
        case AdEventKind::Initialized:
            e.initialized.Raise();
            break;
        case AdEventKind::InterstitialLoaded:
            e.interstitialLoaded.Raise(info);
            break;
        case AdEventKind::InterstitialLoadFailed:
            e.interstitialLoadFailed.Raise(info);
            break;
        case AdEventKind::InterstitialDisplayed:
            e.interstitialDisplayed.Raise(info);
            break;
        case AdEventKind::InterstitialDisplayFailed:
            e.interstitialDisplayFailed.Raise(info);
            break;
        case AdEventKind::InterstitialHidden:
            e.interstitialHidden.Raise(info);
            break;
        case AdEventKind::RewardedLoaded:
            e.rewardedLoaded.Raise(info);
            break;
        case AdEventKind::RewardedLoadFailed:
            e.rewardedLoadFailed.Raise(info);
            break;
        case AdEventKind::RewardedDisplayed:
            e.rewardedDisplayed.Raise(info);
            break;
        case AdEventKind::RewardedDisplayFailed:
            e.rewardedDisplayFailed.Raise(info);
            break;
        case AdEventKind::RewardedHidden:
            e.rewardedHidden.Raise(info);
            break;
        case AdEventKind::RewardEarned:
            e.rewardedReceivedReward.Raise(info, reward);
            break;
        case AdEventKind::BannerLoaded:
            e.bannerLoaded.Raise(info);
            break;
        case AdEventKind::BannerLoadFailed:
            e.bannerLoadFailed.Raise(info);
            break;
        }
    });
}

} // namespace rt
