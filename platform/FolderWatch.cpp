// FolderWatch.cpp — folder changes through inotify, with an eventfd to stop the wait.
#include "platform/FolderWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>

namespace {
// This is the wake-up period used when inotify is unavailable, so the caller rechecks the folder
// ten times a second.
constexpr int kPollFallbackMs = 100;
}

FolderWatch::FolderWatch(const std::string& folder) {
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // If the watch cannot be added, the descriptor is closed and set to -1. IsWatching then
    // reports false, and Wait uses the timed poll.
    if (inotify_ >= 0 && inotify_add_watch(inotify_, folder.c_str(),
                                           IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                               IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
        close(inotify_);
        inotify_ = -1;
    }
}

FolderWatch::~FolderWatch() {
    if (inotify_ >= 0) close(inotify_);
    if (wake_ >= 0) close(wake_);
}

bool FolderWatch::Wait() {
    if (stopped_) return false;
    // The eventfd comes first, so with `count` 1 only it is polled.
    pollfd fds[2] = {{wake_, POLLIN, 0}, {inotify_, POLLIN, 0}};
    const int count = inotify_ >= 0 ? 2 : 1;
    const int timeout = inotify_ >= 0 ? -1 : kPollFallbackMs;
    int ready = poll(fds, nfds_t(count), timeout);
    // This is checked again after poll, so a Stop during the wait ends it at once. The eventfd is
    // never drained, so every later poll returns immediately and this check answers.
    if (stopped_) return false;
    if (ready > 0 && count == 2 && (fds[1].revents & POLLIN)) {
        // The events only say that something changed; the caller looks for itself.
        char buffer[4096];
        // The non-blocking descriptor is read until it is empty (read fails). Otherwise the next
        // poll would wake at once for events already seen.
        while (read(inotify_, buffer, sizeof buffer) > 0) {
        }
    }
    return true;
}

void FolderWatch::Stop() {
    // The flag is set before the write, so the thread that wakes sees it.
    stopped_ = true;
    const std::uint64_t one = 1;
    if (wake_ >= 0) (void)!write(wake_, &one, sizeof one);
}
