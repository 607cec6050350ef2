#pragma once
// What a browser page asks of the running game; on other platforms nothing calls these hooks.
#include <functional>
#include <string>

namespace rt::page {

// The page's quillrun.command(line): one JSON command line in, the answer line out.
void SetCommandHandler(std::function<std::string(const std::string& line)> handler);
// The page was hidden (true: tab switched, phone locked, closing) or shown again (false).
void SetVisibilityHandler(std::function<void(bool hidden)> handler);

} // namespace rt::page
