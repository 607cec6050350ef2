// The shop: the vehicle page (buying, the marker, the new-vehicles badge, the choice that plays a
// vehicle's furthest level), backgrounds and pencils (buying, choosing, markers, what survives a
// restart), the play screens' background and pencil, and the free-coins panel's video reward.
#include "game/base/PrefKeys.h"
#include "game/economy/MultiplyVariables.h"
#include "game/economy/PerksController.h"
#include "game/economy/Registration.h"
#include "game/economy/shop/BackgroundController.h"
#include "game/economy/shop/PencilController.h"
#include "game/economy/shop/StoreBundleController.h"
#include "game/economy/shop/VehicleBackgroundChanger.h"
#include "game/economy/shop/VehicleManager.h"
#include "game/ui/Id.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/render/Camera.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/storage/Clock.h"
#include "runtime/storage/CultureDateTime.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Text.h"
#include "tests/game/services/AdWorld.h"

#include <string>
#include <vector>

namespace {

using game::BackgroundController;
using game::PencilController;
using game::StoreBundleController;
using game::VehicleBackgroundChanger;
using game::VehicleManager;

// Counts matching lines instead of only finding one, so a test can require exactly one warning, or
// none. Each comparison adds 0 or 1.
int LogLinesWith(const std::string& fragment) {
    int n = 0;
    for (const auto& line : rt::Log::Lines(0))
        n += line.find(fragment) != std::string::npos;
    return n;
}

// Builds the shop's screens by hand on the ad test world: MakeGarage for vehicles, MakeShop for
// backgrounds and pencils. Tests set the wallet or the stored preferences, call the controllers
// directly and read back preferences, object states and log lines. The child order made by these
// builders matters, because several checks reach children by index.
class ShopWorld : public adtest::AdWorld {
protected:
    void SetUp() override {
        AdWorld::SetUp();
        game::RegisterGameEconomyTypes(rt::Registry::Get());
        rt::Log::Clear();
        // The clock is reset and then driven by frames, so waits in these tests advance with the
        // simulated frames and not with the machine's time.
        rt::Clock::Reset();
        rt::Clock::SetSource(rt::Clock::Source::Frames);
    }
    void TearDown() override {
        AdWorld::TearDown();
        // The clock is shared by the whole process, so it is put back for the tests that follow.
        rt::Clock::Reset();
    }

    rt::Object* Ui(const std::string& name, rt::Object* parent = nullptr, bool active = true) {
        rt::Object* o = engine.CreateObject(name, parent ? &parent->transform() : nullptr);
        o->AddComponent<rt::ui::RectTransform>();
        if (!active) o->SetActive(false);
        return o;
    }
    // The button starts not interactable, so a test that finds it usable knows the controller
    // enabled it. The id is text: a coin price for coin vehicles and backgrounds, a level number
    // for level vehicles.
    rt::ui::Button* ItemButton(const std::string& name, const std::string& id, rt::Object* parent) {
        rt::Object* o = Ui(name, parent);
        o->AddComponent<rt::ui::Image>();
        auto* b = o->AddComponent<rt::ui::Button>();
        b->SetInteractable(false);
        o->AddComponent<game::Id>()->id = id;
        return b;
    }
    // The lock is a child with its own button, separate from the item's button. LockOf finds it by
    // name, so its position among the children is free.
    void Lock(rt::Object* item) { Ui("Lock", item)->AddComponent<rt::ui::Button>(); }
    static rt::Object* LockOf(rt::ui::Button* b) { return b->object().FindChild("Lock"); }
    void Coins(int n) { context->wallet.coins = n; }
    int Coins() const { return context->wallet.coins; }
    // A new run of the app on the same store: objects gone, the badge's memory not yet loaded.
    void Restart() {
        // Walks a copy of the root list, because destroying a root changes the engine's own list
        // during the loop.
        for (rt::Object* r : std::vector<rt::Object*>(engine.roots()))
            engine.DestroyImmediate(r);
        // Only the shared in-memory state is cleared. Preferences and the wallet are left alone,
        // which is what lets a test see what survives. The garage, shop and button pointers refer
        // to destroyed objects until MakeGarage or MakeShop fills them again.
        context->shared = {};
        ads = nullptr;
        // MakeShop reuses a popup that is already set, so the pointer to the destroyed one must be
        // dropped here.
        popup = nullptr;
    }

    // ------------------------------------------------------------ the vehicle page
    VehicleManager* garage = nullptr;
    std::vector<rt::ui::Button*> coinCars, levelCars;
    rt::Object *popup = nullptr, *badge = nullptr;

    // Builds a vehicle page with one button per price and one per level threshold. The manager's
    // fields are filled inside the batch, before the first frame runs. Tests pass their own prices
    // to try text that is not a valid number.
    void MakeGarage(std::vector<std::string> prices = {"1500", "2500", "4000"},
                    std::vector<std::string> thresholds = {"75", "100"}) {
        engine.BeginBatch();
        // The old entries may point at objects that Restart destroyed, so the lists start empty
        // each time.
        coinCars.clear();
        levelCars.clear();
        rt::Object* page = Ui("Garage");
        garage = page->AddComponent<VehicleManager>();
        garage->levelsCount = 200;
        for (std::size_t j = 0; j < thresholds.size(); ++j) {
            levelCars.push_back(ItemButton("Level" + std::to_string(j), thresholds[j], page));
            Lock(&levelCars.back()->object());
            garage->levelsCarsButtons.push_back(levelCars.back());
        }
        for (std::size_t k = 0; k < prices.size(); ++k) {
            auto* b = ItemButton("Coin" + std::to_string(k), prices[k], page);
            // The marker has to be created before the lock, because Marked reads child 0 of the
            // button.
            Ui("Marker", &b->object(), false);
            Lock(&b->object());
            coinCars.push_back(b);
            garage->chaosCarsButtons.push_back(b);
        }
        popup = Ui("NotCoins", nullptr, false);
        garage->notCoinsPopup = popup;
        badge = Ui("New", nullptr, false);
        garage->notificationIcon = badge;
        garage->notificationCount = Ui("Count", badge)->AddComponent<rt::ui::Text>();
        garage->coinsText = Ui("Balance")->AddComponent<rt::ui::Text>();
        engine.EndBatch();
        // One frame runs so that the page has started before a test touches it.
        Frame();
    }
    // Takes the index in the coin group, the same number that BuyVehicle and markedVehicle use.
    bool Marked(int k) { return coinCars[static_cast<std::size_t>(k)]->object().GetChild(0)->activeSelf(); }

    // ------------------------------------------------------------ the shop
    VehicleBackgroundChanger* shop = nullptr;
    std::vector<rt::ui::Button*> backgrounds;
    rt::Object *pencilsContent = nullptr, *pencilBadge = nullptr, *backgroundBadge = nullptr,
               *defaultBg = nullptr;

    // Builds the backgrounds in full, but only the default pencil. The other pencil buttons come
    // from the template once the shop starts, one for each entry in the pencils list.
    void MakeShop(std::vector<std::string> prices = {"300", "500", "750"}, int pencils = 3) {
        engine.BeginBatch();
        backgrounds.clear();
        rt::Object* root = Ui("Shop");
        shop = root->AddComponent<VehicleBackgroundChanger>();
        defaultBg = Ui("Default", root);
        for (const char* c : {"Picture", "Name", "Chosen"})
            Ui(c, defaultBg, false);
        shop->defaultBackgroundButton = defaultBg;
        for (std::size_t i = 0; i < prices.size(); ++i) {
            // The children of a background end up as Picture 0, Name 1, Chosen 2, Lock 3 and
            // Marker 4. The marker checks use index 4, so a child added before it would shift
            // them.
            auto* b = ItemButton("Background" + std::to_string(i), prices[i], root);
            // The outline starts disabled so that a test can tell when the marker switches it on.
            b->object().AddComponent<rt::ui::Outline>()->SetEnabled(false);
            for (const char* c : {"Picture", "Name", "Chosen"})
                Ui(c, &b->object(), false);
            Lock(&b->object());
            Ui("Marker", &b->object(), false);
            backgrounds.push_back(b);
            shop->backgroundButtons.push_back(b);
        }
        // This container holds the default pencil as child 0, and the buttons made from the
        // template follow it. Pencil index k is therefore child k + 1: index 1 is the object at
        // child 2.
        pencilsContent = Ui("Content", root);
        rt::Object* first = Ui("Pencil0", pencilsContent);
        first->AddComponent<rt::ui::Button>();
        // Here the order is Frame 0, Picture 1, Free 2, Chosen 3 and Marker 4. PencilChild is
        // called with these numbers for the template's buttons too, so the template must keep the
        // same order.
        for (const char* c : {"Frame", "Picture", "Free", "Chosen", "Marker"})
            Ui(c, first, false);
        shop->pencilsContent = pencilsContent;
        shop->pencilButtonTemplate = rt::TemplateRef{rt::AssetPath{"templates/ui/pencil_button.json"}};
        for (int k = 0; k < pencils; ++k)
            shop->pencils.push_back(rt::AssetPath{"shop/pencils/pencil_" + std::to_string(k + 1) + ".png"});
        pencilBadge = Ui("PencilBadge", nullptr, false);
        backgroundBadge = Ui("BackgroundBadge", nullptr, false);
        shop->pencilsNotification = pencilBadge;
        shop->backgroundsNotification = backgroundBadge;
        // A popup left by MakeGarage is shared, so both screens report missing coins through the
        // same object.
        popup = popup ? popup : Ui("NotCoins", nullptr, false);
        shop->notCoinsPopup = popup;
        engine.EndBatch();
        Frame();
    }
    // The number counts the default pencil as 0, unlike the index passed to BuyPencil, which
    // starts at the first pencil for sale.
    rt::Object* PencilButton(int number) { return pencilsContent->GetChild(number); }
    bool PencilChild(int number, int child) { return PencilButton(number)->GetChild(child)->activeSelf(); }
    // Replaces the price that the template gave each button. It works only after MakeShop, since
    // the buttons do not exist before the shop's first frame. The default pencil is not in this
    // list and has no price.
    void SetPencilPrice(const std::string& price) {
        for (auto& b : shop->pencilButtons)
            b->GetComponent<game::Id>()->id = price;
    }
};

// ---------------------------------------------------------------- buying a vehicle

TEST_F(ShopWorld, ABalanceEqualToThePriceBuysTheVehicleLeavesNothingAndRaisesNoBadge) {
    // The acknowledged count starts at 1 for the sled, so the purchase must raise it to 2. If it
    // stayed at 1, the new vehicle would count as unseen and the badge would show.
    prefs->SetInt("carNotifyCount", 1); // an earlier run acknowledged the sled
    MakeGarage();
    Coins(2500);
    garage->BuyVehicle(1);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(prefs->GetInt("coins"), 0);
    EXPECT_EQ(prefs->GetInt("BuyCar1"), 1) << "the key is the index in the coin group";
    EXPECT_FALSE(prefs->HasKey("BuyCar0"));
    EXPECT_TRUE(coinCars[1]->Interactable());
    EXPECT_FALSE(LockOf(coinCars[1])->activeSelf());
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(prefs->GetInt("carNotifyCount"), 2);
    // Gives the page's running check over three seconds to raise a badge, so a badge that comes
    // late would be caught as well.
    Run(3.1);
    EXPECT_FALSE(badge->activeSelf()) << "a purchase is acknowledged at once";
    EXPECT_EQ(garage->coinsText->text, "0");
}

TEST_F(ShopWorld, TooFewCoinsOrAnUnreadablePriceBuysNothing) {
    // Apart from the first, each price is unreadable in its own way: a trailing letter, no text at
    // all, a minus sign, and a number too large for a 32-bit integer.
    MakeGarage({"1500", "12a", "", "-5", "99999999999"});
    Coins(1499);
    garage->BuyVehicle(0);
    EXPECT_EQ(Coins(), 1499);
    EXPECT_FALSE(prefs->HasKey("BuyCar0"));
    EXPECT_TRUE(LockOf(coinCars[0])->activeSelf());
    EXPECT_TRUE(popup->activeSelf()) << "the not-enough-coins popup";

    // Hidden again so that the loop can show that an unreadable price does not open it. The popup
    // is for missing coins only.
    popup->SetActive(false);
    // A million coins rules out a refused purchase for lack of money, so only the price text can
    // be the cause.
    Coins(1000000);
    for (int k = 1; k <= 4; ++k) {
        // Cleared on each pass so that the count of one belongs to this purchase alone.
        rt::Log::Clear();
        garage->BuyVehicle(k);
        EXPECT_EQ(Coins(), 1000000) << "price " << k;
        EXPECT_FALSE(prefs->HasKey(game::keys::BuyCar(k)));
        EXPECT_EQ(LogLinesWith("not a whole number"), 1) << "price " << k;
        EXPECT_FALSE(popup->activeSelf());
    }
    Run(3.1);
    // Vehicle 0 is still locked and its 1500 is covered, so it takes the marker although the
    // unreadable ones are also unowned.
    EXPECT_EQ(garage->markedVehicle(), 0) << "an unreadable price never carries the marker";
}

TEST_F(ShopWorld, OnlyTheFirstAffordableLockedVehicleCarriesTheMarker) {
    MakeGarage({"1500", "2500", "4000"});
    // One coin short of the cheapest price: nothing is covered and the index is -1.
    Coins(1499);
    garage->CheckNotification();
    EXPECT_EQ(garage->markedVehicle(), -1);
    // All three prices are covered now, yet only the first may be marked.
    Coins(5000);
    garage->CheckNotification();
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Marked(1));
    EXPECT_FALSE(Marked(2));
    // The purchase leaves 5000 - 1500 = 3500, which still covers 2500 but not 4000, so the marker
    // moves to index 1.
    garage->BuyVehicle(0);
    garage->CheckNotification();
    EXPECT_EQ(garage->markedVehicle(), 1) << "an owned vehicle is passed over";
    EXPECT_FALSE(Marked(0));
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(2));
}

// ---------------------------------------------------------------- the new-vehicles badge

TEST_F(ShopWorld, TheBadgeCountsVehiclesGainedSinceTheLastAcknowledgementAcrossRuns) {
    MakeGarage();
    // The fallback of -1 tells a stored baseline apart from a missing key.
    EXPECT_EQ(prefs->GetInt("carNotifyCount", -1), 1) << "the first run's baseline: the sled";
    // Level 80 passes the threshold of 75 but not the one of 100, so exactly one vehicle is gained
    // and the total goes from 1 to 2.
    prefs->SetInt("maxlevel", 80); // the chair unlocks during the first run
    Run(3.1);
    EXPECT_FALSE(badge->activeSelf()) << "no badge in the first run ever";
    garage->CheckUnlockLevelsCar();
    EXPECT_TRUE(levelCars[0]->Interactable());

    // The stored baseline is still 1 while two vehicles are owned, so the next run shows 2 - 1 = 1
    // on the badge.
    Restart();
    MakeGarage();
    Run(0.1);
    EXPECT_TRUE(badge->activeSelf()) << "gained after the baseline: new in the next run";
    EXPECT_EQ(garage->notificationCount->text, "1");
    Run(3.1);
    // Showing the badge must leave the stored count alone. Otherwise the next run would treat the
    // vehicle as seen before the player had looked.
    EXPECT_EQ(prefs->GetInt("carNotifyCount"), 1) << "the loop never acknowledges for the player";

    Restart();
    MakeGarage();
    Run(0.1);
    EXPECT_TRUE(badge->activeSelf()) << "still new: the player has not looked";
    // This is the acknowledgement: it stores the current total of 2 and hides the badge, and the
    // run after it finds nothing new.
    garage->SetLastCount();
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(prefs->GetInt("carNotifyCount"), 2);
    Restart();
    MakeGarage();
    Run(3.1);
    EXPECT_FALSE(badge->activeSelf());
}

// ---------------------------------------------------------------- choosing a vehicle

TEST_F(ShopWorld, ChoosingAVehiclePlaysItsFurthestLevelAndOnlyAFinishedLastLevelStartsOver) {
    // The page is built with 200 levels, so the last valid level index is 199.
    MakeGarage();
    // A furthest level inside the list is played as it is, such as 57. Level 199 is played again
    // until it has stars, and only then does the vehicle start over at 0. A stored 350 is beyond
    // the list and is held to 199.
    struct Case {
        int maxLevel;
        bool lastStarred;
        int expected;
    } cases[] = {{0, false, 0}, {57, false, 57}, {199, false, 199}, {199, true, 0}, {350, false, 199}};
    for (const Case& c : cases) {
        prefs->SetInt("maxlevel9", c.maxLevel);
        // The star key is removed when a case does not want it. The stars from the fourth case
        // would otherwise still be stored when 350 is tried.
        if (c.lastStarred)
            prefs->SetInt("9level199stars", 2);
        else
            prefs->DeleteKey("9level199stars");
        garage->ChooseCar(9);
        EXPECT_EQ(prefs->GetInt("curlevel", -1), c.expected) << c.maxLevel << " " << c.lastStarred;
        EXPECT_EQ(prefs->GetInt("lastVehicle"), 9);
        // The choice must reach the player's state in memory as well as the preferences, since
        // both the vehicle to load and the current one are checked.
        EXPECT_EQ(context->player.loadVehicleId, 9);
        EXPECT_EQ(context->player.currentChar, 9);
    }
    EXPECT_TRUE(rt::Log::Contains("Vehicle id: 9 Max level: 57"));
}

// ---------------------------------------------------------------- backgrounds

TEST_F(ShopWorld, ABackgroundBoughtAndChosenSurvivesARestartAndSoDoesTheDefault) {
    MakeShop();
    // With 500 coins, the background at 750 is refused and the one at exactly 500 is bought,
    // leaving 0.
    Coins(500);
    shop->BuyBackground(2);
    EXPECT_EQ(Coins(), 500);
    EXPECT_TRUE(popup->activeSelf());
    shop->BuyBackground(1);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(prefs->GetInt("BuyBackground1"), 1);
    // A fallback of -9 is used because -1 is a real stored value, the one for the default
    // background.
    EXPECT_EQ(prefs->GetInt("lastChoosenBackground", -9), 1);
    EXPECT_TRUE(backgrounds[1]->object().FindChild("Chosen")->activeSelf());

    Restart();
    MakeShop();
    EXPECT_TRUE(backgrounds[1]->Interactable());
    EXPECT_FALSE(LockOf(backgrounds[1])->activeSelf());
    // The background that was not bought must stay locked, so the restart restores this purchase
    // and not the whole list.
    EXPECT_TRUE(LockOf(backgrounds[0])->activeSelf());
    EXPECT_TRUE(backgrounds[1]->object().FindChild("Chosen")->activeSelf());

    // Choosing the default has to overwrite the stored 1. If it only changed the screen, the
    // bought background would return after the next restart.
    shop->ChooseBackground(-1);
    EXPECT_EQ(prefs->GetInt("lastChoosenBackground", -9), -1) << "the default is stored like any choice";
    Restart();
    MakeShop();
    EXPECT_TRUE(defaultBg->FindChild("Chosen")->activeSelf());
    EXPECT_FALSE(backgrounds[1]->object().FindChild("Chosen")->activeSelf());
}

TEST_F(ShopWorld, TheBackgroundMarkerIsOnTheFirstCoveredBackgroundNotOwned) {
    // The cheapest background is already owned, so at 400 coins the only covered price belongs to
    // an owned item and nothing is marked.
    prefs->SetInt("BuyBackground0", 1);
    MakeShop({"300", "800", "500"});
    Coins(400);
    shop->CheckMarkers();
    EXPECT_EQ(shop->markedBackground(), -1);
    EXPECT_FALSE(backgroundBadge->activeSelf());
    EXPECT_FALSE(shop->isNotification());
    // At 600 coins, index 1 costs 800 and is skipped, and index 2 at 500 is marked. The search
    // goes by list order and does not stop at the first price out of reach.
    Coins(600);
    shop->CheckMarkers();
    EXPECT_EQ(shop->markedBackground(), 2) << "the first covered one, past one the balance does not cover";
    EXPECT_TRUE(backgroundBadge->activeSelf());
    EXPECT_FALSE(backgrounds[1]->object().GetChild(4)->activeSelf());
    // At 800 coins, index 1 is covered too. It comes earlier in the list, so it takes the marker
    // from the cheaper index 2, whose own marker must go off.
    Coins(800);
    shop->CheckMarkers();
    EXPECT_EQ(shop->markedBackground(), 1);
    EXPECT_TRUE(backgrounds[1]->object().GetChild(4)->activeSelf());
    EXPECT_TRUE(backgrounds[1]->object().GetComponent<rt::ui::Outline>()->enabled());
    EXPECT_FALSE(backgrounds[2]->object().GetChild(4)->activeSelf());
    EXPECT_TRUE(backgroundBadge->activeSelf());
    EXPECT_TRUE(shop->isNotification());
}

// ---------------------------------------------------------------- pencils

TEST_F(ShopWorld, ThePencilMarkerAndBadgeTestThePencilsPrice) {
    MakeShop();
    // Three entries in the pencils list give three buttons. The default pencil is not counted.
    ASSERT_EQ(shop->pencilButtons.size(), 3u);
    EXPECT_EQ(PencilButton(1)->name, "Pencil1");
    // A price of 700 differs from the background prices, so a marker that tested the wrong price
    // would show up in the cases below.
    SetPencilPrice("700");
    struct Case {
        int coins;
        // The index of the pencil for sale, or -1 for none. A balance of 699 is one short, and 700
        // is just enough.
        int marked;
    } cases[] = {{699, -1}, {700, 0}, {999, 0}};
    for (const Case& c : cases) {
        Coins(c.coins);
        shop->CheckMarkers();
        EXPECT_EQ(shop->markedPencil(), c.marked) << c.coins;
        EXPECT_EQ(pencilBadge->activeSelf(), c.marked >= 0) << c.coins;
        // Pencil index 0 is child 1, and child 4 of that button is its marker.
        EXPECT_EQ(PencilChild(1, 4), c.marked == 0) << c.coins;
        // The overall notification covers both kinds of goods. At 699 no pencil is affordable, but
        // the background at 300 is, so it is still raised.
        EXPECT_EQ(shop->isNotification(), c.marked >= 0 || c.coins >= 300) << c.coins;
    }
    // The balance is still 999 from the last case, so ownership is the only reason left for having
    // no marker.
    for (int k = 0; k < 3; ++k)
        prefs->SetInt(game::keys::BuyPencil(k), 1);
    shop->CheckMarkers();
    EXPECT_EQ(shop->markedPencil(), -1) << "every pencil owned: no marker";
    for (int n = 0; n <= 3; ++n)
        EXPECT_FALSE(PencilChild(n, 4));
}

TEST_F(ShopWorld, BuyingAPencilChoosesItClosesTheShopAndAnOwnedOneIsChosenFree) {
    MakeShop();
    // The template's price works out as 1000, since 1500 has to become 500.
    Coins(1500);
    shop->BuyPencil(1);
    EXPECT_EQ(Coins(), 500) << "the template's price";
    EXPECT_EQ(prefs->GetInt("BuyPencil1"), 1);
    // The stored number is the index plus one, because 0 is kept for the default pencil. Buying
    // index 1 therefore stores 2.
    EXPECT_EQ(prefs->GetInt("lastChoosenPencil"), 2);
    EXPECT_FALSE(shop->object().activeSelf()) << "choosing closes the shop";
    EXPECT_FALSE(PencilChild(2, 2)) << "the lock and price are gone";
    EXPECT_TRUE(PencilChild(2, 3));

    // The purchase deactivated the shop object, so it is opened again before each further step
    // that expects it to close.
    shop->object().SetActive(true);
    // The 500 coins left do not cover a second pencil, so the popup opens and no purchase key is
    // written.
    shop->BuyPencil(0);
    EXPECT_EQ(Coins(), 500);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FALSE(prefs->HasKey("BuyPencil0"));

    // An index of -1 means the default and is stored as 0. Backgrounds differ here: their default
    // is stored as -1.
    shop->ChoosePencil(-1);
    EXPECT_EQ(prefs->GetInt("lastChoosenPencil", -1), 0);
    shop->object().SetActive(true);
    // The balance is below the price, so this succeeds only if ownership is tested before the
    // coins.
    shop->BuyPencil(1);
    EXPECT_EQ(Coins(), 500) << "an owned pencil is chosen without charging";
    EXPECT_EQ(prefs->GetInt("lastChoosenPencil"), 2);
    EXPECT_FALSE(shop->object().activeSelf());

    Restart();
    MakeShop();
    EXPECT_FALSE(PencilChild(2, 2));
    EXPECT_TRUE(PencilChild(1, 2));
    EXPECT_TRUE(PencilChild(2, 3)) << "the choice shows after a restart";
    EXPECT_FALSE(PencilChild(0, 3));
}

// ---------------------------------------------------------------- the play screens' background and pencil

TEST_F(ShopWorld, ThePlayScreenShowsTheChosenBackgroundOverTheCameraAndTheDefaultHidesIt) {
    engine.BeginBatch();
    rt::Object* cam = engine.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<rt::Camera>();
    // The orthographic size is half the view's height, so the view is 20 units high and 20 times
    // the aspect ratio wide. The size checks below use these numbers.
    camera->orthographicSize = 10;
    // The camera stands away from the origin so that a background left at x = 0 is noticed.
    cam->transform().SetPosition({30, 4, -10});
    engine.EndBatch();
    auto make = [&] {
        engine.BeginBatch();
        rt::Object* o = engine.CreateObject("ChosenBackground");
        // The renderer starts disabled, so the controller has to enable it for a valid choice and
        // leave it off for the default.
        o->AddComponent<rt::SpriteRenderer>()->SetEnabled(false);
        auto* c = o->AddComponent<BackgroundController>();
        c->backgroundSprites = {rt::AssetPath{"shop/backgrounds/sky.png"},
                                rt::AssetPath{"shop/backgrounds/snow.png"}};
        engine.EndBatch();
        Frame();
        return c;
    };
    // Two sprites make 0 and 1 the valid choices. The default, -1, hides the background silently.
    // Both 2, one past the end, and -7 hide it too, but each logs one warning.
    struct Case {
        int stored;
        int shown;
        bool warned;
    } cases[] = {{-1, -1, false}, {1, 1, false}, {2, -1, true}, {-7, -1, true}};
    for (const Case& c : cases) {
        rt::Log::Clear();
        prefs->SetInt("lastChoosenBackground", c.stored);
        BackgroundController* bg = make();
        auto* r = bg->GetComponent<rt::SpriteRenderer>();
        EXPECT_EQ(bg->shown(), c.shown) << c.stored;
        EXPECT_EQ(r->enabled(), c.shown >= 0) << "the default leaves the screen's own backdrop";
        EXPECT_EQ(LogLinesWith("not one of the 2"), c.warned ? 1 : 0) << c.stored;
        if (c.shown >= 0) {
            EXPECT_EQ(r->sprite.path, "shop/backgrounds/snow.png");
            EXPECT_EQ(bg->object().transform().position().x, 30);
            EXPECT_GE(r->size.y, 20.0f);
            // The small allowance absorbs rounding in the width, which is computed from the aspect
            // ratio.
            EXPECT_GE(r->size.x, 20.0f * camera->aspect() - 1e-3f);
        }
        engine.DestroyImmediate(&bg->object());
    }
    // A ratio of 1.33 is about 4 to 3, and on such a screen the background is scaled by 1.1.
    context->shell.screenRatio = 1.33f;
    prefs->SetInt("lastChoosenBackground", 0);
    EXPECT_FLOAT_EQ(make()->object().transform().localScale().x, 1.1f) << "a tablet-shaped screen";
}

// The stored number is used directly, with 0 as the default pencil. A 3 shows pencil 3, while 7
// and -2 fall back to 0. The warning is expected only where the number shown differs from the
// number stored.
TEST_F(ShopWorld, TheDrawingPencilShowsTheChosenPencilAndAStoredNumberBeyondTheListIsTheDefault) {
    struct Case {
        int stored;
        int shown;
    } cases[] = {{0, 0}, {3, 3}, {7, 0}, {-2, 0}};
    for (const Case& c : cases) {
        rt::Log::Clear();
        prefs->SetInt("lastChoosenPencil", c.stored);
        rt::Object* pencil = rt::Instantiate(rt::TemplateRef{rt::AssetPath{"templates/pencil.json"}});
        ASSERT_NE(pencil, nullptr);
        Frame();
        auto* controller = pencil->GetComponent<PencilController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->shown(), c.shown);
        // The sprite sits on the first child of the pencil, not on the object that holds the
        // controller.
        EXPECT_EQ(pencil->GetChild(0)->GetComponent<rt::SpriteRenderer>()->sprite.path,
                  "shop/pencils/pencil_" + std::to_string(c.shown) + ".png");
        EXPECT_EQ(LogLinesWith("stored pencil"), c.shown == c.stored ? 0 : 1);
        engine.DestroyImmediate(pencil);
    }
}

// ---------------------------------------------------------------- free coins

class FreeCoins : public ShopWorld {
protected:
    StoreBundleController* bundle = nullptr;
    rt::ui::Button* watch = nullptr;
    std::vector<rt::Object*> pages;

    // The root is built inactive and switched on only when the fields are filled, so the panel
    // opens with its pages, buttons and texts in place.
    void MakePanel(bool checkOnStart = true) {
        engine.BeginBatch();
        rt::Object* root = Ui("FreeCoins", nullptr, false);
        bundle = root->AddComponent<StoreBundleController>();
        bundle->checkOnStart = checkOnStart;
        pages.clear();
        for (int i = 0; i < 2; ++i) {
            auto* tab = Ui("Tab" + std::to_string(i), root);
            tab->AddComponent<rt::ui::Image>();
            bundle->buttons.push_back(tab->AddComponent<rt::ui::Button>());
            pages.push_back(Ui("Page" + std::to_string(i), root));
            bundle->tables.push_back(pages.back());
        }
        rt::Object* view = Ui("View", pages[1]);
        auto* scroll = view->AddComponent<rt::ui::ScrollRect>();
        // The view is 300 high and its content 900, which leaves 600 units to scroll. Without that
        // difference the scroll position would mean nothing.
        view->GetComponent<rt::ui::RectTransform>()->sizeDelta = {400, 300};
        rt::Object* content = Ui("Content", view);
        content->GetComponent<rt::ui::RectTransform>()->sizeDelta = {400, 900};
        scroll->content = content->GetComponent<rt::ui::RectTransform>();
        watch = Ui("Watch", pages[0])->AddComponent<rt::ui::Button>();
        bundle->freeCoinsButtons.push_back(watch);
        bundle->purchaseEffect = Ui("Effect", root, false);
        bundle->coinsText = Ui("Balance", root)->AddComponent<rt::ui::Text>();
        engine.EndBatch();
        root->SetActive(true);
        Frame();
    }
};

TEST_F(FreeCoins, AVideoPays100WithPerkAndBoostOncePerVideo) {
    Initialize();
    // The check at start is turned off here. The other free-coins test leaves it on and sees the
    // boost reset when no booster runs.
    MakePanel(false);
    EXPECT_FALSE(watch->Interactable()) << "no video loaded";
    FillBoth();
    Run(1.6);
    EXPECT_TRUE(watch->Interactable()) << "within 1.5 s of a video becoming ready";

    // Perk and boost are added together before they apply to the 100 coins: 20 and 100 make 120
    // percent extra, so 220. Applying one after the other would give 240.
    struct Case {
        int perk;
        float boost;
        int paid;
    } cases[] = {{0, 0, 100}, {12, 0, 112}, {20, 100, 220}};
    for (const Case& c : cases) {
        Coins(0);
        context->wallet.perkPercent = c.perk;
        context->wallet.boostPercent = c.boost;
        // Each pass plays a video, so a new one is loaded before the next request.
        net.FillRewarded(adtest::kRewarded);
        Frame();
        bundle->GetFreeCoins();
        WatchRewarded();
        EXPECT_EQ(Coins(), c.paid) << c.perk << " " << c.boost;
        EXPECT_EQ(bundle->coinsText->text, std::to_string(c.paid));
        EXPECT_TRUE(bundle->purchaseEffect->activeSelf());
        // A second reward from the same video pays nothing more.
        net.EarnReward();
        Frame();
        EXPECT_EQ(Coins(), c.paid);
    }
    // The network reported two rewards in each of the three passes, but only one per video counts.
    EXPECT_EQ(bundle->paid(), 3);
}

TEST_F(FreeCoins, OpeningThePanelKeepsARunningBoostersBoostAndATabScrollsToItsTop) {
    context->wallet.boostPercent = 100;
    // The stored time is an hour ahead, so the booster is still running and its 100 percent stays.
    // Further down, an hour in the past means it has ended and the boost goes to 0. The text is
    // written in the current culture's format.
    prefs->SetString("startCollectBooster", rt::Culture::Current().Format(rt::Clock::Now().AddHours(1)));
    MakePanel();
    EXPECT_EQ(game::MultiplyVariables::permanentPercentage.get(), 100.0f);
    Restart();
    // Set again so that a result of 0 can only come from the panel's own reset.
    context->wallet.boostPercent = 100;
    prefs->SetString("startCollectBooster", rt::Culture::Current().Format(rt::Clock::Now().AddHours(-1)));
    MakePanel();
    EXPECT_EQ(game::MultiplyVariables::permanentPercentage.get(), 0.0f)
        << "no booster runs: the boost is reset";

    auto* scroll = pages[1]->GetChild(0)->GetComponent<rt::ui::ScrollRect>();
    // A vertical position of 0 is the bottom and 1 the top, so opening the tab has to move the
    // view all the way up.
    scroll->SetVerticalNormalizedPosition(0);
    bundle->EnableTable(1);
    EXPECT_FALSE(pages[0]->activeSelf());
    EXPECT_TRUE(pages[1]->activeSelf());
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1.0f);
}

} // namespace
