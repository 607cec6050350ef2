/*
 * Runs a card game that is opened, and replayed, by a rewarded video. PlayCardGame starts the
 * shuffle animation; the Play routine follows it, mixes the places of the cards and then allows
 * one choice. ChooseCard pays the amount, starts the turn of the card and schedules the two
 * buttons that lead to PlayAgain or ClosePanel, both of which go through ResetAll. The flag
 * choosing_ marks the only time in which a card can pay, and rewards[n] always belongs to
 * cards[n].
 */
#include "game/services/CardGame.h"

#include "game/base/GameContext.h"
#include "game/services/AdManager.h"
#include "game/services/SoundEffects.h"
#include "game/ui/Id.h"
#include "runtime/anim/Animator.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Random.h"
#include "runtime/core/Transform.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace game {

// ---------------------------------------------------------------- the open button

void OpenCardGame::OnEnable() {
    // A repeated OnEnable without an OnDisable between them must not start a second poll. The
    // object's own button starts locked, and Poll sets only the buttons listed in rewardedButtons.
    if (enabledPoll) return;
    enabledPoll = true;
    if (auto* b = GetComponent<rt::ui::Button>()) b->SetInteractable(false);
    StartRoutine(Poll());
}

void OpenCardGame::OnDisable() {
    enabledPoll = false;
}

rt::Routine OpenCardGame::Poll() {
    while (enabledPoll) {
        if (AdManager* ads = AdManager::instance) {
            // Asked again every two seconds, because a video can become ready or be used up while
            // the buttons are on screen.
            const bool ready = ads->CheckRewardedReady();
            for (auto& b : rewardedButtons)
                if (auto* button = b.get()) button->SetInteractable(ready);
        }
        co_await rt::RealSeconds{2};
    }
}

void OpenCardGame::Open() {
    AdManager* ads = AdManager::instance;
    if (!ads || !ads->isInitialized) return;
    // The reward arrives later, when either object may be gone, so the callback keeps handles and
    // checks each one. The game opens only when the reward is earned, not on the press.
    rt::Handle<rt::Object> self(&object());
    rt::Handle<rt::Object> game = cardGame;
    AdManager::OfferReward("cards", [self, game] {
        if (auto* o = game.get()) o->SetActive(true);
        if (auto* me = self.get()) me->SetActive(false);
    });
}

// ---------------------------------------------------------------- the game

rt::ui::Button* CardGameController::CardButton(int i) const {
    // The index is not checked here or in the two helpers below; callers keep it from 0 to below
    // cards.size().
    rt::Object* c = cards[static_cast<std::size_t>(i)].get();
    return c ? c->GetComponent<rt::ui::Button>() : nullptr;
}

rt::ui::Text* CardGameController::CardLabel(int i) const {
    rt::Object* c = cards[static_cast<std::size_t>(i)].get();
    // The amount is written on the card's first child, so the order of the children matters.
    if (!c || c->childCount() == 0) return nullptr;
    return c->GetChild(0)->GetComponent<rt::ui::Text>();
}

void CardGameController::SetPicture(int i, const rt::AssetPath& sprite) const {
    if (rt::Object* c = cards[static_cast<std::size_t>(i)].get())
        if (auto* img = c->GetComponent<rt::ui::Image>()) img->sprite = sprite;
}

void CardGameController::Show(rt::Object* o, bool on) const {
    if (o) o->SetActive(on);
}

void CardGameController::Start() {
    ReshuffleRewards();
}

void CardGameController::OnDisable() {
    // Closing cancels what was pending: no play-again or close button turns up later.
    CancelInvoke();
    // Ends a shuffle or a turn in progress. With choosing_ cleared as well, cards pay nothing
    // until Play has run through again.
    StopAllRoutines();
    enableRewardChecked = false;
    choosing_ = false;
}

void CardGameController::ReshuffleRewards() {
    const int n = static_cast<int>(rewards.size());
    for (int i = 0; i < n; ++i) {
        // Slot i swaps with itself or a later slot, so slots already settled are not touched
        // again. With {10, 20, 50} and a first draw of 2, the order becomes {50, 20, 10}.
        const int r = rt::Random::Range(i, n);
        std::swap(rewards[static_cast<std::size_t>(i)], rewards[static_cast<std::size_t>(r)]);
    }
    // Only as many amounts as there are cards are dealt; surplus ones may come up in a later
    // shuffle. A card beyond the last amount keeps its old label, and ChooseCard refuses it.
    for (int i = 0; i < static_cast<int>(cards.size()) && i < n; ++i) {
        if (auto* t = CardLabel(i)) t->text = "x" + std::to_string(rewards[static_cast<std::size_t>(i)]);
        if (rt::Object* c = cards[static_cast<std::size_t>(i)].get())
            if (auto* id = c->GetComponent<Id>())
                id->id = std::to_string(rewards[static_cast<std::size_t>(i)]);
    }
}

void CardGameController::ResetAll() {
    Show(closeButton.get(), false);
    ReshuffleRewards();
    choosing_ = false;
    for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
        if (auto* b = CardButton(i)) {
            // Takes off the listeners of the last game, and the cards stay locked until the next
            // shuffle is over.
            b->onClick.RemoveAllListeners();
            b->SetInteractable(false);
        }
        if (rt::Object* c = cards[static_cast<std::size_t>(i)].get()) {
            c->transform().SetLocalEulerZ(0);
            c->transform().SetLocalScale({1, 1, 1});
        }
        if (auto* t = CardLabel(i)) t->object().SetActive(true);
        SetPicture(i, frontCardSprite);
    }
    Show(playAgainButton.get(), false);
    Show(playButton.get(), true);
    if (auto* a = cardAnimator.get()) {
        // Play switched the animator off for the choice, so it has to be on again before it is
        // sent back to the idle state.
        a->SetEnabled(true);
        a->SetInteger("cardsState", 0);
        a->Play("cardsIdleFront", 0);
    }
    if (cardGameLabel) cardGameLabel->text = "Get Free Coins";
}

void CardGameController::PlayCardGame() {
    // Play waits for the animator to enter the state "cards", so the change to 1 comes before the
    // routine starts.
    if (auto* a = cardAnimator.get()) a->SetInteger("cardsState", 1);
    SoundEffects::Effect("card");
    StartRoutine(Play());
}

// Runs beside Play as its own routine, so the 1.25 seconds before the second headline do not hold
// up the shuffle.
rt::Routine CardGameController::Headline() {
    Show(playButton.get(), false);
    if (cardGameLabel) cardGameLabel->text = "Keep It In Mind!";
    co_await rt::Seconds{1.25};
    if (cardGameLabel) cardGameLabel->text = "Shuffling!";
}

rt::Routine CardGameController::Play() {
    StartRoutine(Headline());
    Show(closeButton.get(), false);
    rt::Animator* a = cardAnimator.get();
    // There are two waits: this one until the shuffle animation has begun, the one further down
    // until it has ended. Without the first, the second would pass at once while the animator is
    // still idle. The state is checked every half second, and with no animator both waits are
    // skipped.
    while (a && a->GetCurrentStateName(0) != "cards")
        co_await rt::Seconds{0.5};
    // Face down while they move.
    for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
        if (auto* t = CardLabel(i)) t->object().SetActive(false);
        if (!backCardSprite.empty()) SetPicture(i, backCardSprite);
    }
    while (a && a->GetCurrentStateName(0) == "cards")
        co_await rt::Seconds{0.5};
    // The shuffle leaves the cards in a new order; each amount travels with its card.
    std::vector<rt::Vec2> places;
    for (auto& c : cards)
        if (c)
            if (auto* r = c->GetComponent<rt::ui::RectTransform>()) places.push_back(r->anchoredPosition);
    // A missing card or one without a RectTransform makes places shorter than cards, and the
    // indices would no longer match; the cards then stay where they are. The equal size also
    // guarantees that each pointer used below exists.
    if (places.size() == cards.size()) {
        for (int i = static_cast<int>(places.size()) - 1; i > 0; --i)
            std::swap(places[static_cast<std::size_t>(i)],
                      places[static_cast<std::size_t>(rt::Random::Range(0, i + 1))]);
        for (std::size_t i = 0; i < cards.size(); ++i)
            cards[i]->GetComponent<rt::ui::RectTransform>()->anchoredPosition = places[i];
    }
    if (cardGameLabel) cardGameLabel->text = "Choose Your Card!";
    if (a) {
        a->SetInteger("cardsState", 2);
        // From here on the code itself sets the angle and scale of the cards, so the animator is
        // off until ResetAll.
        a->SetEnabled(false);
    }
    choosing_ = true;
    for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
        if (auto* b = CardButton(i)) {
            // Cleared first so that one click calls ChooseCard once, even if listeners were left
            // on the button.
            b->onClick.RemoveAllListeners();
            rt::Handle<CardGameController> self(this);
            b->onClick.AddListener([self, i] {
                if (auto* me = self.get()) me->ChooseCard(i);
            });
            b->SetInteractable(true);
        }
        if (rt::Object* c = cards[static_cast<std::size_t>(i)].get()) c->transform().SetLocalEulerZ(0);
    }
}

void CardGameController::ChooseCard(int n) {
    // One card per game, and only once the shuffle is over.
    if (!choosing_ || n < 0 || n >= static_cast<int>(cards.size()) || n >= static_cast<int>(rewards.size()))
        return;
    // Cleared before paying, so a second press, even in the same frame, pays nothing.
    choosing_ = false;
    const int amount = rewards[static_cast<std::size_t>(n)];
    // The wallet is paid at once from the list, not from the label, so the win stands even if the
    // panel closes during the turn.
    GameContext::Current().wallet.Change(amount);
    ++paid_;
    rt::Log::Info("Choose card WIN: " + std::to_string(amount));
    SoundEffects::Effect("card");
    SoundEffects::Effect("coin");
    Show(getEffect.get(), true);
    for (int i = 0; i < static_cast<int>(cards.size()); ++i)
        if (auto* b = CardButton(i)) b->SetInteractable(false);
    StartRoutine(Turn(n));
    // Play again appears after one second and close after four, so for three seconds only the
    // replay is on offer. The names are what CancelInvoke uses to call them off.
    Invoke("EnablePlayAgainButton", 1.0f, [this] { EnablePlayAgainButton(); });
    Invoke("EnableCloseButton", 4.0f, [this] { EnableCloseButton(); });
    rt::Log::Info("Activate card: " + std::to_string(n));
}

rt::Routine CardGameController::Turn(int n) {
    // The turn about the card's upright axis, drawn as its width narrowing to the edge and widening.
    rt::Object* card = cards[static_cast<std::size_t>(n)].get();
    int a = 180;
    float s = 1;
    while (card && a > 0) {
        // The angle runs from 180 down to 5 in steps of 5, which makes 36 steps. The width is 1 at
        // 180 degrees, 0.5 at 120 and nearly 0 at 90, where the lower limit of 0.02 keeps it from
        // vanishing.
        const float width = std::fabs(std::cos(static_cast<float>(a) * 3.14159265f / 180.0f));
        card->transform().SetLocalScale({s * std::max(width, 0.02f), s, 1});
        // Hit exactly once, since 90 is a multiple of the step. The card is at its narrowest
        // there, so the change from back to front hardly shows.
        if (a == 90) {
            if (auto* t = CardLabel(n)) t->object().SetActive(true);
            SetPicture(n, frontCardSprite);
        }
        // The card swells while it turns: 18 steps up, from 180 to 95, bring the scale from 1 to
        // 1.45, and 18 steps down bring it back to 1.
        s += a >= 91 ? 0.025f : -0.025f;
        a -= 5;
        co_await rt::FixedStep{};
    }
    // Removes the narrowing of the last step and any rounding left in the scale.
    if (card) card->transform().SetLocalScale({1, 1, 1});
}

void CardGameController::EnablePlayAgainButton() {
    // Set before the routine starts, because PlayAgainPoll runs only while it is true.
    enableRewardChecked = true;
    Show(playAgainButton.get(), true);
    StartRoutine(PlayAgainPoll());
}

rt::Routine CardGameController::PlayAgainPoll() {
    while (enableRewardChecked) {
        if (AdManager* ads = AdManager::instance)
            if (rt::Object* o = playAgainButton.get())
                if (auto* b = o->GetComponent<rt::ui::Button>())
                    b->SetInteractable(ads->isInitialized && ads->CheckRewardedReady());
        co_await rt::RealSeconds{1};
    }
}

void CardGameController::EnableCloseButton() {
    Show(closeButton.get(), true);
}

void CardGameController::PlayAgain() {
    AdManager* ads = AdManager::instance;
    if (!ads || !ads->isInitialized) return;
    rt::Handle<CardGameController> self(this);
    AdManager::OfferReward("cards_again", [self] {
        auto* me = self.get();
        if (!me) return;
        me->Show(me->playButton.get(), true);
        me->Show(me->playAgainButton.get(), false);
        // Ends PlayAgainPoll at its next check; EnablePlayAgainButton sets the flag again in the
        // next game.
        me->enableRewardChecked = false;
        me->ResetAll();
        // The close button may still be scheduled from the game just played, and without this it
        // would turn up in the middle of the new one.
        me->CancelInvoke("EnableCloseButton");
    });
}

void CardGameController::ClosePanel() {
    enableRewardChecked = false;
    Show(openCardGameButton.get(), true);
    // Resets while the panel is still active, so the next opening starts with fresh amounts and
    // the cards facing front.
    ResetAll();
    CancelInvoke("EnablePlayAgainButton");
    CancelInvoke("EnableCloseButton");
    // The panel closes with its button.
    object().SetActive(false);
}

RT_REGISTER_COMPONENT(OpenCardGame, "OpenCardGame") {
    t.Field("cardGame", &OpenCardGame::cardGame);
    t.Field("rewardedButtons", &OpenCardGame::rewardedButtons);
    t.Method("Open", &OpenCardGame::Open);
}

RT_REGISTER_COMPONENT(CardGameController, "CardGameController") {
    t.Field("rewards", &CardGameController::rewards);
    t.Field("cardAnimator", &CardGameController::cardAnimator);
    t.Field("cardGameLabel", &CardGameController::cardGameLabel);
    t.Field("getEffect", &CardGameController::getEffect);
    t.Field("playButton", &CardGameController::playButton);
    t.Field("playAgainButton", &CardGameController::playAgainButton);
    t.Field("closeButton", &CardGameController::closeButton);
    t.Field("openCardGameButton", &CardGameController::openCardGameButton);
    t.Field("cards", &CardGameController::cards);
    t.Field("frontCardSprite", &CardGameController::frontCardSprite);
    t.Field("backCardSprite", &CardGameController::backCardSprite);
    t.Method("PlayCardGame", &CardGameController::PlayCardGame);
    t.Method("ChooseCard", &CardGameController::ChooseCard);
    t.Method("PlayAgain", &CardGameController::PlayAgain);
    t.Method("ClosePanel", &CardGameController::ClosePanel);
    t.Inspect([](const CardGameController& c, rt::Json& out) {
        // The amounts come out in their present order, so entry n is what card n pays.
        out["rewards"] = c.rewards;
        out["choosing"] = c.choosing();
        out["paidGames"] = c.paidGames();
    });
}

} // namespace game
