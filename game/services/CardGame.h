#pragma once
// The card game: three face-up cards with coin amounts, a shuffle, one pick that pays the picked
// card's amount. Opened, and played again, for a rewarded video.
#include "runtime/content/Assets.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <string>
#include <vector>

namespace rt {
class Animator;
class Object;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace rt

namespace game {

class OpenCardGame : public rt::Component {
public:
    rt::Handle<rt::Object> cardGame;
    std::vector<rt::Handle<rt::ui::Button>> rewardedButtons;
    bool enabledPoll = false;

    void OnEnable() override;
    void OnDisable() override;
    void Open();

private:
    rt::Routine Poll();
};

class CardGameController : public rt::Component {
public:
    std::vector<int> rewards{100, 200, 500};
    rt::Handle<rt::Animator> cardAnimator;
    rt::Handle<rt::ui::Text> cardGameLabel;
    rt::Handle<rt::Object> getEffect;
    rt::Handle<rt::Object> playButton, playAgainButton, closeButton, openCardGameButton;
    // Each card: a Button, an Image, a first child with the amount's Text, an Id.
    std::vector<rt::Handle<rt::Object>> cards;
    rt::AssetPath frontCardSprite;
    // What a card shows face down while it is shuffled and chosen.
    rt::AssetPath backCardSprite;
    bool enableRewardChecked = false;

    void Start() override;
    void OnDisable() override;
    void ReshuffleRewards();
    void ResetAll();
    void PlayCardGame();
    void ChooseCard(int n);
    void PlayAgain();
    void ClosePanel();
    void EnablePlayAgainButton();
    void EnableCloseButton();

    bool choosing() const { return choosing_; }
    int paidGames() const { return paid_; }

private:
    rt::Routine Headline();
    rt::Routine Play();
    rt::Routine Turn(int n);
    rt::Routine PlayAgainPoll();
    rt::ui::Button* CardButton(int i) const;
    rt::ui::Text* CardLabel(int i) const;
    void SetPicture(int i, const rt::AssetPath& sprite) const;
    void Show(rt::Object* o, bool on) const;

    bool choosing_ = false;
    int paid_ = 0;
};

} // namespace game
