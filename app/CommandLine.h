#pragma once
// The quillrun command line.
#include "runtime/storage/DateTime.h"
#include "runtime/ui/SafeArea.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Options {
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;
    std::optional<std::string> scene; // name or index
    std::optional<std::string> screenshot;
    std::optional<uint64_t> seed;
    std::optional<std::string> culture;
    std::optional<int> frames;
    std::optional<std::string> ads;      // ad network settings: "key=value,..."
    std::optional<std::string> remote;   // remote configuration settings and values: "key=value,..."
    std::optional<std::string> clock;    // the game clock's start, "YYYY-MM-DDTHH:MM:SS" (local)
    std::optional<std::string> safeArea; // safe-area insets in pixels, "L,T,R,B"
    float dt = 1.0f / 60.0f;
    // The window's first size in points and the off-screen surface's in pixels.
    int width = 1280, height = 720;
    bool headless = false;
    bool automation = false;
    bool demo = false;
    bool adButton = false; // a "Watch ad" button over every scene
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error; // one line; empty when the command line is fine
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();
// "YYYY-MM-DDTHH:MM:SS" (the game clock's text on the command line and in the driver).
std::optional<rt::DateTime> ParseClockText(const std::string& s);
std::string ClockText(const rt::DateTime& t);
// "WxH" in whole pixels, each side between 16 and 8192.
std::optional<std::pair<int, int>> ParseSize(const std::string& s);
// "L,T,R,B" safe-area insets in pixels.
std::optional<rt::SafeAreaInsets> ParseInsets(const std::string& s);

} // namespace app
