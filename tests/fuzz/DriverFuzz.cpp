// The automation driver's command parser: any line gets one JSON answer, never a crash. The game runs
// headless on the fixture content in a data folder of its own. Commands that end the run or write
// files outside that folder are left out: they are refused or done by design, not parsing faults.
#include "app/App.h"
#include "app/AutomationDriver.h"
#include "runtime/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
app::App* gApp = nullptr;
app::AutomationDriver* gDriver = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt::Log::SetEcho(false);
    static app::Options options;
    options.headless = true;
    options.automation = true;
    options.seed = 1;
    options.dataDir =
        (std::filesystem::temp_directory_path() / ("qr-fuzz-driver-" + std::to_string(::getpid()))).string();
    options.contentDir = QR_FUZZ_CONTENT;
    static app::App app(options);
    if (!app.Init()) std::abort();
    app.InitAudio(false);
    static app::AutomationDriver driver(app);
    gApp = &app;
    gDriver = &driver;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    for (const char* skip : {"quit", "screenshot", "\"run\"", "\"step\""})
        if (line.find(skip) != std::string::npos) return -1;
    const auto answer = gDriver->Handle(line);
    if (!answer.is_object() || !answer.contains("ok")) std::abort();
    rt::Log::Clear();
    return 0;
}
