#include "game/core/level/LevelLook.h"

#include "game/core/drawing/LengthOfLine.h"
#include "game/core/level/LevelMusic.h"
#include "game/ui/Id.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/Time.h"
#include "runtime/render/Camera.h"
#include "runtime/render/LineRenderer.h"
#include "runtime/render/SpriteRenderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace game {

namespace {
// The sky is drawn a little larger than the view, so a camera that moves after us this frame
// still finds it under the whole screen.
constexpr float kSkyMargin = 1.25f;
} // namespace

void LevelLook::LateUpdate() {
    FollowLevel();
    KeepSkyOnView();
    MoveFinger();
}

void LevelLook::FollowLevel() {
    // A level is replaced only after the old one is destroyed: while the one followed stays, the
    // search (a walk over the whole scene, every drawn piece included) has nothing new to find.
    if (rt::Object* current = level_.get(); current && !current->IsDestroying() && current->tag == "level")
        return;
    // The frame a level is replaced the old root is still found, on its way out.
    rt::Object* root = nullptr;
    for (rt::Object* o : engine().FindObjectsWithTag("level"))
        if (!o->IsDestroying()) root = o;
    if (root == level_.get()) return;
    level_ = root;
    int id = -1;
    if (root)
        if (auto* tag = root->GetComponent<Id>()) {
            const auto& s = tag->id;
            int v = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (ec == std::errc() && end == s.data() + s.size() && v >= 0) id = v;
        }
    if (root && id < 0 && !warnedId_) {
        rt::Log::Warning("LevelLook: level '" + root->name +
                         "' has no level number; it gets the first backdrop");
        warnedId_ = true;
    }
    if (id != levelId_) drawn_ = false; // a restart keeps the lesson done, another level starts fresh
    levelId_ = id;
    int t =
        id >= 0 && id < static_cast<int>(levelThemes.size()) ? levelThemes[static_cast<std::size_t>(id)] : 0;
    if (t < 0 || t >= static_cast<int>(backdrops.size())) t = 0;
    theme_ = backdrops.empty() ? -1 : t;
    for (std::size_t i = 0; i < backdrops.size(); ++i)
        if (backdrops[i]) backdrops[i]->SetActive(static_cast<int>(i) == theme_);
    if (root) SwitchMusic(ThemeMusic(music, t, fallbackMusic));
}

void LevelLook::OnDestroy() {
    // The menus play the main theme again.
    SwitchMusic(fallbackMusic);
}

void LevelLook::KeepSkyOnView() {
    if (theme_ < 0 || !backdrops[static_cast<std::size_t>(theme_)]) return;
    rt::Camera* cam = rt::Camera::main();
    if (!cam) return;
    rt::Object* sky = nullptr;
    rt::Object& backdrop = *backdrops[static_cast<std::size_t>(theme_)];
    for (int i = 0; i < backdrop.childCount() && !sky; ++i)
        if (backdrop.GetChild(i)->name == "Sky") sky = backdrop.GetChild(i);
    if (!sky) return;
    auto* picture = sky->GetComponent<rt::SpriteRenderer>();
    if (!picture) return;
    const rt::Vec3 c = cam->transform().position();
    const float h = 2 * cam->orthographicSize * kSkyMargin;
    const float w = h * std::max(cam->aspect(), 0.1f);
    // The picture keeps its 16:9 shape and covers the view's wider side.
    const float ratio = 16.0f / 9.0f;
    picture->size = w / h > ratio ? rt::Vec2{w, w / ratio} : rt::Vec2{h * ratio, h};
    sky->transform().SetPosition({c.x, c.y, 0});
}

void LevelLook::MoveFinger() {
    if (!finger) return;
    if (LengthOfLine::length > 0) drawn_ = true;
    const bool show = !drawn_ && levelId_ == fingerLevel && fingerPath.size() >= 2;
    if (show && !fingerShown_) fingerStart_ = rt::Time::realtimeSinceStartup();
    fingerShown_ = show;
    finger->SetActive(show);
    if (!show) return;

    const float cycle = std::max(fingerSeconds, 0.1f) + std::max(fingerRest, 0.0f);
    const float t = static_cast<float>(std::fmod(rt::Time::realtimeSinceStartup() - fingerStart_, cycle));
    const float along = std::clamp(t / std::max(fingerSeconds, 0.1f), 0.0f, 1.0f);
    // Where the finger is along the path, and the part of the stroke drawn so far.
    float total = 0;
    for (std::size_t i = 1; i < fingerPath.size(); ++i)
        total += rt::Vec2::Distance(fingerPath[i - 1], fingerPath[i]);
    float left = along * total;
    std::vector<rt::Vec2> drawn{fingerPath.front()};
    rt::Vec2 tip = fingerPath.front();
    for (std::size_t i = 1; i < fingerPath.size(); ++i) {
        const float d = rt::Vec2::Distance(fingerPath[i - 1], fingerPath[i]);
        if (left >= d) {
            tip = fingerPath[i];
            drawn.push_back(tip);
            left -= d;
            continue;
        }
        const float k = d > 0 ? left / d : 0;
        tip = fingerPath[i - 1] + (fingerPath[i] - fingerPath[i - 1]) * k;
        drawn.push_back(tip);
        break;
    }
    finger->transform().SetPosition({tip.x, tip.y, 0});
    for (int i = 0; i < finger->childCount(); ++i) {
        rt::Object* child = finger->GetChild(i);
        if (child->name != "Trail") continue;
        // Line points are world points, so the trail stays put while the finger moves on.
        if (auto* trail = child->GetComponent<rt::LineRenderer>())
            trail->SetPositions(std::span<const rt::Vec2>(drawn));
    }
}

RT_REGISTER_COMPONENT(LevelLook, "LevelLook") {
    t.Field("backdrops", &LevelLook::backdrops);
    t.Field("levelThemes", &LevelLook::levelThemes);
    t.Field("finger", &LevelLook::finger);
    t.Field("fingerPath", &LevelLook::fingerPath);
    t.Field("fingerLevel", &LevelLook::fingerLevel);
    t.Field("fingerSeconds", &LevelLook::fingerSeconds);
    t.Field("fingerRest", &LevelLook::fingerRest);
    t.Field("music", &LevelLook::music);
    t.Field("fallbackMusic", &LevelLook::fallbackMusic);
    t.Inspect([](const LevelLook& l, rt::Json& out) {
        out["theme"] = l.theme();
        out["finger"] = l.fingerShown();
    });
}

} // namespace game
