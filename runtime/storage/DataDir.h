#pragma once
// Where the game keeps its private files, and whole-file reads and writes inside it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The app's private data folder: an explicit folder (the --data-dir flag) if given, else
// $XDG_DATA_HOME/quillrun (when set to an absolute path), else $HOME/.local/share/quillrun.
// Created if missing; a folder that cannot be created is still returned, with a log line.
std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& explicitDir);

// Writes to a temporary name beside the target and renames it into place, so a crash never leaves a
// half file: readers see the old contents or the new ones. Missing parent folders are created.
bool WriteFileAtomically(const std::filesystem::path& file,
                         std::string_view contents); // false + log on failure

std::optional<std::string> ReadFile(const std::filesystem::path& file); // nullopt if missing/unreadable

// Renames a side file that could not be used to "<file>.damaged-<YYYYMMDD-HHMMSS>" (a "-<n>" counter
// added if taken), never replacing another file, so it can be looked at later and the game rebuilds
// or ignores it. The new name, or nullopt (the file stays) if it cannot be renamed.
std::optional<std::filesystem::path> SetFileAside(const std::filesystem::path& file);

// Holds the data folder for one running copy of the game: values are cached in memory, so two
// copies on one folder would undo each other's changes. The lock is on the folder itself, so it
// also works in a folder that cannot be written, and the system drops it when the process ends.
class DataDirLock {
public:
    enum class Result { Held, Busy, Failed };
    // Busy: another process holds the folder. Failed: the folder cannot be opened (`error` says why).
    Result Acquire(const std::filesystem::path& dir, std::string& error);
    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace rt
