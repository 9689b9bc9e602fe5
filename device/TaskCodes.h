// TaskCodes.h — the work the worker thread does for the pages, the start-up and hot-plug, as the
// numbers queued on its task queue.
#pragma once

namespace Tessarin {

enum TaskCode : int {
    kTaskFirstConnection = 1,
    kTaskKeyboardArrived = 2,
    kTaskKeyboardRemoved = 3,
    kTaskDeviceSelected = 4,  // another device type was picked: nothing is sent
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
};

/// The light page's page number, and the feature bits of modes driven by live frames.
inline constexpr int kLightPage = 3;
inline constexpr int kLightFeatureMusic = 0x200;
inline constexpr int kLightFeatureScreen = 0x400;

}  // namespace Tessarin
