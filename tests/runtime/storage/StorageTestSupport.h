#pragma once
// Shared helpers for the storage tests.
#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "tests/support/ReadOnlyFolder.h"

namespace qrtest {

// "prefix" followed by n. Built by appending: GCC 12 at -O3 warns falsely on literal + string&&.
inline std::string Numbered(const char* prefix, std::size_t n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

// A fresh folder per test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        static std::atomic<unsigned> counter{0};
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                (Numbered("qr-storage-", static_cast<std::size_t>(::getpid())) + Numbered("-", counter++) +
                 Numbered("-", rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace qrtest
