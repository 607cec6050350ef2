/*
 * Asks the player for a star rating, either after a delay from Start or directly through Open.
 * Both routes meet in Init, which records the day and shows the main panel unless an answer is
 * already stored. Picking stars only updates the display and ratedApp; AcceptRating then chooses
 * between the store page with a reward, the feedback panel and a plain close. Each of these marks
 * the app as rated, while RateLater leaves the question open.
 */
#include "game/services/RateGame.h"

#include "game/base/PrefKeys.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/platform/UrlOpener.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"

#include <cmath>

namespace game {

void RateGame::Start() {
    StartRoutine(Waiting());
}

rt::Routine RateGame::Waiting() {
    readyToLoad = false;
    // Init stores this day number, so a start that finds the same number ends here with
    // readyToLoad still false.
    if (rt::Clock::Now().day == Prefs().GetInt(keys::kDay, 0)) {
        rt::Log::Info("Already are claim");
        co_return;
    }
    rt::Log::Info("The Prize is Right");
    // Negative, infinite and NaN settings all become no delay; 1.5 minutes waits 90 seconds.
    const float minutes = std::isfinite(minutesToShow) && minutesToShow > 0 ? minutesToShow : 0;
    co_await rt::RealSeconds{minutes * 60.0};
    readyToLoad = true;
    // Nothing in this routine raises readyToShow. It polls twice a second until other code does,
    // and only then may the prompt appear.
    while (!readyToShow)
        co_await rt::RealSeconds{0.5};
    Init();
}

void RateGame::Init() {
    auto& prefs = Prefs();
    const int rated = prefs.GetInt(keys::kIsAppRated, 0);
    // Written before the rated check, so the day is recorded even when no prompt is shown.
    prefs.SetInt(keys::kDay, rt::Clock::Now().day);
    if (feedbackPanel) feedbackPanel->SetActive(false);
    if (rated == 1) {
        if (mainPanel) mainPanel->SetActive(false);
        return;
    }
    ratedApp = 0;
    // Switches off the stars left from an earlier opening.
    RateApplication(0);
    if (mainPanel) mainPanel->SetActive(true);
    if (acceptButton) acceptButton->SetInteractable(true);
}

void RateGame::Open() {
    object().SetActive(true);
    Init();
}

void RateGame::RateApplication(int stars) {
    ratedApp = stars;
    if (stars >= 1 && acceptButton) acceptButton->SetInteractable(true);
    // Star i is lit when i is below the count: 3 lights indexes 0, 1 and 2 and clears the rest. An
    // empty handle keeps its index, so later stars do not shift.
    for (int i = 0; i < static_cast<int>(starButton.size()); ++i) {
        rt::ui::Button* b = starButton[static_cast<std::size_t>(i)].get();
        if (!b) continue;
        for (int c = 0; c < b->object().childCount(); ++c)
            b->object().GetChild(c)->SetActive(i < stars);
    }
}

void RateGame::AcceptRating() {
    // Four stars pay the reward and open the store, then fall through to CloseWindow, which
    // repeats the hiding and the mark without further effect. Two stars go to feedback if that
    // panel exists. Zero stars, or a low rating without the panel, just close.
    if (ratedApp >= 3) RateMarket();
    if (ratedApp >= 1 && ratedApp < 3 && feedbackPanel) {
        // Answered all the same: the prompt never asks again, whatever the player does next.
        Prefs().SetInt(keys::kIsAppRated, 1);
        ShowFeedBack();
        return;
    }
    CloseWindow();
}

void RateGame::RateMarket() {
    GameContext::Current().wallet.Change(kReward);
    rt::UrlOpener::Open(androidLink);
    Prefs().SetInt(keys::kIsAppRated, 1);
    object().SetActive(false);
}

void RateGame::CloseWindow() {
    object().SetActive(false);
    Prefs().SetInt(keys::kIsAppRated, 1);
}

void RateGame::RateLater() {
    // The rated mark stays untouched, so a later Init can show the prompt again.
    object().SetActive(false);
}

void RateGame::ShowFeedBack() {
    // Only the panels are swapped; the object stays active, since hiding it would hide the
    // feedback panel as well if that is its child.
    if (mainPanel) mainPanel->SetActive(false);
    if (feedbackPanel) feedbackPanel->SetActive(true);
}

RT_REGISTER_COMPONENT(RateGame, "RateGame") {
    t.Field("androidLink", &RateGame::androidLink);
    t.Field("starButton", &RateGame::starButton);
    t.Field("mainPanel", &RateGame::mainPanel);
    t.Field("acceptButton", &RateGame::acceptButton);
    t.Field("feedbackPanel", &RateGame::feedbackPanel);
    t.Field("minutesToShow", &RateGame::minutesToShow);
    t.Method("Init", &RateGame::Init);
    t.Method("Open", &RateGame::Open);
    t.Method("RateApplication", &RateGame::RateApplication);
    t.Method("AcceptRating", &RateGame::AcceptRating);
    t.Method("RateLater", &RateGame::RateLater);
    t.Method("ShowFeedBack", &RateGame::ShowFeedBack);
    t.Method("CloseWindow", &RateGame::CloseWindow);
    t.Inspect([](const RateGame& r, rt::Json& out) {
        out["readyToLoad"] = r.readyToLoad;
        out["readyToShow"] = r.readyToShow;
        out["ratedApp"] = r.ratedApp;
    });
}

} // namespace game
