#include "runtime/platform/SideFile.h"

#include "runtime/core/Log.h"
#include "runtime/storage/DataDir.h"

namespace rt {

SideFileResult ReadSideFile(const std::filesystem::path& file,
                            const std::function<bool(const std::string& text, std::string& why)>& apply,
                            std::string_view instead) {
    auto text = ReadFile(file);
    if (!text) return SideFileResult::Missing;
    std::string why;
    if (apply(*text, why)) return SideFileResult::Applied;
    const auto aside = SetFileAside(file);
    Log::Warning(file.string() + ": " + why + "; " +
                 (aside ? "kept it as " + aside->string() : std::string("could not move it aside")) +
                 " and " + std::string(instead));
    return SideFileResult::SetAside;
}

} // namespace rt
