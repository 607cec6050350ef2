#include "runtime/platform/UrlOpener.h"

#include "runtime/core/Log.h"
#include "runtime/platform/Launcher.h"

#include <cctype>
#include <cstring>

namespace rt {

namespace {
std::vector<std::string> g_opened, g_refused;
// Kept bounded: a script pressing a link all day must not grow the run.
constexpr std::size_t kKept = 256;

void Keep(std::vector<std::string>& list, const std::string& url) {
    if (list.size() >= kKept) list.erase(list.begin());
    list.push_back(url.substr(0, 2048));
}
} // namespace

bool UrlOpener::Acceptable(const std::string& url) {
    if (url.size() > 2048) return false;
    std::string lower;
    for (char c : url)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t rest = 0;
    if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else
        return false;
    if (rest >= url.size() || url[rest] == '/') return false; // no host
    // Printable ASCII without blanks, quotes or shell metacharacters; an opener may hand the address
    // on to a script, so nothing in it may mean more than text there.
    static const char* const kForbidden = " \"'`$;|&<>\\(){}[]^!*";
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x21 || u > 0x7e || std::strchr(kForbidden, c)) return false;
    }
    return true;
}

bool UrlOpener::Open(const std::string& url) {
    if (!Acceptable(url)) {
        Keep(g_refused, url);
        Log::Warning("URL refused (only plain http and https addresses open): " + url.substr(0, 200));
        return false;
    }
    Keep(g_opened, url);
    if (Launcher::Allowed() && !Launcher::Start({"xdg-open", url}))
        Log::Warning("URL could not be opened: no desktop opener (xdg-open) started for " + url);
    else
        Log::Info("Open URL: " + url);
    return true;
}

const std::vector<std::string>& UrlOpener::opened() {
    return g_opened;
}

const std::vector<std::string>& UrlOpener::refused() {
    return g_refused;
}

void UrlOpener::Reset() {
    g_opened.clear();
    g_refused.clear();
}

} // namespace rt
