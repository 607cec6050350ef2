#pragma once
// The chosen background behind a play field. It covers the main camera's view, follows it and
// draws just below every level piece; with the default chosen it hides itself, so the screen's
// own backdrop shows (or it shows whiteBackground when one is set).
#include "game/base/ContextValue.h"
#include "runtime/content/Assets.h"
#include "runtime/core/Component.h"

#include <vector>

namespace game {

class BackgroundController : public rt::Component {
public:
    static inline InstanceSlot<BackgroundController> instance;
    static constexpr int kDefault = -1;
    // Drawn this much larger on a tablet-shaped screen.
    static constexpr float kTabletScale = 1.1f;

    rt::AssetPath whiteBackground;
    std::vector<rt::AssetPath> backgroundSprites;
    // Width over height of the pictures, so the cover keeps their shape.
    float pictureAspect = 16.0f / 9.0f;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void SetBackground(int n);
    int shown() const { return shown_; }

    // The stored choice for a list of `count` backgrounds; a value outside it reads as the default,
    // with a log line.
    static int StoredBackground(int count);
    // Stores a choice (the default too) and shows it on the live controller, if any.
    static void Choose(int n);

private:
    void Cover();
    int shown_ = kDefault;
};

} // namespace game
