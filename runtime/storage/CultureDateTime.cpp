/*
 * Writes and reads date-times by walking a culture's pattern one run of equal letters at a time.
 * Format and Parse interpret the same pattern, so a letter added to one needs its counterpart in
 * the other. Cultures live in a fixed static table; Find returns pointers into it, and the current
 * culture is an atomic pointer to one of its entries. Parse reports unreadable text with a log
 * warning and an empty result.
 */
#include "runtime/storage/CultureDateTime.h"

#include "runtime/core/Log.h"

#include <array>
#include <atomic>
#include <cstdio>

namespace rt {

// Built on first use and never changed, so pointers to its entries stay good while the program
// runs. The first entry is the starting culture, which makes the order matter.
struct CultureTable {
    static const std::array<Culture, 7>& Get() {
        static const std::array<Culture, 7> table = {
            Culture("en-US", "M/d/yyyy h:mm:ss tt"), Culture("en-GB", "dd/MM/yyyy HH:mm:ss"),
            Culture("de-DE", "dd.MM.yyyy HH:mm:ss"), Culture("fr-FR", "dd/MM/yyyy HH:mm:ss"),
            Culture("ru-RU", "dd.MM.yyyy H:mm:ss"),  Culture("ja-JP", "yyyy/MM/dd H:mm:ss"),
            Culture("", "MM/dd/yyyy HH:mm:ss"), // invariant
        };
        return table;
    }
};

namespace {

std::atomic<const Culture*>& CurrentSlot() {
    static std::atomic<const Culture*> slot{&CultureTable::Get()[0]};
    return slot;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Ignores ASCII case and treats `_` as `-`, so "en_us" finds "en-US".
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '_' ? '-' : Lower(a[i]);
        char y = b[i] == '_' ? '-' : Lower(b[i]);
        if (x != y) return false;
    }
    return true;
}

// Needs `i` inside `p`. In "dd/MM", position 0 gives 2 and position 2 gives 1. The result is at
// least 1, which keeps the pattern loops moving.
std::size_t RunLength(std::string_view p, std::size_t i) {
    std::size_t n = 1;
    while (i + n < p.size() && p[i + n] == p[i])
        ++n;
    return n;
}

// `minDigits` pads but does not cut: 7 with 2 becomes "07", while 2024 with 1 stays "2024".
void AppendNumber(std::string& out, int v, std::size_t minDigits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", static_cast<int>(minDigits), v);
    out += buf;
}

// Byte length of the whitespace character at `pos`, 0 if none. Besides ASCII blanks this takes the
// no-break spaces some platforms put before AM/PM, so text copied from elsewhere still reads.
std::size_t SpaceAt(std::string_view s, std::size_t pos) {
    if (pos >= s.size()) return 0;
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') return 1;
    if (s.substr(pos, 2) == "\xC2\xA0") return 2;     // U+00A0
    if (s.substr(pos, 3) == "\xE2\x80\xAF") return 3; // U+202F
    return 0;
}

std::string_view Trim(std::string_view s) {
    std::size_t n;
    while ((n = SpaceAt(s, 0)) > 0)
        s.remove_prefix(n);
    for (bool trimmed = true; trimmed && !s.empty();) {
        trimmed = false;
        // Tries each possible length from the end and demands a match of exactly that length, so a
        // multi-byte space goes as a whole. For U+00A0 the last byte alone is no blank, but the
        // last two bytes are.
        for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len) {
            if (SpaceAt(s, s.size() - len) == len) {
                s.remove_suffix(len);
                trimmed = true;
                break;
            }
        }
    }
    return s;
}

// Reads between minDigits and maxDigits ASCII digits at `pos`.
bool ReadNumber(std::string_view s, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits,
                int& out) {
    // `pos` and `out` change only on success. With at most 2 digits allowed, "123" fails instead
    // of leaving the 3 for the next field.
    std::size_t n = 0;
    int v = 0;
    while (n < maxDigits && pos + n < s.size() && s[pos + n] >= '0' && s[pos + n] <= '9') {
        v = v * 10 + (s[pos + n] - '0');
        ++n;
    }
    // A further digit means the field is longer than this pattern allows.
    if (n < minDigits || (pos + n < s.size() && s[pos + n] >= '0' && s[pos + n] <= '9')) return false;
    pos += n;
    out = v;
    return true;
}

// Keeps a log line readable whatever bytes the text holds.
std::string Printable(std::string_view text) {
    constexpr std::size_t kMax = 120;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped too, so a literal "\x0A" in the text cannot be mistaken for an
        // escaped newline byte.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    if (text.size() > kMax) out += "...";
    return out;
}

std::string Describe(const Culture& c) {
    return c.Name().empty() ? std::string("the invariant culture") : "culture \"" + c.Name() + "\"";
}

} // namespace

const Culture& Culture::Current() {
    return *CurrentSlot().load(std::memory_order_acquire);
}

// An unknown name leaves the current culture as it was.
bool Culture::SetCurrent(std::string_view name) {
    const Culture* c = Find(name);
    if (!c) {
        Log::Warning("Unknown culture \"" + Printable(name) + "\"; keeping \"" + Current().Name() + "\"");
        return false;
    }
    CurrentSlot().store(c, std::memory_order_release);
    return true;
}

const Culture* Culture::Find(std::string_view name) {
    for (const Culture& c : CultureTable::Get())
        if (SameName(c.name_, name)) return &c;
    return nullptr;
}

// Under "M/d/yyyy h:mm:ss tt", 3 July 2024 at 15:04:05 becomes "7/3/2024 3:04:05 PM". The fields
// are written as they are, without a validity check.
std::string Culture::Format(const DateTime& t) const {
    std::string out;
    const std::string_view p = pattern_;
    for (std::size_t i = 0; i < p.size();) {
        const std::size_t n = RunLength(p, i);
        switch (p[i]) {
        case 'y':
            AppendNumber(out, t.year, n);
            break;
        case 'M':
            AppendNumber(out, t.month, n);
            break;
        case 'd':
            AppendNumber(out, t.day, n);
            break;
        case 'H':
            AppendNumber(out, t.hour, n);
            break;
        case 'h':
            // Midnight and noon both show as 12, and 13 shows as 1.
            AppendNumber(out, t.hour % 12 == 0 ? 12 : t.hour % 12, n);
            break;
        case 'm':
            AppendNumber(out, t.minute, n);
            break;
        case 's':
            AppendNumber(out, t.second, n);
            break;
        case 't':
            out += t.hour < 12 ? "AM" : "PM";
            break;
        default:
            out.append(n, p[i]);
            break;
        }
        i += n;
    }
    return out;
}

// Each pattern run consumes its part of the trimmed text and advances `pos`; the first mismatch
// ends the loop. Nothing is returned unless the whole text was used and the resulting date is
// valid.
std::optional<DateTime> Culture::Parse(std::string_view text) const {
    const std::string_view s = Trim(text);
    const std::string_view p = pattern_;
    DateTime t;
    // -1 means not read. The hour is put together after the loop because AM/PM comes later in the
    // text than the hour.
    int hour12 = -1;
    int pm = -1;
    std::size_t pos = 0;
    bool ok = true;
    for (std::size_t i = 0; ok && i < p.size();) {
        const std::size_t n = RunLength(p, i);
        const char letter = p[i];
        // One digit more than the pattern shows is allowed only for unpadded fields.
        const std::size_t minDigits = n == 1 ? 1 : n;
        // A single `d` takes "3" or "03", whereas `dd` takes exactly two digits.
        const std::size_t maxDigits = n == 1 ? 2 : n;
        switch (letter) {
        case 'y':
            // The maximum is the run length itself, so `yyyy` takes exactly four digits.
            ok = ReadNumber(s, pos, minDigits, n, t.year);
            break;
        case 'M':
            ok = ReadNumber(s, pos, minDigits, maxDigits, t.month);
            break;
        case 'd':
            ok = ReadNumber(s, pos, minDigits, maxDigits, t.day);
            break;
        case 'H':
            ok = ReadNumber(s, pos, minDigits, maxDigits, t.hour);
            break;
        case 'h':
            ok = ReadNumber(s, pos, minDigits, maxDigits, hour12);
            break;
        case 'm':
            ok = ReadNumber(s, pos, minDigits, maxDigits, t.minute);
            break;
        case 's':
            ok = ReadNumber(s, pos, minDigits, maxDigits, t.second);
            break;
        case 't':
            // The length test comes first so that both characters exist before they are looked at.
            ok = pos + 2 <= s.size() && Lower(s[pos + 1]) == 'm' &&
                 (Lower(s[pos]) == 'a' || Lower(s[pos]) == 'p');
            if (ok) {
                pm = Lower(s[pos]) == 'p' ? 1 : 0;
                pos += 2;
            }
            break;
        // One blank in the pattern accepts one or more of any kind SpaceAt knows, but not none.
        case ' ': {
            std::size_t spaces = 0, len;
            while ((len = SpaceAt(s, pos)) > 0) {
                pos += len;
                ++spaces;
            }
            ok = spaces > 0;
            break;
        }
        default:
            for (std::size_t k = 0; ok && k < n; ++k, ++pos)
                ok = pos < s.size() && s[pos] == letter;
            break;
        }
        i += n;
    }
    // Leftover text after the last field is an error.
    ok = ok && pos == s.size();
    if (ok && hour12 >= 0) {
        // A 12-hour value must be 1 to 12 and come with AM or PM. The remainder turns 12 into 0
        // before the afternoon's 12 is added: 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
        ok = hour12 >= 1 && hour12 <= 12 && pm >= 0;
        t.hour = hour12 % 12 + (pm == 1 ? 12 : 0);
    }
    // The digit readers check only length, so a month of 99 gets this far and is left to IsValid.
    if (ok && t.IsValid()) return t;
    Log::Warning("Could not read the date-time \"" + Printable(text) + "\" in " + Describe(*this));
    return std::nullopt;
}

} // namespace rt
