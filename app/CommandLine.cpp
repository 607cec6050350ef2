/*
 * Turns the program's argument strings into an Options value, or into one line of error text.
 * ParseCommandLine walks the arguments once from left to right and stops at the first bad one; the
 * small text parsers below it check the number, clock, size and inset formats. Clock, inset, ad
 * and remote settings are only checked here and stay in Options as text, while numbers and sizes
 * are stored converted. An option given twice keeps its last value.
 */
#include "app/CommandLine.h"

#include "runtime/platform/LocalAdSettings.h"
#include "runtime/platform/RemoteConfig.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace app {

namespace {
// Succeeds only when the whole string is one number in range: "12" passes, while "12x" leaves p
// short of the end, and an empty string, a leading space or a "+" gives an error code.
template <class T> bool ParseNumber(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc{} && p == e;
}
} // namespace

// The extra %c catches trailing text: a clean time fills exactly 6 fields, and
// "2024-01-05T10:00:00Z" fills 7 and is refused. The widths are upper limits, so "2024-1-5T3:4:5"
// passes too; IsValid then judges the field values.
std::optional<rt::DateTime> ParseClockText(const std::string& s) {
    rt::DateTime t;
    char tail = 0;
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                    &t.second, &tail) != 6 ||
        !t.IsValid())
        return std::nullopt;
    return t;
}

// Pads each field with zeros, so a time read from "2024-1-5T3:4:5" comes back as
// "2024-01-05T03:04:05".
std::string ClockText(const rt::DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

std::optional<std::pair<int, int>> ParseSize(const std::string& s) {
    int w = 0, h = 0;
    char tail = 0;
    // As with the clock, a third field means text after the height: "1280x720" gives 2,
    // "1280x720p" gives 3 and is refused.
    if (std::sscanf(s.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return std::nullopt;
    constexpr int kMin = 16, kMax = 8192;
    if (w < kMin || h < kMin || w > kMax || h > kMax) return std::nullopt;
    return std::pair{w, h};
}

// Fields are read in the order left, top, right, bottom, and all four must be present.
std::optional<rt::SafeAreaInsets> ParseInsets(const std::string& s) {
    rt::SafeAreaInsets in;
    char tail = 0;
    if (std::sscanf(s.c_str(), "%f,%f,%f,%f%c", &in.left, &in.top, &in.right, &in.bottom, &tail) != 4)
        return std::nullopt;
    // %f also reads "nan" and "inf". A NaN fails both range comparisons and would slip through,
    // hence the separate isfinite test.
    for (float f : {in.left, in.top, in.right, in.bottom})
        if (!std::isfinite(f) || f < 0 || f > 10000) return std::nullopt;
    return in;
}

std::string HelpText() {
    return "Usage: quillrun [options]\n"
           "  --data-dir DIR     folder for preferences and saved files (default: XDG data home/quillrun)\n"
           "  --content DIR      content folder (default: the one the game was built with)\n"
           "  --scene NAME|INDEX scene to start in\n"
           "  --headless         no window; frames advance at a fixed time step\n"
           "  --frames N         run N frames, then quit\n"
           "  --dt SECONDS       headless frame time (default 1/60)\n"
           "  --screenshot FILE  save the last frame as PNG (with --headless)\n"
           "  --seed N           seed the random numbers\n"
           "  --culture NAME     culture for date-time text (default en-US)\n"
           "  --ads K=V,...      ad network settings (init, load, fill, fail, interstitial, rewarded,\n"
           "                     interstitialUnit, rewardedUnit, bannerUnit); override ads.json\n"
           "  --remote K=V,...   remote configuration: latency (seconds, -1 never answers), fail (share),\n"
           "                     and remote values; override remote.json\n"
           "  --clock TIME       start the game clock at YYYY-MM-DDTHH:MM:SS (local time)\n"
           "  --safe-area L,T,R,B  safe-area insets in pixels (a notched phone)\n"
           "  --size WxH         window size in points, off-screen surface in pixels (default 1280x720)\n"
           "  --ad-button        a button that offers a rewarded video, over every scene\n"
           "  --demo             play the built-in demo and print what happened\n"
           "  --automation       read JSON commands on stdin, answer on stdout\n"
           "  --help             this text\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Returns a copy of the result with the error set. Options read before the bad argument are
    // still in it, so callers must look at the error first.
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop doesn't read it as an option. A
        // following "--name" counts as a missing value, but a single dash passes: "--frames -5"
        // gets as far as the number check. On failure `out` is left as it was.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument later in the line still gives an
            // error.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--automation") {
            o.automation = true;
        } else if (a == "--ad-button") {
            o.adButton = true;
        } else if (a == "--ads") {
            if (!value(v) || v.empty()) return fail("--ads needs key=value settings");
            // A throwaway object tries the settings, so a bad key or value is reported now with
            // its reason; only the text is kept.
            rt::LocalAdSettings check;
            std::string why;
            if (!check.ApplyOverrides(v, why)) return fail("--ads: " + why);
            o.ads = v;
        } else if (a == "--remote") {
            if (!value(v) || v.empty()) return fail("--remote needs key=value settings");
            rt::RemoteConfigSettings check;
            std::string why;
            if (!check.ApplyOverrides(v, why)) return fail("--remote: " + why);
            o.remote = v;
        } else if (a == "--clock") {
            if (!value(v) || !ParseClockText(v))
                return fail("--clock needs YYYY-MM-DDTHH:MM:SS, got '" + v + "'");
            o.clock = v;
        } else if (a == "--safe-area") {
            if (!value(v) || !ParseInsets(v))
                return fail("--safe-area needs L,T,R,B in pixels, got '" + v + "'");
            o.safeArea = v;
        } else if (a == "--size") {
            // When the value is absent, v is still empty and the message shows ''.
            auto size = value(v) ? ParseSize(v) : std::nullopt;
            if (!size) return fail("--size needs WxH in pixels (16 to 8192 each), got '" + v + "'");
            o.width = size->first;
            o.height = size->second;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--data-dir" || a == "--content" || a == "--scene" || a == "--screenshot" ||
                   a == "--culture") {
            if (!value(v) || v.empty()) return fail(a + " needs a value");
            if (a == "--data-dir")
                o.dataDir = v;
            else if (a == "--content")
                o.contentDir = v;
            else if (a == "--scene")
                o.scene = v;
            else if (a == "--screenshot")
                o.screenshot = v;
            else
                o.culture = v;
        } else if (a == "--frames") {
            int n = 0;
            // Zero is accepted; a negative count parses as an int and is refused by the last test.
            if (!value(v) || !ParseNumber(v, n) || n < 0)
                return fail("--frames needs a whole number of frames, got '" + v + "'");
            o.frames = n;
        } else if (a == "--seed") {
            uint64_t n = 0;
            // The unsigned type makes from_chars refuse a minus sign, and a number beyond 64 bits
            // is refused as out of range.
            if (!value(v) || !ParseNumber(v, n))
                return fail("--seed needs a non-negative whole number, got '" + v + "'");
            o.seed = n;
        } else if (a == "--dt") {
            float f = 0;
            // Zero is excluded and 1 is allowed. from_chars can yield NaN or infinity for a float,
            // so isfinite is needed here as well.
            if (!value(v) || !ParseNumber(v, f) || !std::isfinite(f) || f <= 0 || f > 1)
                return fail("--dt needs a frame time in seconds between 0 and 1, got '" + v + "'");
            o.dt = f;
        } else {
            return fail("unknown option '" + a + "' (see --help)");
        }
    }
    // Checked after the loop because --headless or --automation may come after --screenshot.
    if (o.screenshot && !o.headless && !o.automation) return fail("--screenshot needs --headless");
    return r;
}

} // namespace app
