/*
 * Converts between calendar fields, Unix seconds and a count of civil seconds that knows no time
 * zone. Arithmetic turns the fields into that count, adds to it, clamps it and splits it back into
 * fields. Only the Unix conversions consult the local zone, through localtime_r and mktime.
 */
#include "runtime/storage/DateTime.h"

#include <cmath>
#include <ctime>

namespace rt {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The offset makes 1970-01-01 day 0: era 4, yoe 369, doy 306 and doe 135080 give 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out leap days before dividing. For the last day of an era, doe 146096,
    // this is 145999 / 365 = 399; a plain division would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// The fields as seconds on a zone-free timeline; only differences of these are meaningful.
int64_t CivilSeconds(const DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + int64_t{t.hour} * 3600 +
           int64_t{t.minute} * 60 + t.second;
}

const int64_t kMinCivil = CivilSeconds(DateTime{1, 1, 1, 0, 0, 0});
const int64_t kMaxCivil = CivilSeconds(DateTime{9999, 12, 31, 23, 59, 59});

DateTime FromCivilSeconds(int64_t s) {
    if (s < kMinCivil) s = kMinCivil;
    if (s > kMaxCivil) s = kMaxCivil;
    int64_t days = s / kSecondsPerDay;
    int64_t rem = s % kSecondsPerDay;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 becomes day -1 with
    // 86399 seconds, or 1969-12-31 23:59:59.
    if (rem < 0) {
        rem += kSecondsPerDay;
        --days;
    }
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem / 60 % 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

} // namespace

DateTime DateTime::Now() {
    return FromUnixSeconds(static_cast<int64_t>(std::time(nullptr)));
}

DateTime DateTime::FromUnixSeconds(int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    // localtime_r fails when the year does not fit its int field, so the sign picks which end to
    // clamp to.
    if (!localtime_r(&tt, &tm)) return t < 0 ? FromCivilSeconds(kMinCivil) : FromCivilSeconds(kMaxCivil);
    DateTime r{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    // A leap second from the zone database would make an unparseable time; fold it into :59.
    if (r.second > 59) r.second = 59;
    if (!r.IsValid()) return FromCivilSeconds(CivilSeconds(r));
    return r;
}

// Fields are not checked: mktime normalizes its own copy, so month 13 counts as January of the
// next year.
int64_t DateTime::ToUnixSeconds() const {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1; // let the zone rules decide whether DST applies at this moment
    return static_cast<int64_t>(std::mktime(&tm));
}

DateTime DateTime::AddSeconds(double s) const {
    if (!std::isfinite(s)) return *this;
    // Anything beyond the representable span clamps; keep the rounding inside int64 range.
    constexpr double kSpan = 4.0e11;
    // Years 1 to 9999 span about 3.16e11 seconds, so this limit cuts only amounts that
    // FromCivilSeconds would clamp anyway.
    if (s > kSpan) s = kSpan;
    if (s < -kSpan) s = -kSpan;
    return FromCivilSeconds(CivilSeconds(*this) + std::llround(s));
}

DateTime DateTime::AddHours(double h) const {
    return AddSeconds(h * 3600.0);
}
DateTime DateTime::AddDays(double d) const {
    return AddSeconds(d * 86400.0);
}

double DateTime::SecondsSince(const DateTime& earlier) const {
    return static_cast<double>(CivilSeconds(*this) - CivilSeconds(earlier));
}

bool DateTime::IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DateTime::DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must come before the table lookup, which would otherwise read outside kDays.
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool DateTime::IsValid() const {
    // The month is tested before the day, whose upper limit depends on it: 2024-02-29 passes and
    // 2023-02-29 does not.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

} // namespace rt
