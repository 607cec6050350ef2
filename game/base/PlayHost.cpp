#include "game/base/PlayHost.h"

#include "game/base/GameContext.h"

namespace game {

PlayHost* PlayHost::Current() {
    auto* ctx = GameContext::CurrentOrNull();
    return ctx ? ctx->playHost : nullptr;
}

void PlayHost::BecomeCurrent() {
    GameContext::Current().playHost = this;
}

void PlayHost::StepDown() {
    // A host that another has already replaced must not clear its successor.
    if (auto* ctx = GameContext::CurrentOrNull(); ctx && ctx->playHost == this) ctx->playHost = nullptr;
}

} // namespace game
