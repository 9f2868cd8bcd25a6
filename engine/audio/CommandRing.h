#pragma once
#include <array>
#include <atomic>
#include <cstddef>

namespace eng {

// A fixed-size single-producer single-consumer queue: the frame thread pushes, the audio
// thread pops. Neither side blocks or allocates.
template <class T, size_t N>
class CommandRing {
    static_assert((N & (N - 1)) == 0, "capacity must be a power of two");

public:
    // Adds an item; false when the queue is full.
    bool Push(const T& item) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) >= N) return false;
        items_[head & (N - 1)] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    // Takes the oldest item; false when the queue is empty.
    bool Pop(T& item) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        item = items_[tail & (N - 1)];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    // Items waiting (approximate while the other side runs).
    size_t Size() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire); }

private:
    std::array<T, N> items_{};
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace eng
