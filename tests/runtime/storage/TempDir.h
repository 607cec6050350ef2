/*
 * Ties a folder under the system's temporary directory to an object's lifetime: the constructor
 * creates it and the destructor deletes it with its contents.
 */
#pragma once
// A fresh folder per test, removed with everything in it afterwards.
#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace qrtest {

class TempDir {
public:
    TempDir() {
        static std::atomic<unsigned> counter{0};
        std::random_device rd;
        // The process id separates parallel test runs, and the counter separates folders within
        // one run.
        path_ = std::filesystem::temp_directory_path() /
                ("qr-storage-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                 std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code, a failed removal doesn't throw out of the destructor.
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
