#pragma once
// Something that shows a changing picture (a video player): image components on the same object
// draw its current frame.
#include <string>

namespace rt {

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Content path of the picture to show now; empty while there is none.
    virtual const std::string& currentFramePath() const = 0;
};

} // namespace rt
