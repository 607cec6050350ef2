/*
 * Runs one piece of work on its own thread, started by the constructor and joined by the
 * destructor, with two atomic flags passing between owner and worker.
 */
#include "runtime/platform/BackgroundJob.h"

#include <thread>

namespace rt {

struct BackgroundJob::State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::thread worker;
};

BackgroundJob::BackgroundJob(Work work) : state_(std::make_unique<State>()) {
    // The raw pointer stays valid because the destructor joins the thread before state_ is freed.
    State* s = state_.get();
    s->worker = std::thread([s, work = std::move(work)] {
        work(s->cancelled);
        s->done = true;
    });
}

BackgroundJob::~BackgroundJob() {
    state_->cancelled = true;
    if (state_->worker.joinable()) state_->worker.join();
}

bool BackgroundJob::Done() const {
    return state_->done;
}

} // namespace rt
