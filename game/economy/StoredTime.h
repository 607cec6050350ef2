#pragma once
// Moments kept in the preference store as culture date-time text, read against the game's clock.
#include "runtime/storage/DateTime.h"

#include <string>
#include <string_view>

namespace game {

// The stored moment; a missing key (or text the culture cannot read, which the parser logs) reads as
// now, written as text and read back like a stored one.
rt::DateTime ReadStoredTime(std::string_view key);
void WriteStoredTime(std::string_view key, const rt::DateTime& t);
// "H:M:S" of a span, without leading zeros (3:5:7); a span in the past shows as 00:00:00.
std::string SpanText(double seconds);

} // namespace game
