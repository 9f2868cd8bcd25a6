#pragma once
#include <coroutine>
#include <exception>

#include "engine/core/Handle.h"

namespace eng {

class Component;

enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame };

// A timed sequence: a coroutine that waits with Wait/WaitRealtime/NextFrame/EndOfFrame.
// Start it with Component::StartSequence / World::StartSequence; it runs at once up to its first wait.
class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeAt = 0.0;       // in scaled or real seconds, by `wait`
        int64_t waitFrame = 0;     // frame in which the wait began
        std::exception_ptr error;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(HandleType h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    // Hands the coroutine over to the scheduler.
    HandleType Release() {
        auto h = h_;
        h_ = {};
        return h;
    }

private:
    HandleType h_;
};

// Handle to a started sequence; stopping a finished one does nothing.
struct SequenceHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const SequenceHandle&) const = default;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::HandleType h) const noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits that many seconds of scaled time (stands still while the time scale is 0).
inline detail::WaitAwaiter Wait(double seconds) { return {WaitKind::Scaled, seconds}; }
// Waits that many seconds of real time.
inline detail::WaitAwaiter WaitRealtime(double seconds) { return {WaitKind::Realtime, seconds}; }
// Resumes in the next frame's sequence phase.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0}; }
// Resumes at the end of this frame, after LateUpdate.
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0}; }

}  // namespace eng
