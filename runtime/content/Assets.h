#pragma once
// The content folder and references to files inside it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Where content/ lives: set by the app (or tests); defaults to the build tree's content folder,
// overridable with the QUILLRUN_CONTENT environment variable.
const std::filesystem::path& ContentRoot();
void SetContentRoot(std::filesystem::path root);

// A file under content/, named by its relative path ("sprites/pencil.png").
struct AssetPath {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const AssetPath&) const = default;
};

// The absolute file for a relative content path; nullopt (with `why` set) for paths that are
// absolute, climb out with "..", or name nothing that exists.
std::optional<std::filesystem::path> ResolveAsset(std::string_view relative, std::string* why = nullptr);

} // namespace rt
