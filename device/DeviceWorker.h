// DeviceWorker.h — the worker thread: takes one task code from its queue every 16 ms and runs the
// matching device sequence; when idle on a music or screen light mode it sends a live frame.
// The queue is locked: the UI thread and the hot-plug handler append while the worker removes.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "device/DeviceClock.h"
#include "device/DeviceCommands.h"
#include "device/KeyboardSession.h"
#include "device/TaskCodes.h"
#include "device/WorkerHost.h"

namespace Tessarin {

class DeviceWorker {
public:
    DeviceWorker(DeviceCommands& commands, DeviceDataSource& data, KeyboardSession& session,
                 WorkerHost& host, DeviceClock& clock);
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    /// Appends a task code. Any thread.
    void QueueTask(int code);
    /// The codes waiting, first first. Any thread.
    std::vector<int> PendingTasks();

    /// Starts the thread once (later calls do nothing). UI thread.
    void StartWorker();
    /// Stops the thread and waits for the step it is in. UI thread; also done by the destructor.
    void StopWorker();

    /// One step: the first task, or a live frame when the queue is empty. Worker thread (tests
    /// call it directly instead of starting the thread).
    void WorkerStep();

    /// The key page changed one key: the next task 6 writes only the selected key. Any thread.
    void SetSingleKey() { singleKey_ = true; }

    bool DevicePresent() const { return present_; }
    bool KeyboardMatched() const { return matched_; }

private:
    void RunSequence(int code);
    void WriteKeyAssignments();
    void WriteAllKeysOfLayer();
    void WriteStoredRows();
    void ApplyScan(const ScanOutcome& outcome);
    bool LiveFrameWanted();

    DeviceCommands& commands_;
    DeviceDataSource& data_;
    KeyboardSession& session_;
    WorkerHost& host_;
    DeviceClock& clock_;

    std::mutex queueLock_;
    std::deque<int> queue_;
    std::atomic<bool> singleKey_{false};
    std::atomic<bool> present_{false};
    std::atomic<bool> matched_{false};
    bool firstConnectionDone_ = false;

    std::mutex threadLock_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace Tessarin
