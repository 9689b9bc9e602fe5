// DeviceWorker.cpp — the step, the sequences of each task code.
#include "device/DeviceWorker.h"

namespace Tessarin {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kStepPeriod{16};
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
            return true;
        default:
            return false;
    }
}

bool IsMacroType(int type) {
    return type == kFunctionRecordedMacro || type == kFunctionShortcut;
}

}  // namespace

DeviceWorker::DeviceWorker(DeviceCommands& commands, DeviceDataSource& data,
                           KeyboardSession& session, WorkerHost& host, DeviceClock& clock)
    : commands_(commands), data_(data), session_(session), host_(host), clock_(clock) {}

DeviceWorker::~DeviceWorker() {
    StopWorker();
}

void DeviceWorker::QueueTask(int code) {
    std::lock_guard guard(queueLock_);
    queue_.push_back(code);
}

std::vector<int> DeviceWorker::PendingTasks() {
    std::lock_guard guard(queueLock_);
    return {queue_.begin(), queue_.end()};
}

void DeviceWorker::StartWorker() {
    std::lock_guard guard(threadLock_);
    if (thread_.joinable()) return;
    running_ = true;
    thread_ = std::thread([this] {
        while (running_) {
            WorkerStep();
            clock_.Wait(kStepPeriod);
        }
    });
}

void DeviceWorker::StopWorker() {
    std::lock_guard guard(threadLock_);
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

void DeviceWorker::ApplyScan(const ScanOutcome& outcome) {
    present_ = outcome.present;
    matched_ = outcome.matched;
}

void DeviceWorker::WorkerStep() {
    int code = 0;
    {
        std::lock_guard guard(queueLock_);
        if (!queue_.empty()) code = queue_.front();
    }
    if (code == 0) {
        if (LiveFrameWanted()) {
            host_.RenderLiveColours();
            commands_.SendLiveFrame();
        }
        return;
    }
    switch (code) {
        case kTaskFirstConnection:
            if (!firstConnectionDone_) {
                firstConnectionDone_ = true;
                ApplyScan(host_.ScanDevices());
                host_.StartAudioAnalyser();
            }
            break;
        case kTaskKeyboardArrived:
        case kTaskKeyboardRemoved:
            ApplyScan(host_.ScanDevices());
            break;
        case kTaskSoftwareCheck:
            host_.RunUpgradeTask(code);
            break;
        default:
            // Without a keyboard the task is dropped: what it would send stays stored and goes out
            // with the next task of its kind.
            if (present_ && matched_) {
                host_.DisableMainWindow();
                RunSequence(code);
                if (ClosesWaitDialog(code)) {
                    host_.CloseWaitDialog();
                    clock_.Wait(kAfterSequence);
                }
                host_.EnableMainWindow();
            }
            break;
    }
    std::lock_guard guard(queueLock_);
    queue_.pop_front();
}

void DeviceWorker::RunSequence(int code) {
    switch (code) {
        case kTaskReloadPages:
            host_.ReloadPages(PageReload::AsLayoutSays);
            break;
        case kTaskWriteKeys:
            WriteKeyAssignments();
            break;
        case kTaskClearMacroKeys:
            commands_.ClearKeysOfMacro(host_.DeletedMacroId());
            host_.ReloadKeyPage();
            break;
        case kTaskWriteAllKeys:
            WriteAllKeysOfLayer();
            break;
        case kTaskSetLight:
            commands_.SetLight(host_.CurrentLightMode());
            break;
        case kTaskCustomColours:
            commands_.SendCustomFrame();
            break;
        case kTaskResetKeyboard:
            commands_.ResetKeyboard();
            clock_.Wait(kAfterResetSequence);
            host_.ReloadPages(PageReload::All);
            break;
        case kTaskFirmwareCheck:
        case kTaskSoftwareDownload:
        case kTaskFirmwareDownload:
            host_.RunUpgradeTask(code);
            break;
        default:
            break;  // 4 (device selector) and unused codes send nothing
    }
}

void DeviceWorker::WriteKeyAssignments() {
    commands_.SelectProfile(session_.CurrentProfile());
    if (singleKey_) {
        clock_.Wait(kBeforeSingleKey);
        const int keyCode = session_.SelectedKeyCode();
        KeyFunctionRow row;
        if (data_.GetKeyMacro(session_.CurrentProfile(), session_.CurrentFnLayer(), keyCode, row) &&
            IsMacroType(row.macro_type)) {
            commands_.SendMacro(keyCode, row.macro_type, row.macro_value);
        } else {
            commands_.SetKey(keyCode);
        }
    } else {
        WriteStoredRows();
    }
    singleKey_ = false;
}

void DeviceWorker::WriteAllKeysOfLayer() {
    for (const ViewKey& key : session_.ViewKeys()) {
        clock_.Wait(kBetweenKeys);
        commands_.SetKey(key.key_code);
    }
    WriteStoredRows();
}

void DeviceWorker::WriteStoredRows() {
    const int profile = session_.CurrentProfile();
    for (const KeyFunctionRow& row : data_.LoadKeyMacros(profile, session_.CurrentFnLayer())) {
        if (row.macro_type == kFunctionDefault) continue;
        clock_.Wait(kBetweenKeys);
        if (IsMacroType(row.macro_type)) {
            // A macro image carries the slot last selected; select it again before each image.
            commands_.SelectProfile(profile);
            commands_.SendMacro(row.key_code, row.macro_type, row.macro_value);
        } else {
            commands_.SetKey(row.key_code);
        }
    }
}

bool DeviceWorker::LiveFrameWanted() {
    if (!present_ || !host_.MainWindowVisible() || host_.CurrentPage() != kLightPage) return false;
    const int type = host_.DeviceType();
    if (type < 300 || type > 399) return false;
    return (host_.CurrentLightFeatures() & (kLightFeatureMusic | kLightFeatureScreen)) != 0;
}

}  // namespace Tessarin
