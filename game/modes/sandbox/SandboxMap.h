#pragma once
// The saved-map text format and the map list held in the preferences, apart from the scene so the
// round trip, the odd names and the damaged files can be checked on their own.
#include "runtime/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::sandbox {

// One saved line: every position of its polyline, its kind and, when the player picked one, its
// colour (maps written before colours were picked have none: the line takes its kind's colour).
struct Liner {
    std::vector<rt::Vec3> positions;
    std::string id;
    std::optional<rt::Color> color;
};

// A colour as "#RRGGBBAA"; ParseColor also reads "#RRGGBB" (opaque). nullopt: not such a text.
std::string ColorText(rt::Color c);
std::optional<rt::Color> ParseColor(std::string_view text);

// One compact JSON object per line, each ending in a line feed; no lines: empty text.
std::string WriteMap(const std::vector<Liner>& lines);

struct ParsedMap {
    std::vector<Liner> lines;
    int skipped = 0; // records that did not parse as a line (each logged)
};
// Reads lines ending in "\n", "\r" or "\r\n"; blank lines are ignored, a damaged record is skipped
// with a log line and the rest still loads. A damaged colour alone keeps the line, in its kind's
// colour, with a log line.
ParsedMap ReadMap(std::string_view text, std::string_view where);

// Names longer than this are cut: the name becomes a file name and a list entry.
constexpr std::size_t kMaxMapName = 40;
// The name a typed text is saved under: "|", path separators, control characters and characters
// file systems refuse become "_", spaces at the ends go, and the result is cut to kMaxMapName bytes
// (never inside a UTF-8 character). An empty text gives "map". nullopt: the name cannot be used
// ("." or "..", or nothing left), and the caller says so.
std::optional<std::string> SanitiseMapName(std::string_view typed);

// One entry of "savedMaps": the map number and the name, written "<number>_<name>".
struct MapEntry {
    std::string number;
    std::string name;
    std::string key() const { return number + "_" + name; }
};
// The entries of a "savedMaps" text in order; parts without "_", or with an empty number or name,
// are skipped (each logged).
std::vector<MapEntry> ParseMapList(std::string_view saved);
// The text without exactly that entry (and its "|"); other entries, such as "11_map" beside
// "1_map", stay.
std::string RemoveMapEntry(std::string_view saved, std::string_view entry);

// The first min(length, size) characters of `str`.
std::string Left(std::string_view str, int length);

} // namespace game::sandbox
