/*
 * Puts the chosen pencil sprite on the controller's first child and remembers the choice. Start
 * loads the stored index and hands it to SetPencil, which checks, saves and shows it; Choose takes
 * the same path when a controller is live and otherwise only saves.
 */
#include "game/economy/shop/PencilController.h"

#include "game/base/PrefKeys.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/storage/PrefStore.h"

#include <string>

namespace game {

void PencilController::Awake() {
    instance = this;
}

void PencilController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// With 4 pencils, 0 to 3 pass and a stored 4 falls back to 0.
int PencilController::StoredPencil(int count) {
    const int n = Prefs().GetInt(keys::kLastChoosenPencil, 0);
    if (n >= 0 && n < count) return n;
    rt::Log::Warning("PencilController: stored pencil " + std::to_string(n) + " is not one of the " +
                     std::to_string(count) + "; the default pencil is used");
    return 0;
}

void PencilController::Choose(int n) {
    if (auto* live = instance.get())
        live->SetPencil(n);
    else
        Prefs().SetInt(keys::kLastChoosenPencil, n);
}

void PencilController::Start() {
    SetPencil(StoredPencil(static_cast<int>(pencils.size())));
}

void PencilController::SetPencil(int n) {
    if (n < 0 || n >= static_cast<int>(pencils.size())) {
        rt::Log::Warning("PencilController: no pencil " + std::to_string(n) + "; the default pencil is used");
        n = 0;
    }
    shown_ = n;
    Prefs().SetInt(keys::kLastChoosenPencil, n);
    // In an empty list even the fallback index 0 is out of range, so this return has to come
    // before the access below.
    if (pencils.empty()) return;
    if (rt::Object* picture = object().GetChild(0))
        if (auto* renderer = picture->GetComponent<rt::SpriteRenderer>())
            renderer->sprite = pencils[static_cast<std::size_t>(n)];
}

RT_REGISTER_COMPONENT(PencilController, "PencilController") {
    t.Field("pencils", &PencilController::pencils);
    t.Method("SetPencil", &PencilController::SetPencil);
    t.Inspect([](const PencilController& p, rt::Json& out) { out["shown"] = p.shown(); });
}

} // namespace game
