// Side files in the data folder (advertising identifier, ads settings) are input: any bytes are set
// aside or used, never fatal, and the rebuilt file is read back the same.
#include "runtime/core/Log.h"
#include "runtime/platform/AdvertisingId.h"
#include "runtime/platform/LocalAdSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool quiet = (rt::Log::SetEcho(false), true);
    (void)quiet;
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qr-fuzz-side-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir / "advertising_id.json", std::ios::binary) << text;
    std::ofstream(dir / "ads.json", std::ios::binary) << text;
    const auto first = rt::ReadOrCreateAdvertisingId(dir);
    const auto again = rt::ReadOrCreateAdvertisingId(dir);
    if (first.id.empty() || again.id != first.id || again.trackingEnabled != first.trackingEnabled)
        std::abort();
    std::string error;
    rt::LocalAdSettings s;
    s.ApplyJson(text, error);
    rt::LocalAdSettings::Load({}, dir, "", error);
    rt::Log::Clear();
    return 0;
}
