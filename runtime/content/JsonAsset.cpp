/*
 * Turns an asset path into parsed JSON, handing back a refused path or unparsable text as an error
 * string instead of an exception.
 */
#include "runtime/content/JsonAsset.h"

#include "runtime/content/Assets.h"

#include <fstream>

namespace rt {

std::optional<Json> ReadJsonAsset(std::string_view assetPath, std::string* why) {
    std::string err;
    auto file = ResolveAsset(assetPath, &err);
    if (!file) {
        if (why) *why = err;
        return std::nullopt;
    }
    std::ifstream in(*file);
    // With exceptions off, bad text gives a discarded value.
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        if (why) *why = std::string(assetPath) + ": not valid JSON";
        return std::nullopt;
    }
    return j;
}

} // namespace rt
