// Date-time arithmetic and the culture text formats dates are stored in.
#include "runtime/storage/CultureDateTime.h"
#include "runtime/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>

namespace {
using rt::Culture;
using rt::DateTime;

// Checks DateTime's calendar arithmetic, its conversion to and from Unix seconds, and each
// culture's Format and Parse. Tests mostly loop over tables of cases, with SCOPED_TRACE naming the
// failing row. Show turns a DateTime into fixed-width text without the culture code under test, so
// a mismatch prints as two readable dates. The current culture, the log and the TZ variable belong
// to the whole process: the fixtures put the culture and TZ back after each test, and log checks
// take Log::Count() first and look only at later lines.
std::string Show(const DateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// Drives the round-trip and mangled-input loops, so a new culture is covered by those two only
// once its name is added here.
const char* const kCultures[] = {"en-US", "en-GB", "de-DE", "fr-FR", "ru-RU", "ja-JP", ""};

// A missing name fails the test but does not stop it, because EXPECT_NE carries on. The current
// culture stands in so that callers never get a reference made from a null pointer.
const Culture& Get(const char* name) {
    const Culture* c = Culture::Find(name);
    EXPECT_NE(c, nullptr) << name;
    return c ? *c : Culture::Current();
}

class CultureTest : public ::testing::Test {
protected:
    void SetUp() override { rt::Log::SetEcho(false); }
    // SetCurrent changes the whole process, so without this reset a test that ends on another
    // culture would hand it to the next one. The test that expects en-US at its start depends on
    // it.
    void TearDown() override { Culture::SetCurrent("en-US"); }
};

// ---- DateTime arithmetic ------------------------------------------------------------------------

struct AddCase {
    DateTime start;
    double seconds;
    DateTime expected;
};

// Results are whole seconds, and a NaN amount leaves the start unchanged. The clamp stops at the
// first or last second of the range: five seconds past the start of year 1, minus ten, gives
// 00:00:00 of that same day. Going back 365 days from 1 January 2026 lands exactly on 1 January
// 2025, because 2025 is not a leap year.
const AddCase kAddCases[] = {
    {{2024, 2, 28, 23, 59, 59}, 1, {2024, 2, 29, 0, 0, 0}},   // into a leap day
    {{2023, 2, 28, 12, 0, 0}, 86400, {2023, 3, 1, 12, 0, 0}}, // no leap day
    {{2100, 2, 28, 0, 0, 0}, 86400, {2100, 3, 1, 0, 0, 0}},   // century, not leap
    {{2000, 2, 28, 0, 0, 0}, 86400, {2000, 2, 29, 0, 0, 0}},  // 400-year, leap
    {{2026, 12, 31, 23, 0, 0}, 3600, {2027, 1, 1, 0, 0, 0}},  // year end
    {{2024, 3, 1, 0, 0, 0}, -1, {2024, 2, 29, 23, 59, 59}},   // backwards
    {{2026, 1, 1, 0, 0, 0}, -86400 * 365.0, {2025, 1, 1, 0, 0, 0}},
    {{2026, 6, 15, 10, 0, 0}, 0.6, {2026, 6, 15, 10, 0, 1}}, // rounds to the nearest second
    {{2026, 6, 15, 10, 0, 0}, 0.4, {2026, 6, 15, 10, 0, 0}},
    {{1, 1, 1, 0, 0, 5}, -10, {1, 1, 1, 0, 0, 0}}, // clamps at the ends
    {{9999, 12, 31, 23, 59, 0}, 1e12, {9999, 12, 31, 23, 59, 59}},
    {{2026, 6, 15, 10, 0, 0}, std::numeric_limits<double>::quiet_NaN(), {2026, 6, 15, 10, 0, 0}},
};

TEST(DateTimeTest, AddSecondsWalksTheCalendar) {
    for (const AddCase& c : kAddCases) {
        SCOPED_TRACE(Show(c.start) + " + " + std::to_string(c.seconds));
        const DateTime got = c.start.AddSeconds(c.seconds);
        EXPECT_EQ(Show(got), Show(c.expected));
        EXPECT_TRUE(got.IsValid());
    }
}

TEST(DateTimeTest, HoursDaysAndDifferencesAgree) {
    // The expected sums treat every day as 86400 seconds, whatever local clocks do on that date.
    const DateTime t{2026, 3, 29, 1, 30, 0};
    EXPECT_EQ(t.AddHours(1.5), t.AddSeconds(5400));
    EXPECT_EQ(t.AddDays(-0.5), t.AddSeconds(-43200));
    // 365 days lead to 29 March 2027, as no 29 February lies between, and the 366th to 30 March.
    EXPECT_EQ(Show(t.AddDays(366)), "2027-03-30 01:30:00");
    // Whole numbers only, because AddSeconds rounds to the second and a fraction would not come
    // back. A double holds each of them exactly, so the comparison needs no tolerance, and even
    // the step of -1000 days stays far from the clamped ends.
    for (double s : {0.0, 1.0, -1.0, 59.0, 86399.0, 86400.0 * 400, -86400.0 * 1000}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(t.AddSeconds(s).SecondsSince(t), s);
    }
    // The span covers all of 2024, a leap year, hence 366 days.
    EXPECT_EQ((DateTime{2025, 1, 1, 0, 0, 0}).SecondsSince(DateTime{2024, 1, 1, 0, 0, 0}), 366.0 * 86400);
}

TEST(DateTimeTest, OrderingFollowsTheCalendar) {
    // In the first two pairs the earlier moment has the larger day or month, so comparing fields
    // in the wrong order would fail. The extra parentheses are needed because the preprocessor
    // would otherwise split the macro's arguments at the commas inside the braces.
    EXPECT_LT((DateTime{2026, 1, 31, 23, 59, 59}), (DateTime{2026, 2, 1, 0, 0, 0}));
    EXPECT_LT((DateTime{2025, 12, 31, 0, 0, 0}), (DateTime{2026, 1, 1, 0, 0, 0}));
    EXPECT_GT((DateTime{2026, 1, 1, 0, 0, 1}), (DateTime{2026, 1, 1, 0, 0, 0}));
}

// The local-time conversions under fixed zones (POSIX rules, so no zone database is needed).
class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies the text, since the pointer from getenv may not survive the setenv calls that
        // follow.
        if (const char* tz = std::getenv("TZ")) old_ = tz;
    }
    void TearDown() override {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // tzset makes the C library read TZ again; after setenv alone, some conversions may go on
    // using the previous zone.
    static void Use(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Empty means TZ was not set at all, in which case TearDown removes it rather than setting an
    // empty value.
    std::optional<std::string> old_;
};

TEST_F(LocalZone, UnixSecondsConvertThroughTheLocalZone) {
    // In POSIX zone text the number is what must be added to local time to reach UTC, so JST-9 is
    // nine hours ahead. 1700000000 is 22:13:20 UTC; EST5EDT takes off five hours in November,
    // giving 17:13:20. 1690000000 is 04:26:40 UTC in July, when daylight time takes off only four,
    // giving 00:26:40.
    struct Case {
        const char* tz;
        int64_t unix;
        const char* local;
    } cases[] = {
        {"UTC0", 0, "1970-01-01 00:00:00"},
        {"JST-9", 0, "1970-01-01 09:00:00"},
        {"UTC0", 1700000000, "2023-11-14 22:13:20"},
        {"JST-9", 1700000000, "2023-11-15 07:13:20"},
        {"EST5EDT,M3.2.0,M11.1.0", 1700000000, "2023-11-14 17:13:20"}, // standard time
        {"EST5EDT,M3.2.0,M11.1.0", 1690000000, "2023-07-22 00:26:40"}, // daylight time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.unix));
        Use(c.tz);
        const DateTime local = DateTime::FromUnixSeconds(c.unix);
        EXPECT_EQ(Show(local), c.local);
        // The way back has a single answer because none of these local times falls in the hour
        // that repeats when daylight time ends.
        EXPECT_EQ(local.ToUnixSeconds(), c.unix);
    }
}

TEST_F(LocalZone, NowIsTheCurrentLocalTime) {
    Use("JST-9");
    // Reading the clock on both sides gives Now() a range to fall in, so the test still holds if
    // the second changes between the calls.
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    const DateTime now = DateTime::Now();
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(now.ToUnixSeconds(), before);
    EXPECT_LE(now.ToUnixSeconds(), after);
}

// ---- formatting ---------------------------------------------------------------------------------

struct FormatCase {
    const char* culture;
    DateTime t;
    const char* text;
};

// Midnight and noon both show as 12 in en-US, so only AM or PM tells them apart. The row 4 March
// 05:06:07 shows which fields a culture pads: de-DE pads them all, while ru-RU pads day and month
// but writes the hour as 5. Year 987 checks that the year is filled to four digits.
const FormatCase kFormatCases[] = {
    {"en-US", {2026, 12, 23, 5, 31, 15}, "12/23/2026 5:31:15 AM"},
    {"en-US", {2026, 1, 2, 0, 0, 0}, "1/2/2026 12:00:00 AM"},
    {"en-US", {2026, 1, 2, 12, 0, 0}, "1/2/2026 12:00:00 PM"},
    {"en-US", {2026, 7, 4, 23, 59, 59}, "7/4/2026 11:59:59 PM"},
    {"en-GB", {2026, 12, 23, 5, 31, 15}, "23/12/2026 05:31:15"},
    {"en-GB", {2026, 1, 2, 0, 0, 0}, "02/01/2026 00:00:00"},
    {"de-DE", {2026, 12, 23, 17, 31, 15}, "23.12.2026 17:31:15"},
    {"de-DE", {2026, 3, 4, 5, 6, 7}, "04.03.2026 05:06:07"},
    {"fr-FR", {2026, 3, 4, 5, 6, 7}, "04/03/2026 05:06:07"},
    {"ru-RU", {2026, 3, 4, 5, 6, 7}, "04.03.2026 5:06:07"},
    {"ru-RU", {2026, 12, 23, 0, 0, 0}, "23.12.2026 0:00:00"},
    {"ja-JP", {2026, 3, 4, 5, 6, 7}, "2026/03/04 5:06:07"},
    {"ja-JP", {2026, 12, 23, 17, 31, 15}, "2026/12/23 17:31:15"},
    {"", {2026, 3, 4, 5, 6, 7}, "03/04/2026 05:06:07"},
    {"", {987, 12, 23, 17, 31, 15}, "12/23/0987 17:31:15"},
};

TEST_F(CultureTest, FormatUsesEachCulturesGeneralPattern) {
    for (const FormatCase& c : kFormatCases) {
        SCOPED_TRACE(std::string(c.culture) + " " + Show(c.t));
        EXPECT_EQ(Get(c.culture).Format(c.t), c.text);
    }
}

TEST_F(CultureTest, EveryCultureReadsBackWhatItWrites) {
    const DateTime moments[] = {
        {2026, 12, 23, 5, 31, 15},  {2026, 1, 2, 0, 0, 0},    // midnight, single-digit month and day
        {2026, 1, 2, 12, 0, 0},     {2026, 9, 9, 9, 9, 9},    // noon, single digits everywhere
        {2026, 10, 31, 23, 59, 59}, {2026, 6, 1, 12, 59, 59}, // end of day, just past noon
        {2024, 2, 29, 13, 0, 0},    {2026, 11, 11, 11, 0, 1}, // leap day, 11 AM
        {1, 1, 1, 0, 0, 0},         {9999, 12, 31, 23, 59, 59},
    };
    for (const char* name : kCultures) {
        const Culture& c = Get(name);
        for (const DateTime& t : moments) {
            SCOPED_TRACE("culture '" + std::string(name) + "' " + Show(t) + " -> " + c.Format(t));
            const auto back = c.Parse(c.Format(t));
            // ASSERT leaves the test here, since reading an empty optional below would be
            // undefined. The remaining moments and cultures are then not run.
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(Show(*back), Show(t));
        }
    }
}

// ---- parsing ------------------------------------------------------------------------------------

const FormatCase kLenientCases[] = {
    {"en-US", {2026, 12, 23, 5, 31, 15}, "  12/23/2026 5:31:15 AM \t"},
    {"en-US", {2026, 1, 2, 17, 3, 4}, "01/02/2026 05:03:04 pm"},
    {"en-US", {2026, 1, 2, 17, 3, 4}, "1/2/2026 5:03:04\xE2\x80\xAFPM"}, // narrow no-break space
    {"en-US", {2026, 1, 2, 0, 3, 4}, "1/2/2026  12:03:04  AM"},
    {"ru-RU", {2026, 3, 4, 15, 6, 7}, "04.03.2026 15:06:07"},
    {"ja-JP", {2026, 3, 4, 5, 6, 7}, "2026/03/04 05:06:07"},
    {"de-DE",
     {2026, 3, 4, 5, 6, 7},
     "\xC2\xA0"
     "04.03.2026 05:06:07\n"},
};

// Extra padding is accepted where the culture's own pattern has none: en-US reads "01/02/2026
// 05:03:04 pm" as 2 January 17:03:04. The reverse is refused, as the en-GB row "1/2/2026 05:03:04"
// among the bad cases shows. No-break spaces count as spaces, and AM/PM may be in lower case.
TEST_F(CultureTest, ParseAcceptsSpacesAndOptionalPadding) {
    for (const FormatCase& c : kLenientCases) {
        SCOPED_TRACE(std::string(c.culture) + " '" + c.text + "'");
        const auto got = Get(c.culture).Parse(c.text);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(Show(*got), Show(c.t));
    }
}

struct BadCase {
    const char* culture;
    // A std::string rather than a C string, because one row has a zero byte inside. Its length of
    // 19 is given by hand: 16 characters of date and time, the zero byte and "AM". Without it the
    // text would end before the zero byte.
    std::string text;
};

// On the 12-hour clock hours run from 1 to 12, so both 0 and 13 are refused; midnight has to be
// written 12:00:00 AM. On the 24-hour clock 24:00:00 is refused too, not read as the start of the
// next day.
const BadCase kBadCases[] = {
    {"en-US", ""},
    {"en-US", "   "},
    {"en-US", "garbage"},
    {"en-US", "13/1/2026 1:00:00 AM"}, // month 13
    {"en-US", "2/30/2026 1:00:00 AM"}, // Feb 30
    {"en-US", "2/29/2025 1:00:00 AM"}, // no leap day that year
    {"en-US", "1/0/2026 1:00:00 AM"},  // day 0
    {"en-US", "1/2/2026 13:00:00 PM"}, // 12-hour clock
    {"en-US", "1/2/2026 0:00:00 AM"},
    {"en-US", "1/2/2026 5:31:15"}, // no AM/PM
    {"en-US", "1/2/2026 5:31:15 XM"},
    {"en-US", "1/2/2026 5:31 AM"}, // no seconds
    {"en-US", "1/2/2026 5:60:00 AM"},
    {"en-US", "1/2/2026 5:31:60 AM"},
    {"en-US", "1/2/2026 5:31:15 AM x"}, // trailing garbage
    {"en-US", "1/2/0000 5:31:15 AM"},   // year 0
    {"en-US", "1/2/26 5:31:15 AM"},     // two-digit year
    {"en-US", "1/2/20260 5:31:15 AM"},
    {"en-US", "-1/2/2026 5:31:15 AM"},
    {"en-US", "123/2/2026 5:31:15 AM"},
    {"en-US", std::string("1/2/2026 5:31:15\0AM", 19)},
    {"en-GB", "23/12/2026 25:00:00"}, // hour 25
    {"en-GB", "23/12/2026 24:00:00"},
    {"en-GB", "23/13/2026 10:00:00"},
    {"en-GB", "1/2/2026 05:03:04"}, // padded fields must be padded
    {"en-GB", "23/12/2026 10:00:00 PM"},
    {"de-DE", "30.02.2026 10:00:00"},
    {"de-DE", "23/12/2026 10:00:00"}, // wrong separators
    {"de-DE", "23.12.2026T10:00:00"},
    {"fr-FR", "31/04/2026 10:00:00"}, // April has 30 days
    {"ru-RU", "23.12.2026 24:00:00"},
    {"ru-RU", "23.12.2026 123:00:00"},
    {"ja-JP", "2026/13/01 5:00:00"},
    {"ja-JP", "2026/02/29 5:00:00"},
    {"ja-JP", "26/12/23 5:00:00"},
    {"", "13/01/2026 10:00:00"},
    {"", "12/32/2026 10:00:00"},
    {"", "12/23/2026 10:00:00 AM"},
};

TEST_F(CultureTest, ParseRejectsBadTextWithOneLogLine) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE("culture '" + std::string(c.culture) + "' text '" + c.text + "'");
        const std::size_t since = rt::Log::Count();
        EXPECT_EQ(Get(c.culture).Parse(c.text), std::nullopt);
        const auto lines = rt::Log::Lines(since);
        // Exactly one line per refusal, and ASSERT because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u);
        const std::string culture = *c.culture ? "\"" + std::string(c.culture) + "\"" : "invariant";
        EXPECT_NE(lines[0].find(culture), std::string::npos) << lines[0];
        // For the row with a zero byte only the culture is checked, so how the log shows such text
        // is left open.
        if (c.text.find('\0') == std::string::npos) {
            EXPECT_NE(lines[0].find("\"" + c.text + "\""), std::string::npos) << lines[0];
        }
    }
}

TEST_F(CultureTest, TextFromAnotherCultureIsRejected) {
    const DateTime t{2026, 12, 23, 17, 31, 15}; // day above 12, so day and month cannot swap
    // The refusals come from different rules. de-DE stops at the slash in "12/23/2026 5:31:15 PM",
    // while en-GB takes that text's 23 as a month.
    const std::pair<const char*, const char*> pairs[] = {
        {"en-US", "de-DE"}, {"de-DE", "en-US"}, {"en-US", "en-GB"}, {"en-GB", "en-US"}, {"ja-JP", "en-GB"},
        {"en-GB", "ja-JP"}, {"ru-RU", "en-US"}, {"en-US", "ja-JP"}, {"en-GB", ""},      {"", "de-DE"},
    };
    for (const auto& [writer, reader] : pairs) {
        const std::string text = Get(writer).Format(t);
        SCOPED_TRACE(std::string(writer) + " -> " + reader + ": " + text);
        const std::size_t since = rt::Log::Count();
        EXPECT_EQ(Get(reader).Parse(text), std::nullopt);
        EXPECT_TRUE(rt::Log::Contains(text, since));
    }
}

// Mangled versions of valid text: whatever Parse accepts must be a real date that survives a round trip.
TEST_F(CultureTest, ParseSurvivesMangledInput) {
    // A fixed seed repeats the same inputs on every run. Plain remainders keep this true across
    // standard libraries, whose distribution classes may give different numbers.
    std::mt19937 rng(1234);
    // Holds the single bytes of the two no-break spaces and a byte that UTF-8 never uses. Edits
    // add one byte at a time, so Parse also meets broken sequences.
    const std::string alphabet = "0123456789/.: APMapm\t-\xC2\xA0\xE2\x80\xAF\xff";
    for (const char* name : kCultures) {
        const Culture& c = Get(name);
        for (int n = 0; n < 3000; ++n) {
            // Days stop at 28 so that every month has them. Braces evaluate their values from left
            // to right, which keeps the order of the random draws fixed.
            std::string text = c.Format(DateTime{
                2026, 1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28),
                static_cast<int>(rng() % 24), static_cast<int>(rng() % 60), static_cast<int>(rng() % 60)});
            for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0 && !text.empty(); --edits) {
                // May equal the text's length: an insert then appends, while an erase or overwrite
                // does nothing.
                const std::size_t at = rng() % (text.size() + 1);
                switch (rng() % 3) {
                case 0:
                    text.insert(at, 1, alphabet[rng() % alphabet.size()]);
                    break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    if (at < text.size()) text[at] = alphabet[rng() % alphabet.size()];
                    break;
                }
            }
            const auto got = c.Parse(text);
            // Refusing is a correct outcome, and so is accepting a different date: dropping the 2
            // from "12/23/2026" leaves a valid 23 January. Hence nothing is compared with the
            // starting moment.
            if (!got) continue;
            SCOPED_TRACE("'" + text + "' -> " + Show(*got));
            EXPECT_TRUE(got->IsValid());
            // Compares optionals, so a second Parse that fails also fails the check.
            EXPECT_EQ(c.Parse(c.Format(*got)), got);
        }
    }
}

// ---- culture selection --------------------------------------------------------------------------

TEST_F(CultureTest, CurrentDefaultsToEnUsAndSwitchesOnlyToKnownNames) {
    EXPECT_EQ(Culture::Current().Name(), "en-US");
    EXPECT_TRUE(Culture::SetCurrent("de-DE"));
    EXPECT_EQ(Culture::Current().Name(), "de-DE");
    EXPECT_EQ(Culture::Current().Format({2026, 3, 4, 5, 6, 7}), "04.03.2026 05:06:07");

    const std::size_t since = rt::Log::Count();
    EXPECT_FALSE(Culture::SetCurrent("xx-XX"));
    EXPECT_TRUE(rt::Log::Contains("xx-XX", since));
    // A refused name keeps the culture chosen before it and does not go back to the default.
    EXPECT_EQ(Culture::Current().Name(), "de-DE");

    EXPECT_TRUE(Culture::SetCurrent(""));
    EXPECT_EQ(Culture::Current().Name(), "");
}

TEST_F(CultureTest, FindMatchesNamesLoosely) {
    // Case is ignored and an underscore counts as a hyphen, but the whole name must match: a bare
    // language, a trailing space or an extra letter finds nothing.
    struct {
        const char* asked;
        const char* found; // nullptr: not found
    } cases[] = {
        {"en-US", "en-US"}, {"en-us", "en-US"}, {"EN_us", "en-US"},  {"ja-JP", "ja-JP"},
        {"", ""},           {"en", nullptr},    {"de-DE ", nullptr}, {"en-USA", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const Culture* got = Culture::Find(c.asked);
        if (!c.found) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            // Name() gives the culture's own spelling, not the one asked for.
            EXPECT_EQ(got->Name(), c.found);
        }
    }
}

} // namespace
