#pragma once
// A side file the user may put in the data folder (ads.json, remote.json) or that a service keeps
// there (the remote values' cache). A file that is there but cannot be used never stops the game: it
// is set aside (see SetFileAside) with one log line, and the caller goes on with what it had.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

enum class SideFileResult { Missing, Applied, SetAside };

// Reads `file` and hands its text to `apply`, which layers it over the caller's values or returns false
// with `why` set, leaving them as they were. Then the file is set aside and the log says
// "<file>: <why>; kept it as <new name> and <instead>".
SideFileResult ReadSideFile(const std::filesystem::path& file,
                            const std::function<bool(const std::string& text, std::string& why)>& apply,
                            std::string_view instead);

// The command line's "key=value,key=value" overrides: hands each pair to `set` in order, stopping at
// the first that `set` refuses or that is not key=value ("<what> override '<item>' is not key=value").
// Empty items are skipped.
bool ApplyKeyValueList(
    const std::string& list, std::string_view what,
    const std::function<bool(const std::string& key, const std::string& value, std::string& error)>& set,
    std::string& error);

} // namespace rt
