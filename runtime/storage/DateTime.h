#pragma once
// Local wall-clock time with 1-second resolution, as the game stores it in text.
#include <compare>
#include <cstdint>

namespace rt {

struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    static DateTime Now();                      // local time now
    static DateTime FromUnixSeconds(int64_t t); // converted to local
    int64_t ToUnixSeconds() const;              // interpreting the fields as local time

    // Arithmetic is on the wall-clock fields (a day is always 86400 s, DST shifts are not applied),
    // so results do not depend on the time zone. Rounded to the nearest second and clamped to
    // years 1..9999; a non-finite amount leaves the time unchanged.
    DateTime AddSeconds(double s) const;
    DateTime AddHours(double h) const;
    DateTime AddDays(double d) const;
    double SecondsSince(const DateTime& earlier) const; // this - earlier, in seconds

    // A real calendar date (years 1..9999) and time of day.
    bool IsValid() const;
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month); // 0 for a month outside 1..12

    auto operator<=>(const DateTime&) const = default;
};

} // namespace rt
