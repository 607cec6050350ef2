// The browser's twin of BackgroundJob.cpp: the page has no threads, so the work runs on the main thread
// from the browser's event loop, after the frame that started it has been handed back, never inside a
// frame. A job dropped before its turn never runs.
#include "runtime/platform/BackgroundJob.h"

#include <emscripten/emscripten.h>

namespace rt {

namespace {

// Shared with the queued call, which may come after the job is gone.
struct Shared {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    BackgroundJob::Work work;
};

void RunQueued(void* arg) {
    std::unique_ptr<std::shared_ptr<Shared>> held(static_cast<std::shared_ptr<Shared>*>(arg));
    Shared& s = **held;
    if (!s.cancelled) s.work(s.cancelled);
    s.work = nullptr; // what the work captured goes now, as a finished thread's would
    s.done = true;
}

} // namespace

struct BackgroundJob::State {
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
};

BackgroundJob::BackgroundJob(Work work) : state_(std::make_unique<State>()) {
    state_->shared->work = std::move(work);
    emscripten_async_call(RunQueued, new std::shared_ptr<Shared>(state_->shared), 0);
}

BackgroundJob::~BackgroundJob() {
    state_->shared->cancelled = true;
}

bool BackgroundJob::Done() const {
    return state_->shared->done;
}

} // namespace rt
