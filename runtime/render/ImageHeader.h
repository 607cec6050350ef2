#pragma once
// Images are content and content is input: a few bytes of PNG may claim gigabytes of pixels, so the
// size the header claims is checked before any decoder allocates for it.
#include <filesystem>
#include <string>

namespace rt {

// The largest image the game loads, on each side; every shipped picture is far below it.
constexpr int kMaxImageSide = 4096;

// False, with the file and the limit in `why`, when `file` is a PNG whose header claims more than
// kMaxImageSide pixels on a side. Files that are not PNGs, or too short to say, pass: the decoder
// refuses those with its own message.
bool ImageSizeAllowed(const std::filesystem::path& file, std::string* why);

} // namespace rt
