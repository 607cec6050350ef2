#pragma once
// Routines: C++20 coroutines resumed by the engine at fixed moments of the frame.
//
//   rt::Routine Blink() { while (true) { co_await rt::Seconds{0.5f}; Toggle(); } }
//   StartRoutine(Blink());
//
// A routine may co_await another routine; the inner one runs to its end first.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace rt {

class Component;
struct RoutineEntry;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Until };

class Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, {}); }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it inside the current one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{h_}; }

private:
    Handle h_;
};

// What a routine is waiting for, kept by the engine per started routine.
struct RoutineEntry {
    uint64_t id = 0;
    Routine::Handle root;
    std::coroutine_handle<> leaf; // innermost routine to resume
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;                // Seconds / RealSeconds deadline
    int64_t frame = 0;               // NextFrame: frame number at the time of waiting
    std::function<bool()> predicate; // Until
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

// Identifies a started routine for StopRoutine; empty (0) when it finished at once.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

namespace detail {
void SuspendOn(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> pred);
} // namespace detail

template <WaitKind K> struct WaitAwaiter {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SuspendOn(h, K, seconds, {}); }
    void await_resume() const noexcept {}
};

struct NextFrame : WaitAwaiter<WaitKind::NextFrame> {};
struct FixedStep : WaitAwaiter<WaitKind::FixedStep> {};
struct EndOfFrame : WaitAwaiter<WaitKind::EndOfFrame> {};
// Scaled time: stops while the time scale is 0.
struct Seconds : WaitAwaiter<WaitKind::Seconds> {
    explicit Seconds(double s) { seconds = s; }
};
// Real time: goes on whatever the time scale.
struct RealSeconds : WaitAwaiter<WaitKind::RealSeconds> {
    explicit RealSeconds(double s) { seconds = s; }
};
// Checked once per frame with the other frame waits.
struct Until {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) { detail::SuspendOn(h, WaitKind::Until, 0, predicate); }
    void await_resume() const noexcept {}
};

} // namespace rt
