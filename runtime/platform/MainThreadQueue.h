#pragma once
// Work handed to the main thread from any thread (ad network callbacks, identifier answers), run once
// per frame at the start of the frame by MainThreadPump.
#include "runtime/core/System.h"

#include <functional>
#include <mutex>
#include <vector>

namespace rt {

class MainThreadQueue {
public:
    static void Post(std::function<void()> fn);
    // Runs what was posted so far (work posted while draining waits for the next drain).
    static std::size_t Drain();
    static std::size_t Pending();
    static void Clear();
};

class MainThreadPump : public System {
public:
    void FrameBegin(float) override { MainThreadQueue::Drain(); }
};

} // namespace rt
