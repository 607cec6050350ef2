// The endless scene from content: tap to start, score, coins, zones, stall checks, the revive for a
// video, the best score, and the spawner over a long run.
#include "game/core/mechanisms/HomingMissile.h"
#include "game/modes/endless/EndlessObstacles.h"
#include "game/modes/endless/EndlessRun.h"
#include "game/services/AdManager.h"
#include "runtime/core/Random.h"
#include "runtime/physics/Collider2D.h"
#include "runtime/physics/Effector2D.h"
#include "runtime/physics/Rigidbody2D.h"
#include "runtime/platform/MainThreadQueue.h"
#include "runtime/platform/ScriptedAdNetwork.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Text.h"
#include "tests/game/modes/ShellWorld.h"

#include <algorithm>

namespace {

using game::EndlessRun;
using game::idle;
using game::SpawnerScript;

const std::string kInter = "1111111111111111";
const std::string kRewarded = "2222222222222222";
const std::string kBanner = "3333333333333333";
constexpr float kStartTop = -3.0f;

// Runs the endless scene loaded from content with a scripted ad network, so each test decides when
// a video is loaded, shown, rewarded or closed. The pump is an engine system that hands queued
// main-thread work over during frames, which is why steps of an ad are followed by a frame. Most
// tests replace the spawner's course with a plain floor, to leave the vehicle undisturbed.
class Endless : public qrtest::ShellWorld {
protected:
    rt::ScriptedAdNetwork net;
    rt::MainThreadPump pump;
    EndlessRun* run = nullptr;

    void SetUp() override {
        ShellWorld::SetUp();
        // The queue and the ad event listeners are shared by the process, so leftovers from an
        // earlier test are cleared before the scene can add its own.
        rt::MainThreadQueue::Clear();
        rt::AdNetwork::Events().Clear();
        net.Reset();
        context->platform.adNetwork = &net;
        context->platform.interstitialUnit = kInter;
        context->platform.rewardedUnit = kRewarded;
        context->platform.bannerUnit = kBanner;
        // The network, its unit ids and the pump must be in place before the scene opens, because
        // the scene's services use them from the start.
        rt::AdNetwork::SetCurrent(&net);
        engine.AddSystem(&pump);
        // A fixed seed makes the spawner's choices repeat from run to run.
        rt::Random::InitState(7);
        ASSERT_TRUE(Open("endless"));
        run = EndlessRun::instance.get();
        ASSERT_NE(run, nullptr);
        net.FinishInitialize();
        Frames(2);
    }
    void TearDown() override {
        // The world goes down first, while the network still exists for it. The pump and the
        // network are members of this fixture, so the engine and the global pointer must let go of
        // them before they are destroyed.
        ShellWorld::TearDown();
        engine.RemoveSystem(&pump);
        rt::AdNetwork::SetCurrent(nullptr);
        rt::MainThreadQueue::Clear();
        rt::AdNetwork::Events().Clear();
    }

    // Looked up on each call instead of being kept, since choosing a vehicle replaces the body.
    SpawnerScript* spawner() const { return run->spawner.get(); }
    rt::Object* body() const { return run->currentPlayerBody.get(); }
    float bodyX() const { return body()->transform().position().x; }
    bool Shown(const std::string& path) const {
        rt::Object* o = Find(path);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& path) const {
        auto* t = Get<rt::ui::Text>(path);
        // A missing text gives a value that no check expects, so a wrong path fails the comparison
        // instead of crashing.
        return t ? t->text : "<none>";
    }
    // Solid ground under the whole run, so nothing falls unless a test wants it to.
    void Floor() {
        engine.BeginBatch();
        rt::Object* o = engine.CreateObject("TestFloor");
        // The box is 2 high and centred 1 below the start height, so its upper face lies exactly
        // at that height. Along x it runs from -20 to 980.
        o->transform().SetPosition({480, kStartTop - 1, 0});
        auto* box = o->AddComponent<rt::BoxCollider2D>();
        box->SetSize({1000, 2});
        engine.EndBatch();
    }
    // No obstacles (and so no gates, coins or rockets) from the spawner.
    void NoSpawns() { spawner()->SpawnObjects.clear(); }
    // Taps and rides until the start zone begins the run.
    void TapAndStart() {
        run->TapToStart();
        // Waits at most 600 frames, ten seconds at 60 frames a second, so a vehicle that never
        // arrives fails the test instead of hanging it.
        for (int i = 0; i < 600 && !run->inGame; ++i)
            Frames(1);
        ASSERT_TRUE(run->inGame) << "the start zone was never reached";
    }
    // Switches off the constant forces that drive the vehicle and removes the speed it already
    // has. Without the second step it would keep rolling.
    void HoldStill() {
        for (auto* f : engine.FindComponentsOnActiveObjects<rt::ConstantForce2D>())
            f->SetEnabled(false);
        if (auto* rb = body()->GetComponent<rt::Rigidbody2D>()) rb->SetVelocity({0, 0});
    }
    // The vehicle's body meets the fall zone (wherever it is: the columns reach below the zone).
    void Fall() {
        auto* zone = Get<game::GameOverEndlessTrigger>("Fall");
        auto* collider = body() ? body()->GetComponent<rt::Collider2D>() : nullptr;
        ASSERT_TRUE(zone && collider);
        // Calls the zone's handler directly, so the game-over path runs without waiting for a real
        // fall.
        zone->OnTriggerEnter2D(*collider);
        Frames(1);
    }
    // Shown, rewarded and closed come in the order of a real video. The frame after each step lets
    // the pump deliver it before the next one.
    void WatchVideo() {
        net.DisplayShown();
        Frames(1);
        net.EarnReward();
        Frames(1);
        net.CloseShown();
        Frames(1);
    }
    rt::Object* Make(const std::string& tmpl, rt::Vec3 at) {
        return rt::Instantiate(rt::TemplateRef{rt::AssetPath{tmpl}}, at);
    }
};

TEST_F(Endless, WaitsForTheTapThenDrivesAndStartsTheRunAtTheStartZone) {
    EXPECT_TRUE(run->waiting());
    EXPECT_TRUE(Shown("Canvas/Safe/TapToStart/Caption"));
    EXPECT_TRUE(Shown("Canvas/Safe/VehicleChoice"));
    const float x0 = bodyX();
    // Two seconds without a tap, long enough for any drift or fall to show.
    Frames(120);
    EXPECT_NEAR(bodyX(), x0, 1e-4f) << "physics is off until the tap";
    EXPECT_FALSE(run->inGame);

    TapAndStart();
    EXPECT_GT(bodyX(), x0 + 4);
    EXPECT_FALSE(Shown("Canvas/Safe/TapToStart/Caption"));
    EXPECT_FALSE(Shown("Canvas/Safe/VehicleChoice"));
    Run(2.5f);
    EXPECT_GE(spawner()->spawned, 1) << "the spawner starts with the run";
    EXPECT_GT(run->currentScore, 0);
}

TEST_F(Endless, ScoreIs16ASecondWhileRunningAndStandsDuringTheOffer) {
    Floor();
    NoSpawns();
    TapAndStart();
    // The ride to the start zone may already have scored, so only the difference counts: 16 times
    // 10 seconds is 160, give or take 2.
    const int before = run->currentScore;
    Run(10);
    EXPECT_NEAR(run->currentScore - before, 160, 2);
    EXPECT_EQ(TextOf("Canvas/Safe/Score"), std::to_string(run->currentScore));

    run->GameOver();
    ASSERT_TRUE(run->isGameOver);
    const int atOffer = run->currentScore;
    // The wait is shorter than the three seconds of the offer, so it is still open when the score
    // is compared.
    Run(2);
    EXPECT_EQ(run->currentScore, atOffer) << "no score while the revive is offered";
}

TEST_F(Endless, BonusGatePaysFiftyOnceAndACoinPaysOnceIntoTheBalance) {
    Floor();
    NoSpawns();
    TapAndStart();
    const float x = bodyX();
    // Column tops level with the floor: the vehicle rides through the arch and over the coin.
    Make("templates/endless/gate.json", {x + 8, kStartTop + 1.5f, 0});
    Make("templates/endless/coin.json", {x + 16, kStartTop + 1.5f, 0});
    // This balance outlasts the run, so its starting value is kept for comparison. The run's own
    // count begins at 0.
    const int coinsBefore = EndlessRun::coins.get();
    const int scoreBefore = run->currentScore;
    int frames = 0;
    // The ride ends 22 units on, beyond the gate at 8 and the coin at 16, so both have been passed
    // when the totals are read.
    for (; frames < 600 && bodyX() < x + 22; ++frames)
        Frames(1);
    ASSERT_GT(bodyX(), x + 22);
    // The time score adds 16 a second; the gate adds exactly one 50 on top.
    const int timePoints = 16 * frames / 60;
    // For example, 300 frames give 16 * 300 / 60 = 80 points for time, so the whole gain should be
    // about 130. A gate that paid twice would be 50 off, far beyond the tolerance of 4.
    EXPECT_NEAR(run->currentScore - scoreBefore - 50, timePoints, 4) << "over " << frames << " frames";
    EXPECT_EQ(EndlessRun::coins.get(), coinsBefore + 1);
    EXPECT_EQ(run->currentCoins, 1);
    EXPECT_EQ(prefs->GetInt("coins", -1), coinsBefore + 1);
    EXPECT_TRUE(engine.FindObjectsWithTag("Pipeblank").empty()) << "the coin went when it was picked";
}

TEST_F(Endless, FallOffersTheReviveForThreeSecondsThenTheEndScreen) {
    NoSpawns();
    TapAndStart();
    // Nothing spawned: the vehicle rides off the start platform into the fall zone.
    for (int i = 0; i < 900 && !run->gameOvered; ++i)
        Frames(1);
    ASSERT_TRUE(run->gameOvered);
    // The body really dropped this far, so the game over came from the fall and not from a stall
    // check.
    EXPECT_LT(body()->transform().position().y, -12.0f);
    EXPECT_TRUE(run->isGameOver);
    EXPECT_TRUE(Shown("Canvas/Safe/SaveMe"));
    EXPECT_EQ(TextOf("Canvas/Safe/SaveMe/Card/Count"), "3");
    run->GameOver(); // a second one during the offer is ignored
    // Halfway through the offer the count reads 2. Another 1.7 seconds make 3.2 in all, just past
    // its end.
    Run(1.5f);
    EXPECT_EQ(TextOf("Canvas/Safe/SaveMe/Card/Count"), "2");
    Run(1.7f);
    EXPECT_FALSE(Shown("Canvas/Safe/SaveMe"));
    EXPECT_TRUE(Shown("Canvas/Safe/GameOver"));
    EXPECT_FALSE(run->inGame);
    EXPECT_EQ(TextOf("Canvas/Safe/GameOver/Card/Score/Value"), std::to_string(run->currentScore));
    EXPECT_EQ(prefs->GetInt("bestScore", -1), run->currentScore);
}

TEST_F(Endless, BestScoreIsKeptOnlyWhenBeaten) {
    struct Case {
        int stored, score, best;
    };
    // The cases are a lower score, a higher one, an equal one, and zero on both sides. The end
    // screen is called directly, so no run has to be played for them.
    for (const Case c : {Case{1000, 400, 1000}, Case{400, 1000, 1000}, Case{500, 500, 500}, Case{0, 0, 0}}) {
        prefs->SetInt("bestScore", c.stored);
        run->currentScore = c.score;
        run->GameOverPanel();
        EXPECT_EQ(prefs->GetInt("bestScore", -1), c.best) << c.stored << " vs " << c.score;
        EXPECT_EQ(TextOf("Canvas/Safe/GameOver/Card/Best/Value"), std::to_string(c.best));
        EXPECT_EQ(TextOf("Canvas/Safe/GameOver/Card/Score/Value"), std::to_string(c.score));
    }
}

TEST_F(Endless, TooSlowForThreeSecondsCountsDownThenEndsTheRun) {
    Floor();
    NoSpawns();
    run->TapToStart();
    HoldStill();
    // The vehicle is held still and can never reach the start zone, so the run is begun by hand.
    run->StartGame();
    Run(0.6f);
    ASSERT_TRUE(Shown("Canvas/Safe/Countdown"));
    // Begins with the number already on screen and then adds each change, so the list records the
    // exact sequence without repeats. The 240 frames allow four seconds for a countdown of three.
    std::vector<std::string> shown{TextOf("Canvas/Safe/Countdown")};
    for (int i = 0; i < 240 && !run->gameOvered; ++i) {
        Frames(1);
        if (Shown("Canvas/Safe/Countdown") && TextOf("Canvas/Safe/Countdown") != shown.back())
            shown.push_back(TextOf("Canvas/Safe/Countdown"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_TRUE(run->gameOvered);
    EXPECT_FALSE(Shown("Canvas/Safe/Countdown"));
    EXPECT_TRUE(rt::Log::Contains("start idle"));
}

TEST_F(Endless, FastAgainCancelsTheCountdown) {
    Floor();
    NoSpawns();
    TapAndStart();
    auto* checks = idle::instance.get();
    ASSERT_NE(checks, nullptr);
    // No vehicle reaches this speed, so the countdown starts although the vehicle is moving
    // normally.
    checks->minSpeed = 1000; // every reading is too slow
    Run(0.6f);
    ASSERT_TRUE(Shown("Canvas/Safe/Countdown"));
    checks->minSpeed = 0.1f; // the vehicle runs at a few units a second
    Run(1.2f);
    EXPECT_FALSE(Shown("Canvas/Safe/Countdown"));
    // Waits as long as a whole countdown, so one that was only hidden would still end the run and
    // be noticed.
    Run(3);
    EXPECT_FALSE(run->gameOvered);
}

TEST_F(Endless, StuckVehicleExplodesOnlyOnceTheCheckIsArmed) {
    Floor();
    NoSpawns();
    run->TapToStart();
    HoldStill();
    Run(1.5f); // settles on the floor
    auto* checks = idle::instance.get();
    ASSERT_NE(checks, nullptr);
    // The run was not started here, only the tap was made, so no countdown can interfere while the
    // vehicle stands.
    Run(0.5f);
    EXPECT_FALSE(run->gameOvered) << "unarmed, standing still does nothing by itself";
    // Arms the check by hand instead of waiting for the run to do it. The fire effect must appear
    // at once, and the explosion within the next ten frames.
    checks->StartCheckFire();
    EXPECT_TRUE(Shown("Main Camera/FireParticles"));
    Frames(10);
    EXPECT_TRUE(run->gameOvered);
    EXPECT_TRUE(engine.FindObjectsWithTag("MainPlayer").empty()) << "the vehicle blew up";
    EXPECT_TRUE(rt::Log::Contains("last speed: "));
    EXPECT_EQ(idle::instance.get(), nullptr) << "the checks went with their vehicle";
}

TEST_F(Endless, GameOverCancelsTheArmingOfTheStuckCheck) {
    Floor();
    NoSpawns();
    TapAndStart();
    // Taken before the game over. The vehicle stays in place during the offer and on the end
    // screen, so the checks are still there to read afterwards.
    auto* checks = idle::instance.get();
    run->GameOver();
    // Thirty seconds pass so that an arming still scheduled by the run would have time to happen.
    Run(30);
    EXPECT_FALSE(checks->isStartCheck);
    EXPECT_FALSE(Shown("Main Camera/FireParticles"));
}

TEST_F(Endless, ReviveWithAVideoPutsTheVehicleOnAPlatformAboveTheLastObstacle) {
    net.FillRewarded(kRewarded);
    // A frame is needed for the loaded video to be reported through the pump.
    Frames(1);
    TapAndStart();
    // Long enough for the spawner to place at least one obstacle, which the revive uses as its
    // reference point.
    Run(2.5f);
    Fall();
    ASSERT_TRUE(run->isGameOver);
    Frames(70); // the readiness check makes the control usable
    EXPECT_TRUE(run->reviveButton->interactable);
    run->SaveMe();
    run->SaveMe(); // a second press asks for nothing more
    EXPECT_EQ(net.CountCalls("ShowRewarded"), 1);
    rt::Object* last = spawner()->lastSpawnedTransform.get();
    ASSERT_NE(last, nullptr);
    // The position is copied before the video plays, so the checks do not depend on what happens
    // to the obstacle later.
    const rt::Vec3 p = last->transform().position();
    WatchVideo();
    EXPECT_TRUE(run->isRevived);
    EXPECT_TRUE(run->waiting());
    EXPECT_FALSE(Shown("Canvas/Safe/SaveMe"));
    EXPECT_FALSE(Shown("Canvas/Safe/GameOver"));
    EXPECT_NEAR(bodyX(), p.x, 1.0f);
    // The vehicle must come back at the x of the last obstacle and about one unit above it.
    EXPECT_NEAR(body()->transform().position().y, p.y + 1, 1.0f);
    bool platform = false;
    // Coins, explosions and this platform share one tag, so the platform is told apart by its
    // name.
    for (rt::Object* o : engine.FindObjectsWithTag("Pipeblank"))
        platform = platform || o->name == "SaveMePlatform";
    EXPECT_TRUE(platform);

    // Waiting after the revive: no score, and the stall checks stay unarmed.
    const int score = run->currentScore;
    // Forty seconds of waiting would be enough for the stall checks to end the run if they were
    // active.
    Run(40);
    EXPECT_EQ(run->currentScore, score);
    EXPECT_FALSE(run->gameOvered);
    EXPECT_FALSE(engine.FindObjectsWithTag("MainPlayer").empty());

    // The revive is once per run: the next game over goes straight to the end screen.
    run->TapToStart();
    Run(0.5f);
    // A video offer has already been used in this run, so this fall must skip the offer and open
    // the end screen.
    Fall();
    EXPECT_FALSE(Shown("Canvas/Safe/SaveMe"));
    EXPECT_TRUE(Shown("Canvas/Safe/GameOver"));
}

TEST_F(Endless, WithoutAVideoTheReviveLeavesNothingBehind) {
    NoSpawns();
    TapAndStart();
    Fall();
    ASSERT_TRUE(run->isGameOver);
    // No video was loaded, so the request fails. It must not stay pending, or the reward of the
    // next offer would revive this run.
    run->SaveMe();
    EXPECT_FALSE(game::AdManager::instance->offerPending());
    // A video watched later for another offer pays that offer only.
    net.FillRewarded(kRewarded);
    Frames(1);
    int paid = 0;
    ASSERT_TRUE(game::AdManager::OfferReward("other", [&] { ++paid; }));
    WatchVideo();
    // The other offer gets its single payment, and the earlier request gets nothing from it.
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(run->isRevived);
}

TEST_F(Endless, NothingSpawnedYetRevivesAtTheStart) {
    net.FillRewarded(kRewarded);
    Frames(1);
    NoSpawns();
    run->TapToStart();
    // Two frames are too few to reach the start zone, and the spawn list is empty as well, so
    // there is no last obstacle to return to.
    Frames(2);
    Fall();
    run->SaveMe();
    WatchVideo();
    ASSERT_TRUE(run->isRevived);
    EXPECT_NEAR(bodyX(), run->startPos.x, 0.5f);
}

TEST_F(Endless, ARewardAfterTheSceneIsGoneRevivesNothing) {
    net.FillRewarded(kRewarded);
    Frames(1);
    NoSpawns();
    TapAndStart();
    Fall();
    run->SaveMe();
    // The scene is replaced between the request and the reward, so the reward arrives after its
    // run has been destroyed and must be dropped.
    ASSERT_TRUE(Open("modes"));
    WatchVideo();
    EXPECT_EQ(EndlessRun::instance.get(), nullptr);
    EXPECT_EQ(engine.activeScene().name, "modes");
}

TEST_F(Endless, StoredVehicleOutsideTheListOrNotOwnedRidesTheFirst) {
    // Too high, negative, or not owned: each of these must give vehicle 0 and also correct the
    // stored number.
    for (int stored : {99, -3, 12}) {
        prefs->SetInt("lastVehicle", stored);
        rt::Log::Clear();
        run->ChooseCar(stored);
        EXPECT_EQ(context->player.currentChar, 0) << stored;
        EXPECT_EQ(prefs->GetInt("lastVehicle", -1), 0);
        EXPECT_NE(body(), nullptr);
        Frames(1); // the replaced vehicle goes at the end of the frame
        EXPECT_EQ(engine.FindObjectsWithTag("MainPlayer").size(), 1u);
    }
    // Owned vehicles only: fresh install owns the sled alone; a claim adds the skate.
    EXPECT_TRUE(run->chooseVehicleImages[0]->interactable);
    EXPECT_FALSE(run->chooseVehicleImages[1]->interactable);
    prefs->SetInt("rewardedCount", 3);
    // Ownership is read again only by this call. Changing the stored count does not update the
    // buttons by itself.
    run->SetListenersForSelect();
    EXPECT_TRUE(run->chooseVehicleImages[1]->interactable);
    run->ChooseCar(1);
    EXPECT_EQ(context->player.currentChar, 1);
}

TEST_F(Endless, ChanceTestAndSpawnerExtras) {
    int hits = 0;
    // The argument 1 gives an even chance, so about 2000 of 4000 should hit. The tolerance of 150
    // is more than four times the usual spread of about 32. With 0 the test must pass every time.
    for (int i = 0; i < 4000; ++i)
        hits += SpawnerScript::probability(1) ? 1 : 0;
    EXPECT_NEAR(hits, 2000, 150);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(SpawnerScript::probability(0));

    // Every extra at every obstacle, with empty extra lists: nothing indexed, the coin still made.
    SpawnerScript* s = spawner();
    // A value of 0 makes the chance test always succeed, so each extra is due at this obstacle.
    s->coinsProbability = s->rocketProbability = s->topObstaclesProbability = 0;
    s->rockets.clear();
    s->topObstacles.clear();
    // Puts the previous obstacle far behind, so the first spawn meets the least distance. That
    // spawn then becomes the previous one, and the next attempt is too close.
    s->prevPos = {-1000, 0};
    ASSERT_TRUE(s->SpawnOnce());
    EXPECT_FALSE(s->SpawnOnce()) << "the next candidate is within the least distance";
    int coins = 0;
    for (rt::Object* o : engine.FindObjectsWithTag("Pipeblank"))
        coins += o->name == "Coin" ? 1 : 0;
    EXPECT_EQ(coins, 1);
}

TEST_F(Endless, RemoverTakesOnlyPipesBehind) {
    const float x = bodyX();
    // Handles become empty when their object is destroyed, so they can be tested afterwards where
    // a plain pointer could not.
    rt::Handle<rt::Object> behind(Make("templates/endless/pipe.json", {x - 60, 0, 0}));
    rt::Handle<rt::Object> ahead(Make("templates/endless/pipe.json", {x + 10, 0, 0}));
    engine.BeginBatch();
    rt::Object* other = engine.CreateObject("Decoration");
    other->transform().SetPosition({x - 60, 0, 0});
    engine.EndBatch();
    Frames(3);
    EXPECT_FALSE(behind) << "swept";
    // Only the pipe ahead is left. The run has not begun, so the spawner has added none of its
    // own.
    EXPECT_EQ(engine.FindObjectsWithTag("Pipe").size(), 1u);
    EXPECT_TRUE(ahead);
    EXPECT_EQ(engine.Find("Decoration"), other) << "an untagged object stays";
}

TEST_F(Endless, LongRunKeepsTheLiveObstaclesBounded) {
    TapAndStart();
    // The vehicle is moved by position and its velocity is kept at 0, so the stall checks would
    // take it for stuck and end the run.
    idle::instance->StopChecks();
    rt::Object* vehicle = engine.FindObjectsWithTag("MainPlayer").front();
    auto* rb = body()->GetComponent<rt::Rigidbody2D>();
    // Carried, not driven: the run goes on for the whole ten minutes.
    for (auto* part : vehicle->GetComponentsInChildren<rt::Rigidbody2D>())
        part->SetIsKinematic(true);
    // Ten minutes at 8 units a second, the vehicle carried along above the obstacles.
    std::size_t most = 0;
    // 6000 ticks of 0.1 seconds make 600 seconds, and 0.8 units a tick add up to 4800 units.
    for (int frame = 0; frame < 6000; ++frame) {
        rt::Vec3 p = vehicle->transform().position();
        vehicle->transform().SetPosition({p.x + 0.8f, 4, 0});
        if (rb) rb->SetVelocity({0, 0});
        engine.Tick(0.1f);
        // The peak is recorded on each tick, since the number left at the end could hide a pile-up
        // earlier on.
        most = std::max(most, engine.FindObjectsWithTag("Pipe").size() +
                                  engine.FindObjectsWithTag("Pipeblank").size());
    }
    EXPECT_FALSE(run->gameOvered);
    EXPECT_GT(spawner()->spawned, 250);
    // More than 250 obstacles were spawned in all while at most 40 objects were alive at once, so
    // old ones must be removed as the vehicle moves on.
    EXPECT_LE(most, 40u);
}

TEST_F(Endless, RocketShowsTheAlarmAndHomesOnTheBody) {
    Floor();
    NoSpawns();
    run->TapToStart();
    HoldStill();
    Run(1);
    const rt::Vec3 b = body()->transform().position();
    rt::Object* rocket = Make("templates/endless/rocket.json", {b.x + 10, b.y + 4, 0});
    ASSERT_NE(rocket, nullptr);
    // The rocket is made by the test and not by the spawner, so its target has to be set here.
    rocket->GetComponent<game::HomingMissile>()->target = body();
    Frames(1);
    EXPECT_TRUE(Shown("Canvas/Safe/Alarm"));
    rt::Handle<rt::Object> h(rocket);
    float closest = 1e9f;
    bool exploded = false;
    for (int i = 0; i < 240 && !exploded; ++i) {
        Frames(1);
        // Tested before the position is read, because the rocket is gone once it explodes. The
        // closest distance only serves the failure message.
        if (!h) {
            exploded = true;
            break;
        }
        closest = std::min(closest, (h->transform().position() - body()->transform().position()).Length());
    }
    EXPECT_TRUE(exploded) << "closest " << closest;
    bool blast = false;
    for (rt::Object* o : engine.FindObjectsWithTag("Pipeblank"))
        blast = blast || o->name == "Explosion";
    EXPECT_TRUE(blast);
    // The alarm outlasts the rocket for a moment, so it is checked only after a little more than
    // two seconds.
    Run(2.2f);
    EXPECT_FALSE(Shown("Canvas/Safe/Alarm"));
}

} // namespace
