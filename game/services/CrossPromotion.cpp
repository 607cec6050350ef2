/*
 * Shows promotion cards for other apps and opens their links. A card checks its permission every
 * time it is enabled, hides itself when refused, and otherwise prepares its video and starts it
 * from a routine. Closing a card writes a lasting mark under its id, which the next check reads
 * first. The chooser and the link components work independently of the cards.
 */
#include "game/services/CrossPromotion.h"

#include "game/base/PrefKeys.h"
#include "game/services/RemoteFlags.h"
#include "runtime/anim/VideoPlayer.h"
#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/core/Transform.h"
#include "runtime/platform/UrlOpener.h"
#include "runtime/storage/PrefStore.h"
#include "runtime/ui/Graphic.h"

namespace game {

void PlayOnCanvas::Awake() {
    // Playback has to wait for the permission check and for WaitPrepared, so the player must not
    // start by itself.
    if (auto* v = videoPlayer.get()) v->playOnAwake = false;
}

bool PlayOnCanvas::Allowed() const {
    // A closed card stays hidden whatever the remote flags say. The mark belongs to the id, so
    // cards sharing an id are closed together. After that the first placement set decides alone,
    // and a card with no placement is allowed.
    if (Prefs().GetString(keys::PromotionClosed(id), "false") == "true") return false;
    if (isModesAd) return RemoteConfigManager::enable_cross_in_modes;
    if (isPauseAd) return RemoteConfigManager::enable_cross_in_pause;
    if (isFinishAd) return RemoteConfigManager::enable_cross_in_finish;
    return true;
}

void PlayOnCanvas::OnEnable() {
    if (!Allowed()) {
        object().SetActive(false);
        return;
    }
    if (auto* v = videoPlayer.get()) {
        v->Prepare();
        StartRoutine(WaitPrepared());
    }
}

rt::Routine PlayOnCanvas::WaitPrepared() {
    // The handle is tested on every pass, so the wait also ends if the player is destroyed.
    while (videoPlayer && !videoPlayer->isPrepared())
        co_await rt::EndOfFrame{};
    // The card's picture follows the player's current frame when both sit on one object; a picture
    // elsewhere shows the first frame.
    if (auto* v = videoPlayer.get()) {
        if (auto* img = imageVideo.get(); img && &img->object() != &v->object())
            img->textureAsset = rt::AssetPath{v->currentFramePath()};
        v->Play();
    }
}

void PlayOnCanvas::Close() {
    Prefs().SetString(keys::PromotionClosed(id), "true");
    object().SetActive(false);
}

void PlayOnCanvas::Open() {
    rt::UrlOpener::Open(androidUrl);
}

void CrossAdsController::Start() {
    // All cards go off first, so an index outside the list leaves none showing: with three cards,
    // -1 and 3 both show nothing.
    for (auto& o : crossAds)
        if (o) o->SetActive(false);
    const int n = RemoteConfigManager::current_promotion_number;
    if (n >= 0 && n < static_cast<int>(crossAds.size()))
        if (auto* o = crossAds[static_cast<std::size_t>(n)].get()) o->SetActive(true);
}

void Url::OpenUrl() {
    rt::UrlOpener::Open(url);
}

void OpenURL::Open() {
    rt::UrlOpener::Open(url);
}

void OpenURL::OnPointerUp(rt::ui::PointerEventData& p) {
    if (p.dragging) return;
    // Walks up from the object under the pointer, so a release over a child such as a label still
    // counts as a release on this object.
    for (const rt::Transform* t = p.pointerEnter ? &p.pointerEnter->transform() : nullptr; t; t = t->parent())
        if (&t->object() == &object()) {
            Open();
            return;
        }
}

RT_REGISTER_COMPONENT(PlayOnCanvas, "PlayOnCanvas") {
    t.Field("imageVideo", &PlayOnCanvas::imageVideo);
    t.Field("videoPlayer", &PlayOnCanvas::videoPlayer);
    t.Field("isModesAd", &PlayOnCanvas::isModesAd);
    t.Field("isPauseAd", &PlayOnCanvas::isPauseAd);
    t.Field("isFinishAd", &PlayOnCanvas::isFinishAd);
    t.Field("id", &PlayOnCanvas::id);
    t.Field("androidUrl", &PlayOnCanvas::androidUrl);
    t.Method("Close", &PlayOnCanvas::Close);
    t.Method("Open", &PlayOnCanvas::Open);
}

RT_REGISTER_COMPONENT(CrossAdsController, "CrossAdsController") {
    t.Field("crossAds", &CrossAdsController::crossAds);
}

RT_REGISTER_COMPONENT(Url, "Url") {
    t.Field("url", &Url::url);
    t.Method("OpenUrl", &Url::OpenUrl);
}

RT_REGISTER_COMPONENT(OpenURL, "OpenURL") {
    t.Field("url", &OpenURL::url);
    t.Method("Open", &OpenURL::Open);
}

} // namespace game
