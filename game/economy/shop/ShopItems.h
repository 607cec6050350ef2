#pragma once
// What the shop's pages share: prices and unlock thresholds read from an item's Id, the balance, and
// showing or hiding an item's numbered children.
#include <cstdint>
#include <optional>
#include <string_view>

namespace rt {
class Object;
namespace ui {
class Text;
}
} // namespace rt

namespace game::shop {

// The whole number in the Id on `item`. Anything else (no Id, "12a", "", "1e3", out of range) is
// none; `who` names the caller in the one log line it then writes (empty: no line).
std::optional<int> IdNumber(const rt::Object* item, std::string_view who);

int32_t Balance();
// A price the balance covers; an unreadable price is never covered.
bool Covers(std::optional<int> price);
// Charges a price and refreshes the endless screen's label when there is one.
void Charge(int price);

rt::Object* Child(rt::Object* o, int index);
void Show(rt::Object* o, bool shown);
void ShowChild(rt::Object* o, int index, bool shown);
void ShowBalance(rt::ui::Text* label);

} // namespace game::shop
