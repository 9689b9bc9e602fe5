// TaskCodes.h — the work the worker thread does for the pages, the start-up and hot-plug, as the
// numbers queued on its task queue, each with the one value its sequence needs.
#pragma once

namespace Tessarin {

enum TaskCode : int {
    kTaskFirstConnection = 1,
    kTaskKeyboardArrived = 2,
    kTaskKeyboardRemoved = 3,
    kTaskDeviceSelected = 4,  // another keyboard was chosen: it becomes the configured one
    kTaskReloadPages = 5,
    kTaskWriteKeys = 6,
    kTaskClearMacroKeys = 7,
    kTaskWriteAllKeys = 8,
    kTaskSetLight = 9,
    kTaskCustomColours = 10,
    kTaskResetKeyboard = 12,
    kTaskSoftwareCheck = 14,
    kTaskFirmwareCheck = 15,
    kTaskSoftwareDownload = 16,
    kTaskFirmwareDownload = 17,
    kTaskSwitchProfile = 18,  // another profile became current: only what its slot lacks
};

/// One queued task. The value travels with its code, so two tasks of the same code queued one
/// after the other never read each other's page state:
/// - kTaskWriteKeys: the key code of the one key to write, or 0 for every stored row;
/// - kTaskClearMacroKeys: the id of the deleted macro;
/// - kTaskSetLight: the light mode to send;
/// - kTaskDeviceSelected: the device type of the keyboard to configure.
/// kTaskSwitchProfile writes the current profile like kTaskWriteAllKeys, but only the keys whose
/// function the keyboard's slot does not already hold (none: SelectProfile alone).
struct Task {
    int code = 0;
    int value = 0;
};

/// Where the colours of live frames come from, as the pages answer it.
enum class LiveSource { None, Music, Screen };

}  // namespace Tessarin
