#include "game/economy/MultiplyVariables.h"

#include "runtime/core/Log.h"

#include <charconv>
#include <string>

namespace game {

void MultiplyVariables::Load() {
    permanentPercentage = 0.0f;
    // A running booster's share is gone with it; the mission window adds it back once.
    GameContext::Current().progression.boosterApplied = false;
    // Shortest text that reads back as the same float: 0 -> "0", 2.5 -> "2.5".
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, permanentPercentage);
    std::string value = ec == std::errc{} ? std::string(buf, end) : std::string("0");
    rt::Log::Info("Loaded Percentage: " + value);
}

} // namespace game
