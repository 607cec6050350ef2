// The browser's twin of Page.cpp: the page's script calls the exported functions below.
#include "runtime/platform/Page.h"

#include "runtime/storage/DataSync.h"

#include <emscripten/emscripten.h>

namespace rt::page {

namespace {

std::function<std::string(const std::string&)>& Command() {
    static std::function<std::string(const std::string&)> handler;
    return handler;
}

std::function<void(bool)>& Visibility() {
    static std::function<void(bool)> handler;
    return handler;
}

} // namespace

void SetCommandHandler(std::function<std::string(const std::string&)> handler) {
    Command() = std::move(handler);
}

void SetVisibilityHandler(std::function<void(bool)> handler) {
    Visibility() = std::move(handler);
}

} // namespace rt::page

extern "C" {

// The answer stays valid until the next command.
EMSCRIPTEN_KEEPALIVE const char* qr_page_command(const char* line) {
    static std::string answer;
    auto& handler = rt::page::Command();
    answer = handler ? handler(line ? line : "")
                     : std::string(R"({"ok":false,"error":"the game is not running yet"})");
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void qr_page_visibility(int hidden) {
    if (auto& handler = rt::page::Visibility()) handler(hidden != 0);
    // Whatever the handler flushed goes to the browser's storage before the page may be dropped.
    if (hidden) rt::DataFolderPersistNow();
}

} // extern "C"
