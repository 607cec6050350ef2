#pragma once
// The shop: its three tabs (vehicles, backgrounds, pencils), buying and choosing backgrounds and
// pencils, and the markers and badges that point to the first item the balance covers.
#include "game/base/ContextValue.h"
#include "runtime/content/Assets.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/core/Math.h"

#include <vector>

namespace rt {
class Object;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace rt

namespace game {

class VehicleBackgroundChanger : public rt::Component {
public:
    static inline InstanceSlot<VehicleBackgroundChanger> instance;

    rt::Handle<rt::ui::Text> coinsText;
    // Child 0 the picture, child 2 the chosen mark, child 4 the marker; a "Lock" child while not
    // owned; an Id with the price; an Outline lit with the marker.
    std::vector<rt::Handle<rt::ui::Button>> backgroundButtons;
    // The default background's button (bound to ChooseBackground(-1)); its child 2 is the chosen mark.
    rt::Handle<rt::Object> defaultBackgroundButton;
    rt::Handle<rt::ui::Button> vehicleButton;
    rt::Handle<rt::ui::Button> backgroundButton;
    rt::Handle<rt::ui::Button> pencilButton;
    rt::Color activeColor{1, 0.8f, 0.2f, 1};
    rt::Color deactiveColor{1, 1, 1, 1};
    rt::Handle<rt::Object> notCoinsPopup;
    rt::Handle<rt::Object> vehicleList;
    rt::Handle<rt::Object> backgroundList;
    rt::Handle<rt::Object> pencilsList;
    rt::Handle<rt::Object> vehicleNotification;
    rt::Handle<rt::Object> pencilsNotification;
    rt::Handle<rt::Object> backgroundsNotification;
    // Child 0 is the default pencil's button; the buyable pencils' buttons follow it.
    rt::Handle<rt::Object> pencilsContent;
    // Child 1 the picture, child 2 the lock and price, child 3 the chosen mark, child 4 the marker;
    // its Id holds the price every buyable pencil shares.
    rt::TemplateRef pencilButtonTemplate;
    std::vector<rt::AssetPath> pencils;
    // Each pencil button sits this far on from the one before it.
    rt::Vec2 pencilStep{220, 0};
    std::vector<rt::Handle<rt::ui::Button>> pencilButtons;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    void EnableTable(int index);
    void ChooseBackground(int n);
    void BuyBackground(int n);
    void BuyPencil(int n);
    void ChoosePencil(int n);
    bool isNotification() const;
    void UpdateCoins();
    void CheckBuyedBackgrounds();
    void SetListenersForBuying();
    // The markers and badges, as when the shop opens.
    void CheckMarkers();

    // Read by tests and the driver: the marked background and pencil (shop index), -1 for none.
    int markedBackground() const { return markedBackground_; }
    int markedPencil() const { return markedPencil_; }
    int tab() const { return tab_; }

private:
    void MarkChosenPencil(int number);
    void MarkChosenBackground(int index);
    bool PencilOwned(int k) const;
    bool BackgroundOwned(int i) const;
    bool started_ = false;
    int markedBackground_ = -1;
    int markedPencil_ = -1;
    int tab_ = 0;
};

} // namespace game
