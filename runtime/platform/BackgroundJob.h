#pragma once
// Work done off the frame: on a worker thread where the platform has threads. Platform services
// start their background work only through this, so a platform without threads swaps one file.
// The work must not sleep to simulate waiting (a latency is a due time checked by the main thread);
// it should end soon after `cancelled` turns true.
#include <atomic>
#include <functional>
#include <memory>

namespace rt {

class BackgroundJob {
public:
    using Work = std::function<void(const std::atomic<bool>& cancelled)>;
    explicit BackgroundJob(Work work);
    // Asks the work to stop and waits for it to end.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    bool Done() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace rt
