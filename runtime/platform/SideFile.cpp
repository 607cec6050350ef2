/*
 * Applies settings from optional files and from command-line lists, leaving the meaning of each
 * entry to the caller's callback. Failures come back as a result value or an error text.
 */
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
    // The result is SetAside even if the move fails; only the log line tells the two apart.
    const auto aside = SetFileAside(file);
    Log::Warning(file.string() + ": " + why + "; " +
                 (aside ? "kept it as " + aside->string() : std::string("could not move it aside")) +
                 " and " + std::string(instead));
    return SideFileResult::SetAside;
}

bool ApplyKeyValueList(
    const std::string& list, std::string_view what,
    const std::function<bool(const std::string& key, const std::string& value, std::string& error)>& set,
    std::string& error) {
    std::size_t start = 0;
    // With "a=1,,b=2" start goes 0, 4, 5, then 9, past the size of 8, which ends the loop; the
    // empty item at 4 is skipped.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string item = list.substr(start, end - start);
        if (!item.empty()) {
            auto eq = item.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = std::string(what) + " override '" + item + "' is not key=value";
                return false;
            }
            // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". Pairs set before
            // a refusal stay set.
            if (!set(item.substr(0, eq), item.substr(eq + 1), error)) return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace rt
