/*
 * Builds the triangles for images and draws them together with their outlines. DrawUi calls
 * BuildFullMesh, which gets the body from the subclass's BuildMesh and lays recoloured copies
 * under it, so everything goes out in one DrawTriangles call. Image and RawImage place their quads
 * through their RectTransform and take textures from CachedTexture, whose one-entry cache lives in
 * each component. The registrations at the end bind content fields to members and supply
 * inspection values.
 */
#include "runtime/ui/Graphic.h"

#include "runtime/core/FrameSource.h"

#include "runtime/content/Registry.h"
#include "runtime/core/Object.h"
#include "runtime/ui/RectTransform.h"

#include <cmath>

namespace rt::ui {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

// Converts canvas units to screen pixels: at 1280x720 with the default reference the scale is 2/3,
// so a distance of 3 becomes 2 pixels. Outside a canvas, units count as pixels.
float Graphic::canvasScale() const {
    Canvas* c = object().GetComponentInParent<Canvas>();
    return c ? c->scaleFactor() : 1.0f;
}

Mesh Graphic::BuildFullMesh(RenderContext* ctx) {
    Mesh body;
    BuildMesh(ctx, body);
    if (body.empty()) return body;
    Mesh out;
    // Append copies only vertices and indices, so the texture has to be carried over here.
    out.texture = body.texture;
    float s = canvasScale();
    for (Outline* o : object().GetComponents<Outline>()) {
        if (!o->enabled()) continue;
        Vec2 d = o->effectDistance * s;
        // Four diagonal copies per outline: a plain quad of 4 vertices grows to 20 with its body.
        // A second Outline also shifts the bare body, not the result of the first.
        for (Vec2 off : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}})
            out.Append(body.Shifted(off, o->effectColor));
    }
    // Added last because triangles are drawn in index order, which puts the body over its
    // outlines.
    out.Append(body);
    return out;
}

void Graphic::DrawUi(RenderContext& ctx) {
    Mesh m = BuildFullMesh(&ctx);
    if (!m.empty()) ctx.DrawTriangles(m.vertices, m.indices, m.texture);
}

// Tests the whole rectangle rather than the drawn triangles, so the empty part of a filled or
// aspect-fitted image still counts as a hit.
bool Graphic::HitTest(Vec2 screen) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screen);
}

namespace {
// Loads a content texture once per (surface, path); failures are remembered too, so a missing file
// logs once rather than every frame.
TextureId CachedTexture(RenderContext* ctx, const AssetPath& path, RenderContext*& loadedFor,
                        std::string& loadedPath, TextureId& cached) {
    // Without a surface the result is 0 and the cache stays untouched, so a mesh can be built with
    // no context.
    if (!ctx || path.empty()) return 0;
    if (loadedFor != ctx || loadedPath != path.path) {
        loadedFor = ctx;
        loadedPath = path.path;
        cached = ctx->LoadTexture(path.path);
    }
    return cached;
}
} // namespace

TextureId Image::Texture(RenderContext* ctx) {
    return CachedTexture(ctx, sprite, loadedFor_, loadedPath_, texture_);
}

void Image::BuildMesh(RenderContext* ctx, Mesh& out) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    TextureId tex = Texture(ctx);
    out.texture = tex;
    int tw = 0, th = 0;
    // `tex` must be tested before ctx is used: it is 0 whenever ctx is null. The size checks keep
    // the divisions below away from zero.
    if (preserveAspect && tex && ctx->TextureSize(tex, tw, th) && tw > 0 && th > 0 && r.w > 0 && r.h > 0) {
        float want = static_cast<float>(tw) / static_cast<float>(th);
        // A square image in a 200x100 rect has want = 1 against a ratio of 2, so the width shrinks
        // to 100 and x moves in by 50. A 100x200 rect takes the other branch and is centred
        // vertically.
        if (r.w / r.h > want) {
            float w = r.h * want;
            r = {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
        } else {
            float h = r.w / want;
            r = {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
        }
    }
    Affine2 m = rt->LocalToScreen();
    // The fill works on the fitted rect, so fillAmount is a share of the visible image, not of the
    // element.
    if (type == ImageType::Filled)
        AddFilledRect(out, m, r, drawColor(), {fillMethod, fillOrigin, fillAmount, fillClockwise});
    else
        out.AddQuad(m, r, drawColor());
}

void RawImage::BuildMesh(RenderContext* ctx, Mesh& out) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // A video player on the same object supplies the picture while it has a frame.
    AssetPath asset = textureAsset;
    // The first source with a non-empty path wins. Only the local copy is changed, so textureAsset
    // shows again once no source has a frame.
    for (auto& c : object().components())
        if (auto* src = dynamic_cast<const FrameSource*>(c.get());
            src && !c->IsRemoved() && !src->currentFramePath().empty()) {
            asset.path = src->currentFramePath();
            break;
        }
    // A texture set directly takes precedence over both the video frame and the asset, and nothing
    // is loaded then.
    TextureId tex = texture ? texture : CachedTexture(ctx, asset, loadedFor_, loadedPath_, loaded_);
    out.texture = tex;
    out.AddQuad(rt->LocalToScreen(), rt->rect(), drawColor(), uvMin, uvMax);
}

namespace {
Json ColorJson(Color c) {
    return Json::array({c.r, c.g, c.b, c.a});
}
} // namespace

RT_REGISTER_COMPONENT(Image, "Image") {
    t.Field("color", &Image::color);
    t.Field("raycastTarget", &Image::raycastTarget);
    t.Field("sprite", &Image::sprite);
    t.Field("imageType", &Image::type); // "type" names the component itself in content files
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("fillClockwise", &Image::fillClockwise);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Inspect([](const Image& i, Json& out) {
        // Reports what is shown: fillAmount has no effect on other image types, so they count as
        // full.
        out["fill"] = i.type == ImageType::Filled ? i.fillAmount : 1.0f;
        out["color"] = ColorJson(i.drawColor());
    });
}

// `texture` is not a content field; content files name a textureAsset instead.
RT_REGISTER_COMPONENT(RawImage, "RawImage") {
    t.Field("color", &RawImage::color);
    t.Field("raycastTarget", &RawImage::raycastTarget);
    t.Field("textureAsset", &RawImage::textureAsset);
    t.Field("uvMin", &RawImage::uvMin);
    t.Field("uvMax", &RawImage::uvMax);
    t.Inspect([](const RawImage& i, Json& out) { out["color"] = ColorJson(i.drawColor()); });
}

RT_REGISTER_COMPONENT(Outline, "Outline") {
    t.Field("effectColor", &Outline::effectColor);
    t.Field("effectDistance", &Outline::effectDistance);
}

} // namespace rt::ui
