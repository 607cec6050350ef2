#pragma once
// Cross-promotion: small looping video cards for other apps on the finish panel, in the pause menu and
// in the modes menu, each shown only while its remote flag allows and until the player closes it for
// good; a chooser that shows the one promotion the remote number picks; two plain link components.
#include "runtime/core/Component.h"
#include "runtime/core/Handle.h"
#include "runtime/ui/EventSystem.h"

#include <string>
#include <vector>

namespace rt {
class Object;
class VideoPlayer;
namespace ui {
class RawImage;
}
} // namespace rt

namespace game {

class PlayOnCanvas : public rt::Component {
public:
    rt::Handle<rt::ui::RawImage> imageVideo;
    rt::Handle<rt::VideoPlayer> videoPlayer;
    bool isModesAd = false, isPauseAd = false, isFinishAd = false;
    std::string id;
    std::string androidUrl;

    void Awake() override;
    void OnEnable() override;
    void Close();
    void Open();
    // Whether the card may show now: not closed before, and its placement's flag on.
    bool Allowed() const;

private:
    rt::Routine WaitPrepared();
};

class CrossAdsController : public rt::Component {
public:
    std::vector<rt::Handle<rt::Object>> crossAds;
    void Start() override;
};

class Url : public rt::Component {
public:
    std::string url;
    void OpenUrl();
};

class OpenURL : public rt::Component, public rt::ui::IPointerDownHandler, public rt::ui::IPointerUpHandler {
public:
    std::string url;
    void Open();
    // Taking the press is what brings the release here.
    void OnPointerDown(rt::ui::PointerEventData&) override {}
    // Opens when the pointer is released over this object; not when it was released elsewhere or a
    // drag took the press away.
    void OnPointerUp(rt::ui::PointerEventData& p) override;
};

} // namespace game
