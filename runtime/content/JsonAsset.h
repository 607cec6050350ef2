#pragma once
// Content files that hold JSON: read and parsed with one error text, and a cache of what was built
// from them so each file is read once.
#include "runtime/content/Codec.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The parsed file; nullopt with `why` set ("<path>: not valid JSON", or why the path is refused).
std::optional<Json> ReadJsonAsset(std::string_view assetPath, std::string* why = nullptr);

template <class T> class JsonAssetCache {
public:
    // What `build(json, why)` made of the file, built on first use; nullptr with `why` set on failure
    // (failures are not cached, so a fixed file loads next time).
    template <class Build>
    std::shared_ptr<const T> Get(std::string_view assetPath, std::string* why, Build&& build) {
        if (auto it = items_.find(assetPath); it != items_.end()) return it->second;
        std::string err;
        auto json = ReadJsonAsset(assetPath, &err);
        std::shared_ptr<const T> item = json ? build(*json, &err) : nullptr;
        if (!item) {
            if (why) *why = json ? std::string(assetPath) + ": " + err : err;
            return nullptr;
        }
        items_.emplace(std::string(assetPath), item);
        return item;
    }
    void Clear() { items_.clear(); }

private:
    std::map<std::string, std::shared_ptr<const T>, std::less<>> items_;
};

} // namespace rt
