// Content files are input: any bytes must give a clean refusal or a checked file, never a crash.
#include "runtime/content/ContentLoader.h"
#include "runtime/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool quiet = (rt::Log::SetEcho(false), true);
    (void)quiet;
    rt::ContentLoader::PrepareText("fuzz", std::string_view(reinterpret_cast<const char*>(data), size));
    // The log keeps every refusal; drop them so memory stays flat over millions of runs.
    rt::Log::Clear();
    return 0;
}
