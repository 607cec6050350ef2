/*
 * Holds the process-wide current context and the helpers that work on any surface through its
 * virtual calls.
 */
#include "runtime/render/RenderContext.h"

#include <vector>

namespace rt {

namespace {
RenderContext* g_current = nullptr;
} // namespace

RenderContext::~RenderContext() {
    // Clears the pointer only if it is this context, so destroying another one leaves the current
    // one in place.
    if (g_current == this) g_current = nullptr;
}

uint64_t RenderContext::NextSerial() {
    static uint64_t next = 0;
    // Counts from 1, so 0 is never the serial of a context.
    return ++next;
}

RenderContext* RenderContext::Current() {
    return g_current;
}
void RenderContext::SetCurrent(RenderContext* ctx) {
    g_current = ctx;
}

void RenderContext::FillRect(float x, float y, float w, float h, Color c) {
    // The v coordinate runs against y, because texture rows start at the top.
    const Vertex2D v[4] = {
        {{x, y}, c, {0, 1}}, {{x + w, y}, c, {1, 1}}, {{x + w, y + h}, c, {1, 0}}, {{x, y + h}, c, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(v, idx, 0);
}

Color RenderContext::ReadPixel(int x, int yFromBottom) const {
    std::vector<uint8_t> rgba;
    if (x < 0 || yFromBottom < 0 || x >= width() || yFromBottom >= height() || !ReadPixels(rgba))
        return Color::Clear();
    // Rows are stored top first, so the y is flipped: with height 100, y 0 reads row 99.
    std::size_t i =
        (static_cast<std::size_t>(height() - 1 - yFromBottom) * static_cast<std::size_t>(width()) +
         static_cast<std::size_t>(x)) *
        4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

} // namespace rt
