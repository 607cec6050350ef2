#pragma once
// Opens web addresses in the desktop's browser: only http and https, with nothing a shell or the
// opener could take as more than one address; anything else is refused with one log line. The opener
// ("xdg-open") is started directly. Without Launcher allowed (headless, tests) it only records.
#include <string>
#include <vector>

namespace rt {

class UrlOpener {
public:
    // True for an address that may be opened.
    static bool Acceptable(const std::string& url);
    // Records the address as opened or refused; starts the opener when allowed. True when accepted.
    static bool Open(const std::string& url);
    static const std::vector<std::string>& opened();
    static const std::vector<std::string>& refused();
    static void Reset();
};

} // namespace rt
