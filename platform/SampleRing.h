// SampleRing.h — a bounded first-in first-out store of float samples between the thread that
// captures them and the thread that analyses them. When the reader falls behind, the oldest
// samples give way to the newest: the lights follow what plays now. Allocated once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

namespace Tessarin {

class SampleRing {
public:
    explicit SampleRing(size_t capacity) : samples_(capacity) {}

    /// Appends `count` samples, dropping the oldest ones that no longer fit. Writer thread.
    void Write(const float* in, size_t count) {
        std::lock_guard guard(lock_);
        const size_t capacity = samples_.size();
        if (count > capacity) {
            in += count - capacity;
            count = capacity;
        }
        const size_t overflow = size_ + count > capacity ? size_ + count - capacity : 0;
        head_ = (head_ + overflow) % capacity;
        size_ -= overflow;
        size_t tail = (head_ + size_) % capacity;
        for (size_t done = 0; done < count;) {
            const size_t run = std::min(count - done, capacity - tail);
            std::copy_n(in + done, run, samples_.begin() + long(tail));
            done += run;
            tail = (tail + run) % capacity;
        }
        size_ += count;
    }

    /// Moves up to `max` samples, oldest first, into `out`; returns how many. Reader thread.
    size_t Read(float* out, size_t max) {
        std::lock_guard guard(lock_);
        const size_t capacity = samples_.size();
        const size_t count = std::min(max, size_);
        for (size_t done = 0; done < count;) {
            const size_t run = std::min(count - done, capacity - head_);
            std::copy_n(samples_.begin() + long(head_), run, out + done);
            done += run;
            head_ = (head_ + run) % capacity;
        }
        size_ -= count;
        return count;
    }

    /// Forgets every sample. Any thread.
    void Clear() {
        std::lock_guard guard(lock_);
        head_ = size_ = 0;
    }

private:
    std::mutex lock_;  // guards every member below
    std::vector<float> samples_;
    size_t head_ = 0;
    size_t size_ = 0;
};

}  // namespace Tessarin
