#pragma once
// The rating prompt: at most once per day of the month and until the player answers, it becomes ready
// `minutesToShow` minutes after the scene starts and shows when a play screen says the moment is calm
// (readyToShow). Three stars or more pay 150 coins and open the store page; one or two lead to the
// feedback panel.
#include "game/base/ContextValue.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"

#include <string>
#include <vector>

namespace rt {
class Object;
namespace ui {
class Button;
}
} // namespace rt

namespace game {

class RateGame : public rt::Component {
public:
    static inline InstanceSlot<RateGame> instance;
    static constexpr int kReward = 150;

    std::string androidLink = "[Your application store link]";
    std::vector<rt::Handle<rt::ui::Button>> starButton;
    rt::Handle<rt::Object> mainPanel;
    rt::Handle<rt::ui::Button> acceptButton;
    // Where a rating of one or two stars leads (may be absent: the prompt then just closes).
    rt::Handle<rt::Object> feedbackPanel;
    float minutesToShow = 1;
    bool readyToLoad = false;
    bool readyToShow = false;
    int ratedApp = 0;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void Start() override;

    void Init();
    // A menu entry: the prompt now, without the wait.
    void Open();
    void RateApplication(int stars);
    void AcceptRating();
    void RateLater();
    void ShowFeedBack();
    void CloseWindow();
    void RateMarket();

private:
    rt::Routine Waiting();
};

} // namespace game
