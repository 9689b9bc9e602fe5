// DeviceWorker.h — the worker thread: takes one task from its queue at most every 16 ms and runs
// the matching device sequence; while the host wants live colours it sends a live frame per idle
// step. With nothing queued and no live colours wanted it sleeps until a task or a wake arrives.
// The queue is locked: the UI thread and the hot-plug handler append while the worker removes.
#pragma once

#include <atomic>
#include <condition_variable>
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

/// The most live frames a second that scripts' frames reach the keyboard with.
inline constexpr int kScriptFrameRate = 30;

class DeviceWorker {
public:
    DeviceWorker(DeviceCommands& commands, DeviceDataSource& data, KeyboardSession& session,
                 WorkerHost& host, DeviceClock& clock);
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker&) = delete;
    DeviceWorker& operator=(const DeviceWorker&) = delete;

    /// Appends a task and wakes the worker. Any thread.
    void QueueTask(int code, int value = 0);
    void QueueTask(Task task) { QueueTask(task.code, task.value); }
    /// The codes waiting, first first. Any thread.
    std::vector<int> PendingTasks();
    /// True when no task waits; the task running does not count, since it has begun reading
    /// what it sends (pages queue some changes only when no task waits). Any thread.
    bool QueueEmpty();
    /// The host's answer to "are live colours wanted" may have changed: wake and ask again. Any
    /// thread.
    void WakeForLiveColours();
    /// A live frame a script pushed. Idle steps send the newest one, at most kScriptFrameRate a
    /// second: a frame offered while one waits replaces it, so a script cannot flood the
    /// keyboard and its last frame always arrives. Any thread.
    void OfferFrame(std::vector<ViewKey> keys);
    /// Drops the frame waiting; the next offered frame starts with "direct colour on" again.
    /// Any thread.
    void EndOfferedFrames();

    /// Starts the thread once (later calls do nothing). UI thread.
    void StartWorker();
    /// Stops the thread and waits for the step it is in. UI thread; also done by the destructor.
    void StopWorker();

    /// One step: the first task, or a live frame when the queue is empty. Worker thread (tests
    /// call it directly instead of starting the thread).
    void WorkerStep();

    bool DevicePresent() const { return present_; }
    bool KeyboardMatched() const { return matched_; }

private:
    void RunSequence(const Task& task);
    /// kTaskDeviceSelected: the host makes the keyboard of `deviceType` the configured one.
    void SelectKeyboard(int deviceType);
    void WriteKeyAssignments(int singleKey);
    /// kTaskWriteAllKeys: every key of the layout to the current profile's slot.
    void WriteAllKeysOfLayer();
    /// Writes every key of `keys` as `profile` has it, then the stored rows of keys the layout
    /// lacks, showing the progress; the slot is known to the ledger afterwards.
    void WriteEveryKey(int profile, const std::vector<int>& keys);
    /// The current profile's stored rows, in row order.
    void WriteStoredRows();
    /// One key of `profile` as `wanted` has it; a macro image after selecting its slot again.
    bool WriteWantedKey(int key, int profile, const SlotContents& wanted);
    /// One stored row: a macro image after selecting its slot again, else a SetKey.
    void WriteRow(const KeyFunctionRow& row);
    /// The stored rows of `profile` (not the default type) whose keys are not among `keys`.
    std::vector<KeyFunctionRow> RowsOffLayout(int profile, const std::vector<int>& keys);
    /// The low bytes of the key codes of the keyboard view, in view order.
    std::vector<int> LayoutKeys();
    /// kTaskSwitchProfile: selects the current profile's slot and writes what it lacks: the keys
    /// that differ when the ledger knows the slot, else every key.
    void SwitchProfile();
    void ApplyScan(const ScanOutcome& outcome);
    void SendLiveFrame();
    /// Sends the script's frame when one waits and its time has come. True when a script's
    /// frame waits or was sent (the step is the script's).
    bool SendOfferedFrame();
    /// Sleeps after a step: one step period while there is work or a live frame to send, else
    /// until a task, a live-colour wake or the stop arrives.
    void WaitForNextStep();

    DeviceCommands& commands_;
    DeviceDataSource& data_;
    KeyboardSession& session_;
    WorkerHost& host_;
    DeviceClock& clock_;

    std::mutex queueLock_;  // guards queue_ and wake_
    std::deque<Task> queue_;
    bool wake_ = false;  // a live-colour wake not yet answered
    std::condition_variable queueChanged_;
    std::atomic<LiveSource> liveSource_{LiveSource::None};  // the host's last answer
    std::vector<ViewKey> liveKeys_;                         // reused by every live frame
    std::vector<ViewKey> offered_;                          // guarded by queueLock_
    bool offeredWaiting_ = false;                           // guarded by queueLock_
    int64_t lastOfferedUs_ = 0;                             // worker thread
    int64_t liveDueUs_ = 0;  // when the last live frame was due; worker thread
    std::atomic<bool> offeredStreaming_{false};             // the keyboard shows a script's frames
    std::atomic<bool> present_{false};
    std::atomic<bool> matched_{false};
    bool firstConnectionDone_ = false;

    std::mutex threadLock_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace Tessarin
