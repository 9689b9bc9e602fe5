// FolderWatch.h — waits for the entries of one folder to change (a file created, removed or
// renamed there) without polling, through inotify; where the folder cannot be watched it wakes
// every 100 ms instead, so the caller simply looks again. One thread waits; Stop ends the wait
// from any thread.
#pragma once

#include <atomic>
#include <string>

class FolderWatch {
public:
    /// Starts watching at once, so that no change after construction is missed.
    explicit FolderWatch(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    /// Blocks until something in the folder changed (or, unwatched, 100 ms passed). False once
    /// Stop was called. One thread at a time.
    bool Wait();
    /// Ends the current and every later Wait. Any thread.
    void Stop();
    /// True when changes are reported as they happen, false when Wait only paces a poll.
    bool IsWatching() const { return inotify_ >= 0; }

private:
    int inotify_ = -1;
    int wake_ = -1;  // an eventfd that Stop writes to
    std::atomic<bool> stopped_{false};
};
