#pragma once
// Plain log lines to stderr and to an in-memory capture read by tests and the automation driver.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Log {
public:
    static void Info(std::string_view line);
    static void Warning(std::string_view line); // prefixed "Warning: "
    static void Error(std::string_view line);   // prefixed "Error: "

    // The capture keeps the newest lines only: at most kMaxKeptLines, and at most kMaxKeptBytes of text.
    static constexpr std::size_t kMaxKeptLines = 10000;
    static constexpr std::size_t kMaxKeptBytes = std::size_t{1} << 20;

    // Lines from index `since` on; `next` receives the index to ask for next time.
    static std::vector<std::string> Lines(std::size_t since, std::size_t* next = nullptr);
    static std::size_t Count();
    static bool Contains(std::string_view fragment, std::size_t since = 0);
    static void Clear();
    // Tests and the automation driver keep stderr quiet; the capture always records.
    static void SetEcho(bool toStderr);
};

} // namespace rt
