/*
 * Runs the shop panel: it builds the pencil buttons from a template, wires the clicks, restores
 * locks and chosen marks, and handles buying and choosing. Ownership lives in the prefs, one key
 * per item with 1 for owned, and is read again at each check rather than cached. A purchase reads
 * the price from the item's Id, tests it against the balance, then either opens the popup or
 * chooses, charges and stores. Backgrounds are known by their index, while a pencil has a shop
 * index and a pencil number one higher.
 */
#include "game/economy/shop/VehicleBackgroundChanger.h"

#include "game/base/PrefKeys.h"
#include "game/economy/shop/BackgroundController.h"
#include "game/economy/shop/PencilController.h"
#include "game/economy/shop/ShopItems.h"
#include "game/economy/shop/VehicleManager.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

#include <string>

namespace game {

namespace {
// Child positions inside an item's button. They must match the order of children in the template
// and the scene, as nothing checks what a child really is.
constexpr int kPencilPicture = 1;
constexpr int kPencilLock = 2;
constexpr int kChosenMark = 3;
constexpr int kMarker = 4;
// Backgrounds have their own layout: child 2 is the chosen mark here, but the lock on a pencil
// button, so the two sets of constants cannot be swapped.
constexpr int kBackgroundChosen = 2;

void Tint(const rt::Handle<rt::ui::Button>& b, const rt::Color& c) {
    if (!b) return;
    if (auto* g = b->GetComponent<rt::ui::Image>()) g->color = c;
}

void SetOutline(rt::Object& o, bool on) {
    // An object may carry several Outline components, and they are switched together.
    for (auto* outline : o.GetComponents<rt::ui::Outline>())
        outline->SetEnabled(on);
}
} // namespace

void VehicleBackgroundChanger::Awake() {
    instance = this;
}

void VehicleBackgroundChanger::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool VehicleBackgroundChanger::PencilOwned(int k) const {
    return Prefs().GetInt(keys::BuyPencil(k), 0) == 1;
}

bool VehicleBackgroundChanger::BackgroundOwned(int i) const {
    return Prefs().GetInt(keys::BuyBackground(i), 0) == 1;
}

void VehicleBackgroundChanger::Start() {
    // Comes first because it creates the pencil buttons that the chosen mark and the markers below
    // are shown on.
    SetListenersForBuying();
    CheckBuyedBackgrounds();
    // One more than the buyable pencils, since number 0 is the default: with five pencils the
    // count is 6 and the valid numbers are 0 to 5.
    MarkChosenPencil(PencilController::StoredPencil(static_cast<int>(pencils.size()) + 1));
    MarkChosenBackground(BackgroundController::StoredBackground(static_cast<int>(backgroundButtons.size())));
    // Set only after the buttons exist; from here on OnEnable does the check at each opening.
    started_ = true;
    CheckMarkers();
}

void VehicleBackgroundChanger::OnEnable() {
    // Before the first start the pencil buttons do not exist yet; Start checks then.
    if (!started_) return;
    CheckMarkers();
    // The vehicle list has its own balance label and locks, which may be out of date after the
    // time the shop was closed.
    if (auto* garage = VehicleManager::instance.get()) garage->Refresh();
}

void VehicleBackgroundChanger::SetListenersForBuying() {
    for (int i = 0; i < static_cast<int>(backgroundButtons.size()); ++i) {
        auto& b = backgroundButtons[static_cast<std::size_t>(i)];
        if (!b) continue;
        // The button itself chooses the background, while the button on its "Lock" child buys it.
        // The index is captured by value, so each listener keeps its own.
        b->onClick.AddListener([this, i] { ChooseBackground(i); });
        if (rt::Object* lock = b->object().FindChild("Lock"))
            if (auto* lb = lock->GetComponent<rt::ui::Button>())
                lb->onClick.AddListener([this, i] { BuyBackground(i); });
    }
    pencilButtons.clear();
    rt::Object* content = pencilsContent.get();
    if (content && !pencilButtonTemplate.empty()) {
        for (int k = 0; k < static_cast<int>(pencils.size()); ++k) {
            rt::Object* o =
                rt::Instantiate(pencilButtonTemplate, std::nullopt, std::nullopt, &content->transform());
            // Stopping, rather than skipping one, keeps the positions aligned: pencilButtons[k]
            // goes with pencils[k] and with child k + 1 of the content.
            if (!o) break;
            o->name = "Pencil" + std::to_string(k + 1);
            auto* button = o->GetComponent<rt::ui::Button>();
            // Pushed even when the object has no Button, so that later entries keep their index;
            // users of the list test for null.
            pencilButtons.push_back(button);
            if (PencilOwned(k)) shop::ShowChild(o, kPencilLock, false);
            auto* place = o->GetComponent<rt::ui::RectTransform>();
            // Child 0 is the default pencil's button, placed in the scene. Its anchors and pivot
            // are copied first so that the positions are measured from the same point.
            rt::Object* first = content->GetChild(0);
            auto* origin = first ? first->GetComponent<rt::ui::RectTransform>() : nullptr;
            if (place && origin) {
                place->anchorMin = origin->anchorMin;
                place->anchorMax = origin->anchorMax;
                place->pivot = origin->pivot;
                // With the default step of 220, the third buyable pencil (k = 2) lands 660 to the
                // right of the default one.
                place->anchoredPosition = origin->anchoredPosition + pencilStep * static_cast<float>(k + 1);
            }
            if (rt::Object* picture = shop::Child(o, kPencilPicture))
                if (auto* image = picture->GetComponent<rt::ui::Image>())
                    image->sprite = pencils[static_cast<std::size_t>(k)];
            if (button) button->onClick.AddListener([this, k] { BuyPencil(k); });
        }
    }
    if (vehicleButton) vehicleButton->onClick.AddListener([this] { EnableTable(0); });
    if (backgroundButton) backgroundButton->onClick.AddListener([this] { EnableTable(1); });
    if (pencilButton) pencilButton->onClick.AddListener([this] { EnableTable(2); });
}

void VehicleBackgroundChanger::CheckBuyedBackgrounds() {
    for (int i = 0; i < static_cast<int>(backgroundButtons.size()); ++i) {
        auto& b = backgroundButtons[static_cast<std::size_t>(i)];
        // This pass only opens what is owned; it does not lock anything, so other buttons keep the
        // state they came with.
        if (!b || !BackgroundOwned(i)) continue;
        b->SetInteractable(true);
        if (rt::Object* lock = b->object().FindChild("Lock")) lock->SetActive(false);
    }
}

void VehicleBackgroundChanger::CheckMarkers() {
    // Pencils: the first one not owned carries the marker when its price is covered.
    rt::Object* content = pencilsContent.get();
    markedPencil_ = -1;
    // Clears the marker on the whole row, the default pencil included, before one is set again.
    for (int c = 0, n = content ? content->childCount() : 0; c < n; ++c)
        shop::ShowChild(content->GetChild(c), kMarker, false);
    for (int k = 0; k < static_cast<int>(pencilButtons.size()); ++k) {
        if (PencilOwned(k)) continue;
        rt::Object* b = pencilButtons[static_cast<std::size_t>(k)]
                            ? &pencilButtons[static_cast<std::size_t>(k)]->object()
                            : nullptr;
        // Only the first pencil not owned is tested, as the buyable pencils share one price: if
        // this one is too dear, so are the rest. The empty name keeps IdNumber from logging at
        // each opening.
        if (shop::Covers(shop::IdNumber(b, ""))) {
            markedPencil_ = k;
            shop::ShowChild(b, kMarker, true);
            rt::Log::Info("Set pencil active index: " + std::to_string(k + 1));
            shop::Show(pencilsNotification.get(), true);
        } else {
            shop::Show(pencilsNotification.get(), false);
        }
        break;
    }

    // Backgrounds: the first one not owned that the balance covers.
    markedBackground_ = -1;
    for (int i = 0; i < static_cast<int>(backgroundButtons.size()); ++i) {
        auto& b = backgroundButtons[static_cast<std::size_t>(i)];
        if (!b) continue;
        // The old marker and outline go before the skip below, so that buttons after the marked
        // one are cleared too.
        shop::ShowChild(&b->object(), kMarker, false);
        SetOutline(b->object(), false);
        if (markedBackground_ >= 0 || BackgroundOwned(i)) continue;
        // Prices differ here, so the search goes on past a background that costs too much. With a
        // balance of 400 and prices of 500 and 300, index 0 turns the badge off, then index 1
        // takes the marker and turns it on, and later buttons leave it alone.
        if (shop::Covers(shop::IdNumber(&b->object(), ""))) {
            markedBackground_ = i;
            shop::ShowChild(&b->object(), kMarker, true);
            SetOutline(b->object(), true);
            shop::Show(backgroundsNotification.get(), true);
        } else {
            shop::Show(backgroundsNotification.get(), false);
        }
    }
    UpdateCoins();
}

void VehicleBackgroundChanger::EnableTable(int index) {
    // A wrong index leaves the open tab as it is; otherwise exactly one list is shown.
    if (index < 0 || index > 2) return;
    tab_ = index;
    Tint(vehicleButton, index == 0 ? activeColor : deactiveColor);
    Tint(backgroundButton, index == 1 ? activeColor : deactiveColor);
    Tint(pencilButton, index == 2 ? activeColor : deactiveColor);
    shop::Show(vehicleList.get(), index == 0);
    shop::Show(backgroundList.get(), index == 1);
    shop::Show(pencilsList.get(), index == 2);
}

void VehicleBackgroundChanger::ChooseBackground(int n) {
    // A negative n stands for the default background and lights its own mark instead of one in the
    // list.
    BackgroundController::Choose(n);
    MarkChosenBackground(n);
}

void VehicleBackgroundChanger::BuyBackground(int n) {
    if (n < 0 || n >= static_cast<int>(backgroundButtons.size()) ||
        !backgroundButtons[static_cast<std::size_t>(n)])
        return;
    auto& b = backgroundButtons[static_cast<std::size_t>(n)];
    // With an unreadable price nothing is charged or chosen and no popup opens; IdNumber logs it
    // under the name given here.
    if (const auto price = shop::IdNumber(&b->object(), "VehicleBackgroundChanger")) {
        if (!shop::Covers(price)) {
            shop::Show(notCoinsPopup.get(), true);
        } else {
            ChooseBackground(n);
            shop::Charge(*price);
            b->SetInteractable(true);
            if (rt::Object* lock = b->object().FindChild("Lock")) lock->SetActive(false);
            // Must be stored before CheckMarkers, which reads ownership from the prefs and would
            // otherwise treat this background as still for sale. The charge has to precede it too,
            // so that the marker follows the reduced balance.
            Prefs().SetInt(keys::BuyBackground(n), 1);
            rt::Log::Info("Bought background " + std::to_string(n) + " for " + std::to_string(*price));
            CheckMarkers();
        }
    }
    UpdateCoins();
}

void VehicleBackgroundChanger::BuyPencil(int n) {
    if (n < 0 || n >= static_cast<int>(pencilButtons.size())) return;
    // One click handler serves both cases: a pencil already owned is only chosen, at no cost.
    if (PencilOwned(n)) {
        ChoosePencil(n);
        return;
    }
    rt::Object* b = pencilButtons[static_cast<std::size_t>(n)]
                        ? &pencilButtons[static_cast<std::size_t>(n)]->object()
                        : nullptr;
    if (const auto price = shop::IdNumber(b, "VehicleBackgroundChanger")) {
        if (!shop::Covers(price)) {
            shop::Show(notCoinsPopup.get(), true);
        } else {
            // This also deactivates the shop object, but the method runs on to charge and store
            // the purchase. CheckMarkers is not needed here, since OnEnable runs it at the next
            // opening.
            ChoosePencil(n);
            shop::Charge(*price);
            shop::ShowChild(b, kPencilLock, false);
            Prefs().SetInt(keys::BuyPencil(n), 1);
            rt::Log::Info("Bought pencil " + std::to_string(n + 1) + " for " + std::to_string(*price));
        }
    }
    UpdateCoins();
}

void VehicleBackgroundChanger::ChoosePencil(int n) {
    // From shop index to pencil number: buyable pencil 0 is stored as 1, because 0 is the default.
    // The ownership key keeps the shop index.
    const int m = n + 1;
    PencilController::Choose(m);
    MarkChosenPencil(m);
    // Choosing a pencil closes the shop, while choosing a background leaves it open.
    object().SetActive(false);
}

void VehicleBackgroundChanger::MarkChosenPencil(int number) {
    rt::Object* content = pencilsContent.get();
    for (int c = 0, count = content ? content->childCount() : 0; c < count; ++c)
        shop::ShowChild(content->GetChild(c), kChosenMark, false);
    // The pencil number is also the child index in the content, with the default at 0. Child
    // returns null for a number outside the row, and then no pencil is marked.
    shop::ShowChild(shop::Child(content, number), kChosenMark, true);
}

void VehicleBackgroundChanger::MarkChosenBackground(int index) {
    for (int i = 0; i < static_cast<int>(backgroundButtons.size()); ++i)
        if (auto& b = backgroundButtons[static_cast<std::size_t>(i)])
            shop::ShowChild(&b->object(), kBackgroundChosen, i == index);
    // Index -1 matches no button in the loop, so only the default's mark is lit; an index of 0 or
    // more turns that mark off.
    shop::ShowChild(defaultBackgroundButton.get(), kBackgroundChosen, index < 0);
}

// Works from the prefs, the prices and the balance, not from the markers, so the vehicle list's
// badge loop can ask at any balance change without a CheckMarkers in between. One covered item not
// yet owned is enough.
bool VehicleBackgroundChanger::isNotification() const {
    for (int k = 0; k < static_cast<int>(pencilButtons.size()); ++k) {
        const auto& b = pencilButtons[static_cast<std::size_t>(k)];
        if (!PencilOwned(k) && b && shop::Covers(shop::IdNumber(&b->object(), ""))) return true;
    }
    for (int i = 0; i < static_cast<int>(backgroundButtons.size()); ++i) {
        const auto& b = backgroundButtons[static_cast<std::size_t>(i)];
        if (!BackgroundOwned(i) && b && shop::Covers(shop::IdNumber(&b->object(), ""))) return true;
    }
    return false;
}

void VehicleBackgroundChanger::UpdateCoins() {
    shop::ShowBalance(coinsText.get());
}

// pencilButtons is not registered, as SetListenersForBuying fills it at run time.
RT_REGISTER_COMPONENT(VehicleBackgroundChanger, "VehicleBackgroundChanger") {
    t.Field("coinsText", &VehicleBackgroundChanger::coinsText);
    t.Field("backgroundButtons", &VehicleBackgroundChanger::backgroundButtons);
    t.Field("vehicleButton", &VehicleBackgroundChanger::vehicleButton);
    t.Field("backgroundButton", &VehicleBackgroundChanger::backgroundButton);
    t.Field("pencilButton", &VehicleBackgroundChanger::pencilButton);
    t.Field("activeColor", &VehicleBackgroundChanger::activeColor);
    t.Field("deactiveColor", &VehicleBackgroundChanger::deactiveColor);
    t.Field("notCoinsPopup", &VehicleBackgroundChanger::notCoinsPopup);
    t.Field("vehicleList", &VehicleBackgroundChanger::vehicleList);
    t.Field("backgroundList", &VehicleBackgroundChanger::backgroundList);
    t.Field("pencilsList", &VehicleBackgroundChanger::pencilsList);
    t.Field("vehicleNotification", &VehicleBackgroundChanger::vehicleNotification);
    t.Field("pencilsNotification", &VehicleBackgroundChanger::pencilsNotification);
    t.Field("backgroundsNotification", &VehicleBackgroundChanger::backgroundsNotification);
    t.Field("defaultBackgroundButton", &VehicleBackgroundChanger::defaultBackgroundButton);
    t.Field("pencilsContent", &VehicleBackgroundChanger::pencilsContent);
    t.Field("pencilButtonTemplate", &VehicleBackgroundChanger::pencilButtonTemplate);
    t.Field("pencils", &VehicleBackgroundChanger::pencils);
    t.Field("pencilStep", &VehicleBackgroundChanger::pencilStep);
    t.Method("EnableTable", &VehicleBackgroundChanger::EnableTable);
    t.Method("ChooseBackground", &VehicleBackgroundChanger::ChooseBackground);
    t.Method("BuyBackground", &VehicleBackgroundChanger::BuyBackground);
    t.Method("BuyPencil", &VehicleBackgroundChanger::BuyPencil);
    t.Method("ChoosePencil", &VehicleBackgroundChanger::ChoosePencil);
    t.Method("UpdateCoins", &VehicleBackgroundChanger::UpdateCoins);
    t.Method("CheckMarkers", &VehicleBackgroundChanger::CheckMarkers);
    t.Inspect([](const VehicleBackgroundChanger& s, rt::Json& out) {
        out["tab"] = s.tab();
        out["markedBackground"] = s.markedBackground();
        out["markedPencil"] = s.markedPencil();
        out["notification"] = s.isNotification();
    });
}

} // namespace game
