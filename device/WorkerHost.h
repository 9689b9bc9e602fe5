// WorkerHost.h — what the worker needs of the main window: the device scan with its connection
// view, page reloads, the window's enabled state, the wait dialog, the upgrade tasks and the
// live-lighting state. The worker calls these on its own thread; an implementation hands every
// change of windows or controls to the UI thread (and waits where the next step depends on it).
#pragma once

#include <vector>

namespace Tessarin {

/// What a scan found.
struct ScanOutcome {
    bool present = false;  // at least one configuration interface is open
    bool matched = false;  // a catalogue keyboard was found among them
};

enum class PageReload {
    AsLayoutSays,  // the pages the keyboard's layout offers
    All,           // the macro, key and light pages (after a reset)
};

class WorkerHost {
public:
    virtual ~WorkerHost() = default;
    /// Refreshes the device manager, marks the present keyboards and updates the connection view.
    virtual ScanOutcome ScanDevices() = 0;
    /// Starts the music analyser (once, after the first scan).
    virtual void StartAudioAnalyser() = 0;
    /// Runs upgrade task 14, 15, 16 or 17.
    virtual void RunUpgradeTask(int code) = 0;

    virtual void DisableMainWindow() = 0;
    virtual void EnableMainWindow() = 0;
    /// Closes the wait dialog when one is open.
    virtual void CloseWaitDialog() = 0;
    virtual void ReloadPages(PageReload which) = 0;
    virtual void ReloadKeyPage() = 0;

    /// The macro the macro page deleted last (for task 7).
    virtual int DeletedMacroId() = 0;
    /// The light mode the light page has selected (for task 9).
    virtual int CurrentLightMode() = 0;

    /// Live lighting: is the main window shown, which page, which device type is loaded, and the
    /// feature bits of the selected light mode.
    virtual bool MainWindowVisible() = 0;
    virtual int CurrentPage() = 0;
    virtual int DeviceType() = 0;
    virtual int CurrentLightFeatures() = 0;
    /// Colours the light page's keyboard view from the music or screen sampler.
    virtual void RenderLiveColours() = 0;
};

}  // namespace Tessarin
