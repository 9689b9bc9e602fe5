// WakeableThread.cpp — the eventfd that ends a polling thread.
#include "platform/WakeableThread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

WakeableThread::~WakeableThread() {
    Stop();
}

bool WakeableThread::Open(std::string& error) {
    if (wake_ < 0) wake_ = eventfd(0, EFD_CLOEXEC);
    if (wake_ >= 0) return true;
    error = "cannot make an event descriptor";
    return false;
}

void WakeableThread::Start(std::function<void()> loop) {
    running_ = true;
    thread_ = std::thread([this, loop = std::move(loop)] {
        loop();
        running_ = false;
    });
}

void WakeableThread::Stop() {
    running_ = false;
    if (wake_ >= 0) {
        const uint64_t one = 1;
        if (write(wake_, &one, sizeof one) < 0) {
            // The loop still ends once it sees Running() false after its next event.
        }
    }
    if (thread_.joinable()) thread_.join();
    if (wake_ >= 0) close(wake_);
    wake_ = -1;
}
