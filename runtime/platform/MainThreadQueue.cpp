/*
 * Collects functions from any thread under one mutex and runs them on the thread that calls Drain.
 */
#include "runtime/platform/MainThreadQueue.h"

namespace rt {

namespace {
std::mutex& QueueMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Queue() {
    static std::vector<std::function<void()>> q;
    return q;
}
} // namespace

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(QueueMutex());
    Queue().push_back(std::move(fn));
}

std::size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        // The lock covers only the swap: the functions run after it is released, so one of them
        // can call Post without deadlocking.
        std::lock_guard lock(QueueMutex());
        batch.swap(Queue());
    }
    for (auto& fn : batch)
        fn();
    return batch.size();
}

std::size_t MainThreadQueue::Pending() {
    std::lock_guard lock(QueueMutex());
    return Queue().size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(QueueMutex());
    Queue().clear();
}

} // namespace rt
