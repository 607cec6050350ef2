/*
 * Shows the chosen picture behind the play field and keeps it filling the camera's view. Start
 * reads the stored choice and passes it to SetBackground, which checks, saves and displays it;
 * LateUpdate then refits the picture each frame. Choose also works without a live controller, by
 * writing the preference for the next one to read.
 */
#include "game/economy/shop/BackgroundController.h"

#include "game/base/PrefKeys.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/render/Camera.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/storage/PrefStore.h"

#include <string>

namespace game {

namespace {
constexpr float kTabletRatio = 1.5f;
}

void BackgroundController::Awake() {
    instance = this;
}

void BackgroundController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Valid values run from -1, the default, to count - 1, so an empty list accepts only the default.
int BackgroundController::StoredBackground(int count) {
    const int n = Prefs().GetInt(keys::kLastChoosenBackground, kDefault);
    if (n >= kDefault && n < count) return n;
    rt::Log::Warning("BackgroundController: stored background " + std::to_string(n) + " is not one of the " +
                     std::to_string(count) + "; the default is shown");
    return kDefault;
}

void BackgroundController::Choose(int n) {
    if (auto* live = instance.get())
        live->SetBackground(n);
    else
        Prefs().SetInt(keys::kLastChoosenBackground, n);
}

void BackgroundController::Start() {
    // A ratio of 1.33 gets the enlargement, 1.78 does not. Cover sets the renderer's size and
    // leaves this scale alone, so the two multiply.
    if (GameContext::Current().shell.screenRatio <= kTabletRatio)
        object().transform().SetLocalScale(rt::Vec3{kTabletScale, kTabletScale, kTabletScale});
    SetBackground(StoredBackground(static_cast<int>(backgroundSprites.size())));
}

void BackgroundController::SetBackground(int n) {
    if (n < kDefault || n >= static_cast<int>(backgroundSprites.size())) {
        rt::Log::Warning("BackgroundController: no background " + std::to_string(n) +
                         "; the default is shown");
        n = kDefault;
    }
    shown_ = n;
    // The default is stored like any other choice, so it lasts to the next start.
    Prefs().SetInt(keys::kLastChoosenBackground, n);
    auto* renderer = GetComponent<rt::SpriteRenderer>();
    // The choice is already saved here, so it holds even without a renderer.
    if (!renderer) return;
    const rt::AssetPath& picture =
        n == kDefault ? whiteBackground : backgroundSprites[static_cast<std::size_t>(n)];
    renderer->sprite = picture;
    // An empty path turns the renderer off, and Cover then returns early until a picture is set.
    renderer->SetEnabled(!picture.path.empty());
    Cover();
}

void BackgroundController::LateUpdate() {
    Cover();
}

void BackgroundController::Cover() {
    auto* renderer = GetComponent<rt::SpriteRenderer>();
    const rt::Camera* camera = rt::Camera::main();
    if (!renderer || !renderer->enabled() || !camera) return;
    const rt::Vec3 at = camera->object().transform().position();
    const rt::Vec3 mine = object().transform().position();
    object().transform().SetPosition(rt::Vec3{at.x, at.y, mine.z});
    // orthographicSize is half the view's height, so 5 gives h = 10. At camera aspect 2 the view
    // is 20 wide, and a 16:9 picture becomes 20 by 11.25; at aspect 0.5 it becomes about 17.78 by
    // 10.
    const float h = camera->orthographicSize * 2;
    const float w = h * camera->aspect();
    const float aspect = pictureAspect > 0 ? pictureAspect : 1;
    // Cover the view whole, cropping the picture's sides or top and bottom rather than stretching it.
    renderer->size = w / h > aspect ? rt::Vec2{w, w / aspect} : rt::Vec2{h * aspect, h};
}

RT_REGISTER_COMPONENT(BackgroundController, "BackgroundController") {
    t.Field("whiteBackground", &BackgroundController::whiteBackground);
    t.Field("backgroundSprites", &BackgroundController::backgroundSprites);
    t.Field("pictureAspect", &BackgroundController::pictureAspect);
    t.Method("SetBackground", &BackgroundController::SetBackground);
    t.Inspect([](const BackgroundController& b, rt::Json& out) { out["shown"] = b.shown(); });
}

} // namespace game
