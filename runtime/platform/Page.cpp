#include "runtime/platform/Page.h"

namespace rt::page {

// No page around a desktop window: the handlers are never called.
void SetCommandHandler(std::function<std::string(const std::string&)>) {}
void SetVisibilityHandler(std::function<void(bool)>) {}

} // namespace rt::page
