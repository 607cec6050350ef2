/*
 * Helpers that read an item's price, compare it with the coin balance, charge it, and toggle an
 * item's children. The balance is the static EndlessManager::coins, so callers share one value,
 * and null objects or labels are skipped quietly.
 */
#include "game/economy/shop/ShopItems.h"

#include "game/base/GameContext.h"
#include "game/economy/EndlessManager.h"
#include "game/ui/Id.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Text.h"

#include <charconv>
#include <string>

namespace game::shop {

std::optional<int> IdNumber(const rt::Object* item, std::string_view who) {
    if (!item) return std::nullopt;
    const auto* label = item->GetComponent<Id>();
    int value = 0;
    bool ok = false;
    if (label && !label->id.empty()) {
        const char* first = label->id.data();
        const char* last = first + label->id.size();
        auto [end, ec] = std::from_chars(first, last, value);
        // The end check refuses trailing text, and from_chars itself refuses a leading space or
        // plus. "-5" parses but fails value >= 0, while "0" passes as a free price.
        ok = ec == std::errc{} && end == last && value >= 0;
    }
    if (ok) return value;
    if (!who.empty())
        rt::Log::Warning(std::string(who) + ": '" + item->Path() + "' has Id '" + (label ? label->id : "") +
                         "', not a whole number; it cannot be bought");
    return std::nullopt;
}

int32_t Balance() {
    return EndlessManager::coins;
}

bool Covers(std::optional<int> price) {
    return price && Balance() >= *price;
}

void Charge(int price) {
    // SetCoins takes a change, not a new total, hence the minus sign. It comes before UpdateCoins
    // so that the endless label shows the reduced balance.
    EndlessManager::SetCoins(-price);
    if (auto* endless = EndlessManager::instance.get()) endless->UpdateCoins();
}

rt::Object* Child(rt::Object* o, int index) {
    if (!o || index < 0 || index >= o->childCount()) return nullptr;
    return o->GetChild(index);
}

void Show(rt::Object* o, bool shown) {
    if (o) o->SetActive(shown);
}

void ShowChild(rt::Object* o, int index, bool shown) {
    Show(Child(o, index), shown);
}

void ShowBalance(rt::ui::Text* label) {
    if (label) label->text = std::to_string(Balance());
}

} // namespace game::shop
