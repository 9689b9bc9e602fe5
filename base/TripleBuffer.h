// TripleBuffer.h — hands finished pictures from one producing thread to one consuming thread
// without either ever waiting for the other and without a torn picture: the producer fills its
// own slot and swaps it with the middle one; the consumer swaps the middle one in when a newer
// one is there. Three slots, allocated once.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

template <class T>
class TripleBuffer {
public:
    /// The slot the producer fills. Producer thread.
    T& Back() { return slots_[back_]; }
    /// Hands the back slot over as the newest finished one. Producer thread.
    void Publish() { back_ = middle_.exchange(uint8_t(back_ | kFresh)) & kIndex; }
    /// True while the last published slot has not been taken by the consumer. Producer thread.
    bool Unread() const { return (middle_.load() & kFresh) != 0; }

    /// Takes the newest finished slot when one was published since the last call; returns
    /// whether it did. Consumer thread.
    bool Update() {
        if (!(middle_.load() & kFresh)) return false;
        front_ = middle_.exchange(front_) & kIndex;
        return true;
    }
    /// The slot the consumer reads (the newest it took). Consumer thread.
    const T& Front() const { return slots_[front_]; }

    /// Every slot, for setting them up before either thread runs.
    std::array<T, 3>& Slots() { return slots_; }

private:
    static constexpr uint8_t kIndex = 0x3;
    static constexpr uint8_t kFresh = 0x4;

    std::array<T, 3> slots_{};
    uint8_t back_ = 0;                // producer's
    std::atomic<uint8_t> middle_{1};  // shared: index and the fresh mark
    uint8_t front_ = 2;               // consumer's
};
