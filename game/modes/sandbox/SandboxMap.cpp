/*
 * Converts drawings between lists of lines and a text with one JSON object per line, and edits the
 * "|"-separated list of saved maps. WriteMap emits one fixed layout; ReadMap tries a strict reader
 * of that layout on each line first and turns to a JSON tree only when it refuses, so both readers
 * must agree on whatever the strict one accepts. Colours pass through ColorText and ParseColor. A
 * record or list entry that cannot be used is logged and dropped, and the rest is still read.
 */
#include "game/modes/sandbox/SandboxMap.h"

#include "runtime/content/Codec.h"
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Log.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace game::sandbox {

namespace {

bool Finite(const rt::Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A map file is outside input: a line nested deeper than any real record is refused before parsing.
constexpr int kMaxLineNesting = 8;

// Sets `why` when it returns nullopt and `colourWhy` only when the line itself is kept, so ReadMap
// can tell a lost record from a lost colour. Other keys in the object are ignored.
std::optional<Liner> ParseLiner(std::string_view line, std::string& why, std::string& colourWhy) {
    // A record from WriteMap nests three deep (object, array, object), well inside the limit.
    if (rt::JsonNestedDeeperThan(line, kMaxLineNesting)) {
        why = "nested too deep";
        return std::nullopt;
    }
    // The last argument turns exceptions off: malformed text comes back as a discarded value
    // instead of a throw that would end the whole load.
    rt::Json j = rt::Json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    Liner out;
    auto id = j.find("id");
    if (id == j.end() || !id->is_string()) {
        why = "no text \"id\"";
        return std::nullopt;
    }
    out.id = id->get<std::string>();
    auto positions = j.find("positions");
    if (positions == j.end() || !positions->is_array()) {
        why = "no array \"positions\"";
        return std::nullopt;
    }
    // One bad position drops the whole line, since leaving out a point would join its neighbours
    // directly. An empty array passes and gives a line without positions.
    for (const rt::Json& p : *positions) {
        if (!p.is_object()) {
            why = "a position is not an object";
            return std::nullopt;
        }
        rt::Vec3 v{};
        float* parts[3] = {&v.x, &v.y, &v.z};
        const char* names[3] = {"x", "y", "z"};
        for (int k = 0; k < 3; ++k) {
            auto it = p.find(names[k]);
            if (it == p.end()) continue; // a missing coordinate is 0
            if (!it->is_number()) {
                why = std::string("coordinate \"") + names[k] + "\" is not a number";
                return std::nullopt;
            }
            // Converted only when it fits: a larger number has no float value.
            const double d = it->get<double>();
            // Tested as a double: 1e39 is finite there but above FLT_MAX (about 3.4e38), and
            // casting it to float would be undefined behaviour.
            if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
                why = std::string("coordinate \"") + names[k] + "\" is out of range";
                return std::nullopt;
            }
            *parts[k] = static_cast<float>(d);
        }
        if (!Finite(v)) {
            why = "a position is not finite";
            return std::nullopt;
        }
        out.positions.push_back(v);
    }
    // An absent key is normal and leaves `colourWhy` empty. A key whose value is not text, or not
    // in ParseColor's form, leaves the colour unset but gives ReadMap a reason to log.
    if (auto colour = j.find("color"); colour != j.end()) {
        if (colour->is_string()) out.color = ParseColor(colour->get_ref<const std::string&>());
        if (!out.color) colourWhy = "its colour is not a text like \"#RRGGBBAA\"";
    }
    return out;
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// The text WriteMap makes, read without a JSON tree: a big map loads several times faster. Anything
// else (other spacing or key order, escapes, other characters than ASCII, a number out of range)
// returns nullopt and goes to the full reader, which reads any JSON and says what is wrong.
std::optional<Liner> ParseWritten(std::string_view s) {
    // Consumes the literal only on a full match, so after a failed try another literal can be
    // tried at the same place. A text shorter than the literal simply does not match.
    auto eat = [&s](std::string_view literal) {
        if (s.substr(0, literal.size()) != literal) return false;
        s.remove_prefix(literal.size());
        return true;
    };
    // Checks the grammar before from_chars, which would also take forms JSON forbids, such as
    // "inf" or ".5". A leading zero ends the integer part, so "012" yields 0 and the caller's next
    // literal then fails on the "1".
    auto number = [&s](float& out) {
        // JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
        std::size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
        if (i < s.size() && s[i] == '0')
            ++i;
        else if (i < s.size() && s[i] >= '1' && s[i] <= '9')
            while (i < s.size() && Digit(s[i]))
                ++i;
        else
            return false;
        // Cleared by a fraction or an exponent; it decides the sign of zero, so "-0" becomes 0
        // while "-0.0" stays negative.
        bool integer = true;
        if (i < s.size() && s[i] == '.') {
            const std::size_t first = ++i;
            while (i < s.size() && Digit(s[i]))
                ++i;
            if (i == first) return false;
            integer = false;
        }
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            ++i;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
            const std::size_t first = i;
            while (i < s.size() && Digit(s[i]))
                ++i;
            if (i == first) return false;
            integer = false;
        }
        double v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + i, v);
        if (ec != std::errc() || end != s.data() + i || !std::isfinite(v) || std::fabs(v) > FLT_MAX)
            return false;
        // "-0" is the integer 0, as the full reader has it.
        out = integer && v == 0 ? 0.0f : static_cast<float>(v);
        s.remove_prefix(i);
        return true;
    };
    // Reads up to the closing quote and consumes that too. Refusing backslashes means the first
    // quote found really ends the text. The result is a view into the line and must be copied to
    // outlive it.
    auto text = [&s](std::string_view& out) {
        std::size_t i = 0;
        while (i < s.size() && s[i] != '"') {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
            ++i;
        }
        if (i == s.size()) return false;
        out = s.substr(0, i);
        s.remove_prefix(i + 1);
        return true;
    };
    Liner out;
    if (!eat("{\"positions\":[")) return std::nullopt;
    // After each point comes "," and then another point, or the closing "]"; a trailing comma as
    // in "},]" is refused.
    if (!eat("]"))
        while (true) {
            rt::Vec3 v{};
            if (!eat("{\"x\":") || !number(v.x) || !eat(",\"y\":") || !number(v.y) || !eat(",\"z\":") ||
                !number(v.z) || !eat("}"))
                return std::nullopt;
            out.positions.push_back(v);
            if (eat(",")) continue;
            if (eat("]")) break;
            return std::nullopt;
        }
    std::string_view id;
    if (!eat(",\"id\":\"") || !text(id)) return std::nullopt;
    out.id = std::string(id);
    if (eat(",\"color\":\"")) {
        std::string_view colour;
        if (!text(colour)) return std::nullopt;
        out.color = ParseColor(colour);
        // A damaged colour refuses the line here, because only the full reader can keep the line
        // and report the colour.
        if (!out.color) return std::nullopt;
    }
    if (!eat("}") || s.find_first_not_of(" \t") != std::string_view::npos) return std::nullopt;
    return out;
}

} // namespace

// A channel that is not finite counts as 0 and the others are clamped, which keeps v in 0..255 and
// both digit indexes inside the table. For example 0.5 gives 127.5, rounded to 128, written "80".
std::string ColorText(rt::Color c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (float f : {c.r, c.g, c.b, c.a}) {
        const int v =
            static_cast<int>(std::lround(std::clamp(std::isfinite(f) ? f : 0.0f, 0.0f, 1.0f) * 255));
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

// The length sets the channel count: 7 characters run k from 0 to 2 and leave alpha at 1, 9 run it
// to 3. "F5" is 15 * 16 + 5 = 245, read as 245 / 255; ColorText turns that back into "F5", so
// repeated saves do not shift a colour.
std::optional<rt::Color> ParseColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    float parts[4] = {1, 1, 1, 1};
    for (std::size_t k = 0; 2 * k + 2 < text.size(); ++k) {
        const int hi = HexDigit(text[1 + 2 * k]), lo = HexDigit(text[2 + 2 * k]);
        if (hi < 0 || lo < 0) return std::nullopt;
        parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return rt::Color{parts[0], parts[1], parts[2], parts[3]};
}

// Written by hand rather than through a JSON tree: the same text, a fraction of the work for a big
// drawing. Numbers are the shortest text that reads back as the same double, so as the same float.
namespace {
void AppendNumber(std::string& out, float f) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f));
    // A position that is no number (never drawn, but a map is outside input) is kept as 0.
    if (!std::isfinite(f) || ec != std::errc()) {
        out += '0';
        return;
    }
    out.append(buf, end);
}
} // namespace

// Key order and spacing must match the literals in ParseWritten. If they drift apart, maps still
// load, but through the slower reader.
std::string WriteMap(const std::vector<Liner>& lines) {
    std::string out;
    for (const Liner& l : lines) {
        out += "{\"positions\":[";
        for (std::size_t k = 0; k < l.positions.size(); ++k) {
            const rt::Vec3& p = l.positions[k];
            out += k ? ",{\"x\":" : "{\"x\":";
            AppendNumber(out, p.x);
            out += ",\"y\":";
            AppendNumber(out, p.y);
            out += ",\"z\":";
            AppendNumber(out, p.z);
            out += '}';
        }
        out += "],\"id\":";
        // Such ids need no escaping and are copied as they are. Others go through the JSON
        // library, where `replace` substitutes bytes that are not valid UTF-8; the default handler
        // would throw.
        const bool plain = std::all_of(l.id.begin(), l.id.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (plain)
            out += '"' + l.id + '"';
        else
            out += rt::Json(l.id).dump(-1, ' ', false, rt::Json::error_handler_t::replace);
        if (l.color) {
            out += ",\"color\":\"";
            out += ColorText(*l.color);
            out += '"';
        }
        out += "}\n";
    }
    return out;
}

ParsedMap ReadMap(std::string_view text, std::string_view where) {
    ParsedMap out;
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        // A plain scan: find_first_of looks each character up in the set with a call of its own.
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::string_view line = text.substr(start, end - start);
        // Blank lines count too, so the number in a log message is the line's place in the text.
        ++number;
        // "\r\n" is one line end.
        start = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        if (auto written = ParseWritten(line)) {
            out.lines.push_back(std::move(*written));
            continue;
        }
        std::string why, colourWhy;
        if (auto liner = ParseLiner(line, why, colourWhy)) {
            if (!colourWhy.empty())
                rt::Log::Warning("Map " + std::string(where) + ": line " + std::to_string(number) +
                                 " keeps its kind's colour (" + colourWhy + ")");
            out.lines.push_back(std::move(*liner));
        } else {
            ++out.skipped;
            rt::Log::Warning("Map " + std::string(where) + ": line " + std::to_string(number) + " skipped (" +
                             why + ")");
        }
    }
    return out;
}

std::optional<std::string> SanitiseMapName(std::string_view typed) {
    std::string name;
    // Read as unsigned so that UTF-8 bytes from 0x80 up do not look like control characters.
    // Replacing comes before trimming: a tab at the end becomes "_" and stays.
    for (unsigned char c : typed) {
        const bool bad = c < 0x20 || c == 0x7F || c == '|' || c == '/' || c == '\\' || c == ':' || c == '*' ||
                         c == '?' || c == '"' || c == '<' || c == '>';
        name += bad ? '_' : static_cast<char>(c);
    }
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return typed.empty() ? std::optional<std::string>("map") : std::nullopt;
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    // name[cut] is the first byte dropped; if it continues a character, the cut moves back to that
    // character's start. A two-byte character at bytes 39 and 40 gives a cut of 39.
    if (name.size() > kMaxMapName) {
        std::size_t cut = kMaxMapName;
        // Back off to the start of a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

std::vector<MapEntry> ParseMapList(std::string_view saved) {
    std::vector<MapEntry> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = saved.find('|', start);
        if (bar == std::string_view::npos) break; // the part after the last "|" is no entry
        const std::string_view part = saved.substr(start, bar - start);
        start = bar + 1;
        // The first "_" splits the entry, so "3_my_map" is number "3" and name "my_map". The
        // number is not checked to be digits.
        const std::size_t us = part.find('_');
        if (us == std::string_view::npos || us == 0 || us + 1 == part.size()) {
            rt::Log::Warning("Saved maps: entry '" + std::string(part) +
                             "' skipped (needs a number, '_' and a name)");
            continue;
        }
        out.push_back({Left(part, static_cast<int>(us)), std::string(part.substr(us + 1))});
    }
    return out;
}

// Compares whole parts and drops only the first match: "1_map|11_map|" without "1_map" is
// "11_map|". Text after the last "|" is copied and never matched, in line with ParseMapList, which
// does not count it as an entry.
std::string RemoveMapEntry(std::string_view saved, std::string_view entry) {
    std::string out;
    std::size_t start = 0;
    bool removed = false;
    while (start < saved.size()) {
        std::size_t bar = saved.find('|', start);
        const bool last = bar == std::string_view::npos;
        if (last) bar = saved.size();
        const std::string_view part = saved.substr(start, bar - start);
        if (!removed && !last && part == entry)
            removed = true;
        else {
            out += part;
            if (!last) out += '|';
        }
        start = bar + 1;
    }
    return out;
}

// The early return keeps a negative length from becoming a huge one in the cast to size_t. Lengths
// count bytes, not UTF-8 characters.
std::string Left(std::string_view str, int length) {
    if (length <= 0) return {};
    return std::string(str.substr(0, std::min<std::size_t>(static_cast<std::size_t>(length), str.size())));
}

} // namespace game::sandbox
