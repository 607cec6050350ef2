/*
 * Turns the ink drawn so far into a gauge fill and takes star icons away as that fill drops.
 * Update recomputes the fill from the shared LengthOfLine::length, and a lost star stays lost,
 * even if ink comes back, until ResetStars zeroes the length and rearms the icons. Awake has to
 * record the authored colours before its first reset, which paints from them.
 */
#include "game/core/level/UIManager.h"

#include "game/core/drawing/LengthOfLine.h"
#include "game/services/RemoteFlags.h"
#include "runtime/anim/Animation.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/ui/Graphic.h"

#include <algorithm>

namespace game {

namespace {
// Gauge levels below which a star icon gives way: 3 stars need 0.75, 2 need 0.5, 1 needs 0.25.
constexpr std::array<float, 3> kStarThresholds = {0.75f, 0.5f, 0.25f};
} // namespace

UIManager::UIManager() = default;
UIManager::~UIManager() {
    // Only the current holder empties the slot, so an old manager going away late does not unhook
    // its replacement.
    if (instance == this) instance = nullptr;
}

void UIManager::Awake() {
    instance = this;
    for (auto& h : stars) {
        auto* img = h ? h->GetComponent<rt::ui::Image>() : nullptr;
        // An empty handle still gets an entry, white, which keeps starColors_ lined up index for
        // index with stars.
        starColors_.push_back(img ? img->color : rt::Color{1, 1, 1, 1});
    }
    ResetStars();
    const bool show = RemoteConfigManager::enable_indicators.get();
    for (auto& h : adsIndicators)
        if (h) h->SetActive(show);
}

void UIManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

float UIManager::Fill() const {
    // With defaultLength 1000 and 300 drawn this gives 0.7; with 1200 drawn it gives -0.2, which
    // the check below turns into 0.
    float fill =
        (static_cast<float>(defaultLength) - LengthOfLine::length) / static_cast<float>(defaultLength);
    // No allowance at all (0 / 0) reads as an empty gauge.
    if (!(fill >= 0)) return 0;
    return std::min(fill, 1.0f);
}

void UIManager::Update() {
    const float fill = Fill();
    if (starsController) starsController->fillAmount = fill;
    for (std::size_t i = 0; i < kStarThresholds.size(); ++i) {
        // The comparison is strict: at exactly 0.75 no star is lost, at 0.7 only stars[2] goes.
        if (animationPlayed[i] || !(fill < kStarThresholds[i])) continue;
        // Marked before the lookups, so a star lacking its animation or clip is warned about once
        // and not on every update.
        animationPlayed[i] = true;
        const std::size_t star = kStarThresholds.size() - 1 - i; // the right-most star goes first
        if (star >= stars.size() || !stars[star]) continue;
        if (auto* img = stars[star]->GetComponent<rt::ui::Image>()) img->color = kLostStar;
        auto* anim = stars[star]->GetComponent<rt::Animation>();
        if (!anim) {
            rt::Log::Warning("UIManager: star '" + stars[star]->Path() + "' has no Animation");
            continue;
        }
        if (!anim->Play(starAnimationName))
            rt::Log::Warning("UIManager: star '" + stars[star]->Path() + "' has no clip '" +
                             starAnimationName + "'");
    }
}

void UIManager::ResetStars() {
    // The length has to go back along with the flags cleared below: with the old length kept, the
    // next Update would take the same stars away again.
    LengthOfLine::length = 0;
    if (getThreeStars) getThreeStars->SetActive(false);
    if (starsController) starsController->fillAmount = 1;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        auto& h = stars[i];
        if (!h) continue;
        if (auto* anim = h->GetComponent<rt::Animation>()) anim->Stop();
        h->transform().SetLocalScale({1, 1, 1});
        if (auto* img = h->GetComponent<rt::ui::Image>())
            img->color = i < starColors_.size() ? starColors_[i] : rt::Color{1, 1, 1, 1};
    }
    animationPlayed.fill(false);
}

void UIManager::ShowHeldHints(int held) {
    if (hintAdIndicator)
        hintAdIndicator->SetActive(held <= 0 && RemoteConfigManager::enable_indicators.get());
}

RT_REGISTER_COMPONENT(UIManager, "UIManager") {
    t.Field("starsController", &UIManager::starsController);
    t.Field("stars", &UIManager::stars);
    t.Field("starAnimationName", &UIManager::starAnimationName);
    t.Field("defaultLength", &UIManager::defaultLength);
    t.Field("getThreeStars", &UIManager::getThreeStars);
    t.Field("adsIndicators", &UIManager::adsIndicators);
    t.Field("hintAdIndicator", &UIManager::hintAdIndicator);
    t.Method("ResetStars", &UIManager::ResetStars);
    t.Inspect([](const UIManager& u, rt::Json& out) {
        out["fill"] = u.Fill();
        out["animationPlayed"] = {u.animationPlayed[0], u.animationPlayed[1], u.animationPlayed[2]};
    });
}

} // namespace game
