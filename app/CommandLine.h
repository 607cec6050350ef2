#pragma once
// The quillrun command line.
#include <cstdint>
#include <optional>
#include <string>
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
    std::optional<std::string> ads; // ad network settings: "key=value,..."
    float dt = 1.0f / 60.0f;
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

} // namespace app
