#pragma once
// SDL itself starts with its first user (a window, a renderer) and stops with the last one. Private to
// the runtime's SDL backends.
#include <string>

namespace rt::detail {

// `video` also brings up the video and event subsystems (a window needs them, off-screen drawing
// does not). False with `error` set when SDL cannot start; nothing is held then.
bool AcquireSdl(bool video, std::string& error);
void ReleaseSdl();

} // namespace rt::detail
