#pragma once
// An engine with the scripted ad network, an in-memory preference store, a silent audio system and
// one ad service object, as the app makes them; static state of the services is reset per test.
#include "game/base/GameContext.h"
#include "game/services/AdManager.h"
#include "game/services/Registration.h"
#include "game/services/RemoteFlags.h"
#include "game/services/SoundController.h"
#include "game/ui/Registration.h"
#include "runtime/Registration.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/content/Assets.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/platform/MainThreadQueue.h"
#include "runtime/platform/ScriptedAdNetwork.h"
#include "runtime/storage/PrefStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace adtest {

inline const std::string kInter = "1111111111111111";
inline const std::string kRewarded = "2222222222222222";
inline const std::string kBanner = "3333333333333333";

class AdWorld : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Log::SetEcho(false);
        rt::SetContentRoot(QR_CONTENT_DIR);
        rt::MainThreadQueue::Clear();
        rt::AdNetwork::Events().Clear();
        rt::RegisterRuntimeTypes(rt::Registry::Get());
        game::RegisterGameUiTypes(rt::Registry::Get());
        game::RegisterGameServicesTypes(rt::Registry::Get());
        // A fresh context per test: counters, flags and the wallet start clean.
        context = std::make_unique<game::GameContext>(rt::PrefStore::InMemory());
        prefs = &context->prefs();
        rt::PrefStore::SetCurrent(prefs);
        net.Reset();
        context->platform.adNetwork = &net;
        rt::AdNetwork::SetCurrent(&net);
        engine.AddSystem(&pump);
    }
    void TearDown() override {
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        engine.RemoveSystem(&pump);
        if (audio) engine.RemoveSystem(audio.get());
        rt::AdNetwork::SetCurrent(nullptr);
        rt::PrefStore::SetCurrent(nullptr);
        rt::MainThreadQueue::Clear();
        rt::AdNetwork::Events().Clear();
    }

    game::AdManager* MakeAds() {
        engine.BeginBatch();
        rt::Object* o = engine.CreateObject("AdManager");
        ads = o->AddComponent<game::AdManager>();
        ads->interstitialAdUnitId = kInter;
        ads->rewardedAdUnitId = kRewarded;
        ads->bannerAdUnitId = kBanner;
        engine.EndBatch();
        return ads;
    }
    // The network finished initialising and the service saw it.
    void Initialize() {
        if (!ads) MakeAds();
        net.FinishInitialize();
        Frame();
    }
    void Frame(float dt = 0.05f) { engine.Tick(dt); }
    void Run(double seconds, float dt = 0.05f) {
        int frames = static_cast<int>(std::ceil(seconds / dt - 1e-9));
        for (int i = 0; i < frames; ++i)
            engine.Tick(dt);
    }
    void FillBoth() {
        net.FillInterstitial(kInter);
        net.FillRewarded(kRewarded);
        Frame();
    }
    // A rewarded video on screen, earned and closed, one frame per step.
    void WatchRewarded(bool earn = true) {
        net.DisplayShown();
        Frame();
        if (earn) {
            net.EarnReward();
            Frame();
        }
        net.CloseShown();
        Frame();
    }
    game::SoundController* MakeMusic() {
        audio = std::make_unique<rt::AudioSystem>(rt::AudioSystem::Output::Silent);
        engine.AddSystem(audio.get());
        rt::Object* o = engine.CreateObject("SoundController");
        auto* src = o->AddComponent<rt::AudioSource>();
        src->playOnAwake = false;
        src->loop = true;
        src->clip = rt::AssetPath{"music/theme.ogg"};
        auto* sc = o->AddComponent<game::SoundController>();
        Frame(); // Start: the music begins
        return sc;
    }

    // First, so it outlives the engine and every object it holds.
    std::unique_ptr<game::GameContext> context;
    rt::Engine engine;
    rt::MainThreadPump pump;
    rt::ScriptedAdNetwork net;
    rt::PrefStore* prefs = nullptr;
    std::unique_ptr<rt::AudioSystem> audio;
    game::AdManager* ads = nullptr;
};

} // namespace adtest
