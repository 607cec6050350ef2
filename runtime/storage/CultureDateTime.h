#pragma once
// Dates as the game stores them: text in a culture's general date-time format (short date + long
// time), parsed back with the same culture. Times are local.
#include "runtime/storage/DateTime.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace rt {

class Culture {
public:
    static const Culture& Current();               // default "en-US"
    static bool SetCurrent(std::string_view name); // false (and a log line) for an unknown name
    // Names match ignoring ASCII case, and '_' stands for '-' (as in "en_US" from a locale variable).
    static const Culture* Find(std::string_view name);

    const std::string& Name() const { return name_; }
    std::string Format(const DateTime& t) const; // general format
    // nullopt when the text does not parse in this culture; logs one line naming the text and culture.
    std::optional<DateTime> Parse(std::string_view text) const;

private:
    friend struct CultureTable;
    Culture(std::string name, std::string pattern) : name_(std::move(name)), pattern_(std::move(pattern)) {}

    std::string name_;
    // Custom pattern letters: yyyy year, M/MM month, d/dd day, H/HH 24-hour, h/hh 12-hour, mm, ss,
    // tt AM/PM; anything else is literal. A single letter means "no padding" when formatting and
    // "1 or 2 digits" when parsing.
    std::string pattern_;
};

} // namespace rt
