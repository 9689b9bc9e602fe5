// DeviceWorker.cpp — the step, the sequences of each task code.
#include "device/DeviceWorker.h"

#include <pthread.h>

#include <algorithm>

#include "device/SlotLedger.h"

namespace Tessarin {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kStepPeriod{16};
// Live frames keep a steady 60 a second however long making one takes (a screen grab, a
// picture): each is due a period after the one before, not a period after it was sent.
constexpr int64_t kLiveFramePeriodUs = 1000000 / 60;
// Between keys when many are written: the keyboard stores each before taking the next.
constexpr milliseconds kBetweenKeys{16};
constexpr milliseconds kBeforeSingleKey{100};
constexpr milliseconds kAfterSequence{100};
constexpr milliseconds kAfterResetSequence{100};

bool ClosesWaitDialog(int code) {
    switch (code) {
        case kTaskWriteKeys:
        case kTaskClearMacroKeys:
        case kTaskWriteAllKeys:
        case kTaskSetLight:
        case kTaskCustomColours:
        case kTaskResetKeyboard:
        case kTaskSwitchProfile:
            return true;
        default:
            return false;
    }
}

// Writes of this many keys or more show their progress: below it the spinner is enough.
constexpr int kKeysWorthAProgressBar = 8;
// Keys failing one after another mean the keyboard takes no more reports (unplugged, and its
// removal not yet handled): the rest of a long write would only delay noticing that.
constexpr int kFailuresMeaningGone = 3;

// Tells the host how far a long write is, one key at a time.
class Progress {
public:
    Progress(WorkerHost& host, int total) : host_(host), total_(total) {
        if (Shown()) host_.ShowProgress(0, total_);
    }
    void Step() {
        if (Shown()) host_.ShowProgress(++done_, total_);
    }

private:
    bool Shown() const { return total_ >= kKeysWorthAProgressBar; }
    WorkerHost& host_;
    int total_;
    int done_ = 0;
};

}  // namespace

DeviceWorker::DeviceWorker(DeviceCommands& commands, DeviceDataSource& data,
                           KeyboardSession& session, WorkerHost& host, DeviceClock& clock)
    : commands_(commands), data_(data), session_(session), host_(host), clock_(clock) {}

DeviceWorker::~DeviceWorker() {
    StopWorker();
}

void DeviceWorker::QueueTask(int code, int value) {
    {
        std::lock_guard guard(queueLock_);
        queue_.push_back(Task{code, value});
    }
    queueChanged_.notify_one();
}

std::vector<int> DeviceWorker::PendingTasks() {
    std::lock_guard guard(queueLock_);
    std::vector<int> codes;
    for (const Task& task : queue_) codes.push_back(task.code);
    return codes;
}

bool DeviceWorker::QueueEmpty() {
    std::lock_guard guard(queueLock_);
    return queue_.empty();
}

void DeviceWorker::WakeForLiveColours() {
    {
        std::lock_guard guard(queueLock_);
        wake_ = true;
    }
    queueChanged_.notify_one();
}

void DeviceWorker::OfferFrame(std::vector<ViewKey> keys) {
    {
        std::lock_guard guard(queueLock_);
        offered_ = std::move(keys);
        offeredWaiting_ = true;
    }
    queueChanged_.notify_one();
}

void DeviceWorker::EndOfferedFrames() {
    std::lock_guard guard(queueLock_);
    offered_.clear();
    offeredWaiting_ = false;
    offeredStreaming_ = false;
}

void DeviceWorker::StartWorker() {
    std::lock_guard guard(threadLock_);
    if (thread_.joinable()) return;
    running_ = true;
    thread_ = std::thread([this] {
        // Named for top, the debugger and the live benchmark's per-thread figures.
        pthread_setname_np(pthread_self(), "device worker");
        while (running_) {
            WorkerStep();
            WaitForNextStep();
        }
    });
}

void DeviceWorker::StopWorker() {
    std::lock_guard guard(threadLock_);
    {
        std::lock_guard queueGuard(queueLock_);
        running_ = false;
    }
    queueChanged_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DeviceWorker::WaitForNextStep() {
    {
        std::unique_lock lock(queueLock_);
        if (queue_.empty() && !wake_ && !offeredWaiting_ && liveSource_ == LiveSource::None) {
            // Nothing to do until somebody queues, wakes or stops: an idle program costs nothing.
            queueChanged_.wait(
                lock, [this] { return !running_ || !queue_.empty() || wake_ || offeredWaiting_; });
            wake_ = false;
            return;
        }
        wake_ = false;
    }
    if (liveSource_ == LiveSource::None) {
        clock_.Wait(kStepPeriod);
        return;
    }
    // A late frame does not cause a burst of catching up.
    liveDueUs_ = std::max(liveDueUs_ + kLiveFramePeriodUs, clock_.NowMicroseconds());
    clock_.WaitUntil(liveDueUs_);
}

void DeviceWorker::ApplyScan(const ScanOutcome& outcome) {
    present_ = outcome.present;
    matched_ = outcome.matched;
}

void DeviceWorker::WorkerStep() {
    Task task;
    {
        // The task leaves the queue as it starts: from then on it has read (or is reading) what
        // it sends, so a value stored meanwhile needs a task of its own. A page that queues "only
        // when the queue is empty" would otherwise lose a change made while the task ran.
        std::lock_guard guard(queueLock_);
        if (!queue_.empty()) {
            task = queue_.front();
            queue_.pop_front();
        }
    }
    const int code = task.code;
    if (code == 0) {
        if (!SendOfferedFrame()) SendLiveFrame();
        return;
    }
    switch (code) {
        case kTaskFirstConnection:
            // The live-light sources start when a page wants them, not here.
            if (!firstConnectionDone_) {
                firstConnectionDone_ = true;
                ApplyScan(host_.ScanDevices());
            }
            break;
        case kTaskKeyboardArrived:
        case kTaskKeyboardRemoved:
            // A keyboard that was away may come back changed (another computer, its own reset).
            commands_.ForgetEveryLedger();
            commands_.ForgetSelectedSlot();
            ApplyScan(host_.ScanDevices());
            break;
        case kTaskSoftwareCheck:
            host_.RunUpgradeTask(code);
            break;
        case kTaskDeviceSelected:
            SelectKeyboard(task.value);
            break;
        default:
            // Without a keyboard the task is dropped: what it would send stays stored and goes out
            // with the next task of its kind.
            if (present_ && matched_) {
                host_.DisableMainWindow();
                RunSequence(task);
                if (ClosesWaitDialog(code)) {
                    host_.CloseWaitDialog();
                    clock_.Wait(kAfterSequence);
                }
                host_.EnableMainWindow();
            } else if (ClosesWaitDialog(code)) {
                // A keyboard pulled out after the page showed the wait dialog: nothing would
                // ever close it.
                host_.CloseWaitDialog();
            }
            break;
    }
}

void DeviceWorker::RunSequence(const Task& task) {
    switch (task.code) {
        case kTaskReloadPages:
            host_.ReloadPages(PageReload::AsLayoutSays);
            break;
        case kTaskWriteKeys:
            WriteKeyAssignments(task.value);
            break;
        case kTaskClearMacroKeys:
            commands_.ClearKeysOfMacro(task.value);
            host_.ReloadPages(PageReload::Keys);
            break;
        case kTaskWriteAllKeys:
            WriteAllKeysOfLayer();
            break;
        case kTaskSetLight:
            // The keyboard leaves the direct colours of a script's frames for the mode.
            offeredStreaming_ = false;
            commands_.SetLight(task.value);
            break;
        case kTaskCustomColours:
            offeredStreaming_ = false;
            commands_.SendCustomFrame();
            break;
        case kTaskSwitchProfile:
            SwitchProfile();
            break;
        case kTaskResetKeyboard:
            commands_.ResetKeyboard();
            clock_.Wait(kAfterResetSequence);
            host_.ReloadPages(PageReload::All);
            break;
        case kTaskFirmwareCheck:
        case kTaskSoftwareDownload:
        case kTaskFirmwareDownload:
            host_.RunUpgradeTask(task.code);
            break;
        default:
            break;  // unused codes send nothing
    }
}

void DeviceWorker::SelectKeyboard(int deviceType) {
    // Without a keyboard the host only drops the choice (whoever made it hears so).
    const bool keyboard = present_ && matched_;
    if (keyboard) {
        // Nothing is sent: the new keyboard's pages load and its connection view follows. A
        // wait dialog shown for the old keyboard has nothing left to wait for.
        host_.CloseWaitDialog();
        // Nothing of the ledger is forgotten: each keyboard keeps its own, and both stay
        // plugged in here. Which slot the other keyboard has selected is not known here.
        commands_.ForgetSelectedSlot();
        host_.DisableMainWindow();
    }
    ApplyScan(host_.SelectKeyboard(deviceType));
    if (keyboard) host_.EnableMainWindow();
}

void DeviceWorker::WriteKeyAssignments(int singleKey) {
    const int profile = session_.CurrentProfile();
    commands_.SelectProfile(profile);
    if (singleKey != 0) {
        clock_.Wait(kBeforeSingleKey);
        KeyFunctionRow row;
        if (data_.GetKeyMacro(profile, session_.CurrentFnLayer(), singleKey, row) &&
            PlaysMacroImage(row)) {
            commands_.SendMacro(row);
        } else {
            commands_.SetKey(singleKey);
        }
    } else {
        WriteStoredRows();
    }
}

std::vector<int> DeviceWorker::LayoutKeys() {
    std::vector<int> keys;
    for (const ViewKey& key : session_.ViewKeys()) keys.push_back(key.key_code & 0xFF);
    return keys;
}

void DeviceWorker::WriteAllKeysOfLayer() {
    const int profile = session_.CurrentProfile();
    // The keys go to the current profile's slot, whatever the keyboard had selected before.
    commands_.SelectProfile(profile);
    const std::vector<int> keys = LayoutKeys();
    WriteEveryKey(profile, keys);
}

void DeviceWorker::WriteEveryKey(int profile, const std::vector<int>& keys) {
    const SlotContents wanted = commands_.WantedContents(profile, keys);
    const std::vector<KeyFunctionRow> others = RowsOffLayout(profile, keys);
    const int total = int(keys.size() + others.size());
    Progress progress(host_, total);
    bool written = true;
    int failedInARow = 0;
    for (int key : keys) {
        clock_.Wait(kBetweenKeys);
        const bool sent = WriteWantedKey(key, profile, wanted);
        written = sent && written;
        failedInARow = sent ? 0 : failedInARow + 1;
        progress.Step();
        if (failedInARow == kFailuresMeaningGone) return;  // the slot stays unknown
    }
    // Stored rows of keys the layout does not show (a file from another keyboard) still go out,
    // as they always did; keys the loop above wrote are not written twice.
    for (const KeyFunctionRow& row : others) {
        clock_.Wait(kBetweenKeys);
        WriteRow(row);
        progress.Step();
    }
    // From now on the ledger knows the slot, so the next switch writes only what differs.
    if (written) commands_.Ledger().Known(ProfileSlot(profile), wanted);
}

std::vector<KeyFunctionRow> DeviceWorker::RowsOffLayout(int profile, const std::vector<int>& keys) {
    std::vector<KeyFunctionRow> rows;
    for (const KeyFunctionRow& row : data_.LoadKeyMacros(profile, session_.CurrentFnLayer())) {
        if (row.macro_type == kFunctionDefault) continue;
        if (std::find(keys.begin(), keys.end(), row.key_code & 0xFF) == keys.end())
            rows.push_back(row);
    }
    return rows;
}

bool DeviceWorker::WriteWantedKey(int key, int profile, const SlotContents& wanted) {
    // A macro image carries the slot last selected; select it again before each image.
    auto it = wanted.find(key);
    if (it != wanted.end() && it->second.macro != 0) commands_.SelectProfile(profile);
    return commands_.WriteWanted(key, profile, wanted);
}

void DeviceWorker::WriteRow(const KeyFunctionRow& row) {
    if (PlaysMacroImage(row)) {
        // A macro image carries the slot last selected; select it again before each image.
        commands_.SelectProfile(row.profile);
        commands_.SendMacro(row);
    } else {
        commands_.SetKey(row.key_code);
    }
}

void DeviceWorker::WriteStoredRows() {
    const int profile = session_.CurrentProfile();
    for (const KeyFunctionRow& row : data_.LoadKeyMacros(profile, session_.CurrentFnLayer())) {
        if (row.macro_type == kFunctionDefault) continue;
        clock_.Wait(kBetweenKeys);
        WriteRow(row);
    }
}

void DeviceWorker::SwitchProfile() {
    const int profile = session_.CurrentProfile();
    commands_.SelectProfile(profile);
    const int slot = ProfileSlot(profile);
    const std::vector<int> keys = LayoutKeys();
    SlotLedger& ledger = commands_.Ledger();
    if (!ledger.Contents(slot)) {
        // Nothing is known of the slot: it gets every key, and is known from then on.
        WriteEveryKey(profile, keys);
        return;
    }
    // A known slot gets only the keys whose function differs (none: SelectProfile alone).
    const SlotContents wanted = commands_.WantedContents(profile, keys);
    const std::vector<int> differing = ledger.Differences(slot, wanted, keys);
    Progress progress(host_, int(differing.size()));
    int failedInARow = 0;
    for (int key : differing) {
        clock_.Wait(kBetweenKeys);
        failedInARow = WriteWantedKey(key, profile, wanted) ? 0 : failedInARow + 1;
        progress.Step();
        if (failedInARow == kFailuresMeaningGone) return;
    }
}

bool DeviceWorker::SendOfferedFrame() {
    constexpr int64_t kIntervalUs = 1000000 / kScriptFrameRate;
    std::vector<ViewKey> frame;
    {
        std::lock_guard guard(queueLock_);
        if (!offeredWaiting_) return false;
        if (offeredStreaming_ && clock_.NowMicroseconds() - lastOfferedUs_ < kIntervalUs)
            return true;  // its time has not come; later steps send the newest one
        frame = std::move(offered_);
        offered_.clear();
        offeredWaiting_ = false;
    }
    if (!present_) return true;  // no keyboard: the frame is dropped like a task
    if (!offeredStreaming_.exchange(true)) commands_.MarkDirectColour();
    lastOfferedUs_ = clock_.NowMicroseconds();
    commands_.SendLiveFrame(frame);
    return true;
}

void DeviceWorker::SendLiveFrame() {
    const LiveSource source = present_ ? host_.LiveColoursWanted() : LiveSource::None;
    const LiveSource before = liveSource_.exchange(source);
    if (source == LiveSource::None) {
        if (before != LiveSource::None) host_.RenderLiveColours(LiveSource::None, liveKeys_);
        return;
    }
    if (host_.RenderLiveColours(source, liveKeys_)) commands_.SendLiveFrame(liveKeys_);
}

}  // namespace Tessarin
