// Saved maps are files in the data folder anyone can edit: any bytes must load as the records that
// parse (the rest skipped), and what loads must write and read back as itself.
#include "game/modes/sandbox/SandboxMap.h"
#include "runtime/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool quiet = (rt::Log::SetEcho(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto map = game::sandbox::ReadMap(text, "fuzz");
    const auto again = game::sandbox::ReadMap(game::sandbox::WriteMap(map.lines), "fuzz");
    if (again.skipped != 0 || again.lines.size() != map.lines.size()) std::abort();
    for (std::size_t k = 0; k < map.lines.size(); ++k)
        if (again.lines[k].id != map.lines[k].id || again.lines[k].positions != map.lines[k].positions)
            std::abort();
    // The same bytes as a typed name and as a stored list.
    (void)game::sandbox::SanitiseMapName(text);
    for (const auto& entry : game::sandbox::ParseMapList(text))
        (void)game::sandbox::RemoveMapEntry(text, entry.key());
    rt::Log::Clear();
    return 0;
}
