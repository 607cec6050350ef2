/*
 * Builds the local ad network's settings by running each source through one checked setter. Load
 * applies the shipped JSON, the user's ads.json and the override list in that order, so a later
 * source wins key by key, and then checks that the unit identifiers are there. ApplyJson turns
 * values into text before passing them on, so Set alone decides names and ranges. A bad default or
 * override makes Load return nothing, while a bad side file leaves the settings as they were.
 */
#include "runtime/platform/LocalAdSettings.h"

#include "runtime/platform/SideFile.h"
#include "runtime/storage/DataDir.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace rt {

bool IsAdUnitId(const std::string& s) {
    if (s.size() != 16) return false;
    // The cast matters because isxdigit is undefined for negative char values; upper and lower
    // case both pass.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool LocalAdSettings::Set(const std::string& key, const std::string& value, std::string& error) {
    auto number = [&](double& out, double lo, double hi) {
        double v = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // The whole text has to be used up, so '2.5s' fails because parsing stops at the s, and
        // empty text fails with an error code. isfinite is needed because from_chars also reads
        // nan, which would slip past both range comparisons.
        if (ec != std::errc{} || p != value.data() + value.size() || !std::isfinite(v) || v < lo || v > hi) {
            char range[64];
            std::snprintf(range, sizeof range, "from %g to %g", lo, hi);
            error = "ads setting '" + key + "' needs a number " + range + ", got '" + value + "'";
            return false;
        }
        out = v;
        return true;
    };
    auto unit = [&](std::string& out) {
        if (!IsAdUnitId(value)) {
            error = "ads setting '" + key + "' needs 16 hexadecimal digits, got '" + value + "'";
            return false;
        }
        out = value;
        return true;
    };
    if (key == "init") return number(init, 0, 3600);
    if (key == "load") return number(load, 0, 3600);
    if (key == "fill") return number(fill, 0, 1);
    if (key == "fail") return number(fail, 0, 1);
    if (key == "interstitial") return number(interstitial, 0, 3600);
    if (key == "rewarded") return number(rewarded, 0, 3600);
    if (key == "interstitialUnit") return unit(interstitialUnit);
    if (key == "rewardedUnit") return unit(rewardedUnit);
    if (key == "bannerUnit") return unit(bannerUnit);
    error = "unknown ads setting '" + key + "'";
    return false;
}

bool LocalAdSettings::ApplyJson(const std::string& text, std::string& error) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "ads settings are not a JSON object";
        return false;
    }
    // Keys are applied straight to this object, so a failure leaves the earlier ones changed. A
    // caller that needs all or nothing works on a copy, as Load does for the side file.
    for (auto& [k, v] : j.items()) {
        std::string s;
        // A number goes through its text form, so 5 reaches Set as '5.0'. A unit identifier has to
        // be a JSON string, since a number's text would hold a point or a signed exponent.
        if (v.is_number())
            s = nlohmann::json(v.get<double>()).dump();
        else if (v.is_string())
            s = v.get<std::string>();
        else {
            error = "ads setting '" + k + "' must be a number or a string";
            return false;
        }
        if (!Set(k, s, error)) return false;
    }
    return true;
}

bool LocalAdSettings::ApplyOverrides(const std::string& list, std::string& error) {
    auto set = [this](const std::string& key, const std::string& value, std::string& why) {
        return Set(key, value, why);
    };
    return ApplyKeyValueList(list, "ads", set, error);
}

// Set stores only well-formed identifiers, so after loading, a failure here means one was never
// given.
bool LocalAdSettings::Valid(std::string& error) const {
    for (auto* u : {&interstitialUnit, &rewardedUnit, &bannerUnit}) {
        if (!IsAdUnitId(*u)) {
            error = "an ad unit identifier is missing from the ads settings";
            return false;
        }
    }
    return true;
}

std::optional<LocalAdSettings> LocalAdSettings::Load(const std::filesystem::path& defaultsFile,
                                                     const std::filesystem::path& dataDir,
                                                     const std::string& overrides, std::string& error) {
    LocalAdSettings s;
    if (!defaultsFile.empty()) {
        if (auto text = ReadFile(defaultsFile); text && !s.ApplyJson(*text, error)) {
            error = defaultsFile.string() + ": " + error;
            return std::nullopt;
        }
    }
    // The data folder's file is the user's side file: a wrong one is set aside and the shipped
    // settings go on, since it must never switch the ads off or stop the game.
    if (!dataDir.empty())
        ReadSideFile(
            dataDir / "ads.json",
            [&](const std::string& text, std::string& why) {
                LocalAdSettings layered = s;
                if (!layered.ApplyJson(text, why)) return false;
                s = std::move(layered);
                return true;
            },
            "used the shipped ads settings");
    if (!s.ApplyOverrides(overrides, error) || !s.Valid(error)) return std::nullopt;
    return s;
}

} // namespace rt
