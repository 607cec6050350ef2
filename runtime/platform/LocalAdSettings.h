#pragma once
// Settings of the local ad network: the shipped defaults (content/ads/ads.json), then `ads.json` in
// the data folder, then `--ads key=value,...`; each later source overrides single keys.
#include <filesystem>
#include <optional>
#include <string>

namespace rt {

struct LocalAdSettings {
    double init = 1.0;         // seconds to initialise
    double load = 2.0;         // seconds to load an ad
    double fill = 1.0;         // share of loads that succeed
    double fail = 0.0;         // share of shows that fail to display
    double interstitial = 5.0; // seconds before an interstitial can be closed
    double rewarded = 15.0;    // seconds a rewarded video runs before it pays
    std::string interstitialUnit, rewardedUnit, bannerUnit;

    // One key; false with `error` set for unknown keys and bad values.
    bool Set(const std::string& key, const std::string& value, std::string& error);
    // A JSON object of keys (numbers or strings); false with `error` set.
    bool ApplyJson(const std::string& text, std::string& error);
    // "key=value,key=value"
    bool ApplyOverrides(const std::string& list, std::string& error);
    // Every unit is 16 hexadecimal digits.
    bool Valid(std::string& error) const;

    // Shipped defaults, the data folder's file (when present), then the overrides.
    static std::optional<LocalAdSettings> Load(const std::filesystem::path& defaultsFile,
                                               const std::filesystem::path& dataDir,
                                               const std::string& overrides, std::string& error);
};

bool IsAdUnitId(const std::string& s);

} // namespace rt
