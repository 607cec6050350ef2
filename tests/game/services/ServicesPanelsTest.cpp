// The consent switches with what the ad service reports, the card game, cross-promotion and the rate
// prompt.
#include "AdWorld.h"

#include "game/base/PrefKeys.h"
#include "game/services/CardGame.h"
#include "game/services/Consent.h"
#include "game/services/CrossPromotion.h"
#include "game/services/RateGame.h"
#include "game/ui/Id.h"
#include "runtime/anim/Animator.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/platform/UrlOpener.h"
#include "runtime/storage/Clock.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

#include <set>
#include <string>
#include <vector>

namespace {

using adtest::AdWorld;

// Base of the panel, link and rate tests. It puts the state that outlives a single test (the
// opener's record, the random generator, the clock) into a known position, so that no result
// depends on the test before it or on the machine's date.
class PanelsWorld : public AdWorld {
protected:
    void SetUp() override {
        AdWorld::SetUp();
        // The record of opened and refused addresses is static, so without this an address from an
        // earlier test would be counted here.
        rt::UrlOpener::Reset();
        // A fixed seed makes whatever is drawn from rt::Random repeat from run to run.
        rt::Random::InitState(5);
        rt::Clock::SetSource(rt::Clock::Source::Frames);
        // The day of the month matters: the rate tests expect the stored "Day" to be 2 and move on
        // to the 3rd to get a new day.
        rt::Clock::Set({2027, 1, 2, 12, 0, 0});
    }
    // The clock is static too, so it is put back after the world is gone; otherwise the frame
    // source and the 2027 date would leak into the next test.
    void TearDown() override {
        AdWorld::TearDown();
        rt::Clock::Reset();
    }
};

// ---------------------------------------------------------------- consent

class ConsentWorld : public PanelsWorld {
protected:
    // A screen with three switches, ids 0, 1, 2 as their places in the panel.
    void MakeScreen() {
        // The whole tree is wired up inside one batch, and the first frame runs only after it,
        // when the panel already has its confirmation object and all three switches.
        engine.BeginBatch();
        screen = engine.CreateObject("Privacy");
        gdrp = screen->AddComponent<game::GDRPController>();
        sure = engine.CreateObject("AreYouSure", &screen->transform());
        gdrp->areYouSurePanel = sure;
        // Restart comes through here again, and by then the old pointers belong to a destroyed
        // screen.
        switches.clear();
        for (int i = 0; i < 3; ++i) {
            rt::Object* s = engine.CreateObject("Switch", &screen->transform());
            auto* toggle = s->AddComponent<game::SlidingToggle>();
            // The id is the tail of the pref key, so id 1 is stored under "SlidingToogle1". Two
            // switches with the same id would share one stored position.
            toggle->id = i;
            toggle->background = s->AddComponent<rt::ui::Image>();
            toggle->handle =
                engine.CreateObject("Knob", &s->transform())->AddComponent<rt::ui::RectTransform>();
            switches.push_back(toggle);
            gdrp->slidingToggles.push_back(toggle);
        }
        engine.EndBatch();
        Frame();
    }
    // Imitates a new start of the game: only the objects go, the prefs stay, so the new switches
    // can know their positions only from what was stored. The gdrp and switches pointers dangle
    // until MakeScreen replaces them.
    void Restart() {
        engine.DestroyImmediate(screen);
        MakeScreen();
    }
    rt::Object* screen = nullptr;
    rt::Object* sure = nullptr;
    game::GDRPController* gdrp = nullptr;
    std::vector<game::SlidingToggle*> switches;
};

// The stored number is the reverse of the switch: 1 means off, 0 or a missing key means on.
// Consent is the switches taken together, so a single one turned off is enough to withdraw it, and
// turning it on again gives it back.
TEST_F(ConsentWorld, SwitchesKeepTheirPositionsByIdAcrossRestartsAndTheAdServiceAgrees) {
    Initialize();
    MakeScreen();
    EXPECT_TRUE(net.consent().hasUserConsent);
    switches[1]->Press();
    EXPECT_EQ(prefs->GetInt("SlidingToogle1"), 1);
    EXPECT_FALSE(switches[1]->isActive);
    // The knob hangs on the edge of its side and is pushed one unit inwards: off is anchor 0 with
    // x 1, on is anchor 1 with x -1. Anchor and offset have to change together, or the knob would
    // stick out of the background.
    EXPECT_FLOAT_EQ(switches[1]->handle->anchorMin.x, 0);
    EXPECT_FLOAT_EQ(switches[1]->handle->anchoredPosition.x, 1);
    EXPECT_FALSE(net.consent().hasUserConsent) << "one switch off: no consent reported";
    EXPECT_TRUE(net.consent().doNotSell);

    Restart();
    EXPECT_TRUE(switches[0]->Value());
    EXPECT_FALSE(switches[1]->Value()) << "the same switch comes back off";
    EXPECT_TRUE(switches[2]->Value());
    // Asked after the restart, so the answer has to come from the stored positions and not from
    // the press itself.
    EXPECT_FALSE(game::AdManager::ConsentGiven());

    switches[1]->SetValue(true);
    EXPECT_EQ(prefs->GetInt("SlidingToogle1"), 0);
    EXPECT_FLOAT_EQ(switches[1]->handle->anchorMin.x, 1);
    EXPECT_FLOAT_EQ(switches[1]->handle->anchoredPosition.x, -1);
    EXPECT_TRUE(net.consent().hasUserConsent);
    // Setting the value it already has writes nothing.
    prefs->DeleteKey("SlidingToogle2");
    // Switch 2 was never touched and so is on. With its key deleted first, any write would bring
    // the key back, which makes an unwanted write visible.
    switches[2]->SetValue(true);
    EXPECT_FALSE(prefs->HasKey("SlidingToogle2"));
}

// CheckToogles has two ways out: with all switches on it hides the screen, with one off it leaves
// the screen up and shows the confirmation. CloseAnyway then closes without looking at the
// switches.
TEST_F(ConsentWorld, ClosingAsksFirstOnlyWhenASwitchIsOff) {
    MakeScreen();
    // MakeScreen never hides this object, so it was the controller that did it when the screen
    // came up.
    EXPECT_FALSE(sure->activeSelf());
    gdrp->CheckToogles();
    EXPECT_FALSE(screen->activeSelf()) << "all on: closes at once";
    // Closing only deactivates the screen, so the same objects and switch positions are used again
    // for the second half.
    screen->SetActive(true);
    switches[0]->Press();
    gdrp->CheckToogles();
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_TRUE(sure->activeSelf());
    gdrp->CloseAnyway();
    EXPECT_FALSE(screen->activeSelf());
    screen->SetActive(true);
    EXPECT_FALSE(sure->activeSelf()) << "hidden each time the screen opens";
    gdrp->OpenUrl("https://quillrun.example/privacy");
    gdrp->OpenUrl("javascript:alert(1)");
    EXPECT_EQ(rt::UrlOpener::opened(), std::vector<std::string>{"https://quillrun.example/privacy"});
    // A refused address is recorded apart from the opened ones, so the refusal can be told from a
    // call that did nothing.
    EXPECT_EQ(rt::UrlOpener::refused().size(), 1u);
}

// ---------------------------------------------------------------- the card game

class CardWorld : public PanelsWorld {
protected:
    // Builds the card panel with its shuffle animation and leaves it inactive, so that each test
    // decides when the controller comes to life.
    void SetUp() override {
        PanelsWorld::SetUp();
        engine.BeginBatch();
        panel = engine.CreateObject("Cards");
        // Deactivated before the controller is added, so the controller cannot start with its
        // cards, buttons and label still unset.
        panel->SetActive(false);
        game = panel->AddComponent<game::CardGameController>();
        rt::Object* group = engine.CreateObject("Group", &panel->transform());
        animator = group->AddComponent<rt::Animator>();
        std::string why;
        // A small stand-alone state machine for the shuffle. Setting cardsState to 1 leaves the
        // idle front state for the 1.5 second clip, and exit time 1 lets that clip play through
        // once before the idle back state takes over, with no further parameter needed.
        auto ctrl = rt::AnimatorController::FromJson(
            rt::Json::parse(R"({"parameters": [{"name": "cardsState", "type": "int"}],
              "layers": [{"name": "Base", "default": "cardsIdleFront",
                "states": [{"name": "cardsIdleFront"}, {"name": "cards", "clip": {"length": 1.5, "curves": {}}},
                           {"name": "cardsIdleBack"}],
                "transitions": [{"from": "cardsIdleFront", "to": "cards",
                                 "conditions": [{"param": "cardsState", "mode": "equals", "value": 1}]},
                                {"from": "cards", "to": "cardsIdleBack", "exitTime": 1}]}]})"),
            &why);
        ASSERT_TRUE(ctrl) << why;
        animator->SetController(ctrl);
        game->cardAnimator = animator;
        // The cards lie at x 0, 300 and 600. Each carries its amount in two places, the Id and the
        // text of its first child, and both are checked later.
        for (int i = 0; i < 3; ++i) {
            rt::Object* c = engine.CreateObject("Card", &group->transform());
            c->AddComponent<rt::ui::RectTransform>()->anchoredPosition = {300.0f * i, 0};
            c->AddComponent<rt::ui::Image>();
            c->AddComponent<rt::ui::Button>();
            c->AddComponent<game::Id>();
            engine.CreateObject("Amount", &c->transform())->AddComponent<rt::ui::Text>();
            game->cards.push_back(c);
        }
        // The loop goes over the addresses of the three fields, so each assignment fills the field
        // of the controller itself and not a copy.
        for (auto* slot : {&game->playButton, &game->playAgainButton, &game->closeButton})
            *slot = engine.CreateObject("Button", &panel->transform());
        game->playAgainButton->AddComponent<rt::ui::Button>();
        game->cardGameLabel = panel->AddComponent<rt::ui::Text>();
        engine.EndBatch();
    }
    // Relies on the amount being the card's first child; a child created before it in SetUp would
    // break this lookup.
    std::string Shown(int i) const { return game->cards[i]->GetChild(0)->GetComponent<rt::ui::Text>()->text; }
    rt::ui::Button* CardButton(int i) const { return game->cards[i]->GetComponent<rt::ui::Button>(); }
    // Play pressed and the shuffle run to its end.
    void PlayToChoosing() {
        game->PlayCardGame();
        // The limit of 400 frames turns a shuffle that never finishes into a failed check instead
        // of a hanging test.
        for (int i = 0; i < 400 && !game->choosing(); ++i)
            Frame();
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes
        // on and may report further failures that follow from this one.
        ASSERT_TRUE(game->choosing());
    }
    rt::Object* panel = nullptr;
    game::CardGameController* game = nullptr;
    rt::Animator* animator = nullptr;
};

// Plays three rounds, picking card 0, then 1, then 2, and compares the wallet with the amount the
// picked card held at the moment of the pick.
TEST_F(CardWorld, EachGamePaysExactlyThePickedCardOnceAfterTheShuffle) {
    panel->SetActive(true);
    Frame();
    // Compared as a multiset because the order of the amounts is left to chance; only their values
    // are fixed.
    std::multiset<int> amounts(game->rewards.begin(), game->rewards.end());
    EXPECT_EQ(amounts, (std::multiset<int>{100, 200, 500}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Shown(i), "x" + std::to_string(game->rewards[i]));
        EXPECT_EQ(game->cards[i]->GetComponent<game::Id>()->id, std::to_string(game->rewards[i]));
    }
    for (int round = 0; round < 3; ++round) {
        game->ResetAll();
        const int before = context->wallet.coins;
        // Called directly, past the card's button, so the refusal has to come from the method and
        // not merely from a disabled button.
        game->ChooseCard(0);
        EXPECT_EQ(context->wallet.coins, before) << "no pick before the shuffle";
        PlayToChoosing();
        EXPECT_FALSE(game->closeButton->activeSelf());
        EXPECT_EQ(game->cardGameLabel->text, "Choose Your Card!");
        const int pick = round % 3;
        // Read after the shuffle and just before the pick, so it is the amount in force when the
        // card pays.
        const int amount = game->rewards[pick];
        // Three picks in a row: the card, its neighbour and the first card again without its
        // button. In the last round these are cards 2, 0 and 2, and the wallet may grow by card
        // 2's amount alone.
        CardButton(pick)->onClick.Invoke();
        CardButton((pick + 1) % 3)->onClick.Invoke();
        game->ChooseCard(pick);
        EXPECT_EQ(context->wallet.coins, before + amount) << "round " << round;
        EXPECT_TRUE(amount == 100 || amount == 200 || amount == 500);
        Run(3.0);
        EXPECT_TRUE(game->playAgainButton->activeSelf());
        EXPECT_FALSE(game->closeButton->activeSelf()) << "the close button waits 4 seconds";
        // 3.0 and 1.5 seconds make 4.5 since the pick, just past the 4 seconds of the close
        // button.
        Run(1.5);
        EXPECT_TRUE(game->closeButton->activeSelf());
        EXPECT_EQ(Shown(pick), "x" + std::to_string(amount)) << "the turned card shows what it paid";
    }
}

// Follows the delayed calls a pick leaves behind. Both closing the panel and playing again must
// drop them, or a button of the finished game would pop up in the next one.
TEST_F(CardWorld, ClosingCancelsThePendingButtonsAndOpeningAndPlayingAgainTakeAVideo) {
    rt::Object* open = engine.CreateObject("Open");
    open->AddComponent<rt::ui::Button>();
    auto* opener = open->AddComponent<game::OpenCardGame>();
    opener->cardGame = panel;
    game->openCardGameButton = open;
    opener->Open();
    EXPECT_FALSE(panel->activeSelf()) << "no ad service: nothing";
    Initialize();
    // Without a loaded video, opening has nothing to show. Here the video is loaded first, Open
    // starts it, and the panel appears once it has been watched.
    FillBoth();
    opener->Open();
    WatchRewarded();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(open->activeSelf());
    Frame();
    PlayToChoosing();
    game->ChooseCard(1);
    // Closed right after the pick, while both the play again and the close button are still
    // waiting for their time.
    game->ClosePanel();
    EXPECT_TRUE(open->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    // Activated by hand, so no new video is involved. The 5 seconds that follow are longer than
    // either delay, so a call that survived the closing would show its button.
    panel->SetActive(true);
    Run(5.0);
    EXPECT_FALSE(game->playAgainButton->activeSelf()) << "the closed game's calls were cancelled";
    EXPECT_FALSE(game->closeButton->activeSelf());
    EXPECT_TRUE(game->playButton->activeSelf());

    PlayToChoosing();
    game->ChooseCard(2);
    // At 1.2 seconds the 4 second close button is still pending. The later 4.0 seconds bring the
    // total to at least 5.2, so it would have appeared if PlayAgain had not cancelled it.
    Run(1.2);
    // The first video was used up on opening, so another has to be loaded before PlayAgain can
    // show one.
    net.FillRewarded(adtest::kRewarded);
    Frame();
    game->PlayAgain();
    WatchRewarded();
    EXPECT_TRUE(game->playButton->activeSelf());
    EXPECT_FALSE(game->playAgainButton->activeSelf());
    Run(4.0);
    EXPECT_FALSE(game->closeButton->activeSelf()) << "play again cancels the pending close button";
}

// ---------------------------------------------------------------- cross-promotion

TEST_F(PanelsWorld, PromotionCardsFollowTheirFlagAndStayClosedForGood) {
    struct Case {
        bool modes, pause, finish;
    };
    auto makeCard = [&](Case c, const char* id) {
        rt::Object* o = engine.CreateObject(id);
        // Inactive before the component is added, so its id and flags are in place by the time it
        // is first activated.
        o->SetActive(false);
        auto* card = o->AddComponent<game::PlayOnCanvas>();
        card->id = id;
        card->isModesAd = c.modes;
        card->isPauseAd = c.pause;
        card->isFinishAd = c.finish;
        card->androidUrl = "https://quillrun.example/apps/" + std::string(id);
        return card;
    };
    std::vector<game::PlayOnCanvas*> cards{
        makeCard({true, false, false}, "m"), makeCard({false, true, false}, "p"),
        makeCard({false, false, true}, "f"), makeCard({false, false, false}, "n")};
    // A card decides at each activation whether it may stay, and switches itself off if not.
    // Turning it off and on again therefore repeats the decision with the current flags, and
    // activeSelf is the answer.
    auto openAll = [&] {
        std::vector<bool> shown;
        for (auto* c : cards) {
            c->object().SetActive(false);
            c->object().SetActive(true);
            shown.push_back(c->object().activeSelf());
        }
        return shown;
    };
    EXPECT_EQ(openAll(), (std::vector<bool>{false, false, false, true}))
        << "no remote values: only no placement";
    // The finish flag is left off on purpose, so the third card must stay hidden while its
    // neighbours appear; a mix-up between the three flags would show.
    context->remote.enable_cross_in_pause = true;
    context->remote.enable_cross_in_modes = true;
    EXPECT_EQ(openAll(), (std::vector<bool>{true, true, false, true}));
    cards[0]->Open();
    EXPECT_EQ(rt::UrlOpener::opened().back(), "https://quillrun.example/apps/m");
    cards[0]->Close();
    // The key is the id followed by "closed", so "m" gives "mclosed". Ids have to differ between
    // cards, or closing one would close the other as well.
    EXPECT_EQ(prefs->GetString("mclosed"), "true");
    EXPECT_EQ(openAll(), (std::vector<bool>{false, true, false, true})) << "closed stays closed";

    // The chooser shows the one the remote number picks, none for a number out of range.
    std::vector<rt::Object*> promos;
    // 0 and 2 are the ends of the three-entry list, 3 is one past it and -1 one before it. For the
    // last two i == n never holds, so all three promos must be hidden.
    for (int n : {0, 2, 3, -1}) {
        // Set before the chooser exists, so its first frame already sees the number.
        context->remote.current_promotion_number = n;
        rt::Object* chooser = engine.CreateObject("Chooser");
        auto* c = chooser->AddComponent<game::CrossAdsController>();
        promos.clear();
        for (int i = 0; i < 3; ++i) {
            promos.push_back(engine.CreateObject("Promo", &chooser->transform()));
            c->crossAds.push_back(promos.back());
        }
        Frame();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(promos[i]->activeSelf(), i == n) << n;
        engine.DestroyImmediate(chooser);
    }
}

// The two link components ask the opener for exactly their address; one it refuses is logged, not opened.
TEST_F(PanelsWorld, LinkComponentsAskTheOpenerForTheirAddress) {
    auto* url = engine.CreateObject("Url")->AddComponent<game::Url>();
    auto* open = engine.CreateObject("OpenURL")->AddComponent<game::OpenURL>();
    struct Case {
        const char* address;
        bool accepted;
    };
    // The scheme alone does not decide: the address with a shell expression is refused although it
    // begins with https. An empty address counts as a refusal too and is logged like the others.
    for (Case c :
         {Case{"https://quillrun.example/privacy", true}, Case{"http://quillrun.example/a?b=c", true},
          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
          Case{"https://quillrun.example/$(reboot)", false}, Case{"", false}}) {
        for (int which = 0; which < 2; ++which) {
            SCOPED_TRACE(std::string(c.address) + (which ? " OpenURL" : " Url"));
            rt::UrlOpener::Reset();
            // The log keeps growing over the cases, so the search below starts from this mark;
            // otherwise an earlier refusal would satisfy it.
            const std::size_t since = rt::Log::Count();
            if (which == 0) {
                url->url = c.address;
                url->OpenUrl();
            } else {
                open->url = c.address;
                open->Open();
            }
            EXPECT_EQ(rt::UrlOpener::opened(),
                      c.accepted ? std::vector<std::string>{c.address} : std::vector<std::string>{});
            EXPECT_EQ(rt::UrlOpener::refused().size(), c.accepted ? 0u : 1u);
            EXPECT_EQ(rt::Log::Contains("URL refused", since), !c.accepted);
        }
    }
    // A release counts over the link (or its child), never elsewhere or after a drag took the press.
    rt::Object* child = engine.CreateObject("Label", &open->object().transform());
    rt::Object* other = engine.CreateObject("Other");
    open->url = "https://quillrun.example/privacy";
    struct Release {
        rt::Object* over;
        bool dragging;
        bool opens;
    };
    // pointerEnter stands for the object under the pointer at release. The child counts as the
    // link, which means its parents are looked at too; null stands for a release over nothing and
    // must not be followed.
    for (Release r :
         {Release{&open->object(), false, true}, Release{child, false, true}, Release{other, false, false},
          Release{nullptr, false, false}, Release{&open->object(), true, false}}) {
        rt::UrlOpener::Reset();
        rt::ui::PointerEventData p;
        p.pointerEnter = r.over;
        p.dragging = r.dragging;
        open->OnPointerDown(p);
        open->OnPointerUp(p);
        EXPECT_EQ(rt::UrlOpener::opened().size(), r.opens ? 1u : 0u) << (r.over ? r.over->name : "none");
    }
}

// ---------------------------------------------------------------- the rate prompt

class RateWorld : public PanelsWorld {
protected:
    // Builds the prompt with its panel hidden and five stars, each with a "Lit" child in first
    // place whose active state tells whether the star is lit.
    void Make() {
        engine.BeginBatch();
        prompt = engine.CreateObject("Rate");
        rate = prompt->AddComponent<game::RateGame>();
        rate->androidLink = "https://quillrun.example/store";
        rate->mainPanel = engine.CreateObject("Panel", &prompt->transform());
        rate->mainPanel->SetActive(false);
        rate->acceptButton =
            engine.CreateObject("Accept", &prompt->transform())->AddComponent<rt::ui::Button>();
        for (int i = 0; i < 5; ++i) {
            rt::Object* s = engine.CreateObject("Star", &prompt->transform());
            engine.CreateObject("Lit", &s->transform());
            rate->starButton.push_back(s->AddComponent<rt::ui::Button>());
        }
        engine.EndBatch();
        Frame();
    }
    // Two conditions have to meet: a minute must have passed, which the 61 seconds cover, and the
    // game must allow the prompt, which is set by hand here. The last second gives the component
    // time to notice.
    void ReachPrompt() {
        Run(61);
        rate->readyToShow = true;
        Run(1);
    }
    rt::Object* prompt = nullptr;
    game::RateGame* rate = nullptr;
};

TEST_F(RateWorld, ThePromptShowsOncePerDayPaysForAGoodRatingAndNeverAsksAgain) {
    struct Case {
        int stars;
        int paid;
        bool opened;
    };
    // The line is drawn at three stars: 2 pays nothing and opens nothing, 3 and 5 pay 150 and open
    // the store link. Accepting with no star chosen still counts as an answer.
    for (Case c : {Case{2, 0, false}, Case{3, 150, true}, Case{5, 150, true}, Case{0, 0, false}}) {
        // The framework has already run SetUp once, so each case first takes that world down and
        // then builds its own. The last world is left to the framework's own TearDown, which keeps
        // the calls paired.
        TearDown();
        SetUp();
        Make();
        Run(30);
        EXPECT_FALSE(rate->readyToLoad) << "a minute first";
        ReachPrompt();
        ASSERT_TRUE(rate->mainPanel->activeSelf());
        // Only the day of the month is stored, 2 for 2 January.
        EXPECT_EQ(prefs->GetInt("Day"), 2);
        rate->RateApplication(c.stars);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(rate->starButton[i]->object().GetChild(0)->activeSelf(), i < c.stars);
        rate->AcceptRating();
        EXPECT_EQ(context->wallet.coins, c.paid) << c.stars;
        EXPECT_EQ(rt::UrlOpener::opened().size(), c.opened ? 1u : 0u);
        EXPECT_EQ(prefs->GetInt("isAppRated"), 1);
        EXPECT_FALSE(prompt->activeSelf());
        // The next day it becomes ready again but shows nothing: answered for good.
        engine.DestroyImmediate(prompt);
        // The 3rd differs from the stored 2, so the day no longer holds the prompt back and
        // isAppRated is the only thing left that can.
        rt::Clock::Set({2027, 1, 3, 9, 0, 0});
        Make();
        ReachPrompt();
        EXPECT_TRUE(rate->readyToLoad);
        EXPECT_FALSE(rate->mainPanel->activeSelf());
    }
}

// With a feedback panel, one or two stars lead there (answered for good, nothing paid); more stars or
// none close as before.
TEST_F(RateWorld, ALowRatingLeadsToTheFeedbackPanel) {
    for (int stars : {1, 2, 3, 0}) {
        SCOPED_TRACE(stars);
        TearDown();
        SetUp();
        Make();
        rt::Object* feedback = engine.CreateObject("Feedback", &prompt->transform());
        rate->feedbackPanel = feedback;
        ReachPrompt();
        // The object was created active and nothing here hides it, so the component did so while
        // raising the prompt.
        EXPECT_FALSE(feedback->activeSelf()) << "hidden while the stars are asked";
        rate->RateApplication(stars);
        rate->AcceptRating();
        const bool low = stars == 1 || stars == 2;
        // Being active in the hierarchy also needs the prompt itself to stay up, so a low rating
        // must not close the whole prompt as the others do.
        EXPECT_EQ(feedback->activeInHierarchy(), low);
        EXPECT_EQ(prompt->activeSelf(), low);
        EXPECT_FALSE(rate->mainPanel->activeInHierarchy());
        EXPECT_EQ(prefs->GetInt("isAppRated"), 1);
        EXPECT_EQ(context->wallet.coins, stars >= 3 ? 150 : 0);
    }
}

// Since the stored value is a bare day number, 2 February counts as the same day as 2 January; the
// second date pins this down.
TEST_F(RateWorld, OnTheSameDayOfTheMonthThePromptDoesNotBecomeReady) {
    prefs->SetInt("Day", 2);
    for (rt::DateTime when : {rt::DateTime{2027, 1, 2, 20, 0, 0}, rt::DateTime{2027, 2, 2, 8, 0, 0}}) {
        rt::Clock::Set(when);
        Make();
        ReachPrompt();
        EXPECT_FALSE(rate->readyToLoad);
        EXPECT_FALSE(rate->mainPanel->activeSelf());
        engine.DestroyImmediate(prompt);
    }
    // Put off with "later": it comes back another day.
    rt::Clock::Set({2027, 2, 3, 8, 0, 0});
    Make();
    ReachPrompt();
    ASSERT_TRUE(rate->mainPanel->activeSelf());
    rate->RateLater();
    // The default of 0 accepts a missing key as well as a stored 0, so putting it off leaves the
    // question open either way.
    EXPECT_EQ(prefs->GetInt("isAppRated", 0), 0);
}

} // namespace
