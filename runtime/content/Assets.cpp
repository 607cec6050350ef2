/*
 * Holds the content root and turns relative content paths into existing files beneath it, refusing
 * with a reason a path that is empty, rooted, climbing or not a regular file.
 */
#include "runtime/content/Assets.h"

#include <cstdlib>

namespace rt {

namespace {
std::filesystem::path& Root() {
    // Initialised on first use: a non-empty environment value wins over the built-in folder, and
    // SetContentRoot later replaces either.
    static std::filesystem::path root = [] {
        if (const char* env = std::getenv("QUILLRUN_CONTENT"); env && *env) return std::filesystem::path(env);
        return std::filesystem::path(QR_DEFAULT_CONTENT_DIR);
    }();
    return root;
}
} // namespace

const std::filesystem::path& ContentRoot() {
    return Root();
}
void SetContentRoot(std::filesystem::path root) {
    Root() = std::move(root);
}

std::optional<std::filesystem::path> ResolveAsset(std::string_view relative, std::string* why) {
    std::filesystem::path rel{std::string(relative)};
    if (relative.empty()) {
        if (why) *why = "empty asset path";
        return std::nullopt;
    }
    if (rel.is_absolute() || rel.has_root_name()) {
        if (why) *why = "asset path '" + std::string(relative) + "' must be relative to content/";
        return std::nullopt;
    }
    // Normalising first folds inner steps, so "a/../b.png" becomes "b.png" and passes, while
    // "a/../../b.png" keeps a leading ".." and fails.
    for (const auto& part : rel.lexically_normal())
        if (part == "..") {
            if (why) *why = "asset path '" + std::string(relative) + "' leaves content/";
            return std::nullopt;
        }
    std::filesystem::path full = ContentRoot() / rel.lexically_normal();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        if (why) *why = "asset '" + std::string(relative) + "' not found under " + ContentRoot().string();
        return std::nullopt;
    }
    return full;
}

} // namespace rt
