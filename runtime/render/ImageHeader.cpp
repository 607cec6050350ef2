/*
 * Reads just the first 24 bytes of a file and compares the width and height a PNG header claims
 * there with the limit, so no pixel data is touched.
 */
#include "runtime/render/ImageHeader.h"

#include <cstdint>
#include <fstream>

namespace rt {

bool ImageSizeAllowed(const std::filesystem::path& file, std::string* why) {
    // Signature (8 bytes), IHDR length and type (8), then width and height, big-endian.
    unsigned char head[24] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return true;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (head[i] != kSignature[i]) return true;
    // Each byte is widened before its shift, so a top byte of 0x80 or more cannot overflow a
    // signed int. Bytes 00 00 10 00 give 4096, which still passes the inclusive test below.
    auto be32 = [&](int at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
               uint32_t{head[at + 3]};
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w <= kMaxImageSide && h <= kMaxImageSide) return true;
    if (why)
        *why = file.string() + ": the image claims " + std::to_string(w) + "x" + std::to_string(h) +
               " pixels, more than the limit of " + std::to_string(kMaxImageSide) + "x" +
               std::to_string(kMaxImageSide);
    return false;
}

} // namespace rt
