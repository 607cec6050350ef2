#pragma once
// Test support: a folder that files cannot be added to, for the stores that must cope with one.
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qrtest {

// Makes a folder impossible to add files to for as long as it lives: by its mode, or, for root (whom
// the mode does not stop), by the immutable attribute. active() is false where neither works.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path dir) : dir_(std::move(dir)) {
        std::error_code ec;
        std::filesystem::permissions(dir_,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove, ec);
        if (!Writable()) return;
        immutable_ = std::system(("chattr +i '" + dir_.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~ReadOnlyFolder() { Release(); }
    void Release() {
        if (immutable_) (void)std::system(("chattr -i '" + dir_.string() + "' 2>/dev/null").c_str());
        immutable_ = false;
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool active() const { return !Writable(); }

private:
    bool Writable() const {
        const std::filesystem::path probe = dir_ / ".probe";
        const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }
    std::filesystem::path dir_;
    bool immutable_ = false;
};

} // namespace qrtest
