// Laid-out text is cached per string; what is no longer drawn must not stay, however few strings a
// long session has shown (a coin balance or a chest's count changes now and then for hours).
#include "runtime/render/RenderContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(TextCache, TextsNotDrawnForAWhileLetTheirTexturesGoAndDrawnOnesStay) {
    auto ctx = rt::RenderContext::CreateOffscreen(64, 64);
    ASSERT_TRUE(ctx);
    // A title drawn every frame; a count drawn every frame whose value changes every 20 frames (40
    // values, far fewer than any count limit would catch); a hint drawn at the start only.
    std::vector<rt::TextureId> counts;
    rt::TextureId title = 0, hint = 0;
    for (int frame = 0; frame < 1200; ++frame) {
        ctx->BeginFrame({0, 0, 0, 1});
        title = ctx->LayoutText(kFont, 20, "COINS", 0).texture;
        ASSERT_NE(title, 0u);
        if (frame < 10) hint = ctx->LayoutText(kFont, 14, "Draw the road", 0).texture;
        const rt::TextureId count = ctx->LayoutText(kFont, 20, std::to_string(frame / 20 * 10), 0).texture;
        ASSERT_NE(count, 0u);
        if (counts.empty() || counts.back() != count) counts.push_back(count);
    }
    ASSERT_EQ(counts.size(), 60u) << "one texture per value while it is shown";

    int w = 0, h = 0;
    int kept = 0;
    for (std::size_t i = 0; i + 1 < counts.size(); ++i)
        kept += ctx->TextureSize(counts[i], w, h) ? 1 : 0;
    // The values shown within the last few seconds may still be cached; the rest must be gone.
    EXPECT_LE(kept, 8) << "of " << counts.size() - 1 << " values no longer shown";
    EXPECT_FALSE(ctx->TextureSize(counts.front(), w, h)) << "the first value, unseen for 1180 frames";
    EXPECT_FALSE(ctx->TextureSize(hint, w, h)) << "the hint, unseen for 1190 frames";

    // What is drawn every frame keeps its texture and stays cached.
    EXPECT_TRUE(ctx->TextureSize(title, w, h));
    EXPECT_TRUE(ctx->TextureSize(counts.back(), w, h));
    ctx->BeginFrame({0, 0, 0, 1});
    EXPECT_EQ(ctx->LayoutText(kFont, 20, "COINS", 0).texture, title);
    EXPECT_EQ(ctx->LayoutText(kFont, 20, "590", 0).texture, counts.back());

    // A text that went is laid out again when it comes back.
    const rt::TextLayout again = ctx->LayoutText(kFont, 14, "Draw the road", 0);
    EXPECT_NE(again.texture, 0u);
    EXPECT_TRUE(ctx->TextureSize(again.texture, w, h));
}

} // namespace
